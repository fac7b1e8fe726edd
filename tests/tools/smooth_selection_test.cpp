// Smoothing normals of the selection: which normals are averaged on a cube and on cylinders at
// several smoothing angles (flat faces below the angle between neighbours, averaged side
// normals above it, caps in a group of their own), opposite orientations summed alike,
// constructor polygons left alone, the commands 196 and 197 over the selection (the angle from
// the render settings, the words of holes cleared too) and the marks left clean.
#include "tests/model/builders_test_env.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

const double kPiValue = 3.14159265358979323846;

// A closed face on shared points, on the plane of its points.
Node* ObjectOf(const std::vector<POLY*>& faces) {
  Node* chain = nullptr;
  for (auto it = faces.rbegin(); it != faces.rend(); ++it) {
    (*it)->link = chain;
    chain = *it;
  }
  OBJCT* object = NewObject();
  AdoptPolys(object, static_cast<POLY*>(chain));
  RegisterAndLink(object);
  return object;
}

Vec3 Unpacked(const EDGE* e) {
  Vec3 v;
  UnpackNormal(e->word, &v);
  return v;
}

// Parallel or opposite within the packing's precision.
bool Along(const Vec3& a, const Vec3& b) {
  Vec3 u = a, w = b;
  VecNormalize(&u, &u);
  VecNormalize(&w, &w);
  return fabs(VecDot(&u, &w)) > 1 - 2e-4;
}

class SmoothSelectionTest : public BuildersTest {
 protected:
  void TearDown() override {
    for (POLY* p : faces)
      for (EDGE* e = p->edges; e; e = e->next) {
        EXPECT_EQ(e->flags & 0x40, 0) << "node mark left";
        EXPECT_EQ(e->point->flags & 0x40, 0) << "point mark left";
      }
    BuildersTest::TearDown();
  }
  Node* Cube() {
    std::vector<VRTX*> v;
    for (int i = 0; i < 8; ++i) {
      Vec3 p = {(double)(i & 1), (double)((i >> 1) & 1), (double)((i >> 2) & 1)};
      v.push_back(NewVrtxAt(&p));
    }
    faces = {FaceOn(v, {0, 2, 3, 1}), FaceOn(v, {4, 5, 7, 6}), FaceOn(v, {0, 1, 5, 4}),
             FaceOn(v, {2, 6, 7, 3}), FaceOn(v, {0, 4, 6, 2}), FaceOn(v, {1, 3, 7, 5})};
    return ObjectOf(faces);
  }
  // n sides of radius 1 and height 1 about the z axis, then the two caps.
  Node* Cylinder(int n) {
    std::vector<VRTX*> v;
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < n; ++i) {
        Vec3 p = {cos(2 * kPiValue * i / n), sin(2 * kPiValue * i / n), (double)k};
        v.push_back(NewVrtxAt(&p));
      }
    faces.clear();
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      faces.push_back(FaceOn(v, {i, j, n + j, n + i}));
    }
    POLY* bottom = NewPoly();
    POLY* top = NewPoly();
    EDGE *lastB = nullptr, *lastT = nullptr;
    for (int i = 0; i < n; ++i) {
      EDGE* b = NewEdgeOnVrtx(v[n - 1 - i]);
      EDGE* t = NewEdgeOnVrtx(v[n + i]);
      if (lastB) LinkEdgePair(lastB, b); else bottom->edges = b;
      if (lastT) LinkEdgePair(lastT, t); else top->edges = t;
      lastB = b;
      lastT = t;
      ++bottom->count;
      ++top->count;
    }
    for (POLY* cap : {bottom, top}) {
      cap->attr |= kPolyClosed;
      FitPolyPlane(cap, 0);
      faces.push_back(cap);
    }
    return ObjectOf(faces);
  }
  void Smooth(double degrees) {
    SetSmoothPolyList(faces[0]);
    SmoothPolyListAngle(degrees * kPiValue / 180);
    EXPECT_EQ(SelPolyHead, nullptr);
  }
  static Vec3 PlaneNormal(const POLY* p) { return {p->plane->eq.a, p->plane->eq.b, p->plane->eq.c}; }
  std::vector<POLY*> faces;
};

TEST_F(SmoothSelectionTest, ACubeKeepsItsFaceNormalsBelowARightAngle) {
  for (double degrees : {1.0, 20.0, 60.0, 89.0}) {
    SCOPED_TRACE(degrees);
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Cube();
    Smooth(degrees);
    for (POLY* f : faces)
      for (EDGE* e = f->edges; e; e = e->next) {
        ASSERT_NE(e->word, 0u);
        EXPECT_TRUE(Along(Unpacked(e), PlaneNormal(f)));
      }
  }
}

TEST_F(SmoothSelectionTest, ACubeAboveARightAngleGetsTheCornerDiagonals) {
  Cube();
  Smooth(95);
  for (POLY* f : faces)
    for (EDGE* e = f->edges; e; e = e->next) {
      Vec3 n = Unpacked(e);
      EXPECT_NEAR(fabs(n.x), 1 / sqrt(3.0), 2e-4);
      EXPECT_NEAR(fabs(n.y), 1 / sqrt(3.0), 2e-4);
      EXPECT_NEAR(fabs(n.z), 1 / sqrt(3.0), 2e-4);
    }
}

struct CylinderCase {
  int sides;
  double degrees;
  bool averaged;  // the side nodes get the radial direction
};

TEST_F(SmoothSelectionTest, CylinderSidesAreAveragedWithinTheAngleAndTheCapsStayFlat) {
  const CylinderCase cases[] = {
      {16, 30, true}, {16, 20, false}, {8, 50, true}, {8, 40, false}, {16, 85, true},
  };
  for (const CylinderCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.sides) + " sides at " + std::to_string(c.degrees));
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Cylinder(c.sides);
    Smooth(c.degrees);
    for (int i = 0; i < c.sides; ++i) {
      POLY* side = faces[i];
      for (EDGE* e = side->edges; e; e = e->next) {
        Vec3 radial = {e->point->pos.x, e->point->pos.y, 0};
        EXPECT_TRUE(Along(Unpacked(e), c.averaged ? radial : PlaneNormal(side))) << "side " << i;
      }
    }
    for (int k = 0; k < 2; ++k) {
      POLY* cap = faces[c.sides + k];
      for (EDGE* e = cap->edges; e; e = e->next) {
        EXPECT_TRUE(Along(Unpacked(e), Vec3{0, 0, 1})) << "cap " << k;
      }
    }
  }
}

TEST_F(SmoothSelectionTest, OppositeOrientationsAreSummedAlikeAndConstructorsKeepTheirWords) {
  // two faces of one plane meeting at an edge, wound against each other, and a third face
  // tilted by 10 degrees
  double t = tan(10 * kPiValue / 180);
  std::vector<VRTX*> v;
  for (Vec3 p : std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0},
                                  {2, 1, 0}, {-1, 0, t}, {-1, 1, t}}) {
    v.push_back(NewVrtxAt(&p));
  }
  faces = {FaceOn(v, {0, 1, 2, 3}), FaceOn(v, {1, 2, 5, 4}), FaceOn(v, {0, 3, 7, 6})};
  POLY* cnstr = FaceOn(v, {0, 1, 2});
  cnstr->attr |= kPolyCnstr;
  for (EDGE* e = cnstr->edges; e; e = e->next) e->word = 0x12345;
  faces.push_back(cnstr);
  ObjectOf(faces);
  Smooth(20);
  // at the shared edge x = 1 the two faces of the plane z = 0 agree on its normal
  EDGE* a = faces[0]->edges->next;  // point 1
  EDGE* b = faces[1]->edges;        // point 1
  EXPECT_EQ(a->word, b->word);
  // at x = 0 the flat face and the tilted face average to 5 degrees
  Vec3 n = Unpacked(faces[0]->edges);
  EXPECT_NEAR(fabs(n.z), cos(5 * kPiValue / 180), 2e-4);
  for (EDGE* e = cnstr->edges; e; e = e->next) EXPECT_EQ(e->word, 0x12345u);
  faces.pop_back();  // the constructor's points are checked with the others
}

TEST_F(SmoothSelectionTest, TheCommandsWorkOnTheSelectionAndRemoveClearsHoles) {
  ScratchFolder scratch;
  std::string ini = scratch.File("Kormanex.ini");
  WriteWholeFile(ini, "[Rendering Setup]\r\nSmoothAngle=30\r\n");
  SetIniFile(ini.c_str());
  Node* cylinder = Cylinder(16);
  SelectElem(cylinder);
  SmoothSelection();
  EXPECT_EQ(SelPolyHead, nullptr);
  EDGE* e = faces[0]->edges;
  EXPECT_TRUE(Along(Unpacked(e), Vec3{e->point->pos.x, e->point->pos.y, 0}));
  // a hole in the top cap whose words are set
  POLY* top = faces.back();
  POLY* hole = MakePoly({{0.2, 0.2, 1}, {0.4, 0.2, 1}, {0.4, 0.4, 1}});
  hole->attr |= kPolyClosed | kPolyHole;
  for (EDGE* h = hole->edges; h; h = h->next) h->word = 0x80000001u;
  AdoptPolys(top, hole);
  RemoveSmoothing();
  for (POLY* f : faces)
    for (EDGE* c = f->edges; c; c = c->next) EXPECT_EQ(c->word, 0u);
  for (EDGE* h = hole->edges; h; h = h->next) EXPECT_EQ(h->word, 0u);
  SetIniFile(nullptr);
}

}  // namespace
