// Gravity search on the wall model of the benchmarks (benchmarks/wall_model.h) of 10,000 and
// 100,000 polygons (or up to the polygons given as the first argument), seen in perspective
// along its rows of walls. Measured: 10,000 gravity searches at window points, half of them
// within three pixels of a vertex of a random polygon and half at random, each with the
// polygon and plane picked under the point (picked beforehand, not timed) and that plane as the
// working plane; and 10,000 whole cursor computations (pick in a batch, gravity, constraints)
// for the same points, also with one face of the model given a triangle mesh (picked through
// its triangles). Each run starts with a new view, so every polygon is projected anew.
#include "tests/support/mesh_records.h"
#include "benchmarks/wall_model.h"

#include <math.h>
#include <stdio.h>

#include "interaction/interaction.h"
#include "shell/shell.h"
#include "surfaces/surfaces.h"

const int kSearches = 10000;
const int kWidth = 800, kHeight = 600;

struct SearchPoint {
  int x, y;
  POLY* polygon;
  PLANE* plane;
};

// Half the points near a vertex of a random polygon that shows in the window, half at random.
static std::vector<SearchPoint> MakePoints(long long polys) {
  std::vector<POLY*> all;
  all.reserve((size_t)polys);
  for (LINK* c = DepthListHead; c; c = c->next) all.push_back(static_cast<POLY*>(c->item));
  std::vector<SearchPoint> points(kSearches);
  srand(34);
  for (int i = 0; i < kSearches; ++i) {
    SearchPoint& p = points[i];
    p.x = rand() % kWidth;
    p.y = rand() % kHeight;
    if (i % 2) continue;
    for (int tries = 0; tries < 50; ++tries) {
      POLY* poly = all[(size_t)rand() % all.size()];
      VRTX* v = poly->edges->point;
      ProjectVertex(v);
      if (v->proj.x < 4 || v->proj.y < 4 || v->proj.x > kWidth - 4 || v->proj.y > kHeight - 4)
        continue;
      p.x = (int)v->proj.x + rand() % 7 - 3;
      p.y = (int)v->proj.y + rand() % 7 - 3;
      break;
    }
  }
  BeginPickBatch();
  for (SearchPoint& p : points) {
    PickPolyAt(p.x, p.y);
    p.polygon = LastSelPoly;
    p.plane = LastSelPlane;
  }
  EndPickBatch();
  return points;
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  CoordInput.degPerRad = 180.0 / acos(-1.0);
  CoordInput.radPerDeg = acos(-1.0) / 180.0;
  GravityEnabled = 1;
  std::vector<long long> sizes = bench::WallModelSizes(argc, argv);
  if (argc <= 1) sizes = {10000, 100000};
  for (long long n : sizes) {
    bench::WallModelSize size = bench::WallModelShape(n);
    if (!bench::RebuildWallModel(size)) return 1;
    long long polys = CountLinks(DepthListHead);
    bench::ViewAlongWallRows(kWidth, kHeight);
    std::vector<SearchPoint> points = MakePoints(polys);
    int hits = 0;
    bool ok = bench::Measure(
        "10,000 gravity searches", polys, "polygons",
        [&] {
          hits = 0;
          SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
        },
        [&] {
          for (const SearchPoint& p : points) {
            CursorPoint = Vec2{(double)p.x, (double)p.y};
            LastSelPoly = p.polygon;
            LastSelPlane = p.plane;
            CurPlane = p.plane ? p.plane : BasePlane;
            GravitySearch();
            if (GravityHit.kind) ++hits;
          }
          return true;
        },
        [] {});
    if (!ok) return 1;
    const bench::Figure& f = bench::Figures().back();
    printf("  %d of %d searches hit; %.2f us a search (minimum), %.2f us (median)\n", hits,
           kSearches, f.min / kSearches * 1e6, f.median / kSearches * 1e6);
    int valid = 0;
    // the cursor point at every search position, as the view asks for it on each mouse move
    auto measureCursorPoints = [&](const char* name) {
      return bench::Measure(
          name, polys, "polygons",
          [&] {
            valid = 0;
            SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
          },
          [&] {
            BeginPickBatch();
            for (const SearchPoint& p : points) {
              CurPlane = p.plane ? p.plane : BasePlane;
              LastSelPoly = nullptr;
              ClearGravity();
              valid += CursorPointAt(p.x, p.y);
            }
            EndPickBatch();
            return true;
          },
          [] {});
    };
    ok = measureCursorPoints("10,000 cursor points");
    if (!ok) return 1;
    const bench::Figure& g = bench::Figures().back();
    printf("  %d of %d positions gave a point; %.2f us a position (minimum), %.2f us (median)\n",
           valid, kSearches, g.min / kSearches * 1e6, g.median / kSearches * 1e6);
    // one face of the model with a mesh over its first three corners: picking asks the
    // depth list for the faces with a mesh instead of walking it
    POLY* face = static_cast<POLY*>(DepthListHead->item);
    SurfaceVertex corners[3];
    EDGE* e = face->edges;
    for (int k = 0; k < 3 && e; ++k, e = e->next) corners[k] = MeshVertex(e->point->pos, 0);
    SurfaceTriangle triangle = MeshTriangle(nullptr, &corners[0], &corners[1], &corners[2]);
    SetSurfaceTriangles(face, &triangle);
    ok = measureCursorPoints("10,000 cursor points, a face with a mesh");
    SetSurfaceTriangles(face, nullptr);
    if (!ok) return 1;
    const bench::Figure& h = bench::Figures().back();
    printf("  %d of %d positions gave a point; %.2f us a position (minimum), %.2f us (median)\n",
           valid, kSearches, h.min / kSearches * 1e6, h.median / kSearches * 1e6);
  }
  bench::PrintGrowthTable();
  return 0;
}
