#!/usr/bin/env bash
# Proves the Debian packages on this machine (as root): builds them, runs
# lintian, installs them with apt so their dependencies come from Debian,
# runs the installed programs as a teacher would the first time, and removes
# the packages again whatever happened.
#   BUILD_DIR   the build tree to make the packages in (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-deb}

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'check-packages: FAILED: %s\n' "$*" >&2; exit 1; }

# Polls a condition for up to $1 seconds.
wait_for() {
    local seconds=$1; shift
    for _ in $(seq 1 $((seconds * 5))); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

step "Building the packages"
BUILD_DIR=$build_dir bash scripts/build-packages.sh
debs=("$(realpath "$build_dir"/sheetwork_*_amd64.deb)" "$(realpath "$build_dir"/menupad_*_amd64.deb)")
for deb in "${debs[@]}"; do
    [ -s "$deb" ] || fail "no package $deb"
    dpkg-deb --field "$deb"
    echo
done

step "lintian"
lintian --fail-on error --display-level '>=info' "${debs[@]}" || fail "lintian reports errors (above)"

scratch=$(mktemp -d)
remove_packages() {
    step "Removing the packages"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y sheetwork menupad >/dev/null || true
    dpkg-query -W sheetwork menupad 2>/dev/null | grep -q . && echo "check-packages: packages still installed" >&2
    rm -rf "$scratch"
}
trap remove_packages EXIT

step "Installing with apt"
DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[@]}"
for program in /usr/bin/sheetwork /usr/bin/menupad; do
    [ -x "$program" ] || fail "$program is not installed"
done

step "sheetwork --print --pdf of the installed sample bank, every sheet in one PDF"
# A session's runtime folder, as a teacher's login has; without one Qt
# says so on stderr, and stderr must stay empty.
mkdir -p "$scratch/print.run"
chmod 700 "$scratch/print.run"
export XDG_RUNTIME_DIR=$scratch/print.run
[ -s /usr/share/sheetwork/samples/目次.html ] || fail "no 目次.html in /usr/share/sheetwork/samples"
mapfile -t samples < <(find /usr/share/sheetwork/samples -name '*.txt' | sort)
[ ${#samples[@]} -ge 100 ] || fail "expected the bank of 100 or more sample sheets, found ${#samples[@]}"
# The command line writes the print buffer beside the data file, so the
# bank is printed from a copy, as from the teacher's folder.
cp -r /usr/share/sheetwork/samples "$scratch/print"
mapfile -t copies < <(find "$scratch/print" -name '*.txt' | sort)
pdf="$scratch/bank.pdf"
env -u DISPLAY sheetwork --print --pdf "$pdf" "${copies[@]}" 2>"$scratch/print.stderr" ||
    fail "sheetwork --print of the bank: $(cat "$scratch/print.stderr")"
[ ! -s "$scratch/print.stderr" ] || fail "sheetwork --print of the bank warned: $(cat "$scratch/print.stderr")"
# The first line of each sheet, compared without blanks and line ends:
# pdftotext may give the words of one vertical line on lines of their own.
text=$(pdftotext "$pdf" - | sed 's/　//g; s/ //g' | tr -d '\n\f')
for sample in "${samples[@]}"; do
    heading=$(iconv -f CP932 -t UTF-8 "$sample" | sed -n '1{s/\r$//; s/　//g; s/ //g; p}')
    [ -n "$heading" ] || fail "no heading line in $sample"
    grep -qF "$heading" <<<"$text" || fail "heading '$heading' of $sample not in the PDF's text"
done
echo "${#samples[@]} sheets in $(stat -c %s "$pdf") bytes of PDF, every heading found"

# A first start in a fresh home, under Xvfb: the window is mapped, the
# home folder is filled, then the program is asked to end.
first_start() {
    local program=$1 title=$2 home=$3
    mkdir -p "$home" "$home.run"
    chmod 700 "$home.run"
    HOME=$home XDG_RUNTIME_DIR=$home.run xvfb-run -a bash -c '
        set -euo pipefail
        program=$0 log=$1.log title=$2
        "$program" >"$log" 2>&1 &
        pid=$!
        viewable() {
            local tree id state
            tree=$(xwininfo -root -tree 2>/dev/null) || return 1
            id=$(awk -v t="\"$title\"" "index(\$0, t) { print \$1; exit }" <<<"$tree")
            [ -n "$id" ] || return 1
            state=$(xwininfo -id "$id" 2>/dev/null) || return 1
            grep -qF "Map State: IsViewable" <<<"$state"
        }
        for _ in $(seq 1 150); do
            viewable && break
            kill -0 "$pid" 2>/dev/null || { echo "$program ended before its window showed:" >&2; cat "$log" >&2; exit 1; }
            sleep 0.2
        done
        viewable || { echo "no window \"$title\" of $program after 30 s:" >&2; cat "$log" >&2; kill "$pid"; exit 1; }
        echo "$program: window \"$title\" shown"
        readlink "/proc/$pid/cwd" >"$1.cwd"
        cat "/proc/$pid/maps" >"$1.maps"
        kill -TERM "$pid"
        wait "$pid" || true
    ' "$program" "$home" "$title"
}

step "menupad: first start in a new home"
home="$scratch/menupad-home"
first_start menupad "Kazamori 4  Excel VBA 起動メニュー" "$home" || fail "menupad did not show its window"
kit="$home/教材メニュー"
[ -d "$kit" ] || fail "menupad made no kit folder $kit"
cmp -s <(printf ' 0 \r\n') "$kit/menupad.set" ||
    fail "menupad.set of the new kit folder is not \" 0 \" CR LF: $(od -c "$kit/menupad.set")"
[ -s "$kit/はじめにお読みください.txt" ] || fail "no README in $kit"
for sub in お金の計算１ お金の計算２ お金の計算３; do
    [ -d "$kit/$sub" ] || fail "no sub-folder $sub in $kit"
done
ls -la "$kit"
# The office back end is a module of the package, loaded at the start.
module=$(dpkg -L menupad | grep '/menupad_calc\.so$') || fail "the menupad package has no menupad_calc.so"
grep -qF "$module" "$home.maps" || fail "menupad did not load $module"
echo "menupad loaded $module"

step "sheetwork: first start in a new home"
home="$scratch/sheetwork-home"
first_start sheetwork "Torimaru　Sheetwork" "$home" || fail "sheetwork did not show its window"
found=$(find "$home/漢字テスト/見本" -name '*.txt' | wc -l)
[ "$found" -eq ${#samples[@]} ] || fail "expected ${#samples[@]} samples in ~/漢字テスト/見本, found $found"
ls -la "$home/漢字テスト/見本"
[ "$(cat "$home.cwd")" = "$home/漢字テスト/見本/1年" ] ||
    fail "sheetwork started in $(cat "$home.cwd"), not in the first grade's samples"

step "The packages work"
