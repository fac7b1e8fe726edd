// Plane cut and cut cover: single outlines cut by a plane (convex, concave, touching the plane
// at a vertex or along an edge, crossing it at vertices, parallel to it, wholly on one side,
// open) with the piece counts, sides, areas and cover segments; the pairing of crossings along
// the cut line; bodies whose cut closes a cover loop; the cover alone; and the wrapper on
// model polygons with its group order, side marks and source links.
#include "tests/geometry/point_poly_support.h"

#include <string>

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PlaneCut : public PlaneHashTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);
const PlaneEq kUp = {0, 0, 1, 0};

PlaneEq Unit(double a, double b, double c, double d) {
  double l = sqrt(a * a + b * b + c * c);
  return PlaneEq{a / l, b / l, c / l, d / l};
}

// No point repeats the one before it (the last counts as before the first).
::testing::AssertionResult NoRepeats(const PointPolygon* r) {
  for (int i = 0; i < r->count; ++i) {
    const Vec3& p = r->points[i];
    const Vec3& q = r->points[(i + 1) % r->count];
    if (SamePointTol(&p, &q)) return ::testing::AssertionFailure() << "point " << i << " repeated";
  }
  return ::testing::AssertionSuccess();
}

double Distance(const Vec3& p, const PlaneEq& eq) { return eq.a * p.x + eq.b * p.y + eq.c * p.z + eq.d; }

// Cover records carry the cutting plane's equation as it was given.
bool IsCover(const PointPolygon* r, const PlaneEq& cut) {
  return r->plane.a == cut.a && r->plane.b == cut.b && r->plane.c == cut.c && r->plane.d == cut.d;
}

struct CoverShape {
  int count;
  bool closed;
};

struct OutlineCase {
  const char* what;
  Points outline;
  PlaneEq cut;
  int32_t flags;
  int above, below, on;             // pieces and copies, covers not counted
  std::vector<CoverShape> covers;   // in list order
};

const Points kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
const Points kDiamond = {{2, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}};
const Points kU = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0},
                   {0, 3, 0}};
const Points kNotch = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 2, 0}, {0, 4, 0}};
// a hexagon in the plane x + y + z = 3
const Points kHexagon = {{3, 0, 0}, {2, 1, 0}, {0, 2, 1}, {0, 0, 3}, {1, 0, 2}, {2.5, -0.5, 1}};

const OutlineCase kOutlines[] = {
    {"square across two opposite edges", kSquare, {0, 1, 0, -1}, kPtClosed, 1, 1, 0, {{2, false}}},
    {"concave U across both legs", kU, {0, 1, 0, -2}, kPtClosed, 2, 1, 0,
     {{2, false}, {2, false}}},
    {"diamond touching at a vertex", kDiamond, {0, 1, 0, 0}, kPtClosed, 1, 0, 0, {}},
    {"square with an edge in the plane", kSquare, {0, 1, 0, 0}, kPtClosed, 1, 0, 0, {{2, false}}},
    {"square with an edge in the plane, cut from above", kSquare, {0, -1, 0, 0}, kPtClosed, 0, 1,
     0, {{2, false}}},
    {"square wholly below", kSquare, {0, 1, 0, -10}, kPtClosed, 0, 1, 0, {}},
    {"square wholly above", kSquare, {1, 0, 0, 5}, kPtClosed, 1, 0, 0, {}},
    {"diamond through two opposite vertices", kDiamond, {0, 1, 0, -2}, kPtClosed, 1, 1, 0,
     {{2, false}}},
    {"notch touching inside a piece", kNotch, {0, 1, 0, -2}, kPtClosed, 1, 1, 0, {{2, false}}},
    {"square lying in the plane", kSquare, {0, 0, -1, 0}, kPtClosed, 0, 0, 1, {}},
    {"square parallel above", kSquare, {0, 0, 1, 1}, kPtClosed, 1, 0, 0, {}},
    {"square parallel below, plane turned over", kSquare, {0, 0, -1, -1}, kPtClosed, 0, 1, 0, {}},
    {"tilted hexagon, oblique plane", kHexagon, Unit(1, -1, 0.5, -0.7), kPtClosed, 1, 1, 0,
     {{2, false}}},
    {"open outline", kSquare, {0, 1, 0, -1}, 0, 0, 0, 0, {}},
};

TEST_F(PlaneCut, SingleOutlines) {
  for (const OutlineCase& c : kOutlines) {
    SCOPED_TRACE(c.what);
    PlaneEq plane = PlaneOf(c.outline);
    Vec3 n = NormalOf(plane);
    PointPolygon* r = MakePointPolygon(c.outline, plane, c.flags);
    CutResult* result = CutPolyByPlane(r, &c.cut);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(c.outline, PointsOf(r)) << "the input stays";
    std::vector<PointPolygon*> above = Records(result->above), below = Records(result->below);
    std::vector<PointPolygon*> on, covers;
    for (PointPolygon* p : Records(result->on)) (IsCover(p, c.cut) ? covers : on).push_back(p);
    EXPECT_EQ(c.above, (int)above.size());
    EXPECT_EQ(c.below, (int)below.size());
    EXPECT_EQ(c.on, (int)on.size());
    ASSERT_EQ(c.covers.size(), covers.size());
    double area = 0;
    for (PointPolygon* p : above) {
      EXPECT_TRUE(p->flags & kPtClosed);
      EXPECT_EQ(1, p->side);
      EXPECT_GE(p->count, 3);
      EXPECT_TRUE(NoRepeats(p));
      EXPECT_TRUE(OnPlane(PointsOf(p), plane, 1e-12));
      for (const Vec3& q : PointsOf(p)) EXPECT_GT(Distance(q, c.cut), -1e-12);
      area += SignedArea(PointsOf(p), n);
    }
    for (PointPolygon* p : below) {
      EXPECT_TRUE(p->flags & kPtClosed);
      EXPECT_EQ(-1, p->side);
      EXPECT_GE(p->count, 3);
      EXPECT_TRUE(NoRepeats(p));
      EXPECT_TRUE(OnPlane(PointsOf(p), plane, 1e-12));
      for (const Vec3& q : PointsOf(p)) EXPECT_LT(Distance(q, c.cut), 1e-12);
      area += SignedArea(PointsOf(p), n);
    }
    for (PointPolygon* p : on) {
      EXPECT_EQ(0, p->side);
      EXPECT_EQ(c.outline, PointsOf(p)) << "unchanged";
      area += SignedArea(PointsOf(p), n);
    }
    if (c.flags & kPtClosed) {
      EXPECT_NEAR(SignedArea(c.outline, n), area, 1e-9);
    }
    for (size_t i = 0; i < covers.size(); ++i) {
      EXPECT_EQ(c.covers[i].count, covers[i]->count) << i;
      EXPECT_EQ(c.covers[i].closed, (covers[i]->flags & kPtClosed) != 0) << i;
      EXPECT_EQ(c.cut.d, covers[i]->plane.d) << "the cutting plane's equation";
      EXPECT_TRUE(OnPlane(PointsOf(covers[i]), c.cut, 1e-12));
      EXPECT_TRUE(OnPlane(PointsOf(covers[i]), plane, 1e-12));
    }
    FreeCutResult(result);
    FreePointPolygon(r);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PlaneCut, SquarePiecesHoldTheirCrossings) {
  PointPolygon* r = MakePointPolygon(kSquare, kUp);
  PlaneEq cut = {0, 1, 0, -1};
  CutResult* result = CutPolyByPlane(r, &cut);
  ASSERT_NE(nullptr, result->above);
  ASSERT_NE(nullptr, result->below);
  EXPECT_EQ((Points{{4, 1, 0}, {4, 4, 0}, {0, 4, 0}, {0, 1, 0}}), PointsOf(result->above));
  EXPECT_EQ((Points{{0, 1, 0}, {0, 0, 0}, {4, 0, 0}, {4, 1, 0}}), PointsOf(result->below));
  EXPECT_EQ(1, result->above->indexB[0]);
  EXPECT_EQ(0, result->above->indexB[1]);
  EXPECT_EQ(0, result->below->indexB[0]);
  EXPECT_EQ(1, result->below->indexB[1]);
  ASSERT_NE(nullptr, result->on);
  EXPECT_EQ((Points{{0, 1, 0}, {4, 1, 0}}), PointsOf(result->on));
  FreeCutResult(result);
  FreePointPolygon(r);
  EXPECT_EQ(kNone, Counters());
}

// A cut through two vertices lying on the plane: each piece holds such a vertex once, though
// it is both a point of the outline and a crossing.
TEST_F(PlaneCut, CutThroughVerticesKeepsEachOnce) {
  PointPolygon* r = MakePointPolygon(kDiamond, kUp);
  PlaneEq cut = {0, 1, 0, -2};
  CutResult* result = CutPolyByPlane(r, &cut);
  ASSERT_NE(nullptr, result->above);
  ASSERT_NE(nullptr, result->below);
  EXPECT_EQ((Points{{4, 2, 0}, {2, 4, 0}, {0, 2, 0}}), PointsOf(result->above));
  EXPECT_EQ((Points{{0, 2, 0}, {2, 0, 0}, {4, 2, 0}}), PointsOf(result->below));
  FreeCutResult(result);
  FreePointPolygon(r);
  EXPECT_EQ(kNone, Counters());
}

// The crossings are ranked along the cut line (here along x): the legs' pieces run between
// crossings 1-0 and 3-2, the base joins the stretches 0-1 and 2-3 through the other leg.
TEST_F(PlaneCut, ConcaveOutlinePairsCrossingsAlongTheCutLine) {
  PointPolygon* r = MakePointPolygon(kU, kUp);
  PlaneEq cut = {0, 1, 0, -2};
  CutResult* result = CutPolyByPlane(r, &cut);
  std::vector<PointPolygon*> above = Records(result->above);
  ASSERT_EQ(2u, above.size());
  // the pieces go to the front of their list in rank order: the later rank first
  EXPECT_EQ((Points{{3, 2, 0}, {3, 3, 0}, {2, 3, 0}, {2, 2, 0}}), PointsOf(above[0]));
  EXPECT_EQ(3, above[0]->indexB[0]);
  EXPECT_EQ(2, above[0]->indexB[1]);
  EXPECT_EQ((Points{{1, 2, 0}, {1, 3, 0}, {0, 3, 0}, {0, 2, 0}}), PointsOf(above[1]));
  EXPECT_EQ(1, above[1]->indexB[0]);
  EXPECT_EQ(0, above[1]->indexB[1]);
  ASSERT_NE(nullptr, result->below);
  EXPECT_EQ((Points{{0, 2, 0}, {0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0},
                    {1, 2, 0}}),
            PointsOf(result->below));
  std::vector<PointPolygon*> covers = Records(result->on);
  ASSERT_EQ(2u, covers.size());
  EXPECT_EQ((Points{{2, 2, 0}, {3, 2, 0}}), PointsOf(covers[0]));
  EXPECT_EQ((Points{{0, 2, 0}, {1, 2, 0}}), PointsOf(covers[1]));
  FreeCutResult(result);
  FreePointPolygon(r);
  EXPECT_EQ(kNone, Counters());
}

// The box's faces as point polygons, each on its outward plane.
PointPolygon* BoxList(double sx, double sy, double sz) {
  std::vector<PointPolygon*> faces;
  for (const Points& f : BoxFaces(sx, sy, sz)) faces.push_back(MakePointPolygon(f, PlaneOf(f)));
  return LinkRecords(faces);
}

bool AllAt(const PointPolygon* r, double z) {
  for (const Vec3& p : PointsOf(r))
    if (fabs(p.z - z) > 1e-12) return false;
  return true;
}

struct BodyCase {
  const char* what;
  PlaneEq cut;
  int above, below, onCopies;
  int coverPoints;
  double coverArea;
};

TEST_F(PlaneCut, BoxCutsCloseOneCover) {
  const BodyCase cases[] = {
      {"through the middle", {0, 0, 1, -0.5}, 5, 5, 0, 4, 2},
      {"through the middle, plane turned over", {0, 0, -1, 0.5}, 5, 5, 0, 4, 2},
      {"through the bottom face", {0, 0, 1, 0}, 5, 0, 1, 4, 2},
      {"obliquely", Unit(0.1, 0.2, 1, -0.5), 5, 5, 0, 4, -1},
      {"across the long side", {1, 0, 0, -1.5}, 5, 5, 0, 4, 1},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    PointPolygon* box = BoxList(2, 1, 1);
    CutResult* result = CutPolyByPlane(box, &c.cut);
    std::vector<PointPolygon*> covers, copies;
    for (PointPolygon* p : Records(result->on)) (IsCover(p, c.cut) ? covers : copies).push_back(p);
    EXPECT_EQ(c.above, (int)Records(result->above).size());
    EXPECT_EQ(c.below, (int)Records(result->below).size());
    EXPECT_EQ(c.onCopies, (int)copies.size());
    ASSERT_EQ(1u, covers.size());
    PointPolygon* cover = covers[0];
    EXPECT_TRUE(cover->flags & kPtClosed);
    EXPECT_TRUE(OnPlane(PointsOf(cover), c.cut, 1e-12));
    if (c.coverArea > 0) {
      EXPECT_NEAR(c.coverArea, fabs(SignedArea(PointsOf(cover), NormalOf(c.cut))), 1e-12);
    }
    // every corner of the cover lies on the outline of some piece above and below
    for (const Vec3& q : PointsOf(cover)) {
      bool seenAbove = false, seenBelow = c.below == 0;
      for (PointPolygon* p : Records(result->above)) seenAbove |= HasPoint(PointsOf(p), q, 1e-12);
      for (PointPolygon* p : Records(result->below)) seenBelow |= HasPoint(PointsOf(p), q, 1e-12);
      EXPECT_TRUE(seenAbove && seenBelow);
    }
    FreeCutResult(result);
    FreePointPolygonList(box);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PlaneCut, BoxThroughTheMiddle) {
  PointPolygon* box = BoxList(1, 1, 1);
  PlaneEq cut = {0, 0, 1, -0.5};
  CutResult* result = CutPolyByPlane(box, &cut);
  int tops = 0, bottoms = 0, sideAbove = 0, sideBelow = 0;
  for (PointPolygon* p : Records(result->above)) {
    EXPECT_EQ(1, p->side);
    EXPECT_EQ(4, p->count);
    if (AllAt(p, 1)) ++tops;
    else ++sideAbove;
  }
  for (PointPolygon* p : Records(result->below)) {
    EXPECT_EQ(-1, p->side);
    EXPECT_EQ(4, p->count);
    if (AllAt(p, 0)) ++bottoms;
    else ++sideBelow;
  }
  EXPECT_EQ(1, tops);
  EXPECT_EQ(4, sideAbove);
  EXPECT_EQ(1, bottoms);
  EXPECT_EQ(4, sideBelow);
  std::vector<PointPolygon*> on = Records(result->on);
  ASSERT_EQ(1u, on.size());
  EXPECT_EQ(4, on[0]->count);
  EXPECT_TRUE(on[0]->flags & kPtClosed);
  EXPECT_TRUE(AllAt(on[0], 0.5));
  for (const Vec3& q : {Vec3{0, 0, 0.5}, Vec3{1, 0, 0.5}, Vec3{1, 1, 0.5}, Vec3{0, 1, 0.5}})
    EXPECT_TRUE(HasPoint(PointsOf(on[0]), q, 1e-12));
  FreeCutResult(result);
  FreePointPolygonList(box);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PlaneCut, CoverAloneFreesItsInput) {
  PlaneEq cut = {0, 0, 1, -0.25};
  PointPolygon* cover = CutCover(BoxList(3, 2, 1), &cut);
  ASSERT_NE(nullptr, cover);
  EXPECT_EQ(nullptr, cover->next);
  EXPECT_EQ(4, cover->count);
  EXPECT_TRUE(cover->flags & kPtClosed);
  EXPECT_TRUE(AllAt(cover, 0.25));
  EXPECT_NEAR(6, fabs(SignedArea(PointsOf(cover), Vec3{0, 0, 1})), 1e-12);
  FreePointPolygonList(cover);
  PlaneEq miss = {0, 0, 1, -7};
  EXPECT_EQ(nullptr, CutCover(BoxList(1, 1, 1), &miss));
  EXPECT_EQ(nullptr, CutCover(nullptr, &miss));
  EXPECT_EQ(kNone, Counters()) << "the input lists were freed";
}

// Two boxes side by side give two loops.
TEST_F(PlaneCut, CoverOfTwoBodies) {
  std::vector<POLY*> faces;
  for (const Points& f : BoxFaces(1, 1, 1)) faces.push_back(MakeModelPoly(f));
  for (Points f : BoxFaces(1, 1, 1)) {
    for (Vec3& p : f) p.x += 3;
    PlaneEq outward = PlaneOf(f);
    std::reverse(f.begin(), f.end());  // wound the other way about the same planes
    POLY* p = MakeModelPoly(f, &outward);
    faces.push_back(p);
  }
  LINK* list = LinkList(faces);
  PlaneEq cut = {0, 0, 1, -0.5};
  PointPolygon* cover = CutCoverFromPolys(list, &cut);
  std::vector<PointPolygon*> loops = Records(cover);
  ASSERT_EQ(2u, loops.size());
  for (PointPolygon* r : loops) {
    EXPECT_EQ(4, r->count);
    EXPECT_TRUE(r->flags & kPtClosed);
    EXPECT_TRUE(AllAt(r, 0.5));
    EXPECT_NEAR(1, fabs(SignedArea(PointsOf(r), Vec3{0, 0, 1})), 1e-12);
  }
  FreePointPolygonList(cover);
  FreeLinkList(&list);
  for (POLY* p : faces) DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PlaneCut, ModelPolygonsComeBackGroupedAndMarked) {
  std::vector<POLY*> faces;
  for (const Points& f : BoxFaces(1, 1, 1)) faces.push_back(MakeModelPoly(f));
  LINK* list = LinkList(faces);
  PlaneEq cut = {0, 0, 1, -0.5};
  LINK* out = CutPolysByPlane(list, &cut);
  std::vector<POLY*> polys;
  for (LINK* c = out; c; c = c->next) polys.push_back((POLY*)c->item);
  ASSERT_EQ(11u, polys.size());
  // the cover first, then the five above, then the five below
  EXPECT_EQ(nullptr, polys[0]->link);
  EXPECT_EQ(kEdgeSideOn, polys[0]->edges->attr & kEdgeSideOn);
  EXPECT_TRUE(polys[0]->attr & kPolyClosed);
  for (int i = 1; i <= 10; ++i) {
    POLY* p = polys[i];
    int16_t want = i <= 5 ? kEdgeSideAbove : kEdgeSideBelow;
    EXPECT_EQ(want, p->edges->attr & kEdgeSideOn) << i;
    POLY* source = static_cast<POLY*>(p->link);
    ASSERT_NE(nullptr, source) << i;
    EXPECT_NE(faces.end(), std::find(faces.begin(), faces.end(), source)) << i;
    EXPECT_EQ(source->plane, p->plane) << "a piece stays on its face's plane";
    for (EDGE* e = p->edges; e; e = e->next) {
      if (i <= 5) {
        EXPECT_GE(e->point->pos.z, 0.5 - 1e-12);
      } else {
        EXPECT_LE(e->point->pos.z, 0.5 + 1e-12);
      }
    }
  }
  // the top face above and the bottom face below, each the whole face
  // each group is the reverse of its list, whose front holds the face converted last
  EXPECT_EQ(faces[1], polys[5]->link);
  EXPECT_EQ(faces[0], polys[10]->link);
  for (POLY* p : polys) {
    p->link = nullptr;
    DeletePoly(p);
  }
  FreeLinkList(&out);
  FreeLinkList(&list);
  for (POLY* p : faces) DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
