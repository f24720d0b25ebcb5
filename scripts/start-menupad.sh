#!/usr/bin/env bash
# Installs what the kit needs, builds it, lays out the menupad kit folder
# (program, menupad.set, the teachers' README) and starts menupad from there.
# The school copies its workbooks into that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${KIT_PREFIX:-$HOME/teachers-kit}
bash scripts/install-deps.sh run
bash scripts/build.sh -DKIT_BUILD_TESTS=OFF
cmake --install build --prefix "$prefix" >/dev/null
exec "$prefix/menupad/menupad" "$@"
