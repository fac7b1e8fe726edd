// The surface records: the layout of new patches for a table of sizes, trim nodes with and
// without a point, the chains of the grid lines that trim nodes are indexed into (rounding,
// order of equal keys, corners in both, nodes of other patches and of no patch), the freeing of
// an attachment that holds nothing, and the box of the control nets (an empty box, never an
// unset one, when a patch has no net).
#include "tests/model/model_test_env.h"
#include "tests/surfaces/patch_test_nets.h"

using namespace model_test;
using namespace patch_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class SurfaceModel : public ModelTest {
 protected:
  void TearDown() override {
    for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    for (TrimNode* n : nodes) Free(n);
    ModelTest::TearDown();
  }
  SurfacePatch* Keep(SurfacePatch* p) {
    patches.push_back(p);
    return p;
  }
  // A ring of nodes (in the given order) held by a new loop, which the test owns.
  TrimLoop* Ring(std::vector<TrimNode> of) {
    TrimNode* first = nullptr;
    TrimNode* last = nullptr;
    for (const TrimNode& n : of) {
      TrimNode* node = NewTrimNode(nullptr, n.patch, n.u, n.v, n.flags, nullptr);
      nodes.push_back(node);
      if (last) last->next = node;
      else first = node;
      last = node;
    }
    last->next = first;
    loop = TrimLoop{};
    loop.ring = first;
    return &loop;
  }
  // The (u, v) of a line's chain, in chain order.
  static std::vector<std::pair<double, double>> Chain(TrimNode* head, bool uLine) {
    std::vector<std::pair<double, double>> out;
    for (TrimNode* n = head; n; n = uLine ? n->nextOnULine : n->nextOnVLine) out.push_back({n->u, n->v});
    return out;
  }
  std::vector<SurfacePatch*> patches;
  std::vector<TrimNode*> nodes;
  TrimLoop loop = {};
};

using Pairs = std::vector<std::pair<double, double>>;

TEST_F(SurfaceModel, NewPatchesHaveTheirIsoCurveGridInOneBlock) {
  // (The u-iso-curves of a patch of 2 x 3 cells are the nv + 1 = 4 lines v = 0..3.)
  struct Size {
    int32_t nu, nv;
  } sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 1}, {1, 4}};
  for (const Size& s : sizes) {
    int blocks = LiveBlocks();
    SurfacePatch* p = Keep(NewSurfacePatch(s.nu, s.nv));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(blocks + 1, LiveBlocks()) << s.nu << "x" << s.nv;
    EXPECT_EQ(p, p->first);
    EXPECT_EQ(nullptr, p->next);
    EXPECT_EQ(kShapeInMemory, p->shapeFlags);
    EXPECT_EQ(0, p->surfFlags);
    EXPECT_EQ(nullptr, p->net);
    EXPECT_EQ(nullptr, p->loops);
    // the arrays follow the record in order, then one run of 2(nu + 1)(nv + 1) nodes
    char* at = (char*)(p + 1);
    EXPECT_EQ((void*)at, (void*)p->uLineNodes);
    at += (s.nu + 1) * sizeof(TrimNode*);
    EXPECT_EQ((void*)at, (void*)p->vLineNodes);
    at += (s.nv + 1) * sizeof(TrimNode*);
    EXPECT_EQ((void*)at, (void*)p->uIsoCurves);
    at += (s.nv + 1) * sizeof(CurveRecord);
    EXPECT_EQ((void*)at, (void*)p->vIsoCurves);
    at += (s.nu + 1) * sizeof(CurveRecord);
    CurveNode* run = (CurveNode*)at;
    for (int32_t j = 0; j <= s.nv; ++j) {
      EXPECT_EQ(s.nu, p->uIsoCurves[j].n);
      EXPECT_EQ(run + j * (s.nu + 1), p->uIsoCurves[j].nodes);
    }
    for (int32_t i = 0; i <= s.nu; ++i) {
      EXPECT_EQ(s.nv, p->vIsoCurves[i].n);
      EXPECT_EQ(run + (s.nv + 1) * (s.nu + 1) + i * (s.nv + 1), p->vIsoCurves[i].nodes);
    }
    for (int32_t i = 0; i <= s.nu; ++i) EXPECT_EQ(nullptr, p->uLineNodes[i]);
    for (int32_t j = 0; j <= s.nv; ++j) EXPECT_EQ(nullptr, p->vLineNodes[j]);
    EXPECT_EQ(&p->uIsoCurves[s.nv].nodes[s.nu].position, GridNodePoint(p, s.nu, s.nv));
    EXPECT_EQ(nullptr, GridNodePoint(p, s.nu + 1, 0));
  }
  EXPECT_EQ(nullptr, NewSurfacePatch(0, 1));
  EXPECT_EQ(nullptr, NewSurfacePatch(3, -1));
}

TEST_F(SurfaceModel, TrimNodesWithAndWithoutAPoint) {
  SurfacePatch* p = Keep(NewSurfacePatch(2, 2));
  Vec3 at = {1, 2, 3};
  struct Case {
    const char* what;
    uint8_t flags;
    const Vec3* point;
    Vec3 stored;
  } cases[] = {
      {"a valid point copied in", kTrimPointValid, &at, {1, 2, 3}},
      {"valid without a point: far away", kTrimPointValid | kTrimOnULine, nullptr, {1e10, 1e10, 1e10}},
      {"no point", kTrimOnVLine, &at, {0, 0, 0}},
  };
  TrimNode* ring = nullptr;
  for (const Case& c : cases) {
    TrimNode* n = NewTrimNode(ring, p, 0.5, 1.5, c.flags, c.point);
    nodes.push_back(n);
    ASSERT_NE(ring, n);
    EXPECT_EQ(ring, n->next) << c.what;
    EXPECT_EQ(p, n->patch);
    EXPECT_EQ(0.5, n->u);
    EXPECT_EQ(1.5, n->v);
    EXPECT_EQ(c.flags, n->flags);
    EXPECT_EQ(nullptr, n->nextOnULine);
    EXPECT_EQ(nullptr, n->nextOnVLine);
    EXPECT_TRUE(Same(c.stored, n->point, 0)) << c.what;
    ring = n;
  }
}

TEST_F(SurfaceModel, TrimNodesAreIndexedOnTheirGridLines) {
  SurfacePatch* p = Keep(NewSurfacePatch(3, 3));
  SurfacePatch* other = Keep(NewSurfacePatch(3, 3));
  const uint8_t U = kTrimOnULine, V = kTrimOnVLine;
  TrimLoop* l = Ring({
      {nullptr, nullptr, nullptr, U, p, 2.0, 1.5, {}},     // line u = 2
      {nullptr, nullptr, nullptr, U, p, 1.9999, 0.5, {}},  // rounds to line 2
      {nullptr, nullptr, nullptr, U, p, 2.4, 1.5, {}},     // line 2 too; same V: after the first
      {nullptr, nullptr, nullptr, 0, p, 2.0, 0.7, {}},     // not flagged: not indexed
      {nullptr, nullptr, nullptr, U | V, p, 1.0, 3.0, {}}, // a corner: in both chains
      {nullptr, nullptr, nullptr, V, p, 2.5, 3.0, {}},
      {nullptr, nullptr, nullptr, V, p, 0.25, 3.0, {}},
      {nullptr, nullptr, nullptr, U, nullptr, 2.0, 1.0, {}},  // no patch: passed over
      {nullptr, nullptr, nullptr, U, other, 2.0, 2.0, {}},    // another patch's line
  });
  IndexTrimNodesOnPatch(l, other);
  EXPECT_EQ(Pairs({{2.0, 2.0}}), Chain(other->uLineNodes[2], true));
  EXPECT_EQ(nullptr, p->uLineNodes[2]) << "only the given patch";
  other->uLineNodes[2] = nullptr;
  nodes.back()->nextOnULine = nullptr;
  IndexTrimNodes(l);
  EXPECT_EQ(Pairs({{1.9999, 0.5}, {2.0, 1.5}, {2.4, 1.5}}), Chain(p->uLineNodes[2], true));
  EXPECT_EQ(Pairs({{1.0, 3.0}}), Chain(p->uLineNodes[1], true));
  EXPECT_EQ(Pairs({{0.25, 3.0}, {1.0, 3.0}, {2.5, 3.0}}), Chain(p->vLineNodes[3], false));
  EXPECT_EQ(Pairs({{2.0, 2.0}}), Chain(other->uLineNodes[2], true));
  for (int i : {0, 3}) EXPECT_EQ(nullptr, p->uLineNodes[i]);
  for (int j : {0, 1, 2}) EXPECT_EQ(nullptr, p->vLineNodes[j]);
  IndexTrimNodes(nullptr);
  TrimLoop empty = {};
  IndexTrimNodes(&empty);
}

TEST_F(SurfaceModel, AnAttachmentIsFreedOnlyWhenItHoldsNothing) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  FreeEmptyAttachment(p);  // none: nothing happens
  EXPECT_EQ(nullptr, p->surface);
  int blocks = LiveBlocks();
  p->surface = NewSurfaceAttachment();
  p->surface->attachFlags = 0x40;
  p->surface->tessTolerance = 0.5;
  FreeEmptyAttachment(p);
  EXPECT_EQ(nullptr, p->surface) << "flags and a tolerance are no blocks";
  EXPECT_EQ(blocks, LiveBlocks());
  p->surface = NewSurfaceAttachment();
  p->surface->recording = (TessRecording*)Allocate(8);  // the cache of a drawing engine only
  FreeEmptyAttachment(p);
  ASSERT_NE(nullptr, p->surface);
  p->surface->extraMatrix = (Matrix4*)Allocate(sizeof(Matrix4));
  Free(p->surface->recording);
  p->surface->recording = nullptr;
  FreeEmptyAttachment(p);
  ASSERT_NE(nullptr, p->surface) << "an extra matrix is kept";
  Free(p->surface->extraMatrix);
  p->surface->extraMatrix = nullptr;
  FreeEmptyAttachment(p);
  EXPECT_EQ(nullptr, p->surface);
  EXPECT_EQ(blocks, LiveBlocks());
  FreeEmptyAttachment(nullptr);
}

TEST_F(SurfaceModel, TheBoxOfTheNetsIsEmptyNeverUnsetWhenAPatchHasNoNet) {
  std::mt19937 random(6);
  SurfacePatch* a = Keep(RandomNetPatch(1, 1, &random, false));
  SurfacePatch* b = RandomNetPatch(2, 1, &random, false);
  a->next = b;
  b->first = a;
  Vec3 min, max;
  ASSERT_EQ(1, SurfaceNetBox(a, 0, 1, &min, &max));
  Vec3 expectMin = a->net[0], expectMax = a->net[0];
  for (int k = 0; k < 16; ++k) WidenBox(&expectMin, &expectMax, &a->net[k]);
  for (int k = 0; k < 28; ++k) WidenBox(&expectMin, &expectMax, &b->net[k]);
  EXPECT_TRUE(Same(expectMin, min, 0)) << Text(min);
  EXPECT_TRUE(Same(expectMax, max, 0)) << Text(max);
  // without init the box given is extended
  Vec3 wideMin = {-100, 0, 0}, wideMax = {0, 0, 100};
  ASSERT_EQ(1, SurfaceNetBox(a, 0, 0, &wideMin, &wideMax));
  EXPECT_TRUE(Same(Vec3{-100, expectMin.y, expectMin.z}, wideMin, 0));
  EXPECT_TRUE(Same(Vec3{expectMax.x, expectMax.y, 100}, wideMax, 0));
  // a patch without a net stops the walk: with init the empty box, without it the box given
  Free(b->net);
  b->net = nullptr;
  min = max = Vec3{7, 7, 7};  // what an unset box would have held
  EXPECT_EQ(0, SurfaceNetBox(a, 0, 1, &min, &max));
  EXPECT_TRUE(Same(Vec3{1e10, 1e10, 1e10}, min, 0)) << Text(min);
  EXPECT_TRUE(Same(Vec3{-1e10, -1e10, -1e10}, max, 0)) << Text(max);
  Vec3 keptMin = {1, 2, 3}, keptMax = {4, 5, 6};
  EXPECT_EQ(0, SurfaceNetBox(a, 0, 0, &keptMin, &keptMax));
  EXPECT_TRUE(Same(Vec3{1, 2, 3}, keptMin, 0));
  EXPECT_TRUE(Same(Vec3{4, 5, 6}, keptMax, 0));
  EXPECT_EQ(1, SurfaceNetBox(nullptr, 0, 1, &min, &max)) << "an empty list: the empty box";
  EXPECT_TRUE(Same(Vec3{1e10, 1e10, 1e10}, min, 0));
}

TEST_F(SurfaceModel, TheModelBoxBuildsTheNetsOfASurfaceOfCurvesFirst) {
  // a surface read from an old file: iso-curves, no nets
  SurfacePatch* p = Keep(NewSurfacePatch(1, 1));
  for (int i = 0; i <= 1; ++i)
    for (int j = 0; j <= 1; ++j) {
      Vec3 at = {3.0 * i, 3.0 * j, 0};
      p->uIsoCurves[j].nodes[i] = CurveNode{at, {3, 0, 3}, {3, 0, 3}};
      p->vIsoCurves[i].nodes[j] = CurveNode{at, {0, 3, 0}, {0, 3, 0}};
    }
  Vec3 min, max;
  ASSERT_EQ(1, SurfaceModelBox(p, 1, &min, &max));
  ASSERT_NE(nullptr, p->net);
  EXPECT_TRUE(Same(Vec3{0, 0, -1}, min, 1e-15)) << Text(min);
  EXPECT_TRUE(Same(Vec3{3, 3, 1}, max, 1e-15)) << Text(max);
}

}  // namespace
