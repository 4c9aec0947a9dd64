#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only those missing.
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config
  clang-format qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 xvfb xauth
  openbox xdotool x11-utils python3 python3-ezdxf libdxflib-dev locales)
# The desktop tier also runs under a second window manager on a small screen, and under a tiling one.
packages+=(fluxbox i3-wm)
# The desktop tier puts texts on the clipboard as another program would.
packages+=(xclip)
# The desktop tier shrinks a screen while the program runs: a resizable nested X server.
packages+=(xserver-xephyr)
# Drawings are brought forward as a window list does.
packages+=(wmctrl)
# PDF output is checked by qpdf and the poppler tools; its CJK texts need a font that has them.
packages+=(qpdf poppler-utils fonts-droid-fallback)
# Signs the drawing fonts lack (symbols, emoji in a label) are drawn, on screen and in PDF, from a font
# that has them.
packages+=(fonts-symbola)
# DXF exports are printed to PDF by another CAD program and compared with our own picture.
packages+=(librecad)
# TIFF images on the clipboard are read by Qt's image format plugins.
packages+=(qt6-image-formats-plugins)
# Palettes are kept out of the taskbar through the X connection.
packages+=(libxcb1-dev)
# PDF streams are compressed by libdeflate at its fastest level; fonts are subset by HarfBuzz.
packages+=(libdeflate-dev libharfbuzz-dev)
# The fuzz targets are built with clang and its libFuzzer and sanitizer runtimes.
packages+=(clang libclang-rt-14-dev)
# HPGL output is read back by another plotter program; plotutils writes HPGL for the import tests.
packages+=(hp2xx plotutils)
# IGES files are read back by Open CASCADE, and written by it for the reader's tests (about 175 MB).
packages+=(libocct-data-exchange-dev)
# Scripts reach the program over a private session bus in the tests, and call it as gdbus does.
packages+=(dbus-daemon libglib2.0-bin)
# Printer jobs go to CUPS; the tests print through a private cupsd into a CUPS-PDF queue.
packages+=(libcups2-dev cups-daemon cups-client printer-driver-cups-pdf)
# Access control lists are set on test files as a user would set them.
packages+=(acl)
# bench/peers.py runs numpy-stl's STL load beside the program's (a bench, not a test).
packages+=(python3-stl)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The writers are tested under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
