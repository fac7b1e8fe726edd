// Polygon and vertex-list operations: growing and shrinking vertex lists, copying polygons with
// their points shared, new or mapped among the copies, with holes, placed objects, curve and
// surface attachment; own points; deleting with everything a polygon owns and every global
// that names it; detaching and removing; freeing chains that never entered the model;
// copying attributes onto a replacement chain; forgetting current elements.
#include "tests/model/model_test_env.h"

#include <algorithm>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PolyOps : public ModelTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

// A plane in PlaneHead that the polygon lies on (one reference, one member cell).
PLANE* PutOnNewPlane(POLY* member) {
  PLANE* plane = NewPlaneRecord();
  plane->next = PlaneHead;
  PlaneHead = plane;
  AddLinkUnique(&plane->members, member);
  ++plane->refs;
  member->plane = plane;
  return plane;
}

POLY* Triangle(double z = 0) { return MakePoly({{0, 0, z}, {4, 0, z}, {0, 3, z}}); }

std::vector<EDGE*> Cells(POLY* p) {
  std::vector<EDGE*> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e);
  return out;
}

std::vector<Vec3> Positions(POLY* p) {
  std::vector<Vec3> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

int ChainLength(Node* chain) {
  int n = 0;
  for (Node* p = chain; p; p = IsLastSibling(p) ? nullptr : p->link) ++n;
  return n;
}

void ExpectSamePositions(POLY* a, POLY* b) {
  std::vector<Vec3> pa = Positions(a), pb = Positions(b);
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) EXPECT_TRUE(Near(pa[i], pb[i], 0));
}

// ---- vertex lists ----------------------------------------------------------------------------

TEST_F(PolyOps, AppendingCells) {
  POLY* p = NewPoly();
  EDGE* first = AppendEdge(p);
  EXPECT_EQ(first, p->edges);
  EXPECT_EQ(1, p->count);
  EXPECT_EQ(nullptr, first->next);
  EXPECT_EQ(nullptr, first->prev);
  EXPECT_EQ(nullptr, first->point);
  EDGE* second = AppendNewVertex(p);
  EXPECT_EQ(2, p->count);
  EXPECT_EQ(second, first->next);
  EXPECT_EQ(first, second->prev);
  ASSERT_NE(nullptr, second->point);
  EXPECT_EQ(1u, second->point->modelRefs);
  EXPECT_EQ(second->point, VrtxHead);
  EXPECT_EQ(1, LiveCounters[kCountVrtx]);
  EXPECT_EQ(2, LiveCounters[kCountEdge]);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, CopyEdgeKeepsAttributesAndSharesThePoint) {
  POLY* p = Triangle();
  EDGE* e = p->edges->next;
  e->attr = 0x1800;
  e->word = 77;
  e->roof = 35.5;
  e->flags = kEdgeSelected | kEdgeWeld;
  EDGE* c = CopyEdge(e);
  EXPECT_EQ(0x1800, c->attr);
  EXPECT_EQ(0u, c->word) << "the edge word is not copied";
  EXPECT_EQ(35.5, c->roof);
  EXPECT_EQ(kEdgeSelected | kEdgeWeld, c->flags);
  EXPECT_EQ(e->point, c->point);
  EXPECT_EQ(2u, e->point->modelRefs);
  EXPECT_EQ(nullptr, c->next);
  EXPECT_EQ(nullptr, c->prev);
  FreeEdge(c);
  EXPECT_EQ(1u, e->point->modelRefs);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, UnlinkingAndRemovingCells) {
  struct Case {
    int at;  // which cell of four goes
    std::vector<double> xs;  // the x of the cells left
  };
  const Case cases[] = {{0, {1, 2, 3}}, {1, {0, 2, 3}}, {3, {0, 1, 2}}};
  for (const Case& c : cases) {
    POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EDGE* cell = Cells(p)[c.at];
    VRTX* point = cell->point;
    EXPECT_EQ(3, UnlinkEdge(cell, p));
    EXPECT_EQ(nullptr, cell->next);
    EXPECT_EQ(nullptr, cell->prev);
    std::vector<double> xs;
    EDGE* last = nullptr;
    for (EDGE* e = p->edges; e; last = e, e = e->next) {
      xs.push_back(e->point->pos.x);
      EXPECT_EQ(last, e->prev);
    }
    EXPECT_EQ(c.xs, xs) << "cell " << c.at;
    EXPECT_EQ(1u, point->modelRefs) << "unlinking keeps the point";
    FreeEdge(cell);
    EXPECT_EQ(2, RemoveEdge(p->edges, p));
    EXPECT_EQ(c.xs[1], p->edges->point->pos.x);
    EXPECT_EQ(nullptr, p->edges->prev);
    DeletePoly(p);
    EXPECT_EQ(kNone, Counters());
  }
  POLY* empty = NewPoly();
  EDGE* loose = NewEdge();
  EXPECT_EQ(0, UnlinkEdge(loose, empty));
  FreeEdge(loose);
  DeletePoly(empty);
}

// ---- copies ----------------------------------------------------------------------------------

TEST_F(PolyOps, CopyFlagsForPointsPlaneStateAndCells) {
  struct Case {
    int flags;
    bool newPoints;
    bool onPlane;
    uint8_t state;      // of the copy, the source having 0xFF
    uint8_t cellFlags;  // of the copy's cells, the source's having 0x13
    uint8_t pointFlags; // of the copy's points, the source's having 0x80
  };
  const Case cases[] = {
      {0x01, false, true, 0x87, 0x13, 0x80},
      {0x81, true, true, 0x87, 0x00, 0x00},
      {0x89, true, true, 0x87, 0x13, 0x80},
      {0xA1, true, true, 0x87, 0x17, 0x00},
      {0x21, false, true, 0x87, 0x17, 0x80},
      {0x101, false, false, 0x87, 0x13, 0x80},
      {0x801, false, true, 0xB7, 0x13, 0x80},
  };
  for (const Case& c : cases) {
    POLY* p = Triangle();
    PLANE* plane = PutOnNewPlane(p);
    p->state = 0xFF;
    p->attr = kPolyClosed | kPolyWindingA;
    p->drawFlags = kDrawAnimPath;
    p->depth = 9;
    p->viewStamp = 5;
    p->shade = 12;
    p->wire = 3;
    int i = 0;
    for (EDGE* e : Cells(p)) {
      e->flags = 0x13;
      e->attr = (int16_t)(0x100 + i);
      e->word = 40u + i;
      e->roof = 10.0 * ++i;
      e->point->flags = kVrtxDuplicated;
    }
    POLY* copy = CopyPoly(p, c.flags);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3, copy->count);
    EXPECT_EQ(c.state, copy->state) << c.flags;
    EXPECT_EQ(p->attr, copy->attr);
    EXPECT_EQ(p->drawFlags, copy->drawFlags);
    EXPECT_EQ(0, copy->depth) << "the depth is not copied";
    EXPECT_EQ(0, copy->viewStamp);
    EXPECT_EQ(12, copy->shade);
    EXPECT_EQ(3, copy->wire);
    EXPECT_EQ(nullptr, copy->link);
    EXPECT_EQ(c.onPlane ? plane : nullptr, copy->plane) << c.flags;
    EXPECT_EQ(c.onPlane ? 2 : 1, plane->refs) << c.flags;
    EXPECT_EQ(c.onPlane ? 2 : 1, CountLinks(plane->members)) << c.flags;
    std::vector<EDGE*> from = Cells(p), to = Cells(copy);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(c.newPoints, from[k]->point != to[k]->point) << c.flags;
      EXPECT_EQ(c.newPoints ? 1u : 2u, from[k]->point->modelRefs) << c.flags;
      EXPECT_TRUE(Near(from[k]->point->pos, to[k]->point->pos, 0));
      EXPECT_EQ(c.cellFlags, to[k]->flags) << c.flags;
      EXPECT_EQ(c.pointFlags, to[k]->point->flags) << c.flags;
      EXPECT_EQ(from[k]->attr, to[k]->attr);
      EXPECT_EQ(from[k]->word, to[k]->word);
      EXPECT_EQ(from[k]->roof, to[k]->roof);
    }
    EXPECT_EQ(c.newPoints ? 6 : 3, LiveCounters[kCountVrtx]) << c.flags;
    DeletePoly(copy);
    DeletePoly(p);
    EXPECT_EQ(kNone, Counters()) << c.flags;
  }
  EXPECT_EQ(nullptr, CopyPoly(nullptr, 0x81));
}

TEST_F(PolyOps, ChainsAreCopiedWholeOrFirstOnly) {
  WALL* wall = NewWall();
  POLY* a = Triangle(0);
  POLY* b = Triangle(1);
  POLY* c = Triangle(2);
  AdoptPolys(wall, static_cast<POLY*>(Chain({a, b, c})));
  POLY* all = CopyPoly(a, 0x80);
  ASSERT_NE(nullptr, all);
  std::vector<double> zs;
  Node* n = all;
  for (; n->link; n = n->link) zs.push_back(static_cast<POLY*>(n)->edges->point->pos.z);
  zs.push_back(static_cast<POLY*>(n)->edges->point->pos.z);
  EXPECT_EQ((std::vector<double>{0, 1, 2}), zs);
  EXPECT_FALSE(IsLastSibling(n)) << "the copy is a loose chain";
  POLY* one = CopyPoly(b, 0x81);
  EXPECT_EQ(nullptr, one->link);
  EXPECT_EQ(1.0, one->edges->point->pos.z);
  EXPECT_EQ(7, LiveCounters[kCountPoly]);
  DeletePoly(all);
  DeletePoly(one);
  FreeWall(wall);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, SharedPointsStaySharedAmongTheCopies) {
  // two triangles sharing the edge from (4, 0) to (0, 3)
  POLY* t1 = Triangle();
  POLY* t2 = MakePoly({{4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  std::vector<EDGE*> c1 = Cells(t1), c2 = Cells(t2);
  for (int k : {0, 2}) ReleaseVrtx(c2[k]->point);
  c2[0]->point = RetainVrtx(c1[1]->point);
  c2[2]->point = RetainVrtx(c1[2]->point);
  ASSERT_EQ(4, LiveCounters[kCountVrtx]);
  Chain({t1, t2});
  POLY* copy = CopyPoly(t1, 0x42);
  ASSERT_NE(nullptr, copy);
  ASSERT_NE(nullptr, copy->link);
  POLY* copy2 = static_cast<POLY*>(copy->link);
  std::vector<EDGE*> k1 = Cells(copy), k2 = Cells(copy2);
  EXPECT_EQ(k1[1]->point, k2[0]->point);
  EXPECT_EQ(k1[2]->point, k2[2]->point);
  EXPECT_NE(k1[1]->point, c1[1]->point);
  EXPECT_EQ(8, LiveCounters[kCountVrtx]);
  for (EDGE* e : Cells(copy)) EXPECT_EQ(0, e->flags);
  // the source points carry the mark and name their copies until the caller clears them
  for (EDGE* e : c1) {
    EXPECT_EQ(kVrtxMark, e->point->flags & kVrtxMark);
    EXPECT_NE(nullptr, e->point->copy);
  }
  EXPECT_EQ(c1[1]->point->copy, k1[1]->point);
  EXPECT_EQ(3u, k1[1]->point->modelRefs) << "two cells and the source's projected field";
  for (POLY* p : {t1, t2}) {
    for (EDGE* e : Cells(p)) {
      if (!(e->point->flags & kVrtxMark)) continue;
      e->point->flags &= (uint8_t)~kVrtxMark;
      ReleaseVrtx(e->point->copy);
      e->point->proj = Vec3{0, 0, 0};
    }
  }
  EXPECT_EQ(2u, k1[1]->point->modelRefs);
  EXPECT_EQ(2u, k2[2]->point->modelRefs);
  EXPECT_EQ(1u, k1[0]->point->modelRefs);
  EXPECT_EQ(2u, c1[1]->point->modelRefs) << "the sources keep their counts";
  DeletePoly(copy);
  DeletePoly(t1);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, HolesAndPlacedObjectsAreCopiedWhenAsked) {
  POLY* p = MakePoly({{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}});
  POLY* h1 = MakePoly({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  POLY* h2 = MakePoly({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}});
  h1->attr = h2->attr = kPolyHole;
  AdoptPolys(p, static_cast<POLY*>(Chain({h1, h2})));
  OBJCT* placed = NewObject();
  PutText("Lamp", &placed->elemName);
  AdoptPolys(placed, static_cast<POLY*>(Chain({Triangle(5), Triangle(6)})));
  LinkChild(p, placed);
  struct Case {
    int flags;
    int holes;
    int objects;
  };
  for (const Case& c : {Case{0x81, 0, 0}, Case{0x83, 2, 0}, Case{0x85, 0, 1}, Case{0x87, 2, 1}}) {
    POLY* copy = CopyPoly(p, c.flags);
    int holes = 0;
    for (Node* h = copy->chain; h; h = h->link) {
      ++holes;
      EXPECT_EQ(kPolyHole, h->attr);
      if (IsLastSibling(h)) {
        EXPECT_EQ(copy, h->link) << "the last hole links back to its polygon";
        break;
      }
    }
    EXPECT_EQ(c.holes, holes) << c.flags;
    if (c.holes) {
      ExpectSamePositions(h1, copy->chain);
      EXPECT_NE(h1->edges->point, copy->chain->edges->point);
    }
    int objects = 0;
    for (Node* o = copy->child; o; o = o->link) {
      ++objects;
      OBJCT* bare = static_cast<OBJCT*>(o);
      EXPECT_EQ(nullptr, bare->elemName) << "a bare object";
      EXPECT_EQ(2, ChainLength(bare->chain));
      EXPECT_EQ(5.0, bare->chain->edges->point->pos.z);
      if (IsLastSibling(o)) {
        EXPECT_EQ(copy, o->link);
        break;
      }
    }
    EXPECT_EQ(c.objects, objects) << c.flags;
    EXPECT_EQ(1 + c.objects, CountLinks(ObjectList)) << c.flags;
    DeletePoly(copy);
    EXPECT_EQ(1, CountLinks(ObjectList));
  }
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, CurveAndSurfaceGoWithTheCopy) {
  POLY* p = Triangle();
  CurveRecord* curve = (CurveRecord*)Allocate(sizeof(CurveRecord) + 3 * sizeof(CurveNode));
  curve->n = 2;
  curve->nodes = (CurveNode*)(curve + 1);
  for (int i = 0; i < 3; ++i)
    curve->nodes[i] = CurveNode{{1.0 * i, 2, 3}, {0, 1.0 * i, 0}, {0, 0, 1.0 * i}};
  p->curve = curve;
  SurfaceAttachment* s = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(s, 0, sizeof *s);
  s->texMapping = Allocate(kTexMappingSize);
  memset(s->texMapping, 0x5A, kTexMappingSize);
  s->extraMatrix = (Matrix4*)Allocate(sizeof(Matrix4));
  memset(s->extraMatrix, 0, sizeof(Matrix4));
  s->extraMatrix->m[3][0] = 7;
  s->attachFlags = 0x40;
  s->tessTolerance = 0.25;
  p->surface = s;
  POLY* copy = CopyPoly(p, 0x81);
  ASSERT_NE(nullptr, copy->curve);
  EXPECT_NE(curve, copy->curve);
  ASSERT_EQ(2, copy->curve->n);
  EXPECT_EQ(0, memcmp(curve->nodes, copy->curve->nodes, 3 * sizeof(CurveNode)));
  EXPECT_EQ((CurveNode*)(copy->curve + 1), copy->curve->nodes) << "one block";
  ASSERT_NE(nullptr, copy->surface);
  EXPECT_NE(s, copy->surface);
  EXPECT_NE(s->texMapping, copy->surface->texMapping);
  EXPECT_EQ(0, memcmp(s->texMapping, copy->surface->texMapping, kTexMappingSize));
  EXPECT_EQ(7.0, copy->surface->extraMatrix->m[3][0]);
  EXPECT_EQ(0x40u, copy->surface->attachFlags);
  EXPECT_EQ(0.25, copy->surface->tessTolerance);
  EXPECT_EQ(nullptr, copy->surface->patches);
  DeletePoly(copy);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks()) << "curves and attachments are freed with polygons";
}

// Whatever allocation fails, CopyPoly gives a whole copy or none: with each allocation of the
// copy failing in turn, a failed copy leaves the counters, the allocator's blocks, the points'
// holders, the plane's members and the object list as they were.
TEST_F(PolyOps, ACopyIsWholeOrNotMadeAtAll) {
  POLY* p = MakePoly({{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}});
  POLY* h1 = MakePoly({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  POLY* h2 = MakePoly({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}});
  h1->attr = h2->attr = kPolyHole;
  AdoptPolys(p, static_cast<POLY*>(Chain({h1, h2})));
  OBJCT* placed = NewObject();
  AdoptPolys(placed, static_cast<POLY*>(Chain({Triangle(5), Triangle(6)})));
  LinkChild(p, placed);
  CurveRecord* curve = (CurveRecord*)Allocate(sizeof(CurveRecord) + 4 * sizeof(CurveNode));
  memset(curve, 0, sizeof(CurveRecord) + 4 * sizeof(CurveNode));
  curve->n = 3;
  curve->nodes = (CurveNode*)(curve + 1);
  p->curve = curve;
  SurfaceAttachment* s = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(s, 0, sizeof *s);
  s->texMapping = Allocate(kTexMappingSize);
  memset(s->texMapping, 0x5A, kTexMappingSize);
  s->extraMatrix = (Matrix4*)Allocate(sizeof(Matrix4));
  memset(s->extraMatrix, 0, sizeof(Matrix4));
  p->surface = s;
  PLANE* plane = PutOnNewPlane(p);
  POLY* second = Triangle(1);  // the source is a chain of two
  AdoptPolys(NewWall(), static_cast<POLY*>(Chain({p, second})));

  for (int flags : {kCopyHoles | kCopyObjects | kCopyNewPoints, kCopyHoles | kCopyObjects,
                    kCopyOne | kCopyHoles | kCopyObjects}) {
    SCOPED_TRACE(flags);
    const std::vector<int32_t> counters = Counters();
    const int blocks = LiveBlocks();
    const int members = CountLinks(plane->members);
    const int objects = CountLinks(ObjectList);
    std::vector<uint16_t> holders;
    for (EDGE* e : Cells(p)) holders.push_back(e->point->modelRefs);
    int failed = 0;
    POLY* copy = nullptr;
    for (int n = 1; n < 500 && !copy; ++n) {
      BoxRecorder boxes;
      FailNthAllocation(n);
      copy = CopyPoly(p, flags);
      FailNthAllocation(0);
      if (copy) break;
      ++failed;
      ASSERT_EQ(counters, Counters()) << "allocation " << n;
      ASSERT_EQ(blocks, LiveBlocks()) << "allocation " << n;
      ASSERT_EQ(members, CountLinks(plane->members)) << "allocation " << n;
      ASSERT_EQ(objects, CountLinks(ObjectList)) << "allocation " << n;
      std::vector<uint16_t> now;
      for (EDGE* e : Cells(p)) now.push_back(e->point->modelRefs);
      ASSERT_EQ(holders, now) << "allocation " << n;
    }
    ASSERT_NE(nullptr, copy);
    EXPECT_GE(failed, 10) << "every allocation of the copy was made to fail once";
    // the copy that came through is whole
    EXPECT_EQ((flags & kCopyOne) ? 1 : 2, ChainLength(copy));
    ExpectSamePositions(p, copy);
    EXPECT_EQ(2, ChainLength(copy->chain));
    ASSERT_NE(nullptr, copy->child);
    EXPECT_EQ(2, ChainLength(static_cast<OBJCT*>(copy->child)->chain));
    ASSERT_NE(nullptr, copy->curve);
    ASSERT_NE(nullptr, copy->surface);
    EXPECT_NE(nullptr, copy->surface->texMapping);
    EXPECT_NE(nullptr, copy->surface->extraMatrix);
    if (!(flags & kCopyOne)) ExpectSamePositions(second, static_cast<POLY*>(copy->link));
    DeletePoly(copy);
    EXPECT_EQ(counters, Counters());
    EXPECT_EQ(blocks, LiveBlocks());
  }
}

TEST_F(PolyOps, CopyCurveTransformsPointsAndTangents) {
  CurveRecord* curve = (CurveRecord*)Allocate(sizeof(CurveRecord) + 2 * sizeof(CurveNode));
  curve->n = 1;
  curve->nodes = (CurveNode*)(curve + 1);
  curve->nodes[0] = CurveNode{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  curve->nodes[1] = CurveNode{{0, 2, 0}, {0, 0, 1}, {1, 1, 0}};
  // a quarter turn about z, then a move by (10, 20, 30)
  Matrix4 m = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}};
  CurveRecord* copy = CopyCurve(curve, &m);
  ASSERT_NE(nullptr, copy);
  EXPECT_TRUE(Near({10, 21, 30}, copy->nodes[0].position));
  EXPECT_TRUE(Near({0, 1, 0}, copy->nodes[0].outgoing));
  EXPECT_TRUE(Near({-1, 0, 0}, copy->nodes[0].incoming));
  EXPECT_TRUE(Near({8, 20, 30}, copy->nodes[1].position));
  EXPECT_TRUE(Near({0, 0, 1}, copy->nodes[1].outgoing));
  EXPECT_TRUE(Near({-1, 1, 0}, copy->nodes[1].incoming));
  EXPECT_TRUE(Near({1, 0, 0}, curve->nodes[0].position)) << "the source stays";
  EXPECT_EQ(nullptr, CopyCurve(nullptr, &m));
  Free(copy);
  Free(curve);
}

TEST_F(PolyOps, SurfaceCopiesWithoutPatchesOrMatrix) {
  POLY* a = Triangle();
  POLY* b = Triangle();
  EXPECT_EQ(1, CopySurfaceData(a, b, nullptr)) << "nothing to copy";
  EXPECT_EQ(nullptr, b->surface);
  a->surface = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(a->surface, 0, sizeof(SurfaceAttachment));
  a->surface->attachFlags = 3;
  Matrix4 m = {};
  EXPECT_EQ(1, CopySurfaceData(a, b, &m)) << "a transformed copy of an attachment without patches";
  ASSERT_NE(nullptr, b->surface);
  EXPECT_EQ(nullptr, b->surface->patches);
  FreeSurfaceData(b);
  EXPECT_EQ(1, CopySurfaceData(a, b, nullptr));
  ASSERT_NE(nullptr, b->surface);
  EXPECT_EQ(3u, b->surface->attachFlags);
  EXPECT_EQ(0, CopySurfaceData(nullptr, b, nullptr));
  FreeSurfaceData(a);
  EXPECT_EQ(1, CopySurfaceData(a, b, nullptr)) << "a source without attachment takes it away";
  EXPECT_EQ(nullptr, b->surface);
  DeletePoly(a);
  DeletePoly(b);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(PolyOps, OwnPoints) {
  POLY* p = Triangle();
  std::vector<VRTX*> before;
  for (EDGE* e : Cells(p)) before.push_back(e->point);
  EXPECT_EQ(p, CopyPoly(p, 0x10));
  std::vector<VRTX*> after;
  for (EDGE* e : Cells(p)) after.push_back(e->point);
  EXPECT_EQ(before, after) << "points used once stay";
  EXPECT_EQ(3, LiveCounters[kCountVrtx]);

  POLY* other = MakePoly({{9, 9, 9}});
  ReleaseVrtx(other->edges->point);
  VRTX* shared = before[1];
  other->edges->point = RetainVrtx(shared);
  GravityHit = GravityRecord{kGravityPoint, other, shared, before[2]};
  EXPECT_EQ(p, CopyPoly(p, 0x10));
  std::vector<EDGE*> cells = Cells(p);
  EXPECT_EQ(before[0], cells[0]->point);
  EXPECT_NE(shared, cells[1]->point);
  EXPECT_TRUE(Near(shared->pos, cells[1]->point->pos, 0));
  EXPECT_EQ(before[2], cells[2]->point);
  EXPECT_EQ(1u, shared->modelRefs);
  EXPECT_EQ(cells[1]->point, GravityHit.point) << "the gravity hit follows its point";
  EXPECT_EQ(before[2], GravityHit.second);
  EXPECT_EQ(4, LiveCounters[kCountVrtx]);
  DeletePoly(p);
  DeletePoly(other);
  EXPECT_EQ(kNone, Counters());
}

// ---- deleting --------------------------------------------------------------------------------

TEST_F(PolyOps, DeletingForgetsEveryGlobalThatNamesThePolygon) {
  POLY* p = Triangle();
  POLY* hole = MakePoly({{1, 1, 0}, {2, 1, 0}, {1, 2, 0}});
  hole->attr = kPolyHole;
  AdoptPolys(p, hole);
  POLY* other = Triangle(5);
  CurPoly = p;
  LastSelPoly = p;
  SelPoly = p;
  for (LINK** list : {&SelPolyHead, &ActiveHead, &SaveActiveHead, &HideHead}) {
    AddLinkUnique(list, other);
    AddLinkUnique(list, p);
    AddLinkUnique(list, hole);
  }
  ActiveCell = ActiveHead;  // holds the hole
  DeletePoly(p);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(nullptr, LastSelPoly);
  EXPECT_EQ(nullptr, SelPoly);
  EXPECT_EQ(nullptr, ActiveCell);
  for (LINK* list : {SelPolyHead, ActiveHead, SaveActiveHead, HideHead}) {
    ASSERT_EQ(1, CountLinks(list));
    EXPECT_EQ(other, list->item);
  }
  EXPECT_EQ(1, LiveCounters[kCountPoly]);
  EXPECT_EQ(4, LiveCounters[kCountLink]);
}

TEST_F(PolyOps, ForgettingAPolygonTakesItsHolesOutOfTheListsButTheHiddenOne) {
  POLY* p = Triangle();
  POLY* hole = MakePoly({{1, 1, 0}, {2, 1, 0}, {1, 2, 0}});
  hole->attr = kPolyHole;
  AdoptPolys(p, hole);
  SelPoly = hole;
  for (LINK** list : {&SelPolyHead, &ActiveHead, &SaveActiveHead, &HideHead})
    AddLinkUnique(list, hole);
  ForgetPolyRefs(p);
  EXPECT_EQ(nullptr, SelPoly);
  EXPECT_EQ(nullptr, SelPolyHead);
  EXPECT_EQ(nullptr, ActiveHead);
  EXPECT_EQ(nullptr, SaveActiveHead);
  ASSERT_NE(nullptr, HideHead);
  EXPECT_EQ(hole, HideHead->item);
  FreeLinkList(&HideHead);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, DeletingClearsTheGravityHitAndThePickedSurfacePolygon) {
  struct Case {
    int kind;
    bool gravityOnDeleted;
    bool surfaceDeleted;
    bool cleared;
  };
  const Case cases[] = {
      {kGravityEdge, true, false, true},
      {kGravityPoint, false, true, true},
      {kGravityEdge, false, false, false},
      {kGravityNone, true, false, false},
  };
  for (const Case& c : cases) {
    POLY* p = Triangle();
    POLY* other = Triangle(1);
    GravityHit = GravityRecord{c.kind, c.gravityOnDeleted ? p : other, other->edges->point,
                               nullptr};
    SetCurSurfacePoly(c.surfaceDeleted ? p : other);
    DeletePoly(p);
    EXPECT_EQ(c.cleared ? kGravityNone : c.kind, GravityHit.kind);
    EXPECT_EQ(c.cleared ? nullptr : other->edges->point, GravityHit.point);
    // forgetting the gravity hit resets the surface snapping with its current surface polygon
    EXPECT_EQ(c.surfaceDeleted || c.cleared ? nullptr : other, GetCurSurfacePoly())
        << "no pointer to a freed polygon is kept";
    DeletePoly(other);
    ClearGravity();
    SetCurSurfacePoly(nullptr);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, AnOffPlanePolygonLeavesTheHyperPlane) {
  PLANE* hyper = NewPlaneRecord();
  hyper->flags = kPlaneHyper;
  hyper->refs = 5;
  HyperPlane = hyper;
  POLY* own = Triangle();
  POLY* listed = Triangle(1);
  own->attr = kPolyOnHyperPlane | kPolyOwnHyperPlane;
  listed->attr = kPolyOnHyperPlane;
  AddLinkUnique(&hyper->members, own);
  AddLinkUnique(&hyper->members, listed);
  DeletePoly(listed);
  EXPECT_EQ(4, hyper->refs);
  DeletePoly(own);
  EXPECT_EQ(4, hyper->refs) << "a polygon whose own plane is the HyperPlane holds no extra";
  EXPECT_EQ(nullptr, hyper->members);
  HyperPlane = nullptr;
  POLY* lost = Triangle();
  lost->attr = kPolyOnHyperPlane;
  LastSelPoly = lost;
  DeletePoly(lost);
  EXPECT_EQ(ErrorLine(7, 18), TakeTraceText());
  EXPECT_EQ(nullptr, LastSelPoly);
  FreePlaneMem(hyper);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, DeletePolyQuietShowsNoSafeBoxes) {
  for (bool quiet : {false, true}) {
    POLY* p = Triangle();
    VRTX* undoOnly = p->edges->point;
    MoveVrtxToUndo(undoOnly);  // the cell's release meets a point the model does not hold
    SafeChecking = 1;
    BoxRecorder boxes;
    if (quiet)
      DeletePolyQuiet(p);
    else
      DeletePoly(p);
    EXPECT_EQ(quiet ? 0u : 1u, boxes.boxes.size());
    EXPECT_EQ(1, SafeChecking) << "the switch comes back";
    SafeChecking = 0;
    MoveVrtxToModel(undoOnly);
    ReleaseVrtx(undoOnly);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOps, FreePolyChainFreesWhatNeverEnteredTheModel) {
  POLY* a = Triangle();
  POLY* b = Triangle(1);
  POLY* hole = MakePoly({{1, 1, 1}, {2, 1, 1}, {1, 2, 1}});
  hole->attr = kPolyHole;
  AdoptPolys(b, hole);
  b->curve = (CurveRecord*)Allocate(sizeof(CurveRecord) + sizeof(CurveNode));
  b->surface = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(b->surface, 0, sizeof(SurfaceAttachment));
  b->surface->texMapping = Allocate(kTexMappingSize);
  Chain({a, b});
  CurPoly = a;
  FreePolyChain(a);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  EXPECT_EQ(a, CurPoly) << "no reference bookkeeping";
}

// ---- detaching -------------------------------------------------------------------------------

TEST_F(PolyOps, DetachingTheOnlyPolygonTakesTheElementUnlessMadeByTheTerrain) {
  for (bool terrain : {false, true}) {
    SLAB* slab = NewSlab();
    WALL* wall = NewWall();
    WALL* neighbour = NewWall();
    POLY* p = Triangle();
    if (terrain) p->drawFlags = kDrawTerrainPoly;
    AdoptPolys(wall, p);
    AdoptPolys(neighbour, Triangle(2));
    LinkChild(slab, Chain({wall, neighbour}));
    DetachPoly(p);
    EXPECT_EQ(nullptr, p->link);
    EXPECT_FALSE(IsLastSibling(p));
    EXPECT_EQ(terrain ? 2 : 1, LiveCounters[kCountWall]);
    EXPECT_EQ(terrain ? wall : static_cast<Node*>(neighbour), slab->child);
    DeletePoly(p);
    ClearSubtree(slab);
    EXPECT_EQ(kNone, Counters());
  }
}

TEST_F(PolyOps, DetachingFromTheMiddleOrTheEndOfAChain) {
  SLAB* slab = NewSlab();
  WALL* wall = NewWall();
  LinkChild(&ModelHead, slab);
  LinkChild(slab, wall);
  POLY* a = Triangle(0);
  POLY* b = Triangle(1);
  POLY* c = Triangle(2);
  AdoptPolys(wall, static_cast<POLY*>(Chain({a, b, c})));
  DetachPoly(b);
  EXPECT_EQ(c, a->link);
  DetachPoly(c);
  EXPECT_TRUE(IsLastSibling(a)) << "the last-sibling bit moves to the new last polygon";
  EXPECT_EQ(wall, a->link);
  POLY* hole = MakePoly({{1, 1, 0}, {2, 1, 0}, {1, 2, 0}});
  hole->attr = kPolyHole;
  AdoptPolys(a, hole);
  DetachPoly(hole);
  EXPECT_EQ(nullptr, a->chain);
  EXPECT_EQ(1, LiveCounters[kCountWall]) << "a polygon losing its hole stays";
  RemovePoly(a);
  EXPECT_EQ(0, LiveCounters[kCountWall]);
  EXPECT_EQ(0, LiveCounters[kCountSlab]) << "the emptied slab goes too";
  EXPECT_EQ(nullptr, ModelHead.child);
  EXPECT_EQ("", TakeTraceText());
  for (POLY* p : {b, c, hole}) DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

// Polygons of one chain detached one call at a time, with the chain changed by other means
// between the calls: a polygon put in after a kept one, one cut out and freed, one cut out and
// kept loose, the whole chain moved to another wall, a hole chain detached in between. After
// every step the chain is the expected one, and the wall emptied last goes with its last
// polygon (the first wall stays once its chain moved away).
TEST_F(PolyOps, DetachingOneByOneFollowsEveryOtherChangeOfTheChain) {
  // Steps: "d<i>" polygon i detached and deleted (a loose one finds no owner), "i<i>" a new
  // polygon put in after polygon i (in front for -1), "c<i>" polygon i cut out and deleted,
  // "l<i>" polygon i cut out and kept loose, "m" the chain moved over to the second wall,
  // "h" a hole of polygon 0 detached and deleted.
  struct Case {
    const char* name;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"front to back", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"}},
      {"back to front", {"d7", "d6", "d5", "d4", "d3", "d2", "d1", "d0"}},
      {"scattered", {"d3", "d5", "d0", "d7", "d4", "d1", "d6", "d2"}},
      {"a polygon put in", {"d0", "d1", "i3", "d4", "d2", "d3", "d8", "d5", "d6", "d7"}},
      {"put in front", {"d1", "d2", "i-1", "d0", "d8", "d3", "d4", "d5", "d6", "d7"}},
      {"cut and freed", {"d0", "d1", "c3", "d4", "d2", "d5", "d6", "d7"}},
      {"cut and freed at the end", {"d6", "d5", "c7", "d4", "d3", "d2", "d1", "d0"}},
      {"cut and kept", {"d0", "d1", "l3", "d3", "d4", "d2", "d5", "d6", "d7"}},
      {"moved", {"d0", "d1", "m", "d2", "d3", "d4", "d5", "d6", "d7"}},
      {"moved while the middle goes", {"d4", "d3", "m", "d5", "d2", "d6", "d1", "d7", "d0"}},
      {"holes between", {"d7", "d6", "h", "d5", "d4", "d3", "h", "d2", "d1", "d0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SLAB* slab = NewSlab();
    WALL* wall = NewWall();
    WALL* other = NewWall();
    LinkChild(&ModelHead, slab);
    std::vector<POLY*> polys;
    for (int i = 0; i < 8; ++i) polys.push_back(Triangle(i));
    AdoptPolys(wall, static_cast<POLY*>(
                         Chain({polys[0], polys[1], polys[2], polys[3], polys[4], polys[5],
                                polys[6], polys[7]})));
    for (int i = 0; i < 2; ++i) {
      POLY* hole = MakePoly({{1, 1, 0}, {2, 1, 0}, {1, 2, 0}});
      hole->attr = kPolyHole;
      AdoptPolys(polys[0], hole);
    }
    AdoptPolys(other, Triangle(20));
    LinkChild(slab, Chain({wall, other}));
    WALL* holder = wall;
    std::vector<POLY*> expected(polys);
    std::vector<POLY*> loose;
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      int i = step.size() > 1 ? atoi(step.c_str() + 1) : 0;
      POLY* p = i >= 0 && i < (int)polys.size() ? polys[(size_t)i] : nullptr;
      auto at = std::find(expected.begin(), expected.end(), p);
      switch (step[0]) {
        case 'd':
          DetachPoly(p);
          EXPECT_EQ(nullptr, p->link);
          DeletePoly(p);
          if (at != expected.end()) expected.erase(at);
          loose.erase(std::remove(loose.begin(), loose.end(), p), loose.end());
          break;
        case 'i': {
          POLY* made = Triangle(10 + i);
          if (p) {
            InsertSiblingAfter(p, made);
            expected.insert(at + 1, made);
          } else {
            made->link = holder->chain;
            holder->chain = made;
            expected.insert(expected.begin(), made);
          }
          polys.push_back(made);
          break;
        }
        case 'c':
        case 'l':
          CutPolyFromOwner(p, holder);
          expected.erase(at);
          if (step[0] == 'c') {
            DeletePoly(p);
          } else {
            loose.push_back(p);
          }
          break;
        case 'm': {
          // the second wall's polygon goes, and the chain moves over to it as it is
          POLY* own = other->chain;
          CutPolyFromOwner(own, other);
          DeletePoly(own);
          POLY* moving = holder->chain;
          Node* last = moving;
          while (!IsLastSibling(last)) last = last->link;
          last->link = nullptr;
          last->kind &= (uint16_t)~kLastSibling;
          holder->chain = nullptr;
          AdoptPolys(other, moving);
          holder = other;
          break;
        }
        case 'h': {
          POLY* hole = polys[0]->chain;
          DetachPoly(hole);
          DeletePoly(hole);
          break;
        }
      }
      if (expected.empty()) break;  // the wall went with its last polygon
      std::vector<POLY*> chain;
      for (Node* n = holder->chain; n && chain.size() <= polys.size(); n = NextSibling(n))
        chain.push_back(static_cast<POLY*>(n));
      ASSERT_EQ(expected, chain);
      Node* last = expected.back();
      EXPECT_TRUE(IsLastSibling(last));
      EXPECT_EQ(static_cast<Node*>(holder), last->link);
    }
    EXPECT_TRUE(expected.empty());
    // the wall emptied by the last detach went with it
    EXPECT_EQ(1, LiveCounters[kCountWall]);
    EXPECT_EQ(holder == wall ? static_cast<Node*>(other) : wall, slab->child);
    EXPECT_TRUE(loose.empty());
    ClearSubtree(slab);
    EXPECT_EQ(kNone, Counters());
    EXPECT_EQ("", TakeTraceText());
  }
}

// ---- attribute copies and elements -----------------------------------------------------------

TEST_F(PolyOps, CopyPolyAttrsPutsTheChainInTheSourcesPlace) {
  WALL* wall = NewWall();
  POLY* before = Triangle(0);
  POLY* source = Triangle(1);
  POLY* after = Triangle(2);
  POLY* hole = MakePoly({{1, 1, 1}, {2, 1, 1}, {1, 2, 1}});
  hole->attr = kPolyHole;
  hole->state = kStateSelected;
  AdoptPolys(source, hole);
  AdoptPolys(wall, static_cast<POLY*>(Chain({before, source, after})));
  source->state = kStateSelected | kStateHidden | kStateWeld | 0x01;
  source->attr = kPolyClosed | kPolyFlipped;
  source->drawFlags = kDrawAnimPath;
  source->shade = 6;
  source->wire = 2;
  source->depth = 4;
  source->surface = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(source->surface, 0, sizeof(SurfaceAttachment));
  source->surface->attachFlags = 9;
  CurPoly = source;
  AddLinkUnique(&SelPolyHead, hole);
  POLY* n1 = Triangle(7);
  POLY* n2 = Triangle(8);
  n1->viewStamp = n2->viewStamp = 3;
  Chain({n1, n2});
  CopyPolyAttrs(source, n1);
  for (POLY* n : {n1, n2}) {
    EXPECT_EQ(kStateHidden | 0x01, n->state) << "a copy keeps the state bits 0x87 only";
    EXPECT_EQ(kPolyClosed | kPolyFlipped, n->attr);
    EXPECT_EQ(kDrawAnimPath, n->drawFlags);
    EXPECT_EQ(6, n->shade);
    EXPECT_EQ(2, n->wire);
    EXPECT_EQ(4, n->depth);
    EXPECT_EQ(0, n->viewStamp);
    ASSERT_NE(nullptr, n->surface);
    EXPECT_EQ(9u, n->surface->attachFlags);
  }
  std::vector<Node*> chain;
  for (Node* n = wall->chain; n; n = IsLastSibling(n) ? nullptr : n->link) chain.push_back(n);
  EXPECT_EQ((std::vector<Node*>{before, n1, n2, after}), chain);
  EXPECT_EQ(nullptr, source->link);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(nullptr, SelPolyHead);
  EXPECT_EQ(0, hole->state & kStateSelected);
  DeletePoly(source);
  FreeWall(wall);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(PolyOps, ForgettingCurrentElements) {
  BUILD* build = NewBuild();
  FLOOR* floor = NewFloor();
  SLAB* slab = NewSlab();
  OBJCT* object = NewObject();
  struct Case {
    Node* element;
    bool withFloor;
    bool build, floor, slab;  // still current afterwards
    bool buildField, floorField;  // the building's current child, the floor's current slab
  };
  const Case cases[] = {
      {build, true, false, false, false, true, true},
      {floor, true, true, false, false, false, true},
      {slab, true, true, true, false, true, false},
      {slab, false, true, false, false, false, true},
      {object, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    CurBuild = build;
    CurFloor = c.withFloor ? floor : nullptr;
    CurSlab = slab;
    build->current = c.withFloor ? static_cast<Node*>(floor) : slab;
    floor->curSlab = slab;
    ForgetElemRefs(c.element);
    EXPECT_EQ(c.build ? build : nullptr, CurBuild);
    EXPECT_EQ(c.floor ? floor : nullptr, CurFloor);
    EXPECT_EQ(c.slab ? slab : nullptr, CurSlab);
    EXPECT_EQ(c.buildField, build->current != nullptr);
    EXPECT_EQ(c.floorField, floor->curSlab != nullptr);
  }
  EXPECT_EQ(nullptr, ObjectList) << "an object leaves the object list";
  for (Node* n : std::vector<Node*>{build, floor, slab, object}) FreeNodeByKind(n);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
