#!/usr/bin/env bash
# A click on a menupad button to the workbook's window painted, on Xvfb with
# openbox as the window manager (a teacher's desktop has one: it frames,
# stacks and raises the windows). openbox is installed here when missing;
# the kit itself never needs it. Prints figures; never fails on them.
# Usage: bench_menupad_click.sh path/to/bench_menupad_click
set -euo pipefail
bench=$(realpath "${1:?usage: $0 BENCH_MENUPAD_CLICK}")

missing=()
command -v openbox >/dev/null || missing+=(openbox)
command -v xvfb-run >/dev/null || missing+=(xvfb xauth)
command -v xprop >/dev/null || missing+=(x11-utils)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt's warning about a missing runtime folder would fill the output.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox --config-file /dev/null >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    "$0"
    kill $wm
' "$bench"
