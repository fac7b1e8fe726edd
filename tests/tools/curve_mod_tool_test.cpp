// The curve under edit by the surface modification tool, driven by the tools' messages: Insert
// adds a node in the middle of the segment under the snap (nothing at or near a node), Delete
// takes a node away (not the only segment's); Insert on an iso-curve refines the patch under
// the snap, not the first one; the curve tool drags a node (its twin on a closed polygon) or a
// tangent handle with its partner kept in line, none at an open end, and ESC gives the curve
// back byte for byte; the cursor is held to the curve's local plane, the working plane's
// normal taking over on a straight curve.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "interaction/interaction.h"
#include "interaction/tool_state_service.h"
#include "shell/coord_input_service.h"
#include "tests/surfaces/patch_test_nets.h"
#include "tools/surface_tools.h"

using namespace patch_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const int kKeyInsert = 10285, kKeyDelete = 10286;

// An open polygon's curve of n segments through a zigzag in the plane z = 0, tangents along
// the chords with a lift in z on every second node so that no three nodes line up with them.
CurveRecord* Zigzag(int32_t n) {
  CurveRecord* c = NewCurve(n);
  for (int32_t i = 0; i <= n; ++i) {
    c->nodes[i].position = Vec3{2.0 * i, (i % 2) ? 1.0 : 0.0, 0};
    c->nodes[i].outgoing = Vec3{2, (i % 2) ? -1.0 : 1.0, 0.25 * i};
    c->nodes[i].incoming = Vec3{2, (i % 2) ? 1.0 : -1.0, -0.5};
  }
  return c;
}

std::vector<char> Bytes(const CurveRecord* c) {
  const char* at = (const char*)c->nodes;
  return std::vector<char>(at, at + sizeof(CurveNode) * (size_t)(c->n + 1));
}

bool Close(const Vec3& a, const Vec3& b, double e = 1e-12) { return Same(a, b, e); }

class CurveEditTest : public KeptPatches {
 protected:
  void SetUp() override {
    KeptPatches::SetUp();
    polygon = NewPoly();
    EditCurvePoly = polygon;
  }
  void TearDown() override {
    FreeBlock(EditCurve);
    EditCurve = nullptr;
    EditCurvePoly = nullptr;
    DeletePolyQuiet(polygon);
    SurfSnapState = kSurfSnapNone;
    EditPatches = nullptr;
    SurfEditMode = 0;
    ClearFixing();
    KeptPatches::TearDown();
  }
  void SnapCurve(double t) {
    SurfSnapState = kSurfSnapCurve;
    Vec3 at;
    CurvePoint(&at, EditCurve, t);
    SurfSnap = SurfSnapResult{nullptr, -1, -1, EditCurve, t, 0, 0, at};
  }
  void SnapNode(int32_t i) {
    SurfSnapState = kSurfSnapNode;
    SurfSnap = SurfSnapResult{nullptr, i, -1, EditCurve, (double)i, 0, 0, EditCurve->nodes[i].position};
  }
  void DragTo(const Vec3& p) {
    CurrentPoint.point = p;
    CurrentPoint.x = DrawnPoint.x + 5;
    ModCurve(MOV, 0);
  }
  POLY* polygon = nullptr;
};

// ---- inserting and deleting nodes ------------------------------------------------------------

TEST_F(CurveEditTest, InsertPutsANodeInTheMiddleOfTheSegmentUnderTheSnap) {
  struct {
    double t;
    int32_t segments;  // afterwards
    int32_t node;      // the new node's index (-1: none)
  } cases[] = {{2.00005, 4, -1}, {1.99995, 4, -1}, {2.3, 5, 3},  {2.9, 5, 3},
               {0.4, 5, 1},      {3.7, 5, 4},      {-0.2, 4, -1}, {4.3, 4, -1}};
  for (auto& c : cases) {
    EditCurve = Zigzag(4);
    CurveRecord* before = CopyCurve(EditCurve, nullptr);
    SnapCurve(c.t);
    EXPECT_EQ(ASKED_FEATURE_HANDLED, ModSurf(KEY, kKeyInsert)) << c.t;
    ASSERT_EQ(c.segments, EditCurve->n) << c.t;
    if (c.node >= 0) {
      // the middle of the old segment, the old nodes kept, the shape the same
      int32_t segment = c.node - 1;
      Vec3 middle, p, q;
      CurvePoint(&middle, before, segment + 0.5);
      EXPECT_TRUE(Close(middle, EditCurve->nodes[c.node].position, 1e-12)) << c.t;
      for (int32_t i = 0; i <= before->n; ++i)
        EXPECT_TRUE(Close(before->nodes[i].position,
                         EditCurve->nodes[i < c.node ? i : i + 1].position))
            << c.t << " node " << i;
      for (double s : {0.1, 0.25, 0.4}) {
        CurvePoint(&p, before, segment + s);
        CurvePoint(&q, EditCurve, segment + 2 * s);
        EXPECT_TRUE(Close(p, q, 1e-12)) << c.t << " first half at " << s;
        CurvePoint(&p, before, segment + 0.5 + s);
        CurvePoint(&q, EditCurve, segment + 1 + 2 * s);
        EXPECT_TRUE(Close(p, q, 1e-12)) << c.t << " second half at " << s;
      }
    } else {
      EXPECT_TRUE(Bytes(before) == Bytes(EditCurve)) << c.t;
    }
    FreeBlock(before);
    FreeBlock(EditCurve);
    EditCurve = nullptr;
  }
}

TEST_F(CurveEditTest, DeleteTakesANodeAwayAndDoublesItsNeighboursTangents) {
  struct {
    int32_t n, node;
    bool deleted;
  } cases[] = {{1, 0, false}, {1, 1, false}, {3, 0, true}, {3, 2, true}, {3, 3, true}};
  for (auto& c : cases) {
    EditCurve = Zigzag(c.n);
    CurveRecord* before = CopyCurve(EditCurve, nullptr);
    SnapNode(c.node);
    EXPECT_EQ(ASKED_FEATURE_HANDLED, ModSurf(KEY, kKeyDelete));
    if (!c.deleted) {
      EXPECT_TRUE(Bytes(before) == Bytes(EditCurve)) << c.n << " " << c.node;
    } else {
      ASSERT_EQ(c.n - 1, EditCurve->n);
      for (int32_t i = 0, o = 0; i <= c.n; ++i) {
        if (i == c.node) continue;
        const CurveNode &was = before->nodes[i], &is = EditCurve->nodes[o++];
        EXPECT_TRUE(Close(was.position, is.position)) << c.node << " node " << i;
        Vec3 in = was.incoming, out = was.outgoing;
        if (i == c.node + 1) VecScale(&in, &in, 2);
        if (i == c.node - 1) VecScale(&out, &out, 2);
        EXPECT_TRUE(Close(in, is.incoming)) << c.node << " node " << i;
        EXPECT_TRUE(Close(out, is.outgoing)) << c.node << " node " << i;
      }
    }
    FreeBlock(before);
    FreeBlock(EditCurve);
    EditCurve = nullptr;
  }
}

// Insert on an iso-curve of the second patch refines that patch, and the first stays as it was.
TEST_F(CurveEditTest, InsertOnAnIsoCurveRefinesThePatchUnderTheSnap) {
  std::mt19937 random(7);
  SurfacePatch* first = RandomNetPatch(2, 2, &random, false);
  SurfacePatch* second = RandomNetPatch(2, 3, &random, false);
  UpdateCurvesFromNet(first);
  UpdateCurvesFromNet(second);
  first->next = second;
  first->first = second->first = first;
  EditPatches = first;
  SurfEditMode = 1;
  struct {
    bool alongV;
    double t;
    int32_t nu, nv;
  } cases[] = {{true, 1.6, 2, 4}, {false, 0.5, 3, 4}, {true, 2.00005, 3, 4}};
  for (auto& c : cases) {
    SurfacePatch* target = first->next;
    SurfSnapState = kSurfSnapCurve;
    SurfSnap = c.alongV ? SurfSnapResult{target, 1, -1, &target->vIsoCurves[1], c.t, 1, c.t, {}}
                        : SurfSnapResult{target, -1, 1, &target->uIsoCurves[1], c.t, c.t, 1, {}};
    Vec3 before[3], after[3];
    InquireSurface(target, 0.7, 1.3, 0, before, 0);
    ModSurf(KEY, kKeyInsert);
    SurfacePatch* refined = EditPatches->next;
    ASSERT_NE(nullptr, refined);
    EXPECT_EQ(c.nu, refined->nu) << c.t;
    EXPECT_EQ(c.nv, refined->nv) << c.t;
    EXPECT_EQ(2, EditPatches->nu);
    EXPECT_EQ(2, EditPatches->nv);
    // the shape stays: the same point at the parameters moved with the new line
    double u = 0.7, v = 1.3;
    if (c.t == 1.6) v = 1.6;  // v = 1.3 lies in the split row 1: 1 + 0.3 / 0.5
    if (c.t == 0.5) u = 1.4;  // u = 0.7 lies in the split column 0: 0.7 / 0.5
    InquireSurface(refined, u, v, 0, after, 0);
    EXPECT_TRUE(Close(before[0], after[0], 1e-9)) << c.t;
  }
  FreeSurfacePatches(EditPatches);
}

// ---- the curve tool ----------------------------------------------------------------------------

TEST_F(CurveEditTest, ATangentDragTurnsItsPartnerAndNoneAtAnOpenEnd) {
  struct {
    bool closed;
    double t;
    int mode;
    int32_t node;
    int partnerNode;  // -1 none
    bool partnerIncoming;
  } cases[] = {{false, 0.2, 2, 0, -1, false}, {true, 0.2, 2, 0, 3, true},
               {false, 2.7, 4, 3, -1, false}, {true, 2.7, 4, 3, 0, false},
               {false, 1.3, 2, 1, 1, true},   {false, 1.6, 4, 2, 2, false}};
  for (auto& c : cases) {
    EditCurve = Zigzag(3);
    polygon->attr = c.closed ? kPolyClosed : 0;
    std::vector<char> before = Bytes(EditCurve);
    SnapCurve(c.t);
    ASSERT_EQ(1, ModCurve(INI, 0)) << c.t;
    EXPECT_EQ(c.mode, ModCurveMode()) << c.t;
    CurveNode& node = EditCurve->nodes[c.node];
    Vec3* partner = c.partnerNode < 0 ? nullptr
                    : c.partnerIncoming ? &EditCurve->nodes[c.partnerNode].incoming
                                        : &EditCurve->nodes[c.partnerNode].outgoing;
    double partnerLength = partner ? VecLength(partner) : 0;
    std::vector<char> unrelated = Bytes(EditCurve);
    Vec3 to = {node.position.x + 3, node.position.y, node.position.z + 4};
    DragTo(to);
    Vec3 expected = c.mode == 4 ? Vec3{-3, 0, -4} : Vec3{3, 0, 4};
    EXPECT_TRUE(Close(c.mode == 4 ? node.incoming : node.outgoing, expected)) << c.t;
    if (partner) {
      Vec3 along = {3 * partnerLength / 5, 0, 4 * partnerLength / 5};
      if (c.mode == 4) along = Vec3{-along.x, -along.y, -along.z};
      EXPECT_TRUE(Close(*partner, along, 1e-12)) << c.t;
    }
    // nothing else moved
    int changed = 0;
    std::vector<char> now = Bytes(EditCurve);
    for (size_t k = 0; k < now.size(); k += sizeof(Vec3))
      changed += memcmp(&now[k], &unrelated[k], sizeof(Vec3)) != 0;
    EXPECT_EQ(partner ? 2 : 1, changed) << c.t;
    ModCurve(ESC, 0);
    EXPECT_EQ(0, ModCurveMode());
    EXPECT_TRUE(before == Bytes(EditCurve)) << c.t << ": ESC gives the curve back";
    FreeBlock(EditCurve);
    EditCurve = nullptr;
  }
}

TEST_F(CurveEditTest, ANodeDragMovesItsTwinOnAClosedPolygonAndTheSecondClickEnds) {
  for (bool closed : {false, true}) {
    EditCurve = Zigzag(3);
    polygon->attr = closed ? kPolyClosed : 0;
    std::vector<char> before = Bytes(EditCurve);
    Vec3 last = EditCurve->nodes[3].position;
    SnapNode(0);
    ASSERT_EQ(1, ModCurve(INI, 0));
    EXPECT_EQ(1, ModCurveMode());
    RubberState = 0;
    EXPECT_EQ(1, ModCurve(DEF, kClickLeft)) << "the starting click goes on";
    DragTo(Vec3{-1, -2, 0});
    EXPECT_TRUE(Close(EditCurve->nodes[0].position, Vec3{-1, -2, 0}));
    EXPECT_TRUE(Close(EditCurve->nodes[3].position, closed ? Vec3{-1, -2, 0} : last)) << closed;
    EXPECT_EQ(0, ModCurve(DEF, kClickLeft)) << "the next click ends";
    ModCurve(END, 0);
    EXPECT_FALSE(before == Bytes(EditCurve)) << "END keeps the drag";
    EXPECT_TRUE(Close(EditCurve->nodes[0].position, Vec3{-1, -2, 0}));
    FreeBlock(EditCurve);
    EditCurve = nullptr;
  }
}

TEST_F(CurveEditTest, TheCursorIsHeldToTheCurvesLocalPlane) {
  // node 1 of the zigzag: (node 2 - node 1) x its handle; node 0, whose handle runs along the
  // chord to node 1: the second neighbour, node 2, gives the plane z = 0
  struct {
    int32_t node;
    Vec3 expected;
  } cases[] = {{1, Vec3{-0.25, -0.5, 0}}, {0, Vec3{0, 0, 1}}};
  for (auto& c : cases) {
    EditCurve = Zigzag(3);
    SnapNode(c.node);
    ASSERT_EQ(1, ModCurve(INI, 0));
    Vec3 point, normal, expected;
    VecNormalize(&expected, &c.expected);
    ASSERT_EQ(1, GetFixedPlane(&point, &normal));
    EXPECT_TRUE(Close(point, EditCurve->nodes[c.node].position));
    EXPECT_NEAR(1, fabs(VecDot(&normal, &expected)), 1e-12) << c.node;
    ModCurve(ESC, 0);
    FreeBlock(EditCurve);
  }

  // a straight curve along x with tangents along x: the working plane's normal takes over
  EditCurve = NewCurve(2);
  for (int32_t i = 0; i <= 2; ++i)
    EditCurve->nodes[i] = CurveNode{Vec3{(double)i, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 0}};
  SnapNode(1);
  ASSERT_EQ(1, ModCurve(INI, 0));
  Vec3 point, normal;
  ASSERT_EQ(1, GetFixedPlane(&point, &normal));
  EXPECT_NEAR(1, fabs(normal.y), 1e-12) << "base normal z x the handle along x";
  ModCurve(ESC, 0);
}

TEST_F(CurveEditTest, AStartWithoutAHitOnTheCurveIsRefused) {
  EditCurve = Zigzag(2);
  SurfSnapState = kSurfSnapNone;
  EXPECT_EQ(0, ModCurve(INI, 0));
  EXPECT_EQ(0, ModCurveMode());
}

}  // namespace
