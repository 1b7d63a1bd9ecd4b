#!/usr/bin/env bash
# Checks that the source folders form floors: a file may include headers of
# its own floor and of lower ones, never of a higher one, except for the
# pairs listed below. Prints every offending include and fails if there is one.
# Usage: check-layering.sh <src folder>
set -euo pipefail
src=${1:?usage: check-layering.sh <src folder>}

# Lowest first. Folders on one floor may include each other.
declare -A floor=(
  [platform]=0
  [geometry]=1 [color]=1
  [clipping]=2
  [config]=3
  [mesh]=4
  [emboss]=5 [meshboolean]=5 [measure]=5
  [model]=6 [preset]=6
  [print]=7 [arrange]=7 [perimeters]=7 [fill]=7 [support]=7 [algorithm]=7 [sla]=7
  [gcode]=8
  [format]=9
  [cli]=10
  [zintra]=11
)

# Upward includes that are part of the design, as "from-folder -> to-folder"
# for a whole folder, "file -> header" for one include, or "file -> folder/"
# for every header of a folder.
allowed=(
  # The print floor hands its export, tool ordering and tower records to the G-code floor.
  "print -> gcode"
  # G-code output writes thumbnails and PNG images through the format floor.
  "gcode -> format"
  # The command line builds its plates with the plate core of the window code.
  "cli -> zintra"
  # Surfaces are shared by the clipping path sources and the SVG writers.
  "engine/clipping/ClipperPathSources.hpp -> print/Surface.hpp"
  "engine/geometry/SVG.hpp -> print/Surface.hpp"
  "engine/geometry/SurfaceSVG.hpp -> print/Surface.hpp"
  "engine/geometry/SVG.hpp -> clipping/PathUtils.hpp"
  # The Voronoi services take the wall generator's segment record.
  "engine/geometry/VoronoiUtils.hpp -> perimeters/arachne/PolygonSegmentRef.hpp"
  # Legacy settings name the thumbnail formats; model loading calls the file readers;
  # print-volume states test against the build volume.
  "engine/config/PrintConfigLegacy.cpp -> format/GCodeThumbnailList.hpp"
  "engine/model/ModelLoading.cpp -> format/"
  "engine/model/PrintVolumeState.cpp -> print/BuildVolume.hpp"
  # An instance fills the arrangement record, which arranges models with the print's filament classes.
  "engine/model/ModelArrangePolygon.cpp -> arrange/ArrangePolygon.hpp"
)

# Upward includes allowed in source files only, never in headers.
allowed_in_sources=(
  # Polygon and island operations of the geometry floor are built on the clipping engine.
  "geometry -> clipping"
)

is_allowed() {
  local file=$1 header=$2 from=$3 to=$4 entry
  if [[ $file == *.cpp ]]; then
    for entry in "${allowed_in_sources[@]}"; do
      [[ $entry == "$from -> $to" ]] && return 0
    done
  fi
  for entry in "${allowed[@]}"; do
    [[ $entry == "$from -> $to" || $entry == "$file -> $header" || $entry == "$file -> $to/" ]] && return 0
  done
  return 1
}

status=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  case $rel in
    cli/*) from=cli ;;
    zintra/*) from=zintra ;;
    engine/*) from=$(cut -d/ -f2 <<<"$rel") ;;
    *) continue ;;
  esac
  [[ -n ${floor[$from]:-} ]] || { echo "unplaced folder: $from ($rel)"; status=1; continue; }
  while IFS= read -r header; do
    to=${header%%/*}
    [[ -n ${floor[$to]:-} ]] || continue
    if (( floor[$to] > floor[$from] )) && ! is_allowed "$rel" "$header" "$from" "$to"; then
      echo "$rel includes $header: $to is above $from"
      status=1
    fi
  done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$file")
done < <(find "$src/engine" "$src/cli" "$src/zintra" -name '*.[ch]pp' | sort)

[[ $status -eq 0 ]] && echo "layering: every include stays on its floor or below"
exit $status
