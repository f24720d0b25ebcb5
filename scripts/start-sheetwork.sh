#!/usr/bin/env bash
# Installs what the kit needs, builds it and starts sheetwork.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
# cupsd without systemd: start it when it is not running, so the printer list is real.
if ! lpstat -r 2>/dev/null | grep -q "scheduler is running"; then
    /usr/sbin/cupsd || true
fi
bash scripts/build.sh -DKIT_BUILD_TESTS=OFF
exec build/sheetwork/app/sheetwork "$@"
