#!/usr/bin/env bash
# Installs the packages the build, the tests and the benchmarks need, on Debian 12 or 13
# (both releases use these names; the libraries' t64 renames are their dependencies' business).
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreeimage-dev libarchive-dev libpng-dev libjpeg-dev libexiv2-dev libimage-exiftool-perl
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libwxgtk3.2-dev xvfb xauth
  # The toolkit's theme draws some of its marks from SVG files.
  librsvg2-common
  libturbojpeg0-dev libraw-dev libraw-bin nlohmann-json3-dev
  desktop-file-utils appstream lintian file
  openbox xdotool
  rawtran-doc
  mmdebstrap
  # The peers and tools of the benchmarks in bench/ (no test needs them).
  dcraw libjpeg-turbo-progs time
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
