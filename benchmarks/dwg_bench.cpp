// Writing and reading a drawing as DWG beside the same drawing as DXF through dxf.dll: 10,000
// and 100,000 entities (half triangles, half 3D lines, on three surfaces), written through the
// library's calls into an R2000 DXF and an R2000 DWG drawing, then each read whole into the
// face and line arrays and released again. Run in build/bench.
#include "benchmarks/bench_harness.h"
#include "exchange/dxf/library/dxf_library.h"

#include <stdio.h>
#include <string.h>

static bool Write(const char* path, int entities) {
  const double base[3] = {0, 0, 0};
  DxfIdeatorParams(nullptr, 0);
  if (!DxfWriteInit(path, 1) || !DxfStartBlocks() || !DxfWriteBlock(base, 0)) return false;
  const char* names[3] = {"Brick", "Glass", "Roof tiles"};
  for (int i = 0; i < entities; ++i) {
    double x = (i % 300) * 1.25, y = (i / 300) * 0.75, z = (i % 7) * 0.5;
    if (i % 1000 == 0) {
      DxfSurfaceRecord s = {};
      strcpy(s.name, names[(i / 1000) % 3]);
      s.one = 1;
      if (!DxfWriteSurfref1(s.name) || !DxfWriteSurfref2(&s)) return false;
    }
    if (i % 2 == 0) {
      DxfTriangleRecord t = {{{x, y, z}, {x + 1, y, z + 0.25}, {x, y + 0.5, z}}, (int16_t)(i % 200), 0, 0, 3};
      if (!DxfWriteTriangle(&t)) return false;
    } else {
      DxfLine3DRecord l = {{x, y, z}, {x + 1, y + 0.5, z + 0.125}, (int16_t)(i % 200), {0, 0}};
      if (!DxfWriteLine3D(&l)) return false;
    }
  }
  return DxfEndBlocks() && DxfWriteEnd();
}

int main() {
  const int sizes[] = {10000, 100000};
  for (const char* kind : {"dxf", "dwg"})
    for (int entities : sizes) {
      char path[64], name[96];
      snprintf(path, sizeof path, "bench_%d.%s", entities, kind);
      snprintf(name, sizeof name, "write a drawing as %s", kind);
      if (!bench::Measure(name, entities, "entities", [&] { return Write(path, entities); }, 3))
        return 1;
    }
  for (const char* kind : {"dxf", "dwg"})
    for (int entities : sizes) {
      char path[64], name[96];
      snprintf(path, sizeof path, "bench_%d.%s", entities, kind);
      snprintf(name, sizeof name, "read a drawing as %s", kind);
      int32_t faces = 0, lines = 0;
      bool ok = bench::Measure(
          name, entities, "entities", [] {},
          [&] {
            DxfLineRecord* l;
            DxfFaceRecord* f;
            DxfSurfaceName* s;
            DxfColourEntry* c;
            DxfIdeatorParams(nullptr, 0);
            return DxfReadIdeator(path, 0, nullptr, &lines, &l, &faces, &f, &s, &c) != 0;
          },
          [] { DxfReadIdeatorEnd(); }, 3);
      if (!ok || faces + lines != entities) return 1;
      DeleteFileA(path);
    }
  bench::PrintGrowthTable();
  return 0;
}
