// The GLU engine: strips and fans turned into triangles by the OpenGL rules, the recorded
// tessellation of GluTriangulateWith (kept by corner index, replayed unchanged, refused and made
// anew once the polygon's rings changed their corner counts, so a replay never hands over a
// freed cell), the replay inside a batch, and the polygons the engine refuses.
#include "tests/support/mesh_records.h"
#include "tests/geometry/triangulate_support.h"

#include <string.h>

using namespace tri_test;

namespace {

const Vec3 kUp = {0, 0, 1};
const Vec3 kZero = {0, 0, 0};

Ring Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// What a GluTriangulateWith callback saw: the three cells of each triangle.
struct CellTriangle {
  POLY* polygon;
  EDGE* a;
  EDGE* b;
  EDGE* c;
};
std::vector<CellTriangle> Cells;

void CollectCells(POLY* polygon, EDGE* a, EDGE* b, EDGE* c) { Cells.push_back({polygon, a, b, c}); }

// The index of the cell over the polygon's rings (its vertex list, then the holes), -1 when the
// cell is not one of them.
int CellIndex(POLY* p, const EDGE* e) {
  int i = 0;
  for (POLY* r = p; r;) {
    EDGE* c = r->edges;
    for (int k = 0; k < r->count; ++k, c = c->next, ++i)
      if (c == e) return i;
    if (r == p)
      r = p->chain;
    else
      r = IsLastSibling(r) ? nullptr : static_cast<POLY*>(r->link);
  }
  return -1;
}

std::vector<std::array<int, 3>> CellIndices(POLY* p) {
  std::vector<std::array<int, 3>> out;
  for (const CellTriangle& t : Cells)
    out.push_back({CellIndex(p, t.a), CellIndex(p, t.b), CellIndex(p, t.c)});
  return out;
}

// A recording block made by hand: ring counts, then entries.
TessRecording* MakeRecording(std::vector<int32_t> rings, std::vector<int32_t> entries) {
  size_t bytes = sizeof(TessRecording) + sizeof(int32_t) * (rings.size() + entries.size());
  TessRecording* r = (TessRecording*)Allocate(bytes);
  r->ringCount = (int32_t)rings.size();
  r->entryCount = (int32_t)entries.size();
  int32_t* words = (int32_t*)(r + 1);
  memcpy(words, rings.data(), sizeof(int32_t) * rings.size());
  memcpy(words + rings.size(), entries.data(), sizeof(int32_t) * entries.size());
  return r;
}

const int32_t V = kTessFirstVertex;

TEST(TriangulateGlu, StripsAndFansBecomeTrianglesByTheOpenGlRules) {
  PLANE* plane = MakePlane(kUp, kZero);
  POLY* p = MakeRing(plane, {{0, 0}, {4, 0}, {6, 3}, {3, 6}, {-1, 4}});
  p->surface = NewSurfaceAttachment();
  p->surface->recording = MakeRecording(
      {5}, {5, V + 0, V + 1, V + 2, V + 3, V + 4,  // a strip of five
            6, V + 0, V + 2, V + 3, V + 4,         // a fan of four
            4, V + 1, V + 2, V + 3});              // separate triangles
  SetGluTriangulation(1);
  Cells.clear();
  EXPECT_EQ(1, GluTriangulateWith(p, CollectCells));
  std::vector<std::array<int, 3>> want = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4},
                                          {0, 2, 3}, {3, 4, 0}, {1, 2, 3}};
  EXPECT_EQ(want, CellIndices(p));
  for (const CellTriangle& t : Cells) EXPECT_EQ(p, t.polygon);
}

// The first call records, the second replays the same triangles in the same order and keeps
// the recording it found.
TEST(TriangulateGlu, SecondCallOfAnUnchangedPolygonReplaysTheRecording) {
  PLANE* plane = MakePlane({1, 1, 1}, {2, 0, 0});
  POLY* p = MakePolygon(plane, Square(0, 0, 10, 10), {Square(3, 3, 7, 7)});
  SetGluTriangulation(1);
  Cells.clear();
  ASSERT_EQ(1, GluTriangulateWith(p, CollectCells));
  std::vector<std::array<int, 3>> first = CellIndices(p);
  EXPECT_EQ(8u, first.size());
  ASSERT_NE(nullptr, p->surface);
  TessRecording* recording = p->surface->recording;
  ASSERT_NE(nullptr, recording);
  EXPECT_EQ(2, recording->ringCount);
  EXPECT_EQ(4, TessRingCounts(recording)[0]);
  EXPECT_EQ(4, TessRingCounts(recording)[1]);
  int vertices = 0;
  for (int i = 0; i < recording->entryCount; ++i) {
    int32_t e = TessEntries(recording)[i];
    if (e >= V) {
      ++vertices;
      EXPECT_LT(e - V, 8);
    } else {
      EXPECT_TRUE(e == 4 || e == 5 || e == 6) << e;
    }
  }
  EXPECT_GE(vertices, 10);
  Cells.clear();
  ASSERT_EQ(1, GluTriangulateWith(p, CollectCells));
  EXPECT_EQ(first, CellIndices(p));
  EXPECT_EQ(recording, p->surface->recording);
}

// The recording keeps corner indices and the rings' counts: after a change of the vertex list
// it is refused, never replayed onto freed cells, and the polygon is tessellated anew.
TEST(TriangulateGlu, ARecordingOutlivedByItsVertexListIsMadeAnew) {
  PLANE* plane = MakePlane(kUp, kZero);
  POLY* p = MakeRing(plane, {{0, 0}, {4, 0}, {6, 3}, {3, 6}, {-1, 4}});
  SetGluTriangulation(1);
  Cells.clear();
  ASSERT_EQ(1, GluTriangulateWith(p, CollectCells));
  EXPECT_EQ(3u, Cells.size());
  TessRecording* old = p->surface->recording;
  ASSERT_NE(nullptr, old);

  // The last corner goes: its cell is freed.
  EDGE* last = CellAt(p, 4);
  last->prev->next = nullptr;
  FreeEdge(last);
  p->count = 4;
  Cells.clear();
  ASSERT_EQ(1, GluTriangulateWith(p, CollectCells));
  ASSERT_EQ(2u, Cells.size());
  for (const CellTriangle& t : Cells)
    for (EDGE* e : {t.a, t.b, t.c}) EXPECT_NE(-1, CellIndex(p, e));
  ASSERT_NE(nullptr, p->surface->recording);
  EXPECT_EQ(1, p->surface->recording->ringCount);
  EXPECT_EQ(4, TessRingCounts(p->surface->recording)[0]);

  // A hole is added: one ring more.
  AttachHoles(p, {MakeRing(plane, Square(1.5, 1, 2.5, 2))});
  Cells.clear();
  ASSERT_EQ(1, GluTriangulateWith(p, CollectCells));
  EXPECT_EQ(2, p->surface->recording->ringCount);
  EXPECT_EQ(8u, Cells.size());
  for (const CellTriangle& t : Cells)
    for (EDGE* e : {t.a, t.b, t.c}) EXPECT_NE(-1, CellIndex(p, e));

  // A corner moved: the counts stand, so the recording stands, and its indices name live cells.
  TessRecording* kept = p->surface->recording;
  CellAt(p, 2)->point->pos.x += 0.5;
  Cells.clear();
  ASSERT_EQ(1, GluTriangulateWith(p, CollectCells));
  EXPECT_EQ(kept, p->surface->recording);
  EXPECT_EQ(8u, Cells.size());

  // Dropped on request.
  DropTessRecording(p);
  EXPECT_EQ(nullptr, p->surface->recording);
}

// Inside a batch a recording that fits is replayed through the batch's callback with the cells'
// points; one that does not fit is dropped and the polygon tessellated live.
TEST(TriangulateGlu, BatchReplaysAFittingRecordingAndDropsAStaleOne) {
  PLANE* plane = MakePlane(kUp, kZero);
  POLY* p = MakeRing(plane, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  p->surface = NewSurfaceAttachment();
  p->surface->recording = MakeRecording({4}, {4, V + 3, V + 0, V + 1});  // one triangle only
  int result = 0;
  std::vector<Triangle> tris = Triangulate(1, p, &result);
  EXPECT_EQ(1, result);
  ASSERT_EQ(1u, tris.size());
  EXPECT_TRUE(Near(CellAt(p, 3)->point->pos, tris[0].a));
  EXPECT_TRUE(Near(CellAt(p, 0)->point->pos, tris[0].b));
  EXPECT_TRUE(Near(CellAt(p, 1)->point->pos, tris[0].c));

  p->surface->recording = MakeRecording({5}, {4, V + 3, V + 0, V + 4});  // for five corners
  tris = Triangulate(1, p, &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ(nullptr, p->surface->recording);
  EXPECT_EQ(2u, tris.size());
  EXPECT_TRUE(CoversExactly(plane, Square(0, 0, 4, 4), {}, tris, 1));
}

TEST(TriangulateGlu, RefusedPolygonsAndTheOwnEngine) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring quad = Square(0, 0, 4, 4);
  POLY* cnstr = MakeRing(plane, quad, kPolyClosed | kPolyCnstr);
  POLY* open = MakeRing(plane, quad, 0);
  POLY* planeless = MakeRing(plane, quad);
  planeless->plane = nullptr;
  SurfaceTriangle t = MeshTriangle(nullptr, nullptr, nullptr, nullptr);
  POLY* listed = MakeRing(plane, quad);
  SetSurfaceTriangles(listed, &t);
  SetGluTriangulation(1);
  struct Case {
    const char* name;
    POLY* p;
  } cases[] = {{"constructor polygon", cnstr},
               {"not closed", open},
               {"no plane", planeless},
               {"with a triangle list", listed}};
  for (const Case& c : cases) {
    Cells.clear();
    EXPECT_EQ(0, GluTriangulateWith(c.p, CollectCells)) << c.name;
    EXPECT_EQ(0u, Cells.size()) << c.name;
  }
  int result = 7;
  EXPECT_EQ(0u, Triangulate(1, cnstr, &result).size());
  EXPECT_EQ(0, result);
  // Only with the GLU engine.
  EXPECT_EQ(1, SetGluTriangulation(0));
  EXPECT_EQ(0, GluTriangulateWith(MakeRing(plane, quad), CollectCells));
  EXPECT_EQ(0, SetGluTriangulation(1));
}

// A batch with a tessellator stays as it is when opened again; closing it ends it.
TEST(TriangulateGlu, OpeningAnOpenBatchChangesNothing) {
  PLANE* plane = MakePlane(kUp, kZero);
  SetGluTriangulation(1);
  Reported().clear();
  TriangulateBegin(CollectTriangle);
  TriangulateBegin(nullptr);
  EXPECT_EQ(1, TriangulatePoly(MakeRing(plane, Square(0, 0, 4, 4))));
  EXPECT_EQ(2u, Reported().size());
  TriangulateEnd();
  EXPECT_EQ(0, TriangulatePoly(MakeRing(plane, Square(0, 0, 4, 4))));
}

}  // namespace
