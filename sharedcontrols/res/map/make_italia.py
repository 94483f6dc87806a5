#!/usr/bin/env python3
"""The map of Italy shown by the province map window ("Italia.jpg"), and its projection.

The picture is rendered with GMT (Debian packages gmt, gmt-gshhg-high, gmt-dcw, ghostscript)
from the GSHHG coastlines and national borders and the DCW country polygons, both LGPL-3+.
Run it again to get the same picture:

    python3 make_italia.py [OUTPUT]          # default: Italia.jpg beside this script
    python3 make_italia.py --pixel LON LAT   # where a place lies on the picture
    python3 make_italia.py --markers         # province_lonlat.tsv -> province_markers.tsv

The marker list (province code, x, y, the pixel of the province's place) is what the model
database writes into Comuni.rcx and rcy; make it again whenever the picture changes size.

The projection is a spherical Mercator, so a province's marker position (in pixels of the
picture, x to the right, y downwards from the top-left corner) is computed by lonlat_to_pixel
below; GMT is told the same projection and the script checks that both agree before it writes.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

# The part of the world shown, in degrees (east longitude, north latitude).
LON_WEST = 6.0
LON_EAST = 19.0
LAT_SOUTH = 35.2
LAT_NORTH = 47.4
# Pixels per degree of longitude; the rendering resolution in dots per inch.
PIXELS_PER_DEGREE = 80
DPI = 100

WIDTH = round((LON_EAST - LON_WEST) * PIXELS_PER_DEGREE)          # 1040
# Pixels per radian of the Mercator ordinate.
SCALE = PIXELS_PER_DEGREE * 180.0 / math.pi


def _mercator(lat):
    return math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))


# The map's height in pixels, and the picture's (whole pixels, the map at the bottom edge).
MAP_HEIGHT = (_mercator(LAT_NORTH) - _mercator(LAT_SOUTH)) * SCALE  # 1305.44
HEIGHT = math.ceil(MAP_HEIGHT)                                     # 1306


def lonlat_to_point(lon, lat):
    """Exact position on the picture, in pixels from its top-left corner."""
    x = (lon - LON_WEST) * PIXELS_PER_DEGREE
    y = HEIGHT - (_mercator(lat) - _mercator(LAT_SOUTH)) * SCALE
    return x, y


def lonlat_to_pixel(lon, lat):
    """The pixel (whole numbers) of a place: the marker position of the picture."""
    x, y = lonlat_to_point(lon, lat)
    return math.floor(x), math.floor(y)


# Colours (R/G/B) and pens of the picture.
SEA = "205/225/240"
ITALY = "247/240/214"
ABROAD = "226/226/222"
LAKES = "205/225/240"
COAST = "0.5p,70/100/140"
BORDER = "1p,140/60/60"

GMT_SETTINGS = [
    "--PROJ_ELLIPSOID=Sphere",
    "--PS_MEDIA=%gix%gi" % (WIDTH / DPI, HEIGHT / DPI),
    "--PS_PAGE_ORIENTATION=portrait",
    "--MAP_FRAME_TYPE=plain",
    "--MAP_FRAME_PEN=0p,white",
]


def _region():
    return "-R%g/%g/%g/%g" % (LON_WEST, LON_EAST, LAT_SOUTH, LAT_NORTH)


def _projection():
    return "-JM%gi" % (WIDTH / DPI)


def check_projection(gmt):
    """GMT's own projection of a few places must be the formula's, to a hundredth of a pixel."""
    places = [(LON_WEST, LAT_SOUTH), (LON_EAST, LAT_NORTH), (12.4964, 41.9028), (7.6869, 45.0703),
              (15.0873, 37.5027), (9.1900, 45.4642)]
    text = "".join("%r %r\n" % p for p in places)
    out = subprocess.run([gmt, "mapproject", _region(), _projection(), "-Di"] + GMT_SETTINGS,
                         input=text, capture_output=True, text=True, check=True).stdout
    for (lon, lat), line in zip(places, out.split("\n")):
        gx, gy = (float(v) * DPI for v in line.split())
        x, y = lonlat_to_point(lon, lat)
        if abs(gx - x) > 0.01 or abs((HEIGHT - gy) - y) > 0.01:
            raise SystemExit("projection mismatch at %r: GMT %r, formula %r" % ((lon, lat), (gx, HEIGHT - gy), (x, y)))


def render(output):
    gmt = shutil.which("gmt")
    if not gmt:
        raise SystemExit("gmt not found: apt-get install gmt gmt-gshhg-high gmt-dcw ghostscript")
    check_projection(gmt)
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, GMT_USERDIR=work, GMT_TMPDIR=work, SOURCE_DATE_EPOCH="0")
        ps = os.path.join(work, "Italia.ps")
        with open(ps, "wb") as f:
            # Land, sea and lakes; Italy over its neighbours; the borders, then the water again
            # (so that no sea boundary shows); the coastlines on top.
            layers = [
                ["-Dh", "-A0/0/1", "-G" + ABROAD, "-S" + SEA, "-C" + LAKES, "-X0", "-Y0", "-K"],
                ["-EIT+g" + ITALY, "-O", "-K"],
                ["-Dh", "-N1/" + BORDER, "-O", "-K"],
                ["-Dh", "-A0/0/1", "-S" + SEA, "-C" + LAKES, "-O", "-K"],
                ["-Dh", "-A0/0/1", "-W1/" + COAST, "-W2/" + COAST, "-O"],
            ]
            for layer in layers:
                subprocess.run([gmt, "pscoast", _region(), _projection(), "-P"] + layer + GMT_SETTINGS,
                               stdout=f, env=env, check=True, cwd=work)
        subprocess.run([gmt, "psconvert", ps, "-Tj", "-E%d" % DPI, "-Qg4", "-Qt4",
                        "-C-dJPEGQ=80", "-D" + work, "-FItalia"],
                       env=env, check=True, cwd=work)
        shutil.copyfile(os.path.join(work, "Italia.jpg"), output)


def write_markers(here):
    """province_lonlat.tsv (made by make_provinces.py) as marker pixels: province_markers.tsv."""
    with open(os.path.join(here, "province_lonlat.tsv"), encoding="utf-8") as f:
        lines = [line.split("\t") for line in f.read().splitlines()[1:] if line.strip()]
    with open(os.path.join(here, "province_markers.tsv"), "w", encoding="utf-8", newline="") as f:
        f.write("Provincia\trcx\trcy\n")
        for code, lon, lat in lines:
            x, y = lonlat_to_pixel(float(lon), float(lat))
            if not (0 <= x < WIDTH and 0 <= y < HEIGHT):
                raise SystemExit("province %s lies off the picture" % code)
            f.write("%s\t%d\t%d\n" % (code, x, y))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    if len(argv) == 4 and argv[1] == "--pixel":
        print("%d %d" % lonlat_to_pixel(float(argv[2]), float(argv[3])))
        return
    if len(argv) == 2 and argv[1] == "--markers":
        write_markers(here)
        return
    if len(argv) > 1:
        render(argv[1])
        return
    render(os.path.join(here, "Italia.jpg"))
    # The shipped picture's markers follow its size.
    write_markers(here)


if __name__ == "__main__":
    main(sys.argv)
