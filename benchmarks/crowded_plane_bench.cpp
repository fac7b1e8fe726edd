// Many polygons on one plane, put there as drawing and loading put them: square tiles of one
// slab on the plane z = 0, 1,000, 8,000 and 64,000 of them (a plane counts at most 65,534
// references; tile counts given as arguments replace the sizes). Measured, each with its
// growth over the sizes: building the tiles as drawing does (each polygon's plane fitted from
// its points, the polygon refused when listed already and put in front of the members one
// above the first's depth, then added to the depth list); loading the model saved from them
// into an empty model (each polygon put on its stored plane after the members of a greater
// depth, refused when listed already); 1,000 gravity searches on that plane as the working
// plane, the cursor between the tiles, so that a search that walked the list would meet every
// member of the plane (in a new view, as before: the first search projects the tiles and
// makes the plane's screen grid); the same searches with the grid made; and the first search
// in a new view alone, through the grid and walking the list.
#include "benchmarks/wall_model.h"
#include "interaction/interaction.h"
#include "modelfile/modelfile.h"
#include "shell/gravity_grid.h"
#include "shell/shell.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

const int kTilesARow = 200;
const int kSearches = 1000;
const int kWidth = 800, kHeight = 600;

// The tile at (x, y) of the field: a unit square, one unit apart from its neighbours.
static Vec3 TileCorner(long i) {
  return Vec3{(double)(i % kTilesARow) * 2.0, (double)(i / kTilesARow) * 2.0, 0};
}

// `tiles` unit squares in one slab on the plane z = 0, each put on its plane as a drawn
// polygon is; the slab's chain in the order made.
static bool BuildTilesAsDrawn(long tiles) {
  SLAB* slab = bench::NewTileSlab();
  POLY* chain = nullptr;
  POLY* last = nullptr;
  for (long i = 0; i < tiles; ++i) {
    POLY* p = NewPoly();
    if (!p) return false;
    Vec3 c = TileCorner(i);
    const Vec3 corners[4] = {c, {c.x + 1, c.y, 0}, {c.x + 1, c.y + 1, 0}, {c.x, c.y + 1, 0}};
    EdgeCursor cells = StartEdges(p);
    for (const Vec3& corner : corners) {
      EDGE* e = AppendNewVertex(&cells);
      if (!e) return false;
      e->point->pos = corner;
    }
    p->attr = kPolyClosed;
    if (FitPolyPlane(p, 0) != 0) return false;
    AppendDepthList(p);
    if (last)
      last->link = p;
    else
      chain = p;
    last = p;
  }
  AdoptPolys(slab, chain);
  return true;
}

static bool SaveTo(const char* path) {
  int32_t file = CreateModelFileHandle(path);
  bool saved = file != -1 && SaveModel(file, kPartModel);
  CloseModelFileHandle(file);
  SetModelFile(-1);
  return saved;
}

static bool LoadFile(const char* path) {
  LoadMode = kLoadModeModel;
  int32_t file = OpenModelFileHandle(path);
  bool loaded = file != -1 && LoadModel(file);
  CloseModelFileHandle(file);
  SetModelFile(-1);
  return loaded;
}

// The plane of the tiles and how many members it lists.
static PLANE* TilePlane() {
  PlaneEq eq = {0, 0, 1, 0};
  return FindPlane(&eq, nullptr);
}

// A view from above onto the middle of the field, some twenty tiles across the window.
static void ViewFromAbove(long tiles) {
  long rows = (tiles + kTilesARow - 1) / kTilesARow;
  double cx = kTilesARow, cy = (double)rows;
  CurView = kInitialView;
  CurView.perspective = 1;
  CurView.kind = 0;
  CurView.target = Vec3{cx, cy, 0};
  CurView.eye = Vec3{cx, cy, 45};
  CurView.up = Vec3{0, 1, 0};
  CurView.fieldOfView = 50;
  CurView.nearDistance = 0.5;
  CurView.farDistance = 1000;
  CurView.zoomOn = 0;
  SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
}

// Window points in the gaps between the tiles around the middle of the field: no vertex or
// edge lies within the gravity distance of one.
static std::vector<Vec2> GapPoints(long tiles) {
  std::vector<Vec2> points;
  srand(107);
  long rows = (tiles + kTilesARow - 1) / kTilesARow;
  while ((int)points.size() < kSearches) {
    long col = kTilesARow / 2 - 10 + rand() % 20;
    long row = rows / 2 - 7 + rand() % 14;
    if (row < 0 || row >= rows) row = rows / 2;
    Vec3 gap = {col * 2.0 + 1.5, row * 2.0 + 1.5, 0};
    Vec3 screen;
    ProjectPoint(&screen, &gap);
    points.push_back(Vec2{screen.x, screen.y});
  }
  return points;
}

int main(int argc, char** argv) {
  char path[MAX_PATH];
  bench::TempBenchPath("kxcrowded_bench.kxm", path, sizeof path);
  if (!bench::StartUndoBenchModel()) return 1;
  SaveMode = kSaveModeBinary;
  CoordInput.degPerRad = 180.0 / acos(-1.0);
  CoordInput.radPerDeg = acos(-1.0) / 180.0;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i)
    if (atol(argv[i]) > 0 && atol(argv[i]) <= 65000) sizes.push_back(atol(argv[i]));
  if (sizes.empty()) sizes = {1000, 8000, 64000};
  for (long n : sizes) {
    bool built = true;
    bench::Measure(
        "build as drawn, one plane", n, "polygons",
        [] {
          bench::ClearWallModel();
          ClearUndoRedo();
        },
        [&] { return built = BuildTilesAsDrawn(n); }, [] {});
    PLANE* plane = TilePlane();
    if (!built || !plane || CountLinks(plane->members) != n) {
      printf("the tiles could not be built on one plane\n");
      return 1;
    }
    if (!SaveTo(path)) {
      printf("the tiles could not be saved\n");
      return 1;
    }
    bool loaded = bench::Measure(
        "load into an empty model, one plane", n, "polygons", [] { bench::ClearWallModel(); },
        [&] { return LoadFile(path); }, [] {});
    DeleteFileA(path);
    plane = TilePlane();
    if (!loaded || !plane || CountLinks(plane->members) != n || LiveCounters[kCountPoly] != n ||
        bench::BenchBoxCount() != 0) {
      printf("the tiles were not loaded back onto one plane\n");
      return 1;
    }
    // gravity: the working plane is the tiles' plane, the polygon picked last one of its tiles
    GravityEnabled = 1;
    ViewFromAbove(n);
    std::vector<Vec2> points = GapPoints(n);
    POLY* picked = static_cast<POLY*>(plane->members->item);
    int hits = 0;
    bool ok = bench::Measure(
        "1,000 gravity searches, one plane", n, "polygons",
        [&] {
          hits = 0;
          SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
        },
        [&] {
          for (const Vec2& p : points) {
            CursorPoint = p;
            LastSelPoly = picked;
            LastSelPlane = plane;
            CurPlane = plane;
            GravitySearch();
            if (GravityHit.kind) ++hits;
          }
          return true;
        },
        [] {});
    GravityEnabled = 0;
    LastSelPoly = nullptr;
    LastSelPlane = nullptr;
    CurPlane = BasePlane;
    if (!ok) return 1;
    const bench::Figure& f = bench::Figures().back();
    printf("  %d of %d searches hit; %.4f ms a search (minimum), %.4f ms (median)\n", hits,
           kSearches, f.min / kSearches * 1e3, f.median / kSearches * 1e3);
    GravityEnabled = 1;
    auto searchAll = [&] {
      for (const Vec2& p : points) {
        CursorPoint = p;
        LastSelPoly = picked;
        LastSelPlane = plane;
        CurPlane = plane;
        GravitySearch();
      }
      return true;
    };
    ok = ok && bench::Measure(
                   "1,000 gravity searches, grid made", n, "polygons",
                   [&] {
                     SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
                     CursorPoint = points[0];
                     LastSelPoly = picked;
                     LastSelPlane = plane;
                     CurPlane = plane;
                     GravitySearch();
                   },
                   searchAll, [] {});
    if (ok) {
      const bench::Figure& g = bench::Figures().back();
      printf("  %.4f ms a search (minimum), %.4f ms (median)\n", g.min / kSearches * 1e3,
             g.median / kSearches * 1e3);
    }
    for (int walked = 0; ok && walked < 2; ++walked) {
      GravityGridFrom = walked ? INT_MAX : 256;
      ok = bench::Measure(
          walked ? "first search in a new view, walked" : "first search in a new view", n,
          "polygons",
          [&] {
            SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
            CursorPoint = points[0];
            LastSelPoly = picked;
            LastSelPlane = plane;
            CurPlane = plane;
          },
          [&] {
            GravitySearch();
            return true;
          },
          [] {}, 11);
    }
    GravityGridFrom = 256;
    GravityEnabled = 0;
    LastSelPoly = nullptr;
    LastSelPlane = nullptr;
    CurPlane = BasePlane;
    if (!ok) return 1;
  }
  bench::ClearWallModel();
  bench::PrintGrowthTable();
  return 0;
}
