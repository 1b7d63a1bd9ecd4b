#!/usr/bin/env python3
"""Slices generated binary STL models through the installed launcher and
reports wall time and peak memory of the whole process.

Models: a 20 mm cube (12 facets), a UV sphere of radius 25 mm (about 100,000
facets) and a torus with radii 40 and 15 mm (1,000,000 facets). Settings:
0.2 mm layers, 2 walls, 15 % sparse infill, no support, no brim, no skirt.
The torus is sliced a second time on one core to show the parallel speed-up.

    bench/slice_through_launcher.py [path/to/tolvar-slicer]
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# Support is off by default.
SETTINGS = ["--layer-height", "0.2", "--wall-loops", "2", "--sparse-infill-density", "15%", "--brim-type", "no_brim", "--skirt-loops", "0"]


def write_stl(path, triangles):
    with open(path, "wb") as out:
        out.write(b"\0" * 80 + struct.pack("<I", len(triangles)))
        for a, b, c in triangles:
            out.write(struct.pack("<3f", 0, 0, 0))
            for vertex in (a, b, c):
                out.write(struct.pack("<3f", *vertex))
            out.write(b"\0\0")


def cube(size):
    v = [(x * size, y * size, z * size) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
    faces = [(0, 2, 1), (1, 2, 3), (4, 5, 6), (5, 7, 6), (0, 1, 4), (1, 5, 4),
             (2, 6, 3), (3, 6, 7), (0, 4, 2), (2, 4, 6), (1, 3, 5), (3, 7, 5)]
    return [(v[a], v[b], v[c]) for a, b, c in faces]


def grid_surface(point, rows, cols, wrap_rows):
    """Quads of a (rows x cols) parameter grid, two triangles each."""
    triangles = []
    for i in range(rows if wrap_rows else rows - 1):
        for j in range(cols):
            a, b = point(i, j), point(i, (j + 1) % cols)
            c, d = point((i + 1) % rows, j), point((i + 1) % rows, (j + 1) % cols)
            triangles += [(a, c, b), (b, c, d)]
    return triangles


def sphere(radius, rings, segments):
    def point(i, j):
        theta = math.pi * i / (rings - 1)
        phi = 2 * math.pi * j / segments
        return (radius * math.sin(theta) * math.cos(phi), radius * math.sin(theta) * math.sin(phi),
                radius - radius * math.cos(theta))
    return [t for t in grid_surface(point, rings, segments, False) if len({t[0], t[1], t[2]}) == 3]


def torus(major, minor, rings, segments):
    def point(i, j):
        u = 2 * math.pi * i / rings
        v = 2 * math.pi * j / segments
        r = major + minor * math.cos(v)
        return (r * math.cos(u), r * math.sin(u), minor + minor * math.sin(v))
    return grid_surface(point, rings, segments, True)


def run(launcher, model, out, pin_one_core=False):
    command = [launcher] + SETTINGS + ["--slice", "0", "--outputdir", out, model]
    if pin_one_core:
        command = ["taskset", "-c", "0"] + command
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    process.stderr.close()
    return wall, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def main():
    launcher = sys.argv[1] if len(sys.argv) > 1 else shutil.which("tolvar-slicer")
    if not launcher:
        sys.exit("tolvar-slicer not found; give its path")
    folder = tempfile.mkdtemp(prefix="slice-bench-")
    try:
        models = [("cube", cube(20), 0.15), ("sphere", sphere(25, 224, 224), 0.7),
                  ("torus", torus(40, 15, 1000, 500), 2.6)]
        times = {}
        for name, triangles, target in models:
            path = os.path.join(folder, name + ".stl")
            write_stl(path, triangles)
            wall, peak, code = run(launcher, path, folder)
            times[name] = wall
            print(f"{name:7s} {len(triangles):8d} facets  {wall:6.2f} s (target {target} s)  "
                  f"peak {peak:7.1f} MB  exit {code}")
        one_core, _, code = run(launcher, os.path.join(folder, "torus.stl"), folder, pin_one_core=True)
        print(f"torus on one core {one_core:6.2f} s, speed-up {one_core / times['torus']:.1f}x (target 6x)  exit {code}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
