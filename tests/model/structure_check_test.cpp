// The data-structure check: a sound model gives only the heading line and no box; models
// damaged on purpose (broken vertex lists and sibling chains, wrong counts and flags, planes
// out of order, wild pointers caught by the probes, loops) each give their report lines; one
// box per run; nothing at all while probing is off; members no tree reaches are reported by
// address on every run.
#include "tests/model/store_test_env.h"

#include <inttypes.h>
#include <stdio.h>

#include <functional>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The temporary plane of a picked surface triangle, as the surfaces subsystem keeps it and
// answers the model store about it.
PLANE* SurfaceTempPlane = nullptr;

void SetSurfaceTempPlane(PLANE* plane) { SurfaceTempPlane = plane; }

const char kHeading[] = "=========== Check Model ===========";

// A small sound model: a building with a floor and a slab holding a square face with a hole
// on the base plane and a wall; a constructor with a polygon on the plane z = 1 and a
// constructor point on that plane; a name string; the slab active.
struct SoundModel {
  BUILD* building;
  FLOOR* floor;
  SLAB* slab;
  WALL* wall;
  POLY* face;
  POLY* hole;
  POLY* wallFace;
  CNSTR* cnstr;
  POLY* cnstrFace;
  CVRTX* points;
  PLANE* upper;
  LINK* name;
};

POLY* OnPlane(POLY* p, PLANE* plane) {
  EXPECT_EQ(plane, InsertToPlane(p, plane, kInsertUnique));
  return p;
}

SoundModel BuildSoundModel() {
  SoundModel m;
  m.building = NewBuild();
  m.floor = NewFloor();
  m.slab = NewSlab();
  m.wall = NewWall();
  LinkChild(&ModelHead, m.building);
  LinkChild(m.building, m.floor);
  LinkChild(m.floor, m.slab);
  LinkChild(m.slab, m.wall);
  m.face = OnPlane(MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}), BasePlane);
  m.hole = OnPlane(MakePoly({{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}}), BasePlane);
  m.hole->attr |= kPolyHole;
  AdoptPolys(m.face, m.hole);
  AdoptPolys(m.slab, m.face);
  m.wallFace = OnPlane(MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}), ZXPlane);
  AdoptPolys(m.wall, m.wallFace);
  PlaneEq eq{0, 0, 1, -1};
  m.upper = FindPlane(&eq, nullptr);
  m.cnstr = NewCnstr();
  LinkChild(&CnstrHead, m.cnstr);
  m.cnstrFace = OnPlane(MakePoly({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), m.upper);
  AdoptPolys(m.cnstr, m.cnstrFace);
  m.points = NewCvrtx();
  LINK* cell = NewLink();
  cell->item = RetainVrtx(m.cnstrFace->edges->point);
  m.points->points = cell;
  LinkChild(&CnstrHead, m.points);
  AddCvrtxToPlane(m.points, m.upper);
  m.name = nullptr;
  PutText("Chair", &m.name);
  SetActive(m.slab);
  return m;
}

EDGE* LastEdge(POLY* p) {
  EDGE* e = p->edges;
  while (e->next) e = e->next;
  return e;
}

std::string Address(const void* p) {
  char text[32];
  snprintf(text, sizeof text, "%08" PRIxPTR, (uintptr_t)p);
  return text;
}

void* const kWild = (void*)(uintptr_t)0x10;

class StructureCheck : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SurfaceTempPlane = nullptr;
    ModelHooks.isSurfaceTempPlane = [](const PLANE* plane) {
      return plane && plane == SurfaceTempPlane;
    };
    ResetModelGlobals();
    SetPtrProbing(1);
    SetWindowTrace(1);
    SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  }
  void TearDown() override {
    SetSurfaceTempPlane(nullptr);
    SetWindowTrace(0);
    ModelTest::TearDown();
  }
  // Runs the check; the lines it put into the trace window.
  std::vector<std::string> Check(BoxRecorder* boxes = nullptr) {
    SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
    BoxRecorder own;
    CheckModel();
    if (boxes) boxes->boxes = own.boxes;
    return TraceWindowLines();
  }
};

TEST_F(StructureCheck, ASoundModelGivesOnlyTheHeadingAndLeavesNoMarks) {
  SoundModel m = BuildSoundModel();
  std::vector<int32_t> before = Counters();
  TakeTraceText();
  BoxRecorder boxes;
  EXPECT_EQ(std::vector<std::string>{kHeading}, Check(&boxes));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(before, Counters());
  for (Node* n : {(Node*)m.face, (Node*)m.hole, (Node*)m.wallFace, (Node*)m.cnstrFace,
                  (Node*)m.points})
    EXPECT_EQ(0, n->kind & 0xFF00) << KindTag(NodeKind(n));
  std::string file = TakeTraceText();
  EXPECT_NE(std::string::npos, file.find(kHeading));
  EXPECT_EQ(std::string::npos, file.find("when checking"));
}

TEST_F(StructureCheck, AnEmptyModelWritesOnlyTheHeadingLine) {
  TakeTraceText();
  EXPECT_EQ(std::vector<std::string>{kHeading}, Check());
  std::string file = TakeTraceText();
  EXPECT_NE(std::string::npos, file.find(kHeading));
  EXPECT_EQ(std::string::npos, file.find("when checking"));
}

TEST_F(StructureCheck, WithProbingOffNothingIsWrittenOrShown) {
  SoundModel m = BuildSoundModel();
  m.face->count++;
  SetPtrProbing(0);
  TakeTraceText();
  BoxRecorder boxes;
  EXPECT_TRUE(Check(&boxes).empty());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ("", TakeTraceText());
  SetPtrProbing(1);
}

// Each damage and the lines it gives after the heading.
struct Damage {
  const char* what;
  std::function<void(SoundModel&)> damage;
  std::vector<std::string> lines;
};

TEST_F(StructureCheck, EachDamageIsReportedAsItsRoutineAndFaultUnderItsHead) {
  const std::vector<Damage> cases = {
      {"vertex count one more than the list",
       [](SoundModel& m) { m.face->count++; },
       {"CheckPoly: Bad edge num when checking ModelHead"}},
      {"a back link that skips a cell",
       [](SoundModel& m) { m.face->edges->next->prev = nullptr; },
       {"CheckPoly: Bad prev edge when checking ModelHead"}},
      {"a vertex list closed into a ring",
       [](SoundModel& m) { LastEdge(m.face)->next = m.face->edges; },
       {"CheckPoly: Bad next edge when checking ModelHead"}},
      {"a vertex list looping back past its first cell",
       [](SoundModel& m) { LastEdge(m.face)->next = m.face->edges->next; },
       {"CheckPoly: Bad prev edge when checking ModelHead",
        "CheckPoly: Bad next edge when checking ModelHead"}},
      {"a wild point in a vertex cell",
       [](SoundModel& m) { m.face->edges->point = (VRTX*)kWild; },
       {"CheckVrtx: Bad pointer when checking ModelHead"}},
      {"a wild vertex cell",
       [](SoundModel& m) { m.face->edges->next = (EDGE*)kWild; },
       {"CheckPoly: Bad pointer when checking ModelHead"}},
      {"a point missing from VrtxHead",
       [](SoundModel& m) { UnlinkVrtx(m.cnstrFace->edges->next->point); },
       {"CheckVrtx: Bad vrtx when checking CnstrHead"}},
      {"the last polygon linking to another father",
       [](SoundModel& m) { m.wallFace->link = m.slab; },
       {"CheckNode: Bad father when checking ModelHead"}},
      {"a hole that is not a polygon",
       [](SoundModel& m) { m.hole->kind = (uint16_t)((m.hole->kind & ~kKindMask) | kKindSlab); },
       {"CheckPlane: Type error when checking PlaneHead",
        "CheckPoly: Type error when checking ModelHead"}},
      {"a sibling chain that loops on itself",
       [](SoundModel& m) {
         m.slab->kind &= (uint16_t)~kLastSibling;
         m.slab->link = m.slab;
       },
       {"CheckNode: Bad father when checking ModelHead"}},
      {"a child that is an ancestor",
       [](SoundModel& m) { m.wall->child = m.building; },
       {"CheckNode: Bad father when checking ModelHead"}},
      {"a wild child pointer",
       [](SoundModel& m) { m.wall->child = (Node*)kWild; },
       {"CheckNode: Bad pointer when checking ModelHead"}},
      {"a polygon hung as a tree node",
       [](SoundModel& m) {
         POLY* stray = NewPoly();
         LinkChild(m.floor, stray);
       },
       {"CheckNode: Bad node when checking ModelHead"}},
      {"a polygon missing from its plane's members",
       [](SoundModel& m) { RemoveLinkOf(&m.upper->members, m.cnstrFace); },
       {"CheckPlane: Bad owner plane when checking CnstrHead"}},
      {"a polygon whose plane is not in PlaneHead",
       [](SoundModel& m) { m.wallFace->plane = NewPlaneRecord(); },
       {"CheckPlane: Bad cnstr when checking PlaneHead",
        "CheckPlane: Bad plane when checking ModelHead",
        "CheckPlane: Bad owner plane when checking ModelHead"}},
      {"a wild cell behind the first member of a plane's list",
       [](SoundModel& m) { m.upper->members->next = (LINK*)kWild; },
       {"CheckPlane: Bad pointer when checking PlaneHead",
        "CheckPlane: Bad pointer when checking CnstrHead"}},
      {"a slab listed as a plane member",
       [](SoundModel& m) { AddLinkUnique(&m.upper->members, m.slab); },
       {"CheckPlane: Type error when checking PlaneHead"}},
      {"a polygon on the HyperPlane's list without flag 0x20",
       [](SoundModel& m) { AddLinkUnique(&HyperPlane->members, m.face); },
       {"CheckPlane: Bad cnstr when checking PlaneHead"}},
      {"a polygon naming the HyperPlane without flag 0x01",
       [](SoundModel& m) {
         RemoveFromPlane(m.wallFace, m.wallFace->plane);
         InsertToPlane(m.wallFace, HyperPlane, 0);
         m.wallFace->attr = kPolyOnHyperPlane;
       },
       {"CheckPlane: Bad cnstr when checking PlaneHead"}},
      {"a constructor point naming another plane than the one listing it",
       [](SoundModel& m) { m.points->plane = BasePlane; },
       {"CheckPlane: Bad cvrtx when checking PlaneHead",
        "CheckPlane: Bad owner plane when checking CnstrHead"}},
      {"a wild cell in a constructor point's list",
       [](SoundModel& m) { m.points->points->next = (LINK*)kWild; },
       {"CheckLink: Bad pointer when checking CnstrHead"}},
      {"a null point in a constructor point's list",
       [](SoundModel& m) { m.points->points->item = nullptr; },
       {"CheckLink: Bad pointer when checking CnstrHead"}},
      {"a plane whose normal is not a unit",
       [](SoundModel& m) { m.upper->eq.a = 0.5; },
       {"CheckPlane: Bad plane coeff when checking PlaneHead"}},
      {"a HyperPlane with a normal",
       [](SoundModel&) { HyperPlane->eq.c = 1; },
       {"CheckPlane: Bad plane coeff when checking PlaneHead"}},
      {"a wild plane at the end of PlaneHead",
       [](SoundModel&) { Planes().back()->next = (PLANE*)kWild; },
       {"CheckPlane: Bad pointer when checking PlaneHead"}},
      {"a wild point at the end of VrtxHead",
       [](SoundModel&) {
         VRTX* v = VrtxHead;
         while (v->next) v = v->next;
         v->next = (VRTX*)kWild;
       },
       {"CheckVrtx: Bad pointer when checking VrtxHead"}},
      {"VrtxHead looping back to its start",
       [](SoundModel&) {
         VRTX* v = VrtxHead;
         while (v->next) v = v->next;
         v->next = VrtxHead;
       },
       {"CheckVrtx: Bad pointer when checking VrtxHead"}},
      {"a point counted 255 times",
       [](SoundModel& m) { m.face->edges->point->modelRefs = 255; },
       {"CheckVrtx: Suspicious vertex counter when checking VrtxHead"}},
      {"a point counted 511 times",
       [](SoundModel& m) { m.face->edges->point->modelRefs = 511; },
       {"CheckVrtx: Suspicious vertex counter when checking VrtxHead"}},
      {"a name string counted above 16 bits",
       [](SoundModel& m) { m.name->value = 0x10001; },
       {"CheckText: Suspicious text counter when checking TextHead"}},
      {"a name string without text",
       [](SoundModel& m) { m.name->item = nullptr; },
       {"CheckLink: Bad pointer when checking TextHead",
        "CheckText: Bad pointer when checking TextHead"}},
      {"a wild current polygon",
       [](SoundModel&) { CurPoly = (Node*)kWild; },
       {"CheckRefs: Bad pointer when checking CurPoly"}},
      {"a wild last selected polygon",
       [](SoundModel&) { LastSelPoly = (POLY*)kWild; },
       {"CheckRefs: Bad pointer when checking LastSelPoly"}},
      {"a wild last selected plane",
       [](SoundModel&) { LastSelPlane = (PLANE*)kWild; },
       {"CheckRefs: Bad pointer when checking LastSelPlane"}},
      {"the picked surface triangle's plane as last selected plane",
       [](SoundModel&) {
         SetSurfaceTempPlane((PLANE*)kWild);
         LastSelPlane = (PLANE*)kWild;
       },
       {}},
      {"a null item in the selected polygons",
       [](SoundModel&) { AddLinkUnique(&SelPolyHead, nullptr); },
       {"CheckLink: Bad pointer when checking SelPolyHead"}},
      {"a wild item in the selected library objects",
       [](SoundModel&) { AddLinkUnique(&SelNodeHead, kWild); },
       {"CheckLink: Bad pointer when checking SelNodeHead"}},
      {"a null item in the active list",
       [](SoundModel&) { AddLinkUnique(&ActiveHead, nullptr); },
       {}},
      {"a wild item in the saved active list",
       [](SoundModel&) { AddLinkUnique(&SaveActiveHead, kWild); },
       {"CheckLink: Bad pointer when checking SaveActiveHead"}},
      {"a wild cell in the hidden list",
       [](SoundModel&) { HideHead = (LINK*)kWild; },
       {"CheckLink: Bad pointer when checking HideHead"}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    SetPtrProbing(1);
    SoundModel m = BuildSoundModel();
    c.damage(m);
    BoxRecorder boxes;
    std::vector<std::string> want = {kHeading};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(want, Check(&boxes));
    ASSERT_EQ(c.lines.empty() ? 0u : 1u, boxes.boxes.size());
    if (!c.lines.empty()) {
      EXPECT_EQ("Checking data structure", boxes.boxes[0].caption);
      EXPECT_EQ("Invalid data has been found", boxes.boxes[0].text);
      EXPECT_EQ((UINT)(MB_TASKMODAL | MB_ICONSTOP | MB_OK), boxes.boxes[0].style);
    }
  }
}

TEST_F(StructureCheck, PlanesOutOfOrderByMoreThanTheToleranceAreReported) {
  struct Case {
    double drop;
    bool reported;
  } cases[] = {{0.001, true}, {0.000001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    ResetModel();
    ResetModelGlobals();
    SetPtrProbing(1);
    PlaneEq five{0, 0, 1, 5}, six{0, 0, 1, 6};
    PLANE* a = FindPlane(&five, nullptr);
    PLANE* b = FindPlane(&six, nullptr);
    ASSERT_EQ(b, Planes().back());
    b->eq.d = a->eq.d - c.drop;
    std::vector<std::string> want = {kHeading};
    if (c.reported) want.push_back("CheckPlane: Bad plane order when checking PlaneHead");
    EXPECT_EQ(want, Check());
  }
}

// Coordinates of up to 1e12 load from files, so planes may lie far below -1e10; in order they
// are sound, the first one included.
TEST_F(StructureCheck, PlanesInOrderFarBelowMinusTenToTheTenAreSound) {
  PlaneEq low{0, 0, 1, -5e11}, lower{0, 0, 1, -4e11}, zero{0, 0, 1, 0.5};
  ASSERT_NE(nullptr, FindPlane(&low, nullptr));
  ASSERT_NE(nullptr, FindPlane(&lower, nullptr));
  ASSERT_NE(nullptr, FindPlane(&zero, nullptr));
  EXPECT_EQ(std::vector<std::string>{kHeading}, Check());
}

TEST_F(StructureCheck, AMemberNoTreeReachesIsReportedByAddressOnEveryRun) {
  SoundModel m = BuildSoundModel();
  POLY* loose = OnPlane(MakePoly({{5, 5, 1}, {6, 5, 1}, {5, 6, 1}}), m.upper);
  std::vector<std::string> want = {
      kHeading,
      "CheckRefs: Unused cnstr on plane when checking UnusedCnstr (" + Address(loose) + ")"};
  EXPECT_EQ(want, Check());
  EXPECT_EQ(0, loose->kind & 0xFF00) << "the mark is cleared";
  EXPECT_EQ(want, Check());
  EXPECT_NE(std::string::npos, TakeTraceText().find(want[1]));
}

TEST_F(StructureCheck, SeveralFaultsAreAllTracedUnderOneBox) {
  SoundModel m = BuildSoundModel();
  m.face->count++;
  m.cnstrFace->edges->next->prev = nullptr;
  m.name->value = 0x20000;
  BoxRecorder boxes;
  std::vector<std::string> want = {kHeading, "CheckPoly: Bad edge num when checking ModelHead",
                                   "CheckPoly: Bad prev edge when checking CnstrHead",
                                   "CheckText: Suspicious text counter when checking TextHead"};
  EXPECT_EQ(want, Check(&boxes));
  EXPECT_EQ(1u, boxes.boxes.size());
  std::string file = TakeTraceText();
  for (size_t i = 1; i < want.size(); ++i) EXPECT_NE(std::string::npos, file.find(want[i]));
  // The next run shows its box again.
  EXPECT_EQ(want, Check(&boxes));
  EXPECT_EQ(1u, boxes.boxes.size());
}

// A polygon record in read-only memory: the probes can read it, but marking it faults.
alignas(16) const uint8_t kReadOnlyPoly[sizeof(POLY)] = {kKindPoly};

TEST_F(StructureCheck, AFaultThatTheProbesCannotForeseeEndsTheCheckNotTheProgram) {
  SoundModel m = BuildSoundModel();
  AddLinkUnique(&m.upper->members, (void*)kReadOnlyPoly);
  BoxRecorder boxes;
  std::vector<std::string> want = {kHeading, "--- Illegal Memory Reference ----",
                                   "CheckModel: Bad pointer when checking PlaneHead"};
  EXPECT_EQ(want, Check(&boxes));
  EXPECT_EQ(1u, boxes.boxes.size());
  // The next check starts afresh.
  RemoveLinkOf(&m.upper->members, (void*)kReadOnlyPoly);
  EXPECT_EQ(std::vector<std::string>{kHeading}, Check());
}

TEST_F(StructureCheck, ReportCheckErrorTakesCodesOrTexts) {
  CheckedHeadName = "Somewhere";
  BoxRecorder boxes;
  MemErrorCount = 0;
  ReportCheckError(nullptr, kCheckModelRoutine, (intptr_t) "own text");
  ReportCheckError((void*)(uintptr_t)0x1234, (intptr_t) "Mine", kCheckBadTextId);
  std::vector<std::string> want = {"CheckModel: own text when checking Somewhere",
                                   "Mine: Bad textid when checking Somewhere (00001234)"};
  EXPECT_EQ(want, TraceWindowLines());
  EXPECT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(2, MemErrorCount);
}

}  // namespace
