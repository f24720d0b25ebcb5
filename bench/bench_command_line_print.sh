#!/usr/bin/env bash
# sheetwork --print --pdf as whole processes, start to exit. First one sample
# sheet of the bank (layout 1 with answers, A4) against the floor program
# (floor_pdf: the smallest Qt program that prints the same characters on two
# pages), paired and side by side: medians of BENCH_ROUNDS (default 11)
# rounds, each program's order alternating, with the ratio, the peak memory
# and the shared libraries each loads. Then one sheet and 100 data files into
# one PDF: wall time, peak memory and PDF size.
# Usage: bench_command_line_print.sh path/to/sheetwork [path/to/floor_pdf]
set -euo pipefail
sheetwork=${1:?usage: $0 path/to/sheetwork [path/to/floor_pdf]}
floor=${2:-}
rounds=${BENCH_ROUNDS:-11}
here=$(dirname "$(realpath "$0")")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt's warning about a missing runtime folder would go into the figures' runs.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Runs a command without a display; prints "milliseconds peak-kilobytes".
run_once() {
    local start end
    start=$(date +%s%N)
    env -u DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -f %M -o "$work/rss.txt" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    printf '%s %s\n' "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", (b - a) / 1e6}')" "$(cat "$work/rss.txt")"
}

# The shared libraries a run loads, as the dynamic loader opens them.
libraries_loaded() {
    rm -f "$work/loader".*
    env -u DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$@" >/dev/null 2>&1
    grep -ho 'file=[^ ]* *\[0\]; *\(needed\|dynamically loaded\) by' "$work/loader".* | awk '{print $1}' | sort -u | wc -l
}

if [ -n "$floor" ]; then
    sample="$here/../sheetwork/samples/3年/01.txt"
    mkdir -p "$work/sample"
    cp "$sample" "$work/sample/sheet.txt"
    iconv -f CP932 -t UTF-8 "$sample" > "$work/sample/sheet-utf8.txt"
    sheetwork_run=("$sheetwork" --print --pdf "$work/sample/sheetwork.pdf" "$work/sample/sheet.txt")
    floor_run=("$floor" "$work/sample/sheet-utf8.txt" "$work/sample/floor.pdf")
    # Warm: the page cache holds both programs, their libraries and the fonts.
    run_once "${sheetwork_run[@]}" >/dev/null
    run_once "${floor_run[@]}" >/dev/null
    : > "$work/sheetwork.txt"
    : > "$work/floor.txt"
    for round in $(seq 1 "$rounds"); do
        if [ $((round % 2)) -eq 1 ]; then
            run_once "${floor_run[@]}" >> "$work/floor.txt"
            run_once "${sheetwork_run[@]}" >> "$work/sheetwork.txt"
        else
            run_once "${sheetwork_run[@]}" >> "$work/sheetwork.txt"
            run_once "${floor_run[@]}" >> "$work/floor.txt"
        fi
    done
    pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
    # One program's line: medians of its rounds, and its libraries from one more run.
    report() {
        local name=$1 label=$2 pdf=$3
        shift 3
        local t m
        t=$(awk '{print $1}' "$work/$name.txt" | median)
        m=$(awk '{print $2}' "$work/$name.txt" | median)
        echo "$t" > "$work/$name.median"
        printf '%-26s %7.1f ms  peak RSS %6d KB  %3d shared libraries  %s pages\n' \
            "$label" "$t" "$m" "$(libraries_loaded "$@")" "$(pages "$pdf")"
    }
    echo "== One sample sheet (3年/01.txt, layout 1 with answers, A4) against the floor program, median of $rounds paired rounds =="
    report floor floor_pdf "$work/sample/floor.pdf" "${floor_run[@]}"
    report sheetwork "sheetwork --print --pdf" "$work/sample/sheetwork.pdf" "${sheetwork_run[@]}"
    printf 'sheetwork / floor: %s\n' \
        "$(awk -v a="$(cat "$work/sheetwork.median")" -v b="$(cat "$work/floor.median")" 'BEGIN {printf "%.2f", a / b}')"
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
fi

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
