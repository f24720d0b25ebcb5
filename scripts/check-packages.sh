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

# The packages' files as dpkg unpacks them, for the checks below.
unpacked="$scratch/unpacked"
for deb in "${debs[@]}"; do
    dpkg-deb -x "$deb" "$unpacked"
done

step "hardening-check of the programs and their modules"
calc_module=$(find "$unpacked/usr/lib" -name menupad_calc.so)
[ -n "$calc_module" ] || fail "the menupad package has no menupad_calc.so"
window_module=$(find "$unpacked/usr/lib" -name sheetwork_window.so)
[ -n "$window_module" ] || fail "the sheetwork package has no sheetwork_window.so"
# Two of its lines cannot say yes here, whatever the flags:
# - Control flow integrity: Debian 12's C start files (crt1.o, crti.o) carry
#   no CET mark, so no program linked on it has one (ninja, cmake, lpstat).
# - Fortify Source functions: it says yes only when it finds a checked call,
#   made where a size is known at run time but not when compiling. None of
#   ours is: a read into a fixed buffer is proved safe when compiled, a
#   vector's bytes cannot be checked. Its manual calls this a false alarm;
#   the flag is checked on every compile below instead.
status=0
report=$(hardening-check --nocfprotection --nofortify \
    "$unpacked/usr/bin/sheetwork" "$unpacked/usr/bin/menupad" "$calc_module" "$window_module") || status=$?
echo "$report"
# A shared library is not an executable, so it cannot be PIE: that "no" is
# marked "(ignored)", as are the two above. Any other "no" is a missing feature.
missing=$(grep -E ': no\b' <<<"$report" | grep -vF '(ignored)' || true)
[ -z "$missing" ] && [ "$status" -eq 0 ] || fail "hardening-check finds features missing:${missing:+$'\n'}$missing"

step "Debian's compiler flags on every compile of the packaged programs"
compiles=$(ninja -C "$build_dir" -t commands sheetwork sheetwork_window menupad menupad_calc | grep -E '/c\+\+ .* -c ')
count=$(wc -l <<<"$compiles")
[ "$count" -gt 50 ] || fail "only $count compile commands found in $build_dir"
for flag in -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security; do
    without=$(grep -cvF -- " $flag " <<<"$compiles" || true)
    [ "$without" -eq 0 ] || fail "$without of $count compiles lack $flag"
done
echo "$count compiles, each with -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security"

step "Icons, licence and maintainer"
for program in sheetwork menupad; do
    deb=$(realpath "$build_dir/${program}"_*_amd64.deb)
    listing=$(dpkg -c "$deb")
    entry=$(grep -hs '^Icon=' "$unpacked/usr/share/applications/$program.desktop") ||
        fail "no Icon= line in $program.desktop"
    [ "$entry" = "Icon=$program" ] || fail "$program.desktop names the icon ${entry#Icon=}, not $program"
    icons=$unpacked/usr/share/icons/hicolor
    grep -qF "./usr/share/icons/hicolor/scalable/apps/$program.svg" <<<"$listing" ||
        fail "$program's package has no scalable icon"
    file --brief "$icons/scalable/apps/$program.svg" | grep -q '^SVG Scalable Vector Graphics image' ||
        fail "$program's scalable icon is not an SVG"
    for size in 16 32 48 64 128 256; do
        png=${size}x${size}/apps/$program.png
        grep -qF "./usr/share/icons/hicolor/$png" <<<"$listing" || fail "$program's package has no icon $png"
        file --brief "$icons/$png" | grep -qF "PNG image data, $size x $size," ||
            fail "$png of $program is not a $size x $size PNG: $(file --brief "$icons/$png")"
    done
    copyright=$unpacked/usr/share/doc/$program/copyright
    grep -qx 'License: MIT' "$copyright" || fail "$program's copyright names no MIT licence"
    grep -qx 'Files: \*' "$copyright" || fail "$program's copyright does not cover all its files"
    grep -qF 'KANJIDIC2' "$copyright" || fail "$program's copyright lost the credit of the kanji grades"
    maintainer=$(dpkg-deb --field "$deb" Maintainer)
    [[ $maintainer == "Teacher's kit maintainers <"*">" ]] || fail "$program's maintainer is $maintainer"
    echo "$program: icons scalable and 16 to 256, licence MIT, maintainer $maintainer"
done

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
env -u DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT="$scratch/print.loader" \
    sheetwork --print --pdf "$pdf" "${copies[@]}" 2>"$scratch/print.stderr" ||
    fail "sheetwork --print of the bank: $(cat "$scratch/print.stderr")"
# A PDF run is the program's own code: no CUPS, no Qt printer support or
# widgets, not its window module.
loaded=$(grep -ho 'file=[^ ]* *\[0\]; *\(needed\|dynamically loaded\) by' "$scratch/print.loader".* | awk '{print $1}' | sort -u)
grep -q 'libQt6Gui' <<<"$loaded" || fail "the loader's log of the PDF run names no libQt6Gui: $loaded"
unwanted=$(grep -E 'libcups|libQt6PrintSupport|libQt6Widgets|sheetwork_window' <<<"$loaded" || true)
[ -z "$unwanted" ] || fail "the PDF run loaded $unwanted"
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
# Its window icon is the SVG, drawn by Qt's SVG icon plugin (a dependency
# the package names, as dpkg-shlibdeps cannot see it).
grep -qF '/iconengines/libqsvgicon.so' "$home.maps" || fail "menupad did not load Qt's SVG icon plugin"
echo "menupad drew its window icon with Qt's SVG icon plugin"

step "sheetwork: first start in a new home"
home="$scratch/sheetwork-home"
first_start sheetwork "Torimaru　Sheetwork" "$home" || fail "sheetwork did not show its window"
found=$(find "$home/漢字テスト/見本" -name '*.txt' | wc -l)
[ "$found" -eq ${#samples[@]} ] || fail "expected ${#samples[@]} samples in ~/漢字テスト/見本, found $found"
ls -la "$home/漢字テスト/見本"
[ "$(cat "$home.cwd")" = "$home/漢字テスト/見本/1年" ] ||
    fail "sheetwork started in $(cat "$home.cwd"), not in the first grade's samples"
# The window is a module of the package, loaded at the start.
module=$(dpkg -L sheetwork | grep '/sheetwork_window\.so$') || fail "the sheetwork package has no sheetwork_window.so"
grep -qF "$module" "$home.maps" || fail "sheetwork did not load $module"
echo "sheetwork loaded $module"

step "The packages work"
