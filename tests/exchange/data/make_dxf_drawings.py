#!/usr/bin/python3
"""Writes the DXF drawings that the DXF library's tests read, with the independent DXF writer
ezdxf (Debian's python3-ezdxf), and beside each drawing NAME.dxf a file NAME.expected with what
the generator put in, in world coordinates after every insert is placed:

  level L                      format level the reader must report
  face ax ay az bx by bz cx cy cz COLOUR KEY
  segment ax ay az bx by bz COLOUR KEY
  arc cx cy cz r start sweep COLOUR KEY     (degrees; the segments lie on this arc)
  ellipse cx cy cz mx my mz ratio start end COLOUR KEY   (in the plane z = cz; parameters in
                               radians; the segments lie on this ellipse)
  surface NAME                 a surface-name entry

COLOUR is "n<number>" for a standard colour number or "t<rrggbb>" for a true colour (hex);
KEY names the entity: records of one key come from one entity. A quadrilateral a b c d is
expected as the triangles a b c and a c d.

Usage: make_dxf_drawings.py OUTPUT_FOLDER            the 8 test drawings
       make_dxf_drawings.py --big N OUTPUT.dxf       N entities (half faces, half lines, inserts)
"""
import math
import os
import sys

import ezdxf
from ezdxf.math import OCS

VERSIONS = [("R12", 2), ("R2000", 4), ("R2010", 4), ("R2018", 4)]


def rotate_z(p, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


class Placement:
    """Block coordinates to world: p -> rot(scale * (p - base)) + at, then the outer one."""

    def __init__(self, base=(0, 0, 0), scale=(1, 1, 1), angle=0.0, at=(0, 0, 0), outer=None):
        self.base, self.scale, self.angle, self.at, self.outer = base, scale, angle, at, outer

    def __call__(self, p):
        q = tuple((p[i] - self.base[i]) * self.scale[i] for i in range(3))
        q = rotate_z(q, self.angle)
        q = tuple(q[i] + self.at[i] for i in range(3))
        return self.outer(q) if self.outer else q


WORLD = Placement()


class Drawing:
    def __init__(self, version):
        self.version = version
        self.r12 = version == "R12"
        self.true_colours = version not in ("R12", "R2000")  # true colours came with R2004
        self.doc = ezdxf.new(version)
        self.msp = self.doc.modelspace()
        self.lines = []
        self.keys = 0

    def key(self, label):
        self.keys += 1
        return "%s%d" % (label, self.keys)

    def face(self, place, corners, colour, key):
        p = [place(c) for c in corners]
        tris = [(p[0], p[1], p[2])]
        if len(p) == 4 and p[3] != p[2] and p[3] != p[0]:
            tris.append((p[0], p[2], p[3]))
        for t in tris:
            self.lines.append("face " + " ".join("%.17g" % v for c in t for v in c) +
                              " %s %s" % (colour, key))

    def segment(self, place, a, b, colour, key):
        self.lines.append("segment " + " ".join("%.17g" % v for v in place(a) + place(b)) +
                          " %s %s" % (colour, key))


def true_colour(rgb):
    return "t%06x" % (rgb[0] << 16 | rgb[1] << 8 | rgb[2])


def fill(d):
    doc, msp = d.doc, d.msp
    walls = doc.layers.add("WALLS", color=3)
    roof = doc.layers.add("ROOF", color=5)
    roof_colour = "n5"
    if d.true_colours:
        roof.rgb = (200, 100, 50)
        roof_colour = true_colour((200, 100, 50))
    doc.layers.add("SURFACE-Brick", color=1)
    d.lines.append("surface Brick")

    # faces in the model
    k = d.key("face")
    tri = [(0, 0, 0), (1, 0, 0), (0, 1, 0.5)]
    msp.add_3dface(tri, dxfattribs={"layer": "WALLS"})
    d.face(WORLD, tri, "n3", k)
    k = d.key("quad")
    quad = [(2, 0, 0), (3, 0, 0), (3, 1, 1), (2, 1, 1)]
    msp.add_3dface(quad, dxfattribs={"color": 1})
    d.face(WORLD, quad, "n1", k)
    k = d.key("roof")
    roof_face = [(0, 0, 3), (4, 0, 3), (2, 2, 4)]
    msp.add_3dface(roof_face, dxfattribs={"layer": "ROOF"})
    d.face(WORLD, roof_face, roof_colour, k)
    k = d.key("true")
    f = msp.add_3dface([(5, 5, 0), (6, 5, 0), (6, 6, 0.25)], dxfattribs={"color": 2})
    if d.true_colours:
        f.rgb = (0x12, 0x34, 0x56)
    d.face(WORLD, [(5, 5, 0), (6, 5, 0), (6, 6, 0.25)],
           true_colour((0x12, 0x34, 0x56)) if d.true_colours else "n2", k)
    k = d.key("brick")
    brick = [(0, 5, 0), (1, 5, 0), (1, 5, 1), (0, 5, 1)]
    msp.add_3dface(brick, dxfattribs={"layer": "SURFACE-Brick"})
    d.face(WORLD, brick, "n1", k)
    # solids: corners 1 2 4 3 in fill order
    k = d.key("solid")
    s = [(10, 0, 0), (12, 0, 0), (10, 1, 0), (12, 1.5, 0)]
    msp.add_solid(s, dxfattribs={"color": 4})
    d.face(WORLD, [s[0], s[1], s[3], s[2]], "n4", k)
    k = d.key("solid3")
    s3 = [(14, 0, 0), (15, 0, 0), (14.5, 1, 0)]
    msp.add_solid(s3, dxfattribs={"color": 30})
    d.face(WORLD, s3, "n30", k)
    # a solid in a tilted object coordinate system, placed by the writer's own OCS
    k = d.key("tilted")
    tilted = [(1, 2, 3), (4, 2, 3), (1, 5, 3), (4, 6, 3)]
    msp.add_solid(tilted, dxfattribs={"color": 4, "extrusion": (0, 1, 1)})
    ocs = OCS((0, 1, 1))
    w = [tuple(ocs.to_wcs(p)) for p in tilted]
    d.face(WORLD, [w[0], w[1], w[3], w[2]], "n4", k)
    # polyface mesh: a unit cube's six sides
    k = d.key("cube")
    pf = msp.add_polyface(dxfattribs={"color": 140})
    c = [(20, 0, 0), (21, 0, 0), (21, 1, 0), (20, 1, 0), (20, 0, 1), (21, 0, 1), (21, 1, 1),
         (20, 1, 1)]
    sides = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    for side in sides:
        pf.append_face([c[i] for i in side])
        d.face(WORLD, [c[i] for i in side], "n140", k)
    # polygon mesh of 3 x 4 points
    k = d.key("mesh")
    mesh = msp.add_polymesh((3, 4), dxfattribs={"color": 52})
    grid = {}
    for i in range(3):
        for j in range(4):
            grid[i, j] = (30 + j, i, 0.1 * i * j)
            mesh.set_mesh_vertex((i, j), grid[i, j])
    for i in range(2):
        for j in range(3):
            d.face(WORLD, [grid[i, j], grid[i, j + 1], grid[i + 1, j + 1], grid[i + 1, j]], "n52", k)

    # lines
    k = d.key("line")
    msp.add_line((0, 0, 0), (5, 5, 5), dxfattribs={"color": 6})
    d.segment(WORLD, (0, 0, 0), (5, 5, 5), "n6", k)
    k = d.key("outline")
    outline = [(40, 0), (44, 0), (44, 3), (40, 3)]
    if d.r12:
        msp.add_polyline2d(outline, close=True, dxfattribs={"color": 7})
        z = 0.0
    else:
        msp.add_lwpolyline(outline, close=True, dxfattribs={"color": 7, "elevation": 2.5})
        z = 2.5
    for i in range(4):
        a, b = outline[i], outline[(i + 1) % 4]
        d.segment(WORLD, (a[0], a[1], z), (b[0], b[1], z), "n7", k)
    k = d.key("path")
    path = [(50, 0, 0), (51, 1, 2), (53, 1, 3), (53, 4, 3)]
    msp.add_polyline3d(path, dxfattribs={"layer": "WALLS"})
    for a, b in zip(path, path[1:]):
        d.segment(WORLD, a, b, "n3", k)
    k = d.key("circle")
    msp.add_circle((60, 0, 1), 2.0, dxfattribs={"color": 1})
    d.lines.append("arc 60 0 1 2 0 360 n1 %s" % k)
    k = d.key("arc")
    msp.add_arc((70, 0, 0), 3.0, 30, 120, dxfattribs={"color": 2})
    d.lines.append("arc 70 0 0 3 30 90 n2 %s" % k)

    if not d.r12:
        k = d.key("ellipse")
        msp.add_ellipse((80, 0, 2), major_axis=(3, 1, 0), ratio=0.5, start_param=0.5,
                        end_param=4.0, dxfattribs={"color": 3})
        d.lines.append("ellipse 80 0 2 3 1 0 0.5 0.5 4.0 n3 %s" % k)

    # nested blocks: LEAF inside BRANCH inside the model, with BYBLOCK colours and layer 0
    leaf = doc.blocks.new("LEAF", base_point=(1, 0, 0))
    leaf.add_3dface([(1, 0, 0), (2, 0, 0), (1, 1, 0)], dxfattribs={"color": 0})
    leaf.add_line((1, 0, 0), (1, 0, 2), dxfattribs={"layer": "0"})
    branch = doc.blocks.new("BRANCH", base_point=(0, 0, 0))
    branch.add_blockref("LEAF", (5, 0, 0), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2,
                                                        "zscale": 2, "color": 0})
    branch.add_3dface([(0, 0, 0), (1, 0, 0), (0, 0, 1)], dxfattribs={"color": 5})

    def branch_records(place, colour, layer_colour):
        leaf_place = Placement(base=(1, 0, 0), scale=(2, 2, 2), angle=90, at=(5, 0, 0),
                               outer=place)
        d.face(place, [(0, 0, 0), (1, 0, 0), (0, 0, 1)], "n5", d.key("branchface"))
        d.face(leaf_place, [(1, 0, 0), (2, 0, 0), (1, 1, 0)], colour, d.key("leafface"))
        d.segment(leaf_place, (1, 0, 0), (1, 0, 2), layer_colour, d.key("leafline"))

    msp.add_blockref("BRANCH", (100, 0, 5), dxfattribs={"rotation": 30, "color": 2,
                                                          "layer": "WALLS"})
    branch_records(Placement(angle=30, at=(100, 0, 5)), "n2", "n3")
    array = msp.add_blockref("BRANCH", (200, 0, 0), dxfattribs={"color": 6, "layer": "ROOF"})
    array.dxf.column_count, array.dxf.row_count = 2, 3
    array.dxf.column_spacing, array.dxf.row_spacing = 10.0, 20.0
    for row in range(3):
        for column in range(2):
            branch_records(Placement(at=(200 + 10 * column, 20 * row, 0)), "n6", roof_colour)


def write_test_drawings(folder):
    os.makedirs(folder, exist_ok=True)
    for version, level in VERSIONS:
        for binary in (False, True):
            d = Drawing(version)
            fill(d)
            name = "%s_%s" % (version.lower(), "binary" if binary else "ascii")
            d.doc.saveas(os.path.join(folder, name + ".dxf"), fmt="bin" if binary else "asc")
            with open(os.path.join(folder, name + ".expected"), "w") as f:
                f.write("level %d\n" % level)
                f.write("\n".join(d.lines) + "\n")


def write_big_drawing(count, path):
    """count entities: half 3DFACEs and half LINEs, a tenth of them inside a block inserted
    ten times."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    block = doc.blocks.new("TILE")
    in_block = count // 10 // 10
    half = (count - 10 * in_block) // 2
    for i in range(in_block):
        x = i % 100
        y = i // 100
        if i % 2:
            block.add_3dface([(x, y, 0), (x + 1, y, 0), (x, y + 1, 0.5)], dxfattribs={"color": 3})
        else:
            block.add_line((x, y, 0), (x + 1, y + 1, 1), dxfattribs={"color": 4})
    for i in range(10):
        msp.add_blockref("TILE", (0, 0, 10 * (i + 1)))
    for i in range(half):
        x, y = i % 300, i // 300
        msp.add_3dface([(x, y, 0), (x + 1, y, 0), (x + 1, y + 1, 0.2 * (x % 5))],
                       dxfattribs={"color": 1 + i % 200})
        msp.add_line((x, y, 1), (x + 0.5, y + 0.5, 1), dxfattribs={"color": 2})
    doc.saveas(path)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--big":
        write_big_drawing(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 2:
        write_test_drawings(sys.argv[1])
    else:
        sys.exit(__doc__)
