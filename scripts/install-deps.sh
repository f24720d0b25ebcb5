#!/usr/bin/env bash
# Installs the Debian 12 packages the kit needs. Usage:
#   scripts/install-deps.sh run    what building and running both programs needs
#   scripts/install-deps.sh test   that, plus what the test suite and the package check need
#   scripts/install-deps.sh package  what building the Debian packages needs
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev
    qt6-pdf-dev qt6-svg-dev zlib1g-dev kanjidic-xml
    libharfbuzz-dev libicu-dev libcups2-dev libfontconfig-dev
    libmecab-dev mecab-ipadic-utf8
    fonts-morisawa-bizud-mincho fonts-morisawa-bizud-gothic
    fonts-ipaexfont-mincho fonts-ipaexfont-gothic fonts-ipamj-mincho
    cups cups-client cups-bsd printer-driver-cups-pdf
    libreoffice-calc libreoffice-dev
    xdg-utils
)
test_packages=(
    libgtest-dev libgmock-dev
    zip unzip
    poppler-utils libpoppler-cpp-dev mupdf-tools ghostscript
    time
    libfreetype-dev
    xvfb xauth
    clang libclang-rt-14-dev clang-format
    lintian devscripts x11-utils
    mecab
)
package_packages=(
    dpkg-dev file
)

case "${1:-}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}") ;;
    package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
    *) echo "usage: $0 run|test|package" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
