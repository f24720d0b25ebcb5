#!/usr/bin/env bash
# Builds the Debian packages sheetwork_*.deb and menupad_*.deb (programs
# under /usr) with Debian's flags (scripts/debian-build-flags.sh) into
# build-deb/, or into $BUILD_DIR: CI reuses its test build tree there, built
# with the same flags, so nothing is compiled twice.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-deb}
bash scripts/install-deps.sh package
flags=$(bash scripts/debian-build-flags.sh)
mapfile -t options <<<"$flags"
options+=(-DKIT_SYSTEM_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr)
# A new tree needs no tests; a reused one keeps what it has.
[ -f "$build_dir/CMakeCache.txt" ] || options+=(-DKIT_BUILD_TESTS=OFF)
BUILD_DIR=$build_dir bash scripts/build.sh "${options[@]}"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB)
ls -l "$build_dir"/*.deb
