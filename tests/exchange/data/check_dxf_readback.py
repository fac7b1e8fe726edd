#!/usr/bin/python3
"""Reads the drawings that the DXF library's test wrote (FOLDER/NAME.dxf) with the independent
DXF reader ezdxf and checks them against NAME.expected beside them: every triangle is a 3DFACE
of the inserted block, at the given corners (within 1e-9) after the insert is placed, on the
given layer, in the given true colour (ffffff: no true colour, only a colour number).

Usage: check_dxf_readback.py FOLDER NAME...
Prints one line per drawing and "N passed, N failed"; exits 1 when any failed."""
import os
import sys

import ezdxf


def check(folder, name):
    doc = ezdxf.readfile(os.path.join(folder, name + ".dxf"))
    auditor = doc.audit()
    if auditor.has_errors:
        return "audit errors: %s" % [str(e.message) for e in auditor.errors][:3]
    faces = []
    for insert in doc.modelspace().query("INSERT"):
        for e in insert.virtual_entities():
            if e.dxftype() == "3DFACE":
                faces.append(e)
    expected = []
    with open(os.path.join(folder, name + ".expected")) as f:
        for line in f:
            words = line.split(None, 11)
            if words and words[0] == "face":
                expected.append(([float(v) for v in words[1:10]], int(words[10], 16),
                                 words[11].rstrip("\n")))
    if len(faces) != len(expected):
        return "%d 3DFACEs, %d expected" % (len(faces), len(expected))
    for (corners, rgb, layer), e in zip(expected, faces):
        got = [c for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2) for c in v]
        if any(abs(a - b) > 1e-9 for a, b in zip(corners, got)):
            return "corners %s, expected %s" % (got, corners)
        if tuple(e.dxf.vtx3) != tuple(e.dxf.vtx2):
            return "a fourth corner apart from the third"
        if e.dxf.layer != layer:
            return "layer %s, expected %s" % (e.dxf.layer, layer)
        if not 1 <= e.dxf.color <= 255:
            return "colour number %d" % e.dxf.color
        if rgb != 0xFFFFFF:
            if not e.has_dxf_attrib("true_color"):
                return "no true colour"
            r, g, b = e.rgb
            if (r << 16 | g << 8 | b) != rgb:
                return "true colour %06x, expected %06x" % (r << 16 | g << 8 | b, rgb)
    lines = [e for i in doc.modelspace().query("INSERT") for e in i.virtual_entities()
             if e.dxftype() == "LINE"]
    if len(lines) != 1:
        return "%d LINEs, expected 1" % len(lines)
    return None


def main():
    folder, names = sys.argv[1], sys.argv[2:]
    failed = 0
    for name in names:
        try:
            problem = check(folder, name)
        except Exception as e:  # a file the reader cannot take
            problem = "%s: %s" % (type(e).__name__, e)
        print("%s: %s" % (name, problem or "ok"))
        failed += problem is not None
    print("%d passed, %d failed" % (len(names) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
