#!/usr/bin/env bash
# sheetwork against the tools a teacher would otherwise print the same sheet
# with, as whole processes side by side in one run on this machine:
#   1. one sheet (layout 1 with answers, A4) to PDF: sheetwork, headless
#      Chromium on the same sheet as HTML (writing-mode: vertical-rl) and
#      LibreOffice headless on it as flat ODT (vertical page); medians and
#      ratios;
#   2. 1, 10, 100 and 500 sheets into one PDF: time, peak memory, bytes a page;
#   3. a sheet with one 150,000-kanji line;
#   4. the main window shown and painted under Xvfb against a bare Qt window.
# The peers are installed here when missing (chromium, libreoffice-writer);
# the kit itself never needs them. Prints figures; never fails on them.
# Usage: bench_peers.sh path/to/sheetwork path/to/bench-binaries [runs]
set -euo pipefail
sheetwork=$(realpath "${1:?usage: $0 SHEETWORK BENCH-BIN-DIR [RUNS]}")
bin=$(realpath "${2:?usage: $0 SHEETWORK BENCH-BIN-DIR [RUNS]}")
runs=${3:-5}
here=$(dirname "$(realpath "$0")")

missing=()
command -v chromium >/dev/null || missing+=(chromium)
dpkg-query -W -f='${Status}' libreoffice-writer 2>/dev/null | grep -q "install ok installed" || missing+=(libreoffice-writer)
command -v /usr/bin/time >/dev/null || missing+=(time)
command -v xvfb-run >/dev/null || missing+=(xvfb xauth)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing the peers: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="$work/lo-profile"
# Qt's warning about a missing runtime folder would fill the output.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A real sheet: three heading lines, ten questions, ten answers, CP932 CR LF.
make_sheet() {
    local folder=$1 n=$2
    mkdir -p "$folder"
    {
        printf '三年　漢字の書き取りテスト　第%s回\r\n' "$n"
        printf '（　　）組（　　）番　名前（　　　　　　　　）\r\n'
        printf 'つぎの――線のかたかなを漢字に直しましょう。\r\n'
        printf '%s\r\n' 'ガッコウへ行く道で友だちに会った。' 'ハヤシの中を歩いた。' '空にクモがうかんでいる。' \
            '大きなイケで魚をつる。' 'ヤスみの日に本を読む。' 'あさ早くオきる。' '犬がハシっていく。' \
            'テガミを書いた。' 'ナツやすみのけいかく。' 'ニンゲンの体のしくみ。'
        printf '%s\r\n' '学校' '林' '雲' '池' '休' '起' '走' '手紙' '夏' '人間'
    } | iconv -f UTF-8 -t CP932 > "$folder/sheet.dat"
}

# Runs a command; prints "seconds peak-kilobytes".
timed() {
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    cat "$work/time.txt"
}

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Runs a command $runs times; prints "median-seconds median-peak-MB".
measure() {
    local times=() peaks=()
    for _ in $(seq 1 "$runs"); do
        read -r t m < <(timed "$@")
        times+=("$t"); peaks+=("$m")
    done
    printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | median)" \
        "$(printf '%s\n' "${peaks[@]}" | median | awk '{printf "%.0f", $1/1024}')"
}

make_sheet "$work/one" 1
bash "$here/sheet_documents.sh" "$work/one/sheet.dat" "$work/one/sheet"
env -u DISPLAY "$sheetwork" --print --pdf "$work/warm.pdf" "$work/one/sheet.dat" >/dev/null 2>&1
soffice -env:UserInstallation="file://$profile" --headless --convert-to pdf --outdir "$work/lo" "$work/one/sheet.fodt" >/dev/null 2>&1 || true
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" --no-pdf-header-footer \
    --print-to-pdf="$work/warm-chromium.pdf" "file://$work/one/sheet.html" >/dev/null 2>&1 || true

echo "== One sheet (layout 1 with answers, A4) to PDF, median of $runs runs =="
read -r sw_t sw_m < <(measure env -u DISPLAY "$sheetwork" --print --pdf "$work/sheetwork.pdf" "$work/one/sheet.dat")
read -r ch_t ch_m < <(measure chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" \
    --no-pdf-header-footer --print-to-pdf="$work/chromium.pdf" "file://$work/one/sheet.html")
read -r lo_t lo_m < <(measure soffice -env:UserInstallation="file://$profile" --headless --convert-to pdf \
    --outdir "$work/lo" "$work/one/sheet.fodt")
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
printf '%-34s %7s s  %5s MB  %s pages\n' "sheetwork --print --pdf" "$sw_t" "$sw_m" "$(pages "$work/sheetwork.pdf")"
printf '%-34s %7s s  %5s MB  %s pages  (%s× sheetwork)\n' "chromium --headless (HTML)" "$ch_t" "$ch_m" \
    "$(pages "$work/chromium.pdf")" "$(awk -v a="$ch_t" -v b="$sw_t" 'BEGIN {printf "%.1f", a/b}')"
printf '%-34s %7s s  %5s MB  %s pages  (%s× sheetwork)\n' "soffice --headless (.fodt)" "$lo_t" "$lo_m" \
    "$(pages "$work/lo/sheet.pdf")" "$(awk -v a="$lo_t" -v b="$sw_t" 'BEGIN {printf "%.1f", a/b}')"

echo "== Sheets in one run (layout 1 with answers: two pages a sheet), median of $runs runs =="
for n in 1 10 100 500; do
    files=()
    for k in $(seq 1 "$n"); do
        [ -f "$work/many/$k/sheet.dat" ] || make_sheet "$work/many/$k" "$k"
        files+=("$work/many/$k/sheet.dat")
    done
    read -r t m < <(measure env -u DISPLAY "$sheetwork" --print --pdf "$work/many.pdf" "${files[@]}")
    bytes=$(stat -c %s "$work/many.pdf")
    p=$(pages "$work/many.pdf")
    printf '%4d sheets: %7s s  peak %4s MB  %6d bytes a page (%s pages)\n' "$n" "$t" "$m" $((bytes / p)) "$p"
    [ "$n" = 100 ] && printf '      100 sheets take %s of the time Chromium takes for one sheet\n' \
        "$(awk -v a="$t" -v b="$ch_t" 'BEGIN {printf "%.2f", a/b}')"
done

echo "== A sheet whose first question is one line of 150,000 kanji =="
make_sheet "$work/long" 1
{
    iconv -f CP932 -t UTF-8 "$work/long/sheet.dat" | tr -d '\r' | sed -n 1,3p | sed 's/$/\r/'
    printf '漢%.0s' $(seq 1 150000); printf '\r\n'
    iconv -f CP932 -t UTF-8 "$work/long/sheet.dat" | tr -d '\r' | sed -n 5,23p | sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 > "$work/long/long.dat"
read -r t m < <(measure env -u DISPLAY "$sheetwork" --print --pdf "$work/long.pdf" "$work/long/long.dat")
printf 'data file %d bytes: %s s, peak %s MB, PDF %d bytes, %s pages\n' "$(stat -c %s "$work/long/long.dat")" "$t" "$m" \
    "$(stat -c %s "$work/long.pdf")" "$(pages "$work/long.pdf")"

echo "== Main window shown under Xvfb (process start to window mapped and to its first paint), median of 21 runs =="
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
    cd '$work/one'
    '$bin/window_start' 21 '$sheetwork'
    '$bin/window_start' 21 '$bin/bare_window' 722 552
"
