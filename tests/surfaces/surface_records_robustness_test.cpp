// Robustness of the surface and curve records of the per-polygon block against damaged files.
// Polygons with surfaces (patches with nets, pole normals, a trimmed patch with unlinked and
// linked loops, join groups) and smooth curves are written; their bytes are damaged at the
// places the layout names (every count, index, flag, more byte and double set to extremes and
// off by one, the first patch turned into the old layout, cuts) and at random bytes. Each copy
// is read into a polygon: it is refused with a message, or it is accepted and the polygon then
// saves, loads back and saves again to the same bytes (two rounds when join groups reverse).
// KX_SURFACE_ROBUST_FILES sets the number of copies; KX_SURFACE_ROBUST_TIMES prints each copy
// with its damage and time.
#include "modelfile/modelfile.h"

#include "tests/model/model_test_env.h"
#include "tests/surfaces/surface_samples.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace model_test;
using namespace surface_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kDefaultCopies = 10000;

// The allocator's mode is decided before the first block is made: the copies run without the
// checking mode (each checked block operation walks every live block), unless asked for.
const bool kAllocatorMode =
    (AllocChecking = GetEnvironmentVariableA("KX_ROBUST_ALLOC_CHECKING", nullptr, 0) > 0 ? 1 : 0,
     true);

// The places of a written block, found by walking its layout.
struct Places {
  std::vector<size_t> i32, u8, f64;
  size_t firstShape = 0;  // the first patch's shape byte
};

struct Walker {
  const std::string& s;
  size_t at = 0;
  Places* out;
  int32_t I32() {
    int32_t v;
    memcpy(&v, &s[at], 4);
    out->i32.push_back(at);
    at += 4;
    return v;
  }
  uint8_t U8() {
    out->u8.push_back(at);
    return (uint8_t)s[at++];
  }
  void F64(size_t n) {
    for (size_t k = 0; k < n; ++k, at += 8)
      if (k < 4 || k % 7 == 0) out->f64.push_back(at);
  }
};

// Walks a block written by this program: flags, word, no texture mapping, the surface record
// and the curve record.
Places Walk(const std::string& s) {
  Places p;
  Walker w{s, 0, &p};
  uint8_t flags = w.U8();
  w.I32();
  w.U8();  // texture-mapping size 0
  if (w.U8()) {
    w.F64(1);
    bool more = true;
    bool first = true;
    while (more) {
      int32_t nu = w.I32(), nv = w.I32();
      if (first) p.firstShape = w.at;
      first = false;
      w.U8();
      w.at += 2;  // format word
      w.U8();
      w.F64((size_t)3 * (3 * nu + 1) * (3 * nv + 1));
      w.F64(12);
      int32_t loops = w.I32();
      for (int32_t l = 0; l < loops; ++l) {
        int32_t a = w.I32();
        w.I32();
        w.F64(5);
        uint8_t lf = w.U8();
        if (lf & kLoopLinked) continue;
        for (int32_t n = 0; n < a; ++n) {
          w.I32();
          w.F64(2);
          if (w.U8() & kTrimPointValid) w.F64(3);
        }
      }
      more = w.U8() != 0;
    }
    int32_t groups = w.I32();
    for (int32_t g = 0; g < groups; ++g) {
      int32_t n = w.I32();
      w.I32();
      w.F64((size_t)9 * (n + 1));
      int32_t joins = w.I32();
      for (int32_t j = 0; j < joins; ++j) {
        w.I32();
        w.I32();
        w.U8();
        w.U8();
        int32_t m = w.I32();
        w.at += 6 * (size_t)m;
      }
    }
  }
  w.U8();  // trailer
  if (flags & 0x10) {
    int32_t n = w.I32();
    w.F64((size_t)9 * (n + 1));
  }
  EXPECT_EQ(s.size(), w.at) << "the walk covers the block";
  return p;
}

class SurfaceRecordsRobustness : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    RestoringFlag = 0;
    RefuseShortReads(true);  // as the loader reads a file: a short read refuses it
  }
  void TearDown() override {
    RefuseShortReads(false);
    SetModelFile(-1);
    ModelTest::TearDown();
  }
  // The block written into the model file in memory, and its bytes.
  std::string Write(const POLY* polygon) {
    SetModelFile(MemoryModelFile(1));
    SavePolyBlock(polygon);
    const char* bytes = nullptr;
    uint32_t n = MemoryModelFileBytes(&bytes);
    return std::string(bytes, n);
  }
  // Reads the bytes into a new polygon: the polygon, or null (freed) when refused.
  POLY* Read(const std::string& bytes) {
    SetModelFile(MemoryModelFile(1));
    ModelWrite((uint32_t)bytes.size(), bytes.data());
    SetModelFile(MemoryModelFile(0));
    ClearModelFileErrors();
    POLY* q = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    int r = ReadPolyBlock(q, 14);
    if (r) return q;
    Drop(q);
    return nullptr;
  }
  void Drop(POLY* q) {
    FreeSurfaceData(q);
    FreeBlock(q->curve);
    q->curve = nullptr;
  }
};

CurveRecord* Outline() {
  CurveRecord* c = NewCurve(3);
  for (int k = 0; k <= 3; ++k) {
    c->nodes[k].position = Vec3{(double)k, k * 0.5, 0};
    c->nodes[k].outgoing = c->nodes[k].incoming = Vec3{1, 0.5, 0};
  }
  return c;
}

TEST_F(SurfaceRecordsRobustness, DamagedRecordsAreRefusedWithAMessageOrLoadSound) {
  // the fixtures: flat one-cell patches keep each load's tessellation short
  std::vector<std::string> fixtures;
  for (int k = 0; k < 3; ++k) {
    SurfacePatch* patches = nullptr;
    if (k < 2) {
      // two one-cell patches, the first with a pole when asked, with join groups
      patches = SheetPatch(1, 1, Vec3{0, 0, 0});
      patches->next = SheetPatch(1, 1, Vec3{2, 0, 0});
      patches->next->first = patches;
      if (k == 0) {
        for (int r = 0; r <= 3; ++r) patches->net[(size_t)r * 4] = Vec3{0, 0.75, 0};
        UpdateCurvesFromNet(patches);
        patches->shapeFlags |= kShapeCollapsedU0;
        patches->poleNormals[kPoleU0] = Vec3{0, 0, 1};
      }
      for (int g = 0; g < (k == 0 ? 2 : 1); ++g) AddJoinGroup(patches, g + 1, g == 1, g);
    } else {
      // two one-cell patches, the first trimmed by a loop and a hole inside its cell, the
      // second by a loop linked to that hole
      patches = SheetPatch(1, 1, Vec3{0, 0, 0});
      patches->next = SheetPatch(1, 1, Vec3{2, 0, 0});
      patches->next->first = patches;
      AddTrimLoop(patches, {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}}, 0, true);
      TrimLoop* hole = AddTrimLoop(patches, {{0.4, 0.4}, {0.6, 0.4}, {0.5, 0.6}}, kLoopInverted, false);
      AddLinkedLoop(patches->next, hole);
      AddJoinGroup(patches, 2, true, 1);
    }
    POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    GiveSurface(p, patches, 1.0, false);
    p->curve = Outline();
    fixtures.push_back(Write(p));
    Drop(p);
  }
  std::vector<Places> places;
  for (const std::string& s : fixtures) places.push_back(Walk(s));

  char env[32];
  DWORD n = GetEnvironmentVariableA("KX_SURFACE_ROBUST_FILES", env, sizeof env);
  int copies = n && n < sizeof env ? atoi(env) : kDefaultCopies;
  std::mt19937 random(20261216);
  const int32_t ints[] = {0, -1, 1, 2, 3, 4, 5, 1000, 1001, -2, 100000, INT32_MAX, INT32_MIN};
  const uint8_t bytes[] = {0, 1, 2, 0x02, 0x40, 0x7F, 0x80, 0x81, 0x83, 0xFF};
  const double doubles[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -1e300, 1e13, -1, 0, 1e-300,
                            2.5};
  int refused = 0, accepted = 0, dropped = 0;
  for (int c = 0; c < copies; ++c) {
    // the trimmed patch takes seconds to tessellate: one copy in five hundred
    size_t which = c % 500 == 7 ? 2 : (size_t)c % 2;
    std::string s = fixtures[which];
    const Places& at = places[which];
    auto pick = [&](const std::vector<size_t>& v) { return v[random() % v.size()]; };
    int kind = (int)(random() % 8);
    std::string what;
    switch (kind) {
      case 0:
      case 1: {
        size_t o = pick(at.i32);
        int32_t v;
        memcpy(&v, &s[o], 4);
        int32_t nv = random() % 3 == 0 ? v + (int32_t)(random() % 5) - 2 : ints[random() % 13];
        memcpy(&s[o], &nv, 4);
        what = "i32 at " + std::to_string(o) + " = " + std::to_string(nv);
        break;
      }
      case 2:
      case 3: {
        size_t o = pick(at.u8);
        uint8_t v = random() % 2 ? bytes[random() % 10] : (uint8_t)(s[o] ^ (1 << (random() % 8)));
        s[o] = (char)v;
        what = "u8 at " + std::to_string(o) + " = " + std::to_string(v);
        break;
      }
      case 4: {
        size_t o = pick(at.f64);
        double v = doubles[random() % 8];
        memcpy(&s[o], &v, 8);
        what = "f64 at " + std::to_string(o);
        break;
      }
      case 5: {  // the first patch in the old layout, with or without its 96 bytes
        s[at.firstShape] = (char)(s[at.firstShape] & 0x7F);
        if (random() % 2) s.insert(at.firstShape + 1, 96, '\x5A');
        what = "old layout";
        break;
      }
      case 6: {
        size_t o = random() % s.size();
        s.resize(o);
        what = "cut at " + std::to_string(o);
        break;
      }
      default: {
        size_t o = random() % s.size();
        s[o] = (char)(s[o] ^ (1 << (random() % 8)));
        what = "bit at " + std::to_string(o);
        break;
      }
    }
    s += "tail";
    SCOPED_TRACE("fixture " + std::to_string(which) + ", " + what);
    DWORD started = GetTickCount();
    if (getenv("KX_SURFACE_ROBUST_TIMES")) {
      printf("copy %d: fixture %zu, %s\n", c, which, what.c_str());
      fflush(stdout);
    }
    POLY* q = nullptr;
    {
      BoxRecorder boxes;
      q = Read(s);
      if (!q) {
        ++refused;
        EXPECT_GE(boxes.boxes.size(), 1u) << "a refusal gives a message";
        continue;
      }
      EXPECT_EQ(0u, boxes.boxes.size()) << "an accepted record gives no box";
    }
    ++accepted;
    if (q->surface && !q->surface->patches) ++dropped;
    std::string first = Write(q);
    POLY* r = Read(first);
    ASSERT_NE(nullptr, r) << "what a load accepts it saves and loads back";
    std::string second = Write(r);
    if (first != second) {  // join groups come back reversed: a second round restores them
      POLY* t = Read(second);
      ASSERT_NE(nullptr, t);
      EXPECT_TRUE(first == Write(t)) << "the same model again";
      Drop(t);
    }
    Drop(q);
    Drop(r);
    if (getenv("KX_SURFACE_ROBUST_TIMES")) printf("%zu %s: %lu ms\n", which, what.c_str(), GetTickCount() - started);
  }
  printf("surface records: %d copies, %d refused, %d accepted (%d without their surface)\n",
         copies, refused, accepted, dropped);
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
