#!/usr/bin/env bash
# sheetwork --print --pdf as whole processes, start to exit: one sheet, then
# 100 data files into one PDF. Prints wall time, peak memory and PDF size.
# Usage: bench_command_line_print.sh path/to/sheetwork
set -euo pipefail
sheetwork=${1:?usage: $0 path/to/sheetwork}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One data file per folder, in CP932 with CR LF, as teachers keep them.
make_sheet() {
    local folder=$1 n=$2
    mkdir -p "$folder"
    {
        printf '三年　漢字テスト　%s\r\n' "$n"
        printf '（　）組　なまえ\r\n'
        printf 'つぎの　かたかなを　漢字に　なおしましょう。\r\n'
        for k in $(seq 1 10); do printf '問題%s　［カン］字を書く\r\n' "$k"; done
        for k in $(seq 1 10); do printf '答%s\r\n' "$k"; done
    } | iconv -f UTF-8 -t CP932 > "$folder/sheet.dat"
}

measure() {
    local label=$1 pdf=$2
    shift 2
    local report="$work/time.txt"
    env -u DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -v -o "$report" "$sheetwork" --print --pdf "$pdf" "$@"
    local wall rss
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
    printf '%-28s wall %s  peak RSS %s KB  PDF %s bytes, %s pages\n' "$label" "$wall" "$rss" \
        "$(stat -c %s "$pdf")" "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
}

make_sheet "$work/one" 1
measure "1 sheet (layout 1, answers)" "$work/one.pdf" "$work/one/sheet.dat"

files=()
for n in $(seq 1 100); do
    make_sheet "$work/many/$n" "$n"
    files+=("$work/many/$n/sheet.dat")
done
measure "100 files (layout 1, answers)" "$work/many.pdf" "${files[@]}"
measure "100 files (layout 2, answers)" "$work/many2.pdf" --layout 2 "${files[@]}"
