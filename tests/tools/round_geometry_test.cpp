// The geometry of the rounding: the topology of cubes, prisms, an L-shaped solid and a box with
// a hole (counts of vertices, edges and faces, the non-convex flag, coincidence by tolerance),
// edge bands over convex and concave edges at several angles, radii and segment counts (the
// profile on the fillet's circle, the setback, the chords, tangency to both faces, the number
// of quads, one quad for a turn below half a segment and for segment counts below 1), balls
// on a cube corner (every triangle corner on the sphere) and their refusals, and corners
// without a ball (bands trimmed against each other, leaving the trimmed faces closed).
#include "tests/tools/round_fixture.h"

using namespace round_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new RoundEnvironment);

class RoundGeometry : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    RoundSettings = RoundToolSettings{1.0, 16};
  }
  void TearDown() override {
    FreeRoundPicks(&edges);
    FreeRoundPicks(&vertices);
    FreePointPolygonList(result);
    FreeRoundTrimmedFaces();
    BuildersTest::TearDown();
  }
  void Round() {
    FreePointPolygonList(result);
    result = RoundSelection(&edges, &vertices);
  }
  // The trimmed outline of a polygon.
  PointPolygon* Trimmed(POLY* p) {
    for (LINK* l = RoundTrimmedFaces; l; l = l->next)
      if (static_cast<PointPolygon*>(l->item)->source == p) return static_cast<PointPolygon*>(l->item);
    return nullptr;
  }
  LINK* edges = nullptr;
  LINK* vertices = nullptr;
  PointPolygon* result = nullptr;
};

// ---- topology --------------------------------------------------------------------------------

struct TopologyCase {
  const char* name;
  int vertices, edges, faces;
  int openEdges;    // edges with one face
  int nonConvex;    // vertices flagged 0x08
  int edgeCount3;   // vertices with three edges
};

int CountVertices(RoundVertex* v) {
  int n = 0;
  for (; v; v = v->next) ++n;
  return n;
}

TEST_F(RoundGeometry, TopologyCountsOfCubesPrismsAnLShapeAndABoxWithAHole) {
  const TopologyCase cases[] = {
      {"cube", 8, 12, 6, 0, 0, 8},
      {"triangular prism", 6, 9, 5, 0, 0, 6},
      {"L prism", 12, 18, 8, 0, 2, 12},
      {"box with a hole", 16, 24, 10, 8, 0, 16},
  };
  for (const TopologyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Node* element = nullptr;
    std::string name = c.name;
    if (name == "cube") element = Box(10).element;
    if (name == "triangular prism") element = Prism({{0, 0}, {10, 0}, {0, 10}}, 0, 5).element;
    if (name == "L prism")
      element = Prism({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, 0, 3).element;
    if (name == "box with a hole") {
      Solid box = Box(10);
      // the inner faces of a square hole through the box, from (3, 3) to (7, 7)
      std::vector<VRTX*> v;
      for (double z : {0.0, 10.0})
        for (Vec2d p : std::vector<Vec2d>{{3, 3}, {3, 7}, {7, 7}, {7, 3}}) {
          Vec3 q = {p.x, p.y, z};
          v.push_back(NewVrtxAt(&q));
        }
      std::vector<POLY*> inner;
      for (int i = 0; i < 4; ++i) inner.push_back(FaceOn(v, {i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i}));
      Node* chain = nullptr;
      for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        (*it)->link = chain;
        chain = *it;
      }
      AdoptPolys(box.element, static_cast<POLY*>(chain));
      POLY* hole = FaceOn(v, {4, 5, 6, 7});
      hole->attr |= kPolyHole;
      AdoptPolys(box.faces[1], hole);
      element = box.element;
    }
    RoundBody* body = BuildRoundBody(element);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(CountVertices(body->vertices), c.vertices);
    int edges = 0, open = 0, faces = 0, nonConvex = 0, three = 0;
    for (RoundEdge* e = body->edges; e; e = e->next) {
      ++edges;
      if (!e->secondFace) ++open;
      EXPECT_NE(e->firstFace, nullptr);
      EXPECT_NE(e->startVertex, e->endVertex);
    }
    for (RoundFace* f = body->faces; f; f = f->next) {
      ++faces;
      int nv = 0, ne = 0;
      for (LINK* l = f->vertices; l; l = l->next) ++nv;
      for (LINK* l = f->edges; l; l = l->next) ++ne;
      EXPECT_EQ(nv, f->vertexCount);
      EXPECT_EQ(ne, f->vertexCount);
    }
    for (RoundVertex* v = body->vertices; v; v = v->next) {
      if (v->flags & kRoundNonConvex) ++nonConvex;
      if (v->edgeCount == 3) ++three;
      int listed = 0;
      for (LINK* l = v->edges; l; l = l->next) ++listed;
      EXPECT_EQ(listed, v->edgeCount);
    }
    EXPECT_EQ(edges, c.edges);
    EXPECT_EQ(open, c.openEdges);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(nonConvex, c.nonConvex);
    EXPECT_EQ(three, c.edgeCount3);
    FreeRoundBodies(body);
  }
}

TEST_F(RoundGeometry, TheReflexCornerOfAnLShapeIsConcaveInItsCapsOnly) {
  Solid l = Prism({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, 0, 3);
  RoundBody* body = BuildRoundBody(l.element);
  ASSERT_NE(body, nullptr);
  for (RoundVertex* v = body->vertices; v; v = v->next) {
    bool reflex = v->point->pos.x == 5 && v->point->pos.y == 5;
    EXPECT_EQ((v->flags & kRoundNonConvex) != 0, reflex);
    for (LINK* f = v->faces; f; f = f->next) {
      RoundFace* face = static_cast<RoundFace*>(f->item);
      bool cap = face->polygon == l.faces[0] || face->polygon == l.faces[1];
      EXPECT_EQ(IsConcaveCorner(v->point, face), reflex && cap ? 1 : 0);
    }
    RoundEdge *a, *b;
    for (LINK* f = v->faces; f; f = f->next) {
      ASSERT_TRUE(FindFaceEdges(static_cast<RoundFace*>(f->item), v, &a, &b));
      EXPECT_NE(a, b);
    }
  }
  FreeRoundBodies(body);
}

TEST_F(RoundGeometry, CornersWithinTheToleranceAreOneVertex) {
  struct Case {
    Vec3 offset;
    int records;
  };
  const Case cases[] = {{{0.000005, 0.000005, 0.000005}, 1}, {{0.00002, 0, 0}, 2}, {{0, 0, 0}, 1}};
  for (const Case& c : cases) {
    Vec3 p = {1, 2, 3};
    Vec3 q = {1 + c.offset.x, 2 + c.offset.y, 3 + c.offset.z};
    VRTX* a = NewVrtxAt(&p);
    VRTX* b = NewVrtxAt(&q);
    MakeRoundBodyCurrent(nullptr);
    RoundVertex* ra = FindOrAddRoundVertex(a);
    RoundVertex* rb = FindOrAddRoundVertex(b);
    EXPECT_EQ(ra == rb, c.records == 1);
    EXPECT_EQ(CountVertices(RoundCurVertices), c.records);
    EXPECT_EQ(ra->edgeCount, c.records == 1 ? 2 : 1);
    RoundBody* body = static_cast<RoundBody*>(AllocMem(sizeof(RoundBody)));
    memset(body, 0, sizeof *body);
    body->vertices = RoundCurVertices;
    FreeRoundBodies(body);
    ReleaseVrtx(a);
    ReleaseVrtx(b);
  }
}

// ---- bands -----------------------------------------------------------------------------------

TEST_F(RoundGeometry, SegmentCountsFollowTheNearestWholeNumberWithHalvesGoingUp) {
  struct Case {
    double degrees;
    int segments, expected;
  };
  const Case cases[] = {{90, 16, 4}, {45, 16, 2}, {33.75, 16, 2}, {30, 16, 1}, {10, 16, 0},
                        {90, 8, 2},  {90, 4, 1},  {90, 0, 0},     {90, -3, 0}, {180, 6, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(RoundSegmentsFor(c.degrees * kPi / 180, c.segments), c.expected)
        << c.degrees << " degrees, " << c.segments << " segments";
}

// A vertical edge of a prism at the origin between the section's sides along (1, 0) and along
// the angle phi (degrees, measured through the solid): convex below 180, concave above.
Solid CornerPrism(double phi) {
  double c = cos(phi * kPi / 180), s = sin(phi * kPi / 180);
  if (phi < 180) return Prism({{0, 0}, {10, 0}, {10 * c, 10 * s}}, 0, 4);
  Vec2d b = {10 * c, 10 * s};
  // round the back through a frame, so that the corner at the origin is the only reflex one
  std::vector<Vec2d> section = {{0, 0}, {10, 0}, {10, 10}, {-10, 10}};
  if (phi < 270) {
    section.push_back({-10, b.y});
  } else {
    section.push_back({-10, -10});
    section.push_back({b.x, -10});
  }
  section.push_back(b);
  return Prism(section, 0, 4);
}

struct BandCase {
  double phi;     // the angle of the solid at the edge, degrees
  double radius;
  int segments;
};

class RoundBands : public RoundGeometry, public ::testing::WithParamInterface<BandCase> {};

TEST_P(RoundBands, TheProfileLiesOnTheFilletTangentToBothFaces) {
  const BandCase& c = GetParam();
  RoundSettings = RoundToolSettings{c.radius, c.segments};
  Solid s = CornerPrism(c.phi);
  PickEdge(&edges, s, {0, 0, 0}, {0, 0, 4});
  Round();
  ASSERT_NE(result, nullptr);
  bool convex = c.phi < 180;
  double theta = (convex ? 180 - c.phi : c.phi - 180) * kPi / 180;  // the turn between the faces
  int t = RoundSegmentsFor(theta, c.segments);
  if (t < 1) t = 1;
  EXPECT_EQ(Count(result), t);
  double setback = c.radius * tan(theta / 2);
  // the fillet's centre in the section: on the bisector of the solid's angle (convex) or of
  // the outside angle (concave)
  double bis = convex ? c.phi / 2 : (c.phi + 360) / 2;
  double half = (convex ? c.phi : 360 - c.phi) / 2 * kPi / 180;
  double dist = c.radius / sin(half);
  Vec3 centre = {dist * cos(bis * kPi / 180), dist * sin(bis * kPi / 180), 0};
  Vec3 d1 = {1, 0, 0}, d2 = {cos(c.phi * kPi / 180), sin(c.phi * kPi / 180), 0};
  Vec3 A = {setback, 0, 0}, A2 = {setback * d2.x, setback * d2.y, 0};
  std::vector<Vec3> profile;
  for (PointPolygon* q = result; q; q = q->next) {
    ASSERT_EQ(q->count, 4);
    for (int i = 0; i < 4; ++i) {
      const Vec3& p = q->points[i];
      EXPECT_TRUE(fabs(p.z) < 1e-9 || fabs(p.z - 4) < 1e-9) << "the ends lie on the caps";
      Vec3 flat = {p.x - centre.x, p.y - centre.y, 0};
      EXPECT_NEAR(VecLength(&flat), c.radius, 1e-9) << "on the fillet's circle";
      if (fabs(p.z) < 1e-9) {
        bool known = false;
        for (const Vec3& k : profile) known = known || SamePointTol(&k, &p);
        if (!known) profile.push_back(p);
      }
    }
    // the quad's normal looks out of the solid: away from the centre for a convex edge
    Vec3 mid = {(q->points[0].x + q->points[2].x) / 2, (q->points[0].y + q->points[2].y) / 2, 0};
    Vec3 out = {mid.x - centre.x, mid.y - centre.y, 0};
    double dot = q->plane.a * out.x + q->plane.b * out.y;
    EXPECT_GT(convex ? dot : -dot, 0);
  }
  ASSERT_EQ((int)profile.size(), t + 1);
  bool hasA = false, hasA2 = false;
  for (const Vec3& p : profile) {
    hasA = hasA || SamePointTol(&p, &A);
    hasA2 = hasA2 || SamePointTol(&p, &A2);
  }
  EXPECT_TRUE(hasA) << "the setback on the first face";
  EXPECT_TRUE(hasA2) << "the setback on the second face";
  // tangency: the radius at each tangent point stands square to its face
  Vec3 ra = {A.x - centre.x, A.y - centre.y, 0}, rb = {A2.x - centre.x, A2.y - centre.y, 0};
  EXPECT_NEAR(VecDot(&ra, &d1), 0, 1e-9);
  EXPECT_NEAR(VecDot(&rb, &d2), 0, 1e-9);
  // the chords: equal, 2 r sin(step / 2); and the band leaves each face by half a step
  double chord = 2 * c.radius * sin(theta / t / 2);
  for (const Vec3& p : profile) {
    int neighbours = 0;
    for (const Vec3& q : profile)
      if (fabs(Distance3D(&p, &q) - chord) < 1e-9) ++neighbours;
    EXPECT_GE(neighbours, 1);
  }
  for (PointPolygon* q = result; q; q = q->next) {
    for (const Vec3* face : {&d1, &d2}) {
      bool touches = false;
      for (int i = 0; i < 4; ++i)
        touches = touches || SamePointTol(&q->points[i], face == &d1 ? &A : &A2);
      if (!touches) continue;
      Vec3 faceNormal = {face->y, -face->x, 0};
      double cosine = fabs(q->plane.a * faceNormal.x + q->plane.b * faceNormal.y);
      EXPECT_NEAR(acos(fmin(1.0, cosine)), theta / t / 2, 1e-9) << "half a step off the face";
    }
  }
  // both caps hold the profile in place of the corner, the two side faces are set back
  for (POLY* cap : {s.faces[0], s.faces[1]}) {
    PointPolygon* trimmed = Trimmed(cap);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->count, cap->count - 1 + t + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ConvexAndConcave, RoundBands,
    ::testing::Values(BandCase{90, 1, 16}, BandCase{90, 0.5, 8}, BandCase{45, 1, 16},
                      BandCase{135, 1.5, 16}, BandCase{135, 1, 4}, BandCase{170, 1, 16},
                      BandCase{270, 1, 16}, BandCase{225, 0.7, 16}, BandCase{315, 1, 12},
                      BandCase{90, 1, 0}, BandCase{90, 1, -5}, BandCase{90, 2, 1}));

TEST_F(RoundGeometry, ARadiusOfZeroOrBelowRoundsNothing) {
  Solid s = Box(10);
  PickEdge(&edges, s, {0, 0, 10}, {10, 0, 10});
  for (double radius : {0.0, -1.0, 1e-6}) {
    RoundSettings = RoundToolSettings{radius, 16};
    Round();
    EXPECT_EQ(result, nullptr) << radius;
  }
  RoundSettings = RoundToolSettings{0.5, 16};
  Round();
  EXPECT_EQ(Count(result), 4);
}

// ---- balls -----------------------------------------------------------------------------------

TEST_F(RoundGeometry, ACubeCornerBallLiesOnTheSphereOfTheRadius) {
  struct Case {
    double radius;
    int segments;
    int triangles;
  };
  // r 1, s 16: quarter circles of 5 points, 12 meridians of 4 points, 12 x 5 triangles
  const Case cases[] = {{1, 16, 60}, {2, 16, 60}, {1, 8, 6 * 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segments);
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    FreeRoundPicks(&edges);
    FreeRoundPicks(&vertices);
    RoundSettings = RoundToolSettings{c.radius, c.segments};
    Solid s = Box(10);
    PickEdge(&edges, s, {0, 0, 0}, {10, 0, 0});
    PickEdge(&edges, s, {0, 0, 0}, {0, 10, 0});
    PickEdge(&edges, s, {0, 0, 0}, {0, 0, 10});
    PickVertex(&vertices, s, {0, 0, 0});
    BoxRecorder boxes;
    Round();
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_NE(result, nullptr);
    int bands = 0, triangles = 0;
    Vec3 centre = {c.radius, c.radius, c.radius};
    double nearest = 1e9;
    for (PointPolygon* p = result; p; p = p->next) {
      if (p->count == 4) {
        ++bands;
        EXPECT_EQ(triangles, 0) << "the bands come first";
        continue;
      }
      ASSERT_EQ(p->count, 3);
      ++triangles;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Distance3D(&p->points[i], &centre), c.radius, 1e-9);
        Vec3 zero = {0, 0, 0};
        nearest = fmin(nearest, Distance3D(&p->points[i], &zero));
        EXPECT_NE(p->indexB[i], 0) << "a corner normal";
      }
      Vec3 mid = {(p->points[0].x + p->points[1].x + p->points[2].x) / 3,
                  (p->points[0].y + p->points[1].y + p->points[2].y) / 3,
                  (p->points[0].z + p->points[1].z + p->points[2].z) / 3};
      Vec3 out = {mid.x - centre.x, mid.y - centre.y, mid.z - centre.z};
      EXPECT_GT(p->plane.a * out.x + p->plane.b * out.y + p->plane.c * out.z, 0) << "faces out";
    }
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(bands, 3 * RoundSegmentsFor(kPi / 2, c.segments));
    EXPECT_NEAR(nearest, c.radius * (sqrt(3.0) - 1), 1e-9) << "the apex";
    // each face's corner is the single point one radius from both rounded edges
    for (int f : {0, 2, 5}) {
      PointPolygon* t = Trimmed(s.faces[(size_t)f]);
      ASSERT_NE(t, nullptr);
      bool found = false;
      for (int i = 0; i < t->count; ++i) {
        const Vec3& p = t->points[i];
        int atRadius = (fabs(p.x - c.radius) < 1e-9) + (fabs(p.y - c.radius) < 1e-9) +
                       (fabs(p.z - c.radius) < 1e-9);
        int onFace = (fabs(p.x) < 1e-9) + (fabs(p.y) < 1e-9) + (fabs(p.z) < 1e-9);
        found = found || (atRadius == 2 && onFace == 1);
      }
      EXPECT_TRUE(found) << "face " << f;
    }
  }
}

TEST_F(RoundGeometry, ABallThatDoesNotFitOrANonConvexCornerIsRefusedWithItsMessage) {
  {
    Solid s = Box(1);
    PickVertex(&vertices, s, {0, 0, 0});
    BoxRecorder boxes;
    Round();
    ASSERT_EQ(Shown(boxes).size(), 1u);
    EXPECT_EQ(Shown(boxes)[0], "m9790|m9792");
    EXPECT_EQ(result, nullptr) << "no ball and no band";
  }
  FreeRoundPicks(&vertices);
  {
    Solid l = Prism({{20, 0}, {30, 0}, {30, 5}, {25, 5}, {25, 10}, {20, 10}}, 0, 3);
    PickVertex(&vertices, l, {25, 5, 3});
    BoxRecorder boxes;
    Round();
    ASSERT_EQ(Shown(boxes).size(), 1u);
    EXPECT_EQ(Shown(boxes)[0], "m9790|m9791");
    EXPECT_EQ(result, nullptr);
  }
}

TEST_F(RoundGeometry, AFlatCornerGetsNoBallAndNoMessage) {
  // four coplanar quads meeting at (5, 5, 0) with a pyramid above closing the body
  std::vector<VRTX*> v;
  for (Vec3 p : std::vector<Vec3>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {0, 5, 0}, {5, 5, 0},
                                  {10, 5, 0}, {0, 10, 0}, {5, 10, 0}, {10, 10, 0}, {5, 5, 5}})
    v.push_back(NewVrtxAt(&p));
  std::vector<POLY*> faces = {FaceOn(v, {0, 3, 4, 1}), FaceOn(v, {1, 4, 5, 2}),
                              FaceOn(v, {3, 6, 7, 4}), FaceOn(v, {4, 7, 8, 5}),
                              FaceOn(v, {0, 1, 2, 9}), FaceOn(v, {2, 5, 8, 9}),
                              FaceOn(v, {8, 7, 6, 9}), FaceOn(v, {6, 3, 0, 9})};
  Node* element = ObjectOf(faces);
  AddRoundPick(&vertices, v[4], faces[0]);
  BoxRecorder boxes;
  Round();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(result, nullptr);
  (void)element;
}

// ---- corners without a ball ------------------------------------------------------------------

TEST_F(RoundGeometry, TwoBandsMeetingAtACornerWithoutABallLeaveNoGapAndNoOverlap) {
  Solid s = Box(10);
  PickEdge(&edges, s, {0, 0, 10}, {10, 0, 10});
  PickEdge(&edges, s, {0, 0, 10}, {0, 10, 10});
  Round();
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(Count(result), 8);
  // the top face's corner: one radius from both edges
  PointPolygon* top = Trimmed(s.faces[1]);
  ASSERT_NE(top, nullptr);
  bool corner = false;
  for (int i = 0; i < top->count; ++i) {
    Vec3 want = {1, 1, 10};
    corner = corner || SamePointTol(&top->points[i], &want);
  }
  EXPECT_TRUE(corner);
  // every band corner near the shared corner lies on the mitre x = y, on both bands
  int mitre = 0;
  for (PointPolygon* q = result; q; q = q->next)
    for (int i = 0; i < q->count; ++i) {
      const Vec3& p = q->points[i];
      if (p.x < 5 && p.y < 5) {
        EXPECT_NEAR(p.x, p.y, 1e-9);
        ++mitre;
      }
    }
  EXPECT_EQ(mitre, 2 * 4 * 2);
  // the two side faces at the corner step back to the bands' tangent lines at z = 9
  for (int side : {0, 3}) {
    PointPolygon* t = Trimmed(Side(s, side));
    ASSERT_NE(t, nullptr);
    bool stepped = false;
    for (int i = 0; i < t->count; ++i) {
      Vec3 want = {0, 0, 9};
      stepped = stepped || SamePointTol(&t->points[i], &want);
    }
    EXPECT_TRUE(stepped) << "side " << side;
  }
}

}  // namespace
