#!/usr/bin/env bash
# Installs everything the tests need, starts CUPS with its PDF queue as the
# default printer, builds the kit and runs the whole suite under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/cups-queues.sh start
trap 'bash scripts/cups-queues.sh stop' EXIT
# With Debian's flags: CI makes the packages from this tree
# (scripts/check-packages.sh), and the suite tests what is packaged.
flags=$(bash scripts/debian-build-flags.sh)
mapfile -t debian_flags <<<"$flags"
BUILD_DIR=${BUILD_DIR:-build-test} bash scripts/build.sh -DKIT_BUILD_TESTS=ON -DKIT_WERROR=ON "${debian_flags[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build-test}" --output-on-failure --timeout 600
