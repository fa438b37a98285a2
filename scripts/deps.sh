#!/usr/bin/env bash
# Installs the Debian packages that are missing: those that building and running need, and with
# "--test" also the tools the tests use. "--with-peers" adds other analysers to compare with.
# Run as root it calls apt-get directly, else through sudo.
set -euo pipefail

# Building and running: compiler, CMake, the libraries and Qt's tools. (ID3 tags are read and
# written by the program's own code; the other formats' tags through TagLib.)
packages=(
  g++ cmake ninja-build dpkg-dev
  libicu-dev libtag1-dev pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev
)
# Testing: the test frameworks, fixture makers and readers, the display and validators.
test_packages=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  lame twolame ffmpeg xvfb xauth python3 python3-mutagen eyed3 time
  desktop-file-utils appstream groff-base file libxml2-utils lintian
  fusefat dosfstools fuse3
  strace clang-tidy
  openbox xdotool x11-utils
)
for arg in "$@"; do
  case $arg in
    --test) packages+=("${test_packages[@]}") ;;
    --with-peers) packages+=("${test_packages[@]}" mediainfo hyperfine mp3info) ;;
    *) echo "usage: $0 [--test] [--with-peers]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
