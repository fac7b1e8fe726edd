// KX_TEST_USES_DISPLAY
// The surface record of the per-polygon block: surfaces with every feature (control net or
// iso-curves, pole normals, unlinked and linked loops, several join groups) written, read back
// into a surface that evaluates the same and tessellated, and written again to the same bytes;
// the old patch layout; the order of join groups across loads; and damaged records, which either
// fail the load with a message (the end of the record is lost) or leave the polygon without its
// surface while the rest of the file reads on.
#include "modelfile/modelfile.h"

#include "tests/model/model_test_env.h"
#include "tests/surfaces/surface_samples.h"

#include <string.h>

#include <functional>
#include <limits>
#include <tuple>
#include <string>
#include <vector>

using namespace model_test;
using namespace surface_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class SurfaceFile : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    RestoringFlag = 0;
    ClearModelFileErrors();
  }
  void TearDown() override {
    file.Close();
    for (POLY* p : polys) FreeSurfaceData(p);
    ModelTest::TearDown();
  }
  POLY* Poly() {
    POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    polys.push_back(p);
    return p;
  }
  std::string Write(const POLY* polygon) {
    file.BeginWrite();
    SavePolyBlock(polygon);
    return file.EndWrite();
  }
  // Reads the bytes (and a tail that must be left) into a new polygon; null when refused.
  POLY* Read(const std::string& bytes, int* result = nullptr) {
    file.BeginRead(bytes + "tail");
    POLY* q = Poly();
    int r = ReadPolyBlock(q, 14);
    if (result) *result = r;
    if (r) {
      EXPECT_EQ(4, file.Left()) << "the reader stays aligned with the file";
    }
    file.Close();
    return r ? q : nullptr;
  }
  ModelFileScratch file;
  std::vector<POLY*> polys;
};

std::vector<SurfacePatch*> ListOf(SurfacePatch* first) {
  std::vector<SurfacePatch*> list;
  for (SurfacePatch* p = first; p; p = p->next) list.push_back(p);
  return list;
}

// The two surfaces agree in point and first derivatives at a grid of parameters on every patch.
void ExpectSameSurface(SurfacePatch* a, SurfacePatch* b, const char* name) {
  std::vector<SurfacePatch*> la = ListOf(a), lb = ListOf(b);
  ASSERT_EQ(la.size(), lb.size()) << name;
  for (size_t k = 0; k < la.size(); ++k) {
    ASSERT_EQ(la[k]->nu, lb[k]->nu) << name;
    ASSERT_EQ(la[k]->nv, lb[k]->nv) << name;
    // the shape byte is kept as read, its extension bit included
    EXPECT_EQ(la[k]->shapeFlags | 0x01, lb[k]->shapeFlags | 0x01) << name;
    EXPECT_EQ(la[k]->surfFlags, lb[k]->surfFlags) << name;
    for (double u = 0; u <= la[k]->nu; u += 0.25)
      for (double v = 0; v <= la[k]->nv; v += 0.25) {
        Vec3 ra[3], rb[3];
        InquireSurface(la[k], u, v, 1, ra, 1);
        InquireSurface(lb[k], u, v, 1, rb, 1);
        for (int d = 0; d < 3; ++d) {
          EXPECT_NEAR(ra[d].x, rb[d].x, 1e-12) << name << " patch " << k << " at " << u << "," << v;
          EXPECT_NEAR(ra[d].y, rb[d].y, 1e-12) << name;
          EXPECT_NEAR(ra[d].z, rb[d].z, 1e-12) << name;
        }
      }
  }
}

int RingLength(const TrimNode* ring) {
  int n = 0;
  for (const TrimNode* t = ring; t; t = t->next) {
    ++n;
    if (t->next == ring) break;
  }
  return n;
}

TEST_F(SurfaceFile, SurfacesWithEveryFeatureReadBackTheSameAndSaveToTheSameBytes) {
  struct Case {
    const char* name;
    Features f;
  };
  auto make = [](std::function<void(Features*)> set) {
    Features f;
    set(&f);
    return f;
  };
  const Case cases[] = {
      {"a control net", make([](Features*) {})},
      {"iso-curves only", make([](Features* f) { f->net = false; })},
      {"a pole with its normal", make([](Features* f) { f->pole = true; })},
      {"unlinked loops with points", make([](Features* f) {
         f->unlinkedLoop = true;
         f->trimPoints = true;
       })},
      {"a linked loop", make([](Features* f) {
         f->patches = 2;
         f->linkedLoop = true;
       })},
      {"one join group", make([](Features* f) {
         f->patches = 2;
         f->joinGroups = 1;
       })},
      {"three join groups", make([](Features* f) {
         f->patches = 3;
         f->joinGroups = 3;
       })},
      {"everything", make([](Features* f) {
         f->patches = 3;
         f->pole = true;
         f->linkedLoop = true;
         f->trimPoints = true;
         f->joinGroups = 2;
       })},
  };
  for (const Case& c : cases) {
    POLY* p = Poly();
    // the source is tessellated only where that is quick: the trailer then says so
    bool trimmed = c.f.unlinkedLoop || c.f.linkedLoop;
    GiveSurface(p, SampleSurface(c.f), 0.05, !trimmed);
    p->surface->attachFlags = trimmed ? 0 : 0x40;
    if (!c.f.net) {  // the tessellation built the net; the patch is saved without one
      FreeBlock(p->surface->patches->net);
      p->surface->patches->net = nullptr;
    }
    std::string first = Write(p);
    POLY* q = Read(first);
    ASSERT_NE(nullptr, q) << c.name;
    ASSERT_NE(nullptr, q->surface) << c.name;
    SurfacePatch* read = q->surface->patches;
    ASSERT_NE(nullptr, read) << c.name;
    EXPECT_EQ(0.05, q->surface->tessTolerance) << c.name;
    EXPECT_NE(nullptr, q->surface->triangles) << c.name << ": tessellated on load";
    EXPECT_NE(nullptr, q->surface->vertices) << c.name;
    if (!c.f.net) BuildControlNets(p->surface->patches);
    ExpectSameSurface(p->surface->patches, read, c.name);
    for (SurfacePatch* r : ListOf(read)) {
      EXPECT_EQ(read, r->first) << c.name;
      EXPECT_EQ(q, r->poly) << c.name;
      EXPECT_NE(nullptr, r->net) << c.name;
    }
    if (c.f.pole) {
      EXPECT_EQ(0.0, read->poleNormals[kPoleU0].x) << c.name;
      EXPECT_EQ(1.0, read->poleNormals[kPoleU0].z) << c.name;
    }
    // loops: the same flags, reference points and rings; a linked loop shares its partner's
    int loopsP = 0, loopsQ = 0;
    for (SurfacePatch *a = p->surface->patches, *b = read; a && b; a = a->next, b = b->next) {
      TrimLoop *la = a->loops, *lb = b->loops;
      for (; la && lb; la = la->next, lb = lb->next, ++loopsP, ++loopsQ) {
        EXPECT_EQ(la->flags, lb->flags) << c.name;
        EXPECT_EQ(la->refU, lb->refU) << c.name;
        EXPECT_EQ(RingLength(la->ring), RingLength(lb->ring)) << c.name;
        if (lb->flags & kLoopLinked) {
          ASSERT_NE(nullptr, lb->partner) << c.name;
          EXPECT_EQ(read->loops->next->next, lb->partner) << c.name << ": the first patch's third loop";
          EXPECT_EQ(lb->partner->ring, lb->ring) << c.name;
        } else {
          const TrimNode *ta = la->ring, *tb = lb->ring;
          for (int k = 0; k < RingLength(la->ring); ++k, ta = ta->next, tb = tb->next) {
            EXPECT_EQ(ta->u, tb->u) << c.name;
            EXPECT_EQ(ta->v, tb->v) << c.name;
            EXPECT_EQ(ta->flags, tb->flags) << c.name;
            EXPECT_EQ(b, tb->patch) << c.name;
            if (ta->flags & kTrimPointValid) {
              EXPECT_EQ(ta->point.z, tb->point.z) << c.name;
            }
          }
        }
      }
      EXPECT_EQ(la == nullptr, lb == nullptr) << c.name;
    }
    EXPECT_EQ(loopsP, loopsQ) << c.name;
    // the groups come back in reverse order; a second round brings back the first bytes
    int groups = 0;
    for (PatchJoinGroup* g = read->joinGroups; g; g = g->next) ++groups;
    EXPECT_EQ(c.f.joinGroups, groups) << c.name;
    std::string second = Write(q);
    POLY* r = Read(second);
    ASSERT_NE(nullptr, r) << c.name;
    std::string third = Write(r);
    if (c.f.net && c.f.joinGroups <= 1) {
      EXPECT_TRUE(first == second) << c.name << ": saved again as it was read";
    }
    if (c.f.net) {
      EXPECT_TRUE(first == third) << c.name;
    } else {
      EXPECT_TRUE(second == third) << c.name << ": the net built on the first load is kept";
    }
    ExpectSameSurface(read, r->surface->patches, c.name);
  }
}

TEST_F(SurfaceFile, JoinGroupsComeBackReversedWithTheirPatches) {
  Features f;
  f.patches = 3;
  f.joinGroups = 3;
  POLY* p = Poly();
  GiveSurface(p, SampleSurface(f), 0.05);
  std::vector<PatchJoinGroup*> before;
  for (PatchJoinGroup* g = p->surface->patches->joinGroups; g; g = g->next) before.push_back(g);
  POLY* q = Read(Write(p));
  ASSERT_NE(nullptr, q);
  std::vector<SurfacePatch*> lp = ListOf(p->surface->patches), lq = ListOf(q->surface->patches);
  auto place = [](const std::vector<SurfacePatch*>& l, const SurfacePatch* s) {
    for (size_t k = 0; k < l.size(); ++k)
      if (l[k] == s) return (int)k;
    return -1;
  };
  size_t k = before.size();
  for (PatchJoinGroup* g = q->surface->patches->joinGroups; g; g = g->next) {
    ASSERT_GT(k, 0u);
    PatchJoinGroup* source = before[--k];
    ASSERT_EQ(source->count, g->count);
    EXPECT_EQ(source->curve->nodes[0].position.x, g->curve->nodes[0].position.x);
    for (int32_t j = 0; j < g->count; ++j) {
      PatchJoin *a = GroupJoins(source)[j], *b = GroupJoins(g)[j];
      EXPECT_EQ(place(lp, a->a), place(lq, b->a));
      EXPECT_EQ(place(lp, a->b), place(lq, b->b));
      EXPECT_EQ(a->b == nullptr, b->b == nullptr);
      EXPECT_EQ(a->edgeA, b->edgeA);
      EXPECT_EQ(a->edgeB, b->edgeB);
      ASSERT_EQ(a->count, b->count);
      EXPECT_EQ(0, memcmp(JoinCells(a), JoinCells(b), 6 * (size_t)a->count));
    }
  }
  EXPECT_EQ(0u, k);
}

// ---- bytes made by hand ------------------------------------------------------------------------

struct Bytes {
  std::string s;
  Bytes& U8(uint8_t v) {
    s.append((const char*)&v, 1);
    return *this;
  }
  Bytes& U16(uint16_t v) {
    s.append((const char*)&v, 2);
    return *this;
  }
  Bytes& I32(int32_t v) {
    s.append((const char*)&v, 4);
    return *this;
  }
  Bytes& F64(double v) {
    s.append((const char*)&v, 8);
    return *this;
  }
  Bytes& Vec(const Vec3& v) { return F64(v.x).F64(v.y).F64(v.z); }
  Bytes& Node(const CurveNode& n) { return Vec(n.position).Vec(n.outgoing).Vec(n.incoming); }
  Bytes& Zero(size_t n) {
    s.append(n, '\0');
    return *this;
  }
};

// The block's head with an attachment and no texture mapping.
Bytes BlockHead() { return Bytes().U8(0x01).I32(0).U8(0); }

TEST_F(SurfaceFile, AnOldLayoutPatchIsReadIntoTheCurrentForm) {
  SurfacePatch* model = SheetPatch(2, 1, Vec3{0, 0, 0});
  Bytes b = BlockHead();
  b.U8(1).F64(0.02).I32(2).I32(1).U8(0x02);
  for (int k = 0; k < 96; ++k) b.U8((uint8_t)(k * 37));  // ignored
  const CurveNode* run = model->uIsoCurves[0].nodes;
  for (int k = 0; k < 2 * 3 * 2; ++k) b.Node(run[k]);
  b.U8(0);  // trailer
  POLY* q = Read(b.s);
  ASSERT_NE(nullptr, q);
  SurfacePatch* p = q->surface->patches;
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(nullptr, p->next);
  EXPECT_EQ(0x82, p->shapeFlags);
  EXPECT_EQ(0, p->surfFlags);
  EXPECT_EQ(nullptr, p->loops);
  EXPECT_EQ(nullptr, p->joinGroups);
  ASSERT_NE(nullptr, p->net) << "the net is built from the curves";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(0.0, p->poleNormals[k].x + p->poleNormals[k].y + p->poleNormals[k].z);
  for (int r = 0; r <= 3; r += 3)
    for (int c = 0; c <= 6; c += 3) {
      const Vec3& a = p->net[(size_t)r * 7 + (size_t)c];
      const Vec3& m = model->net[(size_t)r * 7 + (size_t)c];
      EXPECT_EQ(m.x, a.x);
      EXPECT_EQ(m.z, a.z);
    }
  EXPECT_NE(nullptr, q->surface->triangles);
  FreeSurfacePatches(model);
}

TEST_F(SurfaceFile, CurrentLayoutWithoutExtensionTakesPoleNormalsFromTheCurves) {
  SurfacePatch* model = SheetPatch(1, 1, Vec3{0, 0, 0});
  Bytes b = BlockHead();
  b.U8(1).F64(0).I32(1).I32(1).U8(0x80 | 0x02 | 0x10).U8(0x40);
  const CurveNode* run = model->uIsoCurves[0].nodes;
  for (int k = 0; k < 8; ++k) b.Node(run[k]);
  b.I32(0).U8(0);  // no loop, no more patch
  b.I32(0);        // no join group
  b.U8(1);         // trailer, ignored
  POLY* q = Read(b.s);
  ASSERT_NE(nullptr, q);
  SurfacePatch* p = q->surface->patches;
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0x40, p->surfFlags);
  EXPECT_EQ(model->vIsoCurves[0].nodes[0].outgoing.y, p->poleNormals[kPoleU0].y);
  EXPECT_EQ(model->uIsoCurves[1].nodes[0].outgoing.x, p->poleNormals[kPoleVn].x);
  EXPECT_EQ(0.0, p->poleNormals[kPoleUn].x);
  EXPECT_EQ(0.0, q->surface->tessTolerance);
  EXPECT_NE(nullptr, q->surface->triangles) << "a tolerance of 0 takes the default";
  FreeSurfacePatches(model);
}

// A surface of three one-cell patches; the first holds an unlinked loop of the nodes given
// (patch index, u, v, flags) and, when given, a loop linked to (patch, place).
std::string ThreePatches(const std::vector<std::tuple<int32_t, double, double, uint8_t>>& nodes,
                         int32_t linkPatch = -2, int32_t linkPlace = 0, double value = 0.5) {
  SurfacePatch* model = SheetPatch(1, 1, Vec3{0, 0, 0});
  Bytes b = BlockHead();
  b.U8(1).F64(0.05);
  for (int k = 0; k < 3; ++k) {
    b.I32(1).I32(1).U8(0x81).U16(0x1001).U8(0);
    for (int n = 0; n < 16; ++n) b.Vec(model->net[n]);
    b.Zero(96);
    int loops = k == 0 ? (linkPatch == -2 ? 1 : 2) : 0;
    b.I32(loops);
    if (k == 0) {
      b.I32((int32_t)nodes.size()).I32(0).F64(value).F64(0.5).Zero(24).U8(0);
      for (auto& n : nodes) b.I32(std::get<0>(n)).F64(std::get<1>(n)).F64(std::get<2>(n)).U8(std::get<3>(n));
      if (linkPatch != -2) b.I32(linkPatch).I32(linkPlace).F64(0.5).F64(0.5).Zero(24).U8(kLoopLinked);
    }
    b.U8(k < 2 ? 1 : 0);
  }
  b.I32(0).U8(0);
  FreeSurfacePatches(model);
  return b.s;
}

TEST_F(SurfaceFile, PositionsThatNameNothingLeaveThePolygonWithoutItsSurface) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::string bytes;
    bool kept;
  };
  std::vector<std::tuple<int32_t, double, double, uint8_t>> good = {
      {0, 0.2, 0.2, 0}, {0, 0.8, 0.2, 0}, {-1, 0.5, 0.9, 0}};
  auto with = [&](int32_t patch, double u, uint8_t flags) {
    auto n = good;
    n.push_back({patch, u, 0.5, flags});
    return n;
  };
  const Case cases[] = {
      {"sound", ThreePatches(good), true},
      {"a node on the third patch", ThreePatches(with(2, 0.5, 0)), true},
      {"a node on patch 5 of 3", ThreePatches(with(5, 0.5, 0)), false},
      {"a node on patch -2", ThreePatches(with(-2, 0.5, 0)), false},
      {"a grid-line node beyond its patch", ThreePatches(with(0, 1.5, kTrimOnULine)), false},
      {"an unflagged node beyond its patch", ThreePatches(with(0, 1.5, 0)), true},
      {"a node that is no number", ThreePatches(with(0, nan, 0)), false},
      {"a reference point that is no number", ThreePatches(good, -2, 0, nan), false},
      {"a loop linked to the first loop", ThreePatches(good, 0, 0), true},
      {"a loop linked past the loops", ThreePatches(good, 0, 2), false},
      {"a loop linked to a linked loop", ThreePatches(good, 0, 1), false},
      {"a loop linked to patch 3 of 3", ThreePatches(good, 3, 0), false},
      {"a loop linked to patch -1", ThreePatches(good, -1, 0), false},
  };
  for (const Case& c : cases) {
    POLY* q = Read(c.bytes);
    ASSERT_NE(nullptr, q) << c.name << ": the file reads on";
    EXPECT_FALSE(ModelReadFailed()) << c.name;
    ASSERT_NE(nullptr, q->surface) << c.name;
    EXPECT_EQ(c.kept, q->surface->patches != nullptr) << c.name;
    EXPECT_EQ(c.kept, q->surface->triangles != nullptr) << c.name;
    if (c.kept && c.bytes == cases[0].bytes) {
      TrimNode* ring = q->surface->patches->loops->ring;
      EXPECT_EQ(q->surface->patches, ring->patch);
      EXPECT_EQ(nullptr, ring->next->next->patch) << "index -1 reads as no patch";
    }
  }
}

TEST_F(SurfaceFile, JoinsWhosePatchesAreMissingAreDropped) {
  struct Case {
    int32_t a, b;
    bool kept;
  };
  const Case cases[] = {{0, 1, true}, {2, -1, true}, {3, 0, false}, {-1, 0, false},
                        {0, 3, false}, {0, -2, false}, {1000000, 1, false}};
  for (const Case& c : cases) {
    std::string s = ThreePatches({{0, 0.2, 0.2, 0}, {0, 0.8, 0.2, 0}, {0, 0.5, 0.8, 0}});
    s.resize(s.size() - 5);  // the empty join section and the trailer
    Bytes b;
    b.s = s;
    b.I32(1).I32(1).I32(0).Zero(2 * 72).I32(2);
    b.I32(0).I32(1).U8(2).U8(8).I32(1).U16(1).U16(2).U16(3);
    b.I32(c.a).I32(c.b).U8(2).U8(8).I32(0);
    b.U8(0);
    POLY* q = Read(b.s);
    ASSERT_NE(nullptr, q) << c.a << " " << c.b;
    ASSERT_NE(nullptr, q->surface->patches);
    PatchJoinGroup* g = q->surface->patches->joinGroups;
    ASSERT_NE(nullptr, g);
    ASSERT_EQ(c.kept ? 2 : 1, g->count) << c.a << " " << c.b;
    for (int32_t k = 0; k < g->count; ++k) EXPECT_NE(nullptr, GroupJoins(g)[k]->a);
  }
}

TEST_F(SurfaceFile, RecordsWhoseEndIsLostFailTheLoadWithAMessage) {
  std::string sound = ThreePatches({{0, 0.2, 0.2, 0}});
  // the first patch's head begins behind the block head (6 bytes), present and tolerance (9)
  const size_t head = 6 + 9;
  struct Case {
    const char* name;
    size_t at;
    int32_t value;
  };
  const Case cases[] = {
      {"nu 0", head, 0},
      {"nu 1001", head, 1001},
      {"nv -1", head + 4, -1},
      {"nu beyond the file", head, 1000},
      {"loop count beyond the file", head + 12 + 16 * 24 + 96, 100000},
      {"loop count negative", head + 12 + 16 * 24 + 96, -1},
      {"ring beyond the file", head + 12 + 16 * 24 + 96 + 4, 100000},
      {"ring negative", head + 12 + 16 * 24 + 96 + 4, -3},
  };
  for (const Case& c : cases) {
    std::string s = sound;
    memcpy(&s[c.at], &c.value, 4);
    ClearModelFileErrors();
    BoxRecorder boxes;
    int result = 1;
    EXPECT_EQ(nullptr, Read(s, &result)) << c.name;
    EXPECT_EQ(0, result) << c.name;
    EXPECT_TRUE(ModelReadFailed()) << c.name;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.name;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.name;
    ClearModelFileErrors();
  }
  std::string more = sound;
  more[head + 12 + 16 * 24 + 96 + 4 + 49 + 21] = 2;  // the first patch's more byte
  ClearModelFileErrors();
  BoxRecorder boxes;
  EXPECT_EQ(nullptr, Read(more)) << "a more byte of 2";
  ClearModelFileErrors();
}

TEST_F(SurfaceFile, SkippingPassesTheSameBytesAsReading) {
  Features f;
  f.patches = 3;
  f.pole = true;
  f.linkedLoop = true;
  f.trimPoints = true;
  f.joinGroups = 2;
  POLY* p = Poly();
  GiveSurface(p, SampleSurface(f), 0.05, false);
  file.BeginWrite();
  SaveSurfaceData(p);
  std::string b = file.EndWrite();
  file.BeginRead(b + "tail");
  EXPECT_EQ(1, SkipSurfaceData());
  EXPECT_EQ(4, file.Left());
  file.Close();
  file.BeginRead(b + "tail");
  POLY* none = Poly();
  EXPECT_EQ(1, LoadSurfaceData(none)) << "a polygon without attachment skips the record";
  EXPECT_EQ(nullptr, none->surface);
  EXPECT_EQ(4, file.Left());
}

TEST_F(SurfaceFile, ALinkedLoopWhosePartnerIsMissingIsWrittenWithItsRing) {
  Features f;
  f.patches = 2;
  f.linkedLoop = true;
  POLY* p = Poly();
  GiveSurface(p, SampleSurface(f), 0.05, false);
  SurfacePatch* second = p->surface->patches->next;
  TrimLoop* linked = second->loops;
  ASSERT_TRUE(linked->flags & kLoopLinked);
  // the partner is taken out of the first patch's list (a loop of no patch of the surface)
  SurfacePatch* first = p->surface->patches;
  TrimLoop* partner = first->loops->next->next;
  first->loops->next->next = partner->next;
  POLY* q = Read(Write(p));
  ASSERT_NE(nullptr, q);
  ASSERT_NE(nullptr, q->surface->patches) << "the surface reads back whole";
  TrimLoop* read = q->surface->patches->next->loops;
  ASSERT_NE(nullptr, read);
  EXPECT_FALSE(read->flags & kLoopLinked);
  EXPECT_EQ(RingLength(partner->ring), RingLength(read->ring));
  first->loops->next->next = partner;  // back, so that the ring is freed once
}

}  // namespace
