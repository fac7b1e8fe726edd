#!/usr/bin/python3
"""Reads the files that the export scenarios of the end-to-end test wrote into FOLDER with
independent readers and checks them against NAME.expected beside them.

  check_export_readback.py dxf FOLDER NAME   the drawing read by ezdxf: its audit is clean, the
      inserted block holds "faces" 3DFACEs whose corners span "box" (within 1e-6)
  check_export_readback.py wrl FOLDER NAME   the VRML file converted to X3D XML by tovrmlx3d:
      no warning or error, "shapes" Shape nodes, "triangles" triangles in the coordIndex lists
      with every index inside its Coordinate's points, and the ImageTexture url "texture",
      a JPEG picture beside the file

Prints what it found; exits 1 on the first difference."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def expected(folder, name):
    values = {}
    with open(os.path.join(folder, name + ".expected")) as f:
        for line in f:
            words = line.split()
            if words:
                values[words[0]] = words[1:]
    return values


def check_dxf(folder, name):
    import ezdxf
    want = expected(folder, name)
    doc = ezdxf.readfile(os.path.join(folder, name))
    auditor = doc.audit()
    if auditor.has_errors:
        return "audit errors: %s" % [str(e.message) for e in auditor.errors][:3]
    faces = [e for i in doc.modelspace().query("INSERT") for e in i.virtual_entities()
             if e.dxftype() == "3DFACE"]
    if len(faces) != int(want["faces"][0]):
        return "%d 3DFACEs, %s expected" % (len(faces), want["faces"][0])
    corners = [v for e in faces for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2)]
    box = [min(c[k] for c in corners) for k in range(3)] + \
          [max(c[k] for c in corners) for k in range(3)]
    if any(abs(a - float(b)) > 1e-6 for a, b in zip(box, want["box"])):
        return "box %s, expected %s" % (box, want["box"])
    print("%s: %d faces spanning %s" % (name, len(faces), box))
    return None


def check_wrl(folder, name):
    want = expected(folder, name)
    run = subprocess.run(["tovrmlx3d", "--encoding", "xml", os.path.join(folder, name)],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0 or run.stderr.strip():
        return "tovrmlx3d exit %d: %s" % (run.returncode, run.stderr.strip()[:300])
    scene = ElementTree.fromstring(run.stdout.split("\n", 1)[1] if run.stdout.startswith("<?xml")
                                   else run.stdout)
    shapes = scene.findall(".//Shape")
    if len(shapes) != int(want["shapes"][0]):
        return "%d shapes, %s expected" % (len(shapes), want["shapes"][0])
    triangles = 0
    for shape in shapes:
        faces = shape.find(".//IndexedFaceSet")
        points = faces.find("Coordinate").get("point").replace(",", " ").split()
        if len(points) % 3:
            return "a coordinate without its three numbers"
        indices = [int(v) for v in faces.get("coordIndex").replace(",", " ").split()]
        if any(i >= len(points) // 3 for i in indices):
            return "an index beyond the %d points" % (len(points) // 3)
        triangles += indices.count(-1)
    if triangles != int(want["triangles"][0]):
        return "%d triangles, %s expected" % (triangles, want["triangles"][0])
    urls = [t.get("url") for t in scene.findall(".//ImageTexture")]
    if len(urls) != 1 or want["texture"][0] not in urls[0]:
        return "texture urls %s, expected %s" % (urls, want["texture"][0])
    if not os.path.exists(os.path.join(folder, want["texture"][0])):
        return "no picture %s beside the file" % want["texture"][0]
    print("%s: %d shapes, %d triangles, texture %s" % (name, len(shapes), triangles, urls[0]))
    return None


def main():
    kind, folder, name = sys.argv[1:4]
    problem = (check_dxf if kind == "dxf" else check_wrl)(folder, name)
    if problem:
        print("%s: %s" % (name, problem))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
