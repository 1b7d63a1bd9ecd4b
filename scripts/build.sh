#!/usr/bin/env bash
# Installs the dependencies, configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The CGAL and OpenCASCADE units take up to ~1.5 GiB each to compile: run as
# many jobs as the memory holds, at most one per core.
mem_gib=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(( mem_gib * 2 / 3 ))
(( jobs < 1 )) && jobs=1
(( jobs > $(nproc) )) && jobs=$(nproc)
cmake --build build --parallel "$jobs"
