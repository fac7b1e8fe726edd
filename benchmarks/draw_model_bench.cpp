// Drawing the model: the benchmarks' wall model (quadrilaterals of 10 to a wall, each filled as
// two triangles) drawn through the depth list by the polygon drawing of the view into a
// 1280 x 720 drawing bitmap with its depth buffer, shaded (lit, dithered, depth-tested) and as
// hidden lines (the background fill and the depth-tested outlines), at 100,000 and 1,000,000
// triangles, in two views: a parallel view with the whole model fitted (the long row of walls
// becomes a band of tiny triangles) and a perspective view close to the first walls (large
// triangles many walls deep, most of the model outside the view). A frame clears the bitmap and
// draws every polygon of the depth list as a redraw does. Beside them the same screen triangles
// in the same flat colours drawn by OpenGL (the system's software GL) into an off-screen bitmap
// with a depth buffer, and the ratio of the frame rates; and the same screen triangles handed
// straight to the rasteriser, the share of the frame that is filling; and the walks over the
// depth list alone (an item that only counts): in list order, and by planes as the depth-buffer
// picture walks it, the plane order kept from the walk before, mended after an edit (ten
// polygons deleted as one step, or that step undone), or made whole.
#include "display/disp_device.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "benchmarks/gl_target.h"
#include "benchmarks/bench_display.h"
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"

const int kWidth = 1280, kHeight = 720;

static void Configure() {
  ConfigureBenchDisplay(kWidth, kHeight);
  InitColors(1);
  InitDisplayGamma();
}

// A parallel view from the south-east and above with the whole model box in the view.
static void FittedView() {
  FitParallelView(ModelBoxMin, ModelBoxMax, 25, kWidth, kHeight);
  // the projected box fitted into the view
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int i = 0; i < 8; ++i) {
    Vec3 p = {i & 1 ? ModelBoxMax.x : ModelBoxMin.x, i & 2 ? ModelBoxMax.y : ModelBoxMin.y,
              i & 4 ? ModelBoxMax.z : ModelBoxMin.z}, s;
    ProjectPoint(&s, &p);
    lo[0] = fmin(lo[0], s.x), hi[0] = fmax(hi[0], s.x);
    lo[1] = fmin(lo[1], s.y), hi[1] = fmax(hi[1], s.y);
  }
  double factor = 0.96 * fmin(kWidth / (hi[0] - lo[0]), kHeight / (hi[1] - lo[1]));
  ZoomAboutPoint(factor, (lo[0] + hi[0]) / 2 - kWidth / 2.0, kHeight / 2.0 - (lo[1] + hi[1]) / 2);
  SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
}

// A perspective view from beside the first walls along the row.
static void CloseView() {
  CurView = kInitialView;
  CurView.perspective = 1;
  CurView.kind = 0;
  CurView.eye = Vec3{-4, -6, 9};
  CurView.target = Vec3{8, 10, 6};
  CurView.up = Vec3{0, 0, 1};
  CurView.fieldOfView = 50;
  CurView.nearDistance = 0.5;
  CurView.farDistance = 40000;
  CurView.zoom = 1;
  CurView.panX = CurView.panY = 0;
  CurView.zoomOn = 0;
  SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
}

// ---- the same triangles through OpenGL ----------------------------------------------------------

struct ScreenTriangle {
  Vec3 p[3];
  uint32_t colour;  // 0x00BBGGRR
};

// The triangles the shaded frame fills: each quadrilateral split as the polygon drawing splits
// it, in its lit and gamma-corrected flat colour; triangles reaching behind the eye are left out.
static std::vector<ScreenTriangle> ScreenTriangles() {
  std::vector<ScreenTriangle> out;
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (!p || p->count != 4 || p->chain) continue;
    UpdatePolyView(p);
    EDGE *v0 = p->edges, *v1 = v0->next, *v2 = v1->next, *v3 = v2->next;
    const Vec3 &m0 = v0->point->pos, &m1 = v1->point->pos, &m3 = v3->point->pos;
    Vec3 a = {m3.x - m1.x, m3.y - m1.y, m3.z - m1.z}, b = {m1.x - m0.x, m1.y - m0.y, m1.z - m0.z};
    double t = a.x * b.x + a.y * b.y + a.z * b.z;
    EDGE* tri[2][3] = {{v0, v1, v2}, {v0, v2, v3}};
    if (!(t >= 0 && t <= a.x * a.x + a.y * a.y + a.z * a.z)) {
      EDGE* other[2][3] = {{v0, v1, v3}, {v1, v2, v3}};
      memcpy(tri, other, sizeof tri);
    }
    uint32_t colour = GammaRGB(ShadeRGB(p->shade, PolyLightIntensity(p)));
    for (auto& k : tri) {
      ScreenTriangle s;
      bool behind = false;
      for (int i = 0; i < 3; ++i) {
        s.p[i] = k[i]->point->proj;
        behind |= IsNearPoint(&s.p[i]) != 0;
      }
      s.colour = colour;
      if (!behind) out.push_back(s);
    }
  }
  return out;
}

// The frame time of the last figure recorded under a name.
static double LastMin(const std::string& name) {
  const std::vector<bench::Figure>& f = bench::Figures();
  for (size_t i = f.size(); i-- > 0;)
    if (f[i].name == name) return f[i].min;
  return 0;
}

static void MeasureView(const char* viewName, long long triangles) {
  std::string v = std::string(viewName) + ": ";
  long long polygons = triangles / 2;
  BenchShadedFrame();  // brings every projection up to date
  long long covered = 0;
  for (int i = 0; i < Disp.bufferSize; ++i) covered += Disp.depthValues[i] != 0x7f7f;
  auto shaded = [] {
    BenchShadedFrame();
    return true;
  };
  auto hidden = [] {
    BenchFrame(false);
    return true;
  };
  bench::Measure((v + "shaded frame (triangles)").c_str(), triangles, "triangles", shaded);
  bench::Measure((v + "shaded frame").c_str(), 1, "frames", shaded);
  bench::Measure((v + "hidden-line frame (triangles)").c_str(), triangles, "triangles", hidden);
  bench::Measure((v + "hidden-line frame").c_str(), 1, "frames", hidden);
  printf("%lld polygons; pixels covered by the shaded frame: %lld of %d\n", polygons, covered,
         kWidth * kHeight);

  std::vector<ScreenTriangle> tris = ScreenTriangles();
  long long n = (long long)tris.size();
  // the same screen triangles straight into the rasteriser, without the polygon drawing
  auto fillOnly = [&] {
    SetDisplayMode(1, 1, 1, 0);
    DispCfg.depthStale = 0;
    Disp.clp = Disp.view;
    ClearBuffer(PaletteToSystem[BgIndex]);
    for (const ScreenTriangle& t : tris)
      FillTriangle(&t.p[0], &t.p[1], &t.p[2], kFillFlat, t.colour, nullptr, nullptr, nullptr);
    return true;
  };
  bench::Measure((v + "screen triangles alone").c_str(), 1, "frames", fillOnly);
  GLTarget gl;
  if (!OpenGLTarget(&gl, kWidth, kHeight)) {
    printf("no OpenGL off-screen target: no comparison\n");
    CloseGLTarget(&gl);
    return;
  }
  std::vector<float> vertices;
  std::vector<uint8_t> colours;
  vertices.reserve((size_t)n * 9);
  colours.reserve((size_t)n * 9);
  for (const ScreenTriangle& t : tris)
    for (const Vec3& p : t.p) {
      vertices.insert(vertices.end(), {(float)p.x + 0.5f, (float)p.y + 0.5f, (float)-p.z});
      colours.insert(colours.end(),
                     {(uint8_t)t.colour, (uint8_t)(t.colour >> 8), (uint8_t)(t.colour >> 16)});
    }
  glVertexPointer(3, GL_FLOAT, 0, vertices.data());
  glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
  auto glFrame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(3 * n));
    glFinish();
    return glGetError() == GL_NO_ERROR;
  };
  bench::Measure((v + "OpenGL frame (triangles)").c_str(), n, "triangles", glFrame);
  if (bench::Measure((v + "OpenGL frame").c_str(), 1, "frames", glFrame)) {
    GdiFlush();
    long long glCovered = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) glCovered += (gl.pixels[i] & 0xFFFFFF) != 0;
    double own = LastMin(v + "shaded frame"), other = LastMin(v + "OpenGL frame");
    printf("%lld triangles to OpenGL, pixels covered %lld\n", n, glCovered);
    printf("%s shaded %.1f frames/s, hidden lines %.1f frames/s, OpenGL %.1f frames/s: "
           "own shaded / OpenGL = %.2f\n",
           viewName, 1 / own, 1 / LastMin(v + "hidden-line frame"), 1 / other, other / own);
  }
  CloseGLTarget(&gl);
}

static long long WalkedPolygons = 0;
static void CountPolygon(POLY* p) { WalkedPolygons += p != nullptr; }

static void MeasureWalks(long long triangles) {
  auto listOrder = [] {
    WalkedPolygons = 0;
    ForEachDepthPoly(CountPolygon);
    return WalkedPolygons > 0;
  };
  auto planeOrder = [] {
    WalkedPolygons = 0;
    ForEachDepthPolyByPlane(CountPolygon);
    return WalkedPolygons > 0;
  };
  listOrder();
  planeOrder();  // the plane order made once
  bench::Measure("walk in list order (triangles)", triangles, "triangles", listOrder, 15);
  bench::Measure("walk by planes (triangles)", triangles, "triangles", planeOrder, 15);

  // An edit before the walk: ten polygons spread over the list deleted as one step, then the
  // step undone, in turn; the walk mends its plane order. Against it, the walk with its copy
  // and order made whole.
  std::vector<POLY*> edited;
  long long k = 0, step = triangles / 20 > 0 ? triangles / 20 : 1;
  for (LINK* c = DepthListHead; c && edited.size() < 10; c = c->next, ++k)
    if (k % step == 0) edited.push_back(static_cast<POLY*>(c->item));
  bool deleted = false;
  auto edit = [&] {
    if (deleted) {
      UndoStep();
    } else {
      for (POLY* p : edited) p->state |= kStateSelected;
      SetSelDirty();
      bench::DeleteSelectedAsOneStep();
    }
    deleted = !deleted;
  };
  uint32_t madeBefore, mendedBefore, made, mended;
  GetPlaneOrderCounts(&madeBefore, &mendedBefore);
  bench::Measure("walk by planes after an edit (triangles)", triangles, "triangles", edit,
                 planeOrder, [] {}, 15);
  GetPlaneOrderCounts(&made, &mended);
  printf("plane order after the edits: made whole %u times, mended %u times\n",
         made - madeBefore, mended - mendedBefore);
  if (deleted) UndoStep();
  for (POLY* p : edited) p->state &= (uint8_t)~kStateSelected;
  SetSelDirty();
  ClearUndoRedo();
  bench::Measure("walk by planes made whole (triangles)", triangles, "triangles",
                 [] { FreeDepthWalk(); }, planeOrder, [] {}, 15);
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  ApplyUndoLevels();  // the edit before a walk is deleting as one step and undoing it
  if (!Undo.recording) {
    printf("undo recording is off\n");
    return 1;
  }
  Configure();
  long long most = argc > 1 ? atoll(argv[1]) : 1000000;
  // a second argument "close" measures the close view alone; "frames" draws 100 shaded frames
  // of the close view of the largest model and nothing else (for a profiler)
  const bool closeOnly = argc > 2 && strcmp(argv[2], "close") == 0;
  const bool framesOnly = argc > 2 && strcmp(argv[2], "frames") == 0;
  for (long long triangles = 100000; triangles <= most; triangles *= 10) {
    if (framesOnly && triangles * 10 <= most) continue;
    if (!bench::RebuildWallModel(bench::WallModelShape(triangles / 2))) return 1;
    int k = 0;
    for (LINK* c = DepthListHead; c; c = c->next) static_cast<POLY*>(c->item)->shade = (int16_t)(k++ % 10);
    printf("\n%lld triangles (%d polygons) into %d x %d\n", triangles, k, kWidth, kHeight);
    if (!closeOnly && !framesOnly) {
      FittedView();
      MeasureWalks(triangles);
      MeasureView("fitted", triangles);
    }
    CloseView();
    if (framesOnly) {
      // in the close and the fitted view, with the walk and the fill in one thread and split
      const size_t keptFill = FillThreadsFrom, keptWalk = DepthWalkSplitFrom;
      for (int view = 0; view < 2; ++view) {
        if (view == 1) FittedView();
        for (int split = 0; split < 4; ++split) {
          FillThreadsFrom = split & 1 ? keptFill : ~(size_t)0;
          DepthWalkSplitFrom = split & 1 ? keptWalk : ~(size_t)0;
          BenchShadedFrame();
          const uint32_t threaded = QueuedFillsThreaded;
          double t0 = bench::Now();
          for (int i = 0; i < 50; ++i) BenchShadedFrame();
          printf("%s: 50 shaded frames in %.3f s; fills split between threads %u times\n",
                 view ? "fitted" : "close", bench::Now() - t0, QueuedFillsThreaded - threaded);
        }
      }
      FillThreadsFrom = keptFill;
      DepthWalkSplitFrom = keptWalk;
      break;
    }
    MeasureView("close", triangles);
  }
  bench::PrintGrowthTable();
  FreeDispBuffers();
  FreePolyDrawBuffers();
  return 0;
}
