#!/usr/bin/env bash
# Prints, one a line, the CMake options that compile and link the kit with
# Debian's flags: dpkg-buildflags with every hardening feature on (stack
# protector, _FORTIFY_SOURCE=2, format checks, relro and now; gcc makes PIE
# by default). The packages are built with them, and so is the test tree
# they are made from in CI (scripts/test.sh), so that nothing is compiled
# twice. Run from the root of the repository, as the file prefix map names
# it.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Stack clash protection, which the dpkg of Debian 12 does not know yet and
# later ones give. Not their control-flow protection: Debian 12's C start
# files carry no CET mark, so no program linked here can have it.
export DEB_CXXFLAGS_MAINT_APPEND=-fstack-clash-protection
# CMake reads no CPPFLAGS: the preprocessor's flags go with the compiler's.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
printf '%s\n' \
    "-DCMAKE_CXX_FLAGS=$cxxflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags"
