// Sweeps and lofts: quad faces with repeated points, warped quads split into triangles, a
// profile swept along open and closed paths (face and cap counts, mitred copies, the faces
// closed, planar and wound alike and sharing their points so that the surface closes), the
// unusable profiles, helix copies, and lofting a chain of copies with caps.
#include "tests/geometry/point_poly_support.h"

#include <array>
#include <map>
#include <utility>

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Sweeps : public ModelTest {
 protected:
  void TearDown() override {
    SweepSolid = 0;
    SweepEndMode = 0;
    ModelTest::TearDown();
  }
};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);
const double kPi = 3.14159265358979323846;

// A working polygon with its own points and a private plane.
POLY* Working(const Points& points, bool closed, const PlaneEq* plane) {
  POLY* p = MakePoly({});
  for (const Vec3& v : points) AppendNewVertex(p)->point->pos = v;
  if (closed) p->attr = kPolyClosed;
  if (plane) SetPrivatePlane(p, plane);
  return p;
}

POLY* Path(const Points& points, bool closed) {
  POLY* p = MakePoly({});
  for (const Vec3& v : points) AppendNewVertex(p)->point->pos = v;
  if (closed) p->attr = kPolyClosed;
  return p;
}

void FreeWorkingChain(POLY* chain) {
  while (chain) chain = FreePolyNext(chain);
}

const PlaneEq kAcrossX = {1, 0, 0, 0};
const Points kSquareProfile = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
// a square beside the path's start, on the inner side of a closed path
const Points kSideProfile = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};

// Edges by the positions of their ends (rounded), so that copies at the same place meet.
typedef std::array<long long, 3> Key;
typedef std::pair<Key, Key> DirectedEdge;
Key KeyOf(const VRTX* v) {
  return {llround(v->pos.x * 1e6), llround(v->pos.y * 1e6), llround(v->pos.z * 1e6)};
}

// Every polygon closed, on its plane and (side faces) wound counter-clockwise about it.
void ExpectSoundFaces(const std::vector<POLY*>& polys, size_t firstFace) {
  for (size_t i = 0; i < polys.size(); ++i) {
    POLY* p = polys[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(p->attr & kPolyClosed);
    ASSERT_NE(nullptr, p->plane);
    EXPECT_NEAR(1, VecLength(reinterpret_cast<Vec3*>(&p->plane->eq)), 1e-9);
    EXPECT_TRUE(OnPlane(PointsOf(p), p->plane->eq, 1e-9));
    if (i >= firstFace) {
      EXPECT_EQ(kPolyWindingA, p->attr & (kPolyWindingA | kPolyWindingB));
    }
  }
}

// How often each directed edge is used, over the given polygons.
std::map<DirectedEdge, int> EdgeUses(const std::vector<POLY*>& polys) {
  std::map<DirectedEdge, int> uses;
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      EDGE* next = e->next ? e->next : p->edges;
      ++uses[{KeyOf(e->point), KeyOf(next->point)}];
    }
  return uses;
}

TEST_F(Sweeps, QuadFaces) {
  const Vec3 pa = {0, 0, 0}, pa2 = {0, 0, 5e-6}, pb = {1, 0, 0}, pc = {1, 1, 0}, pd = {0, 1, 0},
             pup = {0, 1, 1};
  VRTX* a = NewVrtxAt(&pa);
  VRTX* a2 = NewVrtxAt(&pa2);  // the same point as a within the tolerance
  VRTX* b = NewVrtxAt(&pb);
  VRTX* c = NewVrtxAt(&pc);
  VRTX* d = NewVrtxAt(&pd);
  VRTX* up = NewVrtxAt(&pup);
  struct Case {
    const char* what;
    VRTX *p, *q, *r, *s;
    int count;
    bool plane;
  };
  const Case cases[] = {
      {"planar quad", a, b, c, d, 4, true},
      {"b = a and d = c: a line", a, a2, c, c, 0, false},
      {"d = a: a triangle", a, b, c, a2, 3, true},
      {"c = b: a triangle", a, b, b, d, 3, true},
      {"warped quad", a, b, c, up, 4, false},
  };
  for (const Case& k : cases) {
    POLY* f = NewQuadFace(k.p, k.q, k.r, k.s);
    if (k.count == 0) {
      EXPECT_EQ(nullptr, f) << k.what;
      continue;
    }
    ASSERT_NE(nullptr, f) << k.what;
    EXPECT_EQ(k.count, f->count) << k.what;
    EXPECT_EQ(k.p, f->edges->point) << k.what << ": shares the points";
    EXPECT_EQ(kPolyClosed, f->attr & kPolyClosed);
    EXPECT_EQ(k.plane, f->plane != nullptr) << k.what;
    if (k.plane) {
      EXPECT_EQ(kPolyWindingA, f->attr & (kPolyWindingA | kPolyWindingB));
    }
    if (!k.plane) {
      POLY* t = SplitNonPlanarQuad(f);
      ASSERT_NE(nullptr, t);
      std::vector<POLY*> triangles = ChainOf(t);
      ASSERT_EQ(2u, triangles.size());
      ExpectSoundFaces(triangles, 0);
      // the fold runs along A-C here (a, b, c flat, d lifted): the diagonal that agrees less
      // is B-D, so the triangles are D, A, B and B, C, D
      EXPECT_EQ(up, triangles[0]->edges->point);
      EXPECT_EQ(b, triangles[1]->edges->point);
      FreeWorkingChain(t);
    } else {
      EXPECT_EQ(nullptr, SplitNonPlanarQuad(k.count == 4 ? nullptr : f)) << "four points only";
      FreePolyNext(f);
    }
  }
  for (VRTX* v : {a, a2, b, c, d, up}) ReleaseVrtx(v);
  EXPECT_EQ(kNone, Counters());
}

struct SweepCase {
  const char* what;
  Points profile;
  bool profileClosed;
  Points path;
  bool pathClosed;
  int endMode, solid;
  size_t caps, rims, faces;
};

const Points kLine3 = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
const Points kBent = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {8, 9, 0}};
const Points kTriangle = {{0, 0, 0}, {10, 0, 0}, {4, 9, 0}};

const SweepCase kSweeps[] = {
    {"square along three collinear points", kSquareProfile, true, kLine3, false, 0, 0, 2, 0, 8},
    {"square along a bent path", kSquareProfile, true, kBent, false, 0, 0, 2, 0, 12},
    {"square along a bent path, end mode 1", kSquareProfile, true, kBent, false, 1, 0, 2, 0, 12},
    {"square along a bent path, end mode 2", kSquareProfile, true, kBent, false, 2, 0, 2, 0, 12},
    {"square along a closed triangle", kSideProfile, true, kTriangle, true, 0, 0, 0, 0, 12},
    {"open profile along a closed triangle", {{0, 0, -1}, {0, 0, 1}}, false, kTriangle, true, 0,
     0, 0, 0, 3},
    {"open profile along a closed triangle, solid", {{0, 0, -1}, {0, 0, 1}}, false, kTriangle,
     true, 0, 1, 0, 2, 3},
};

TEST_F(Sweeps, SweepAlongPath) {
  for (const SweepCase& c : kSweeps) {
    SCOPED_TRACE(c.what);
    SweepEndMode = c.endMode;
    SweepSolid = c.solid;
    POLY* profile = Working(c.profile, c.profileClosed, &kAcrossX);
    POLY* path = Path(c.path, c.pathClosed);
    POLY* result = SweepAlongPath(profile, path);
    ASSERT_NE(nullptr, result);
    std::vector<POLY*> polys = ChainOf(result);
    size_t fixed = c.caps + c.rims;
    ASSERT_EQ(fixed + c.faces, polys.size());
    if (c.caps) {
      EXPECT_EQ(profile, polys[0]) << "the profile is the start cap";
    }
    ExpectSoundFaces(polys, fixed);
    std::vector<POLY*> faces(polys.begin() + fixed, polys.end());
    // the side faces form a tube wound one way: every edge between two copies is used once
    // each way; the edges of each copy once
    std::map<DirectedEdge, int> uses = EdgeUses(faces);
    for (const auto& use : uses) EXPECT_EQ(1, use.second);
    // with caps, rims or a closed profile along a closed path the surface is closed: every
    // edge is used twice, either way
    if (c.caps || c.rims || c.profileClosed) {
      std::map<DirectedEdge, int> all = EdgeUses(polys);
      for (const auto& use : all) {
        auto back = all.find({use.first.second, use.first.first});
        EXPECT_EQ(2, use.second + (back == all.end() ? 0 : back->second));
      }
    }
    if (c.caps) {
      // the caps share the points of the faces
      EXPECT_EQ(profile->edges->point, faces[0]->edges->point);
    }
    for (size_t i = 0; i < c.rims; ++i) {
      EXPECT_EQ((int)c.path.size(), polys[i]->count);
      EXPECT_EQ(kPolyClosed | kPolyWindingA, polys[i]->attr);
    }
    FreeWorkingChain(result);
    if (!c.caps) FreePolyNext(profile);
    DeletePoly(path);
  }
  EXPECT_EQ(kNone, Counters());
}

// The middle copy of the straight sweep lies on the plane x = 5; end mode 0 squares the end.
TEST_F(Sweeps, StraightSweepCopies) {
  POLY* profile = Working(kSquareProfile, true, &kAcrossX);
  POLY* path = Path(kLine3, false);
  POLY* result = SweepAlongPath(profile, path);
  std::vector<POLY*> polys = ChainOf(result);
  ASSERT_EQ(10u, polys.size());
  for (const Vec3& p : PointsOf(polys[1])) EXPECT_NEAR(10, p.x, 1e-12) << "the end cap";
  int middle = 0;
  for (size_t i = 2; i < polys.size(); ++i)
    for (const Vec3& p : PointsOf(polys[i])) {
      EXPECT_TRUE(fabs(p.x) < 1e-12 || fabs(p.x - 5) < 1e-12 || fabs(p.x - 10) < 1e-12);
      if (fabs(p.x - 5) < 1e-12) ++middle;
    }
  EXPECT_EQ(16, middle) << "each of the 8 faces has two points on the middle copy";
  FreeWorkingChain(result);
  DeletePoly(path);
  EXPECT_EQ(kNone, Counters());
}

// Copies placed at the path's vertices (the first one the profile) give the same faces as the
// sweep itself; a closed path's ring closes on common points.
POLY* PlacedCopies(const Points& profile, const Points& path, bool closed) {
  POLY* first = Working(profile, true, &kAcrossX);
  POLY* chain = first;
  POLY* prev = first;
  size_t n = closed ? path.size() + 1 : path.size();
  for (size_t i = 1; i < n; ++i) {
    const Vec3& at = path[i % path.size()];
    const Vec3& before = path[i - 1];
    Vec3 dir = {at.x - before.x, at.y - before.y, at.z - before.z};
    PlaneEq mitre;
    MitrePlane(&before, &at, &path[(i + 1) % path.size()], &mitre);
    if (!closed && i + 1 == n) mitre = PlaneEq{1, 0, 0, -at.x};  // replaced anyway
    POLY* copy = CopyPolyToPlaneAlong(prev, &dir, &mitre);
    EXPECT_NE(nullptr, copy) << i;
    if (!copy) break;
    prev->link = copy;
    prev = copy;
  }
  return chain;
}

std::vector<Points> SortedFaces(const std::vector<POLY*>& polys, size_t from) {
  std::vector<Points> faces;
  for (size_t i = from; i < polys.size(); ++i) faces.push_back(PointsOf(polys[i]));
  for (Points& f : faces)
    for (Vec3& p : f) p = {round(p.x * 1e6) / 1e6, round(p.y * 1e6) / 1e6, round(p.z * 1e6) / 1e6};
  auto less = [](const Points& a, const Points& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const Vec3& p, const Vec3& q) {
                                          return p.x != q.x ? p.x < q.x
                                                 : p.y != q.y ? p.y < q.y
                                                              : p.z < q.z;
                                        });
  };
  std::sort(faces.begin(), faces.end(), less);
  return faces;
}

TEST_F(Sweeps, SweepFromPlacedCopies) {
  struct Case {
    const char* what;
    Points profile, path;
    bool closed;
  };
  const Case cases[] = {
      {"bent open path", kSquareProfile, kBent, false},
      {"closed triangle", kSideProfile, kTriangle, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* path = Path(c.path, c.closed);
    POLY* fromCopies = SweepFromCopies(PlacedCopies(c.profile, c.path, c.closed), path);
    POLY* profile = Working(c.profile, true, &kAcrossX);
    POLY* swept = SweepAlongPath(profile, path);
    ASSERT_NE(nullptr, fromCopies);
    ASSERT_NE(nullptr, swept);
    std::vector<POLY*> a = ChainOf(fromCopies), b = ChainOf(swept);
    ASSERT_EQ(b.size(), a.size());
    size_t caps = c.closed ? 0 : 2;
    EXPECT_EQ(SortedFaces(b, caps), SortedFaces(a, caps));
    ExpectSoundFaces(a, caps);
    if (c.closed) {
      // common points: every directed edge between copies is met by its reverse
      std::map<std::pair<VRTX*, VRTX*>, int> uses;
      for (POLY* p : a)
        for (EDGE* e = p->edges; e; e = e->next)
          ++uses[{e->point, (e->next ? e->next : p->edges)->point}];
      int unmatched = 0;
      for (const auto& u : uses)
        if (!uses.count({u.first.second, u.first.first})) ++unmatched;
      EXPECT_EQ(0, unmatched) << "the tube closes on common points";
      FreePolyNext(profile);
    }
    FreeWorkingChain(fromCopies);
    FreeWorkingChain(swept);
    DeletePoly(path);
  }
  // counts that do not match: the chain is consumed all the same
  POLY* path = Path(kBent, false);
  EXPECT_EQ(nullptr, SweepFromCopies(PlacedCopies(kSquareProfile, kLine3, false), path));
  DeletePoly(path);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(Sweeps, UnusableProfilesGiveNull) {
  struct Case {
    const char* what;
    Points profile;
    Points path;
    bool pathPlane;
    bool closed = false;
  };
  const Case cases[] = {
      {"two points along the first segment", {{0, 0, 0}, {2, 0, 0}}, kLine3, false},
      {"one point", {{0, 0, 0}}, kLine3, false},
      {"profile in the path's plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, kBent, true},
      {"profile behind the end plane", kSquareProfile, {{0, 0, 0}, {5, 0, 0}, {1, 0, 0}}, false},
      // the profile straddles the mitre plane at the start of a closed path: it can be moved
      // onto it neither forward nor back
      {"closed path through the profile's middle", kSquareProfile, kTriangle, false, true},
  };
  for (const Case& c : cases) {
    POLY* profile = Working(c.profile, true, &kAcrossX);
    POLY* path = Path(c.path, c.closed);
    const PlaneEq ground = {0, 0, 1, 0};
    if (c.pathPlane) SetPrivatePlane(path, &ground);
    EXPECT_EQ(nullptr, SweepAlongPath(profile, path)) << c.what;
    if (c.pathPlane) {
      FreeMem(path->plane);
      path->plane = nullptr;
    }
    FreePolyNext(profile);
    DeletePoly(path);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(Sweeps, HelixCopies) {
  LineRecord axis = {};
  axis.point = {0, 0, 0};
  axis.direction = {0, 0, 1};
  const PlaneEq side = {0, 1, 0, 0};
  POLY* profile = Working({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, true, &side);
  const double h = 0.75;
  POLY* chain = HelixCopies(profile, &axis, 4, 2 * kPi, h);
  std::vector<POLY*> copies = ChainOf(chain);
  ASSERT_EQ(5u, copies.size());
  Points source = PointsOf(profile);
  for (size_t k = 0; k < copies.size(); ++k) {
    SCOPED_TRACE(k);
    Points got = PointsOf(copies[k]);
    double turn = k * kPi / 2;
    for (size_t i = 0; i < source.size(); ++i) {
      Vec3 want = {source[i].x * cos(turn) - source[i].y * sin(turn),
                   source[i].x * sin(turn) + source[i].y * cos(turn), source[i].z + k * h};
      EXPECT_TRUE(Near(want, got[i], 1e-9)) << i;
    }
    ASSERT_NE(nullptr, copies[k]->plane);
    EXPECT_TRUE(OnPlane(got, copies[k]->plane->eq, 1e-9)) << "the plane turns and rises too";
    EXPECT_NE(profile->edges->point, copies[k]->edges->point);
  }
  POLY* one = HelixCopies(profile, &axis, 0, 2 * kPi, h);
  ASSERT_NE(nullptr, one);
  EXPECT_EQ(nullptr, one->link);
  EXPECT_EQ(source, PointsOf(one));
  FreePolyNext(one);

  // lofted with caps: 4 steps of 4 faces, split where a step warps them
  POLY* faces = LoftPolyChain(chain, 1);
  std::vector<POLY*> polys = ChainOf(faces);
  ASSERT_GE(polys.size(), 2u + 16u);
  ExpectSoundFaces(polys, 2);
  for (const Vec3& p : PointsOf(polys[1]))
    EXPECT_TRUE(fabs(p.z - 4 * h) < 1e-9 || fabs(p.z - 1 - 4 * h) < 1e-9) << "the end cap";
  FreeWorkingChain(faces);
  FreePolyNext(profile);
  EXPECT_EQ(kNone, Counters());
}

// Lofting a square and the same square lifted splits nothing; turned by 10 degrees each side
// quad warps and becomes two triangles.
TEST_F(Sweeps, LoftSplitsWarpedQuadsOnly) {
  const PlaneEq up = {0, 0, 1, 0};
  struct Case {
    double turn;
    size_t faces;
  };
  for (Case c : {Case{0, 4}, Case{10, 8}}) {
    POLY* a = Working({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, true, &up);
    double t = c.turn * kPi / 180;
    Points turned;
    for (const Vec3& p : PointsOf(a))
      turned.push_back({p.x * cos(t) - p.y * sin(t), p.x * sin(t) + p.y * cos(t), 2});
    const PlaneEq top = {0, 0, 1, -2};
    POLY* b = Working(turned, true, &top);
    POLY* faces = LoftPair(a, b);
    std::vector<POLY*> polys = ChainOf(faces);
    EXPECT_EQ(c.faces, polys.size()) << c.turn;
    ExpectSoundFaces(polys, 0);
    for (const auto& use : EdgeUses(polys)) EXPECT_EQ(1, use.second);
    // an edge whose first cell is flagged 0x01 gets no face (the closing one always does)
    a->edges->flags |= 0x01;
    a->edges->next->next->next->flags |= 0x01;
    POLY* fewer = LoftPair(a, b);
    EXPECT_EQ(c.faces - c.faces / 4, ChainOf(fewer).size());
    FreeWorkingChain(fewer);
    FreeWorkingChain(faces);
    FreePolyNext(a);
    FreePolyNext(b);
  }
  POLY* a = Working({{0, 0, 0}, {1, 0, 0}}, false, nullptr);
  POLY* b = Working({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}, false, nullptr);
  EXPECT_EQ(nullptr, LoftPair(a, b)) << "counts differ";
  POLY* single = Working({{0, 0, 0}}, false, nullptr);
  POLY* single2 = Working({{0, 0, 1}}, false, nullptr);
  EXPECT_EQ(nullptr, LoftPairGuarded(single, single2));
  for (POLY* p : {a, b, single, single2}) FreePolyNext(p);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
