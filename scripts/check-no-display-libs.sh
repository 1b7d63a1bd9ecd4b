#!/usr/bin/env bash
# Checks that a library needs no window, drawing or overlay library, so that
# the command line runs on a machine without a display. Prints what it finds.
# Usage: check-no-display-libs.sh <library>
set -euo pipefail
library=${1:?usage: check-no-display-libs.sh <library>}
needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
display=$(grep -E '^lib(wx_|GL|OpenGL|GLEW|EGL|glfw|X11|xcb|gtk|gdk|imgui)' <<<"$needed" || true)
if [[ -n $display ]]; then
  echo "$library needs display libraries:"
  echo "$display"
  exit 1
fi
echo "no display library needed by $library"
