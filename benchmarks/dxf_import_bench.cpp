// Importing a large drawing: the drawings of 10,000 and 100,000 entities (half 3DFACE, half
// LINE, a tenth of them in a block inserted ten times) that the test drawing generator writes,
// read whole as a drawing named on the command line is read (LoadDxfDrawing into a new model),
// and its stages measured apart on the same records: the library read, the face clustering
// (faces made and put on planes), the vertex fitting, the connection of the triangles and the
// lines strung into joined polylines. Each figure with its growth over the sizes. Make the
// drawings first, beside the benchmark:
//   /usr/bin/python3 tests/exchange/data/make_dxf_drawings.py --big 100000 build/bench/dxf_100000.dxf
//   /usr/bin/python3 tests/exchange/data/make_dxf_drawings.py --big 10000 build/bench/dxf_10000.dxf
#include "benchmarks/bench_harness.h"
#include "exchange/dxf/dxf_import.h"
#include "model/model.h"

#include <stdio.h>

#include <vector>

namespace {

struct Records {
  int32_t faceCount = 0, lineCount = 0;
  DxfFaceRecord* faces = nullptr;
  DxfLineRecord* lines = nullptr;
};

bool Read(const char* path, Records* r) {
  DxfSurfaceName* s;
  DxfColourEntry* c;
  DxfIdeatorParams(nullptr, 0);
  return DxfReadIdeator(path, 0, nullptr, &r->lineCount, &r->lines, &r->faceCount, &r->faces, &s,
                        &c) != 0;
}

// A fresh model in which the stages run, as LoadDxf runs them inside its element.
void FreshModel() {
  NewModel();
  ReinitPlaneHash(4096, -5.0, 5.0);
  Dxf.errorCount = 0;
  Dxf.relTol = 0;
  Dxf.colours = nullptr;
  Dxf.colourCount = Dxf.surfaceCount = 0;
}

std::vector<POLY*> Faces;

void MakeFaces(const Records& r) {
  Faces.clear();
  BeginDxfFaces();
  for (int32_t i = 0; i < r.faceCount; ++i)
    if (POLY* p = MakeDxfFace(&r.faces[i])) Faces.push_back(p);
  ResolveProvisionalFaces();
}

void PlaceFaces() {
  CollectDxfPlanes();
  ReplaneProvisionalFaces(&Faces);
}

// A box the program shows is printed and answered OK: the benchmark runs without a user.
int PrintBox(HWND, const char* text, const char* caption, UINT) {
  printf("box: %s | %s\n", caption ? caption : "", text ? text : "");
  fflush(stdout);
  return IDOK;
}

}  // namespace

int main() {
  BoxScript = PrintBox;
  char ini[MAX_PATH];
  GetTempPathA(sizeof ini - 20, ini);
  lstrcatA(ini, "kxbench.ini");
  SetIniFile(ini);  // the options read while the model is reset take their defaults
  SetDebugAlloc(0);
  SetPtrProbing(0);
  ResetModelGlobals();
  Dxf.eps = 1e-4;
  const int sizes[] = {10000, 100000};
  int measured = 0;
  for (int entities : sizes) {
    char path[64];
    snprintf(path, sizeof path, "dxf_%d.dxf", entities);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
      printf("%s is missing: make it with tests/exchange/data/make_dxf_drawings.py --big %d\n",
             path, entities);
      continue;
    }
    bench::Measure("LoadDxf, the whole import", entities, "entities", [] { BrutalClearAll(); },
                   [&] { return LoadDxfDrawing(path, 1) == 1; }, [] {});
    Records r;
    bench::Measure("the library read", entities, "entities", [] {},
                   [&] { return Read(path, &r); }, [] { DxfReadIdeatorEnd(); });
    if (!Read(path, &r)) continue;
    printf("    %d faces, %d lines\n", r.faceCount, r.lineCount);
    bench::Measure("face clustering", entities, "entities", [] { FreshModel(); },
                   [&] {
                     MakeFaces(r);
                     return true;
                   },
                   [] { EndDxfFaces(); });
    bench::Measure("vertex fitting", entities, "entities", [&] { FreshModel(); MakeFaces(r); },
                   [] {
                     FitDxfVertices();
                     return true;
                   },
                   [] { EndDxfFaces(); });
    bench::Measure("connection", entities, "entities",
                   [&] {
                     FreshModel();
                     MakeFaces(r);
                     FitDxfVertices();
                     PlaceFaces();
                     EndDxfFaces();
                   },
                   [] {
                     ConnectDxfTriangles(&Faces);
                     return true;
                   },
                   [] {});
    bench::Measure("lines", entities, "entities", [] { FreshModel(); BeginDxfFaces(); },
                   [&] {
                     std::vector<POLY*> lines;
                     DxfChain chain;
                     chain.entity = 0;
                     DxfPlaneFit fit = {0, {0, 0, 0, 0}};
                     for (int32_t i = 0; i <= r.lineCount; ++i) {
                       DxfChain done = i < r.lineCount ? ChainDxfLine(&r.lines[i], &chain, &fit)
                                                       : chain;
                       if (done.points.empty()) continue;
                       if (POLY* p = MakeDxfPolyline(&done, &fit)) lines.push_back(p);
                       fit.known = 0;
                     }
                     JoinDxfPolylines(&lines);
                     return true;
                   },
                   [] { EndDxfFaces(); });
    DxfReadIdeatorEnd();
    ++measured;
  }
  bench::PrintGrowthTable();
  return measured ? 0 : 1;
}
