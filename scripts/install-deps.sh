#!/usr/bin/env bash
# Installs every Debian package the project builds and tests with.
# Idempotent: packages already present are skipped, so a second run does nothing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git
  # engine libraries
  libboost-all-dev libtbb-dev libeigen3-dev
  libcgal-dev libgmp-dev libmpfr-dev
  libopenvdb-dev libblosc-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev libocct-ocaf-dev libocct-visualization-dev
  libopencv-dev libqhull-dev libnlopt-cxx-dev
  nlohmann-json3-dev libcereal-dev
  libcurl4-openssl-dev libssl-dev libexpat1-dev zlib1g-dev libzip-dev
  libpng-dev libjpeg62-turbo-dev libtiff-dev
  libstb-dev libfast-float-dev libagg-dev libhidapi-dev
  # window program and rendering
  libimgui-dev libglew-dev libglfw3-dev libglu1-mesa-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  # sign-letter designer
  qtbase5-dev libdxflib-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
