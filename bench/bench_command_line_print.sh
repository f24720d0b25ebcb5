#!/usr/bin/env bash
# sheetwork --print --pdf as whole processes, start to exit. First one sample
# sheet of the bank (layout 1 with answers, A4) against the floor program
# (floor_pdf: the smallest Qt program that prints the same characters on two
# pages), and against an earlier sheetwork when one is given, side by side:
# each round runs every program once, in an order that turns each round;
# medians of BENCH_ROUNDS (default 11) rounds, each program's ratio to the
# floor, its peak memory and the shared libraries it loads. Then one sheet
# and 100 data files into one PDF: wall time, peak memory and PDF size.
# Usage: bench_command_line_print.sh SHEETWORK [FLOOR_PDF [EARLIER_SHEETWORK]]
set -euo pipefail
sheetwork=${1:?usage: $0 SHEETWORK [FLOOR_PDF [EARLIER_SHEETWORK]]}
floor=${2:-}
earlier=${3:-}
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

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

# Program k of the side-by-side runs: 0 the floor, 1 sheetwork, 2 the
# earlier sheetwork; each prints into its own folder's PDF.
program_count=2
[ -n "$earlier" ] && program_count=3
program_label() { case $1 in 0) echo floor_pdf ;; 1) echo "sheetwork" ;; 2) echo "earlier sheetwork" ;; esac; }
program_pdf() { echo "$work/sample$1/out.pdf"; }
program_run() {
    case $1 in
    0) "$2" "$floor" "$work/sample0/sheet-utf8.txt" "$(program_pdf 0)" ;;
    1) "$2" "$sheetwork" --print --pdf "$(program_pdf 1)" "$work/sample1/sheet.txt" ;;
    2) "$2" "$earlier" --print --pdf "$(program_pdf 2)" "$work/sample2/sheet.txt" ;;
    esac
}

if [ -n "$floor" ]; then
    sample="$here/../sheetwork/samples/3年/01.txt"
    for k in 0 1 2; do
        mkdir -p "$work/sample$k"
        cp "$sample" "$work/sample$k/sheet.txt"
    done
    iconv -f CP932 -t UTF-8 "$sample" > "$work/sample0/sheet-utf8.txt"
    # Warm: the page cache holds the programs, their libraries and the fonts.
    for k in $(seq 0 $((program_count - 1))); do
        program_run "$k" run_once >/dev/null
        : > "$work/times$k.txt"
    done
    for round in $(seq 1 "$rounds"); do
        for slot in $(seq 0 $((program_count - 1))); do
            k=$(((round + slot) % program_count))
            program_run "$k" run_once >> "$work/times$k.txt"
        done
    done
    echo "== One sample sheet (3年/01.txt, layout 1 with answers, A4) against the floor program, median of $rounds rounds =="
    floor_ms=$(awk '{print $1}' "$work/times0.txt" | median)
    for k in $(seq 0 $((program_count - 1))); do
        t=$(awk '{print $1}' "$work/times$k.txt" | median)
        m=$(awk '{print $2}' "$work/times$k.txt" | median)
        printf '%-20s %7.1f ms  %5.2f× floor  peak RSS %6d KB  %3d shared libraries  %s pages\n' \
            "$(program_label "$k")" "$t" "$(awk -v a="$t" -v b="$floor_ms" 'BEGIN {printf "%.2f", a / b}')" "$m" \
            "$(program_run "$k" libraries_loaded)" "$(pages "$(program_pdf "$k")")"
    done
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
