// KX_TEST_USES_DISPLAY
// The model check and repair: the log's first and last lines; the flags of holes and faces;
// a model damaged on purpose in many ways (wrong counts, broken chains, wrong flags, wild
// pointers caught by the guards) repaired into one that the data-structure check passes and
// that saves and loads; siblings behind a faulty node or polygon kept; reference counts; the
// holes that cross their polygon; the menu commands that run it.
#include "tests/modelfile/saved_model_support.h"

#include <windows.h>

#include <inttypes.h>
#include <stdio.h>

#include <algorithm>
#include <functional>

using namespace model_test;
using namespace model_file_test;
using namespace saved_model_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_file_test::Environment);

const char kHeading[] = "= = = = = = Checking the model = = = = = =";
const char kCheckHeading[] = "=========== Check Model ===========";

std::string FinalLine(int errors) {
  return "=========== " + std::to_string(errors) + " number of errors found ===========";
}

std::string Address(const void* p) {
  char text[32];
  snprintf(text, sizeof text, "%08" PRIxPTR, (uintptr_t)p);
  return text;
}

void* const kWild = (void*)(uintptr_t)0x10;

// A small model: a building, floor and slab; the slab holds a square face with a hole inside
// it on the base plane and a second face beside it, and a wall with a face on the plane y = 0;
// a constructor with a triangle on z = 1 and a constructor point set on that plane.
struct Model {
  BUILD* building;
  FLOOR* floor;
  SLAB* slab;
  WALL* wall;
  POLY* face;
  POLY* hole;
  POLY* second;
  POLY* wallFace;
  CNSTR* cnstr;
  POLY* cnstrFace;
  CVRTX* points;
  PLANE* upper;
};

Model BuildModel() {
  Model m;
  m.building = Elem(NewBuild(), &ModelHead);
  m.floor = Elem(NewFloor(), m.building);
  m.face = PolyOn({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {0, 0, 1, 0});
  m.hole = PolyOn({{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}}, {0, 0, 1, 0});
  m.hole->attr |= kPolyHole | kPolyCnstr | kPolyClosed;
  AdoptPolys(m.face, m.hole);
  m.second = PolyOn({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}, {0, 0, 1, 0});
  m.slab = Elem(NewSlab(), m.floor, m.second);
  AdoptPolys(m.slab, m.face);
  m.wallFace = PolyOn({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, {0, 1, 0, 0});
  m.wall = Elem(NewWall(), m.slab, m.wallFace);
  for (POLY* p : {m.face, m.second, m.wallFace}) p->attr |= kPolyClosed;
  PlaneEq eq{0, 0, 1, -1};
  m.upper = FindPlane(&eq, nullptr);
  m.cnstrFace = PolyOn({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, eq);
  m.cnstrFace->attr |= kPolyCnstr | kPolyClosed;
  m.cnstr = Elem(NewCnstr(), &CnstrHead, m.cnstrFace);
  m.points = NewCvrtx();
  LINK* cell = NewLink();
  cell->item = RetainVrtx(m.cnstrFace->edges->point);
  m.points->points = cell;
  LinkChild(&CnstrHead, m.points);
  AddCvrtxToPlane(m.points, m.upper);
  RecountReferences();
  return m;
}

EDGE* LastEdge(POLY* p) {
  EDGE* e = p->edges;
  while (e->next) e = e->next;
  return e;
}

std::vector<Node*> Siblings(Node* chain) {
  std::vector<Node*> nodes;
  for (Node* n = chain; n; n = IsLastSibling(n) ? nullptr : n->link) nodes.push_back(n);
  return nodes;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

class ModelRepair : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    SetPtrProbing(1);
    SetWindowTrace(1);
    ModelModified = 0;
    SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  }
  void TearDown() override {
    SetWindowTrace(0);
    KeyState.shift = 0;
    ModelFileTest::TearDown();
  }
  std::vector<std::string> Repair() {
    SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
    CheckAndRepairModel();
    return TraceWindowLines();
  }
  // The data-structure check's lines; no box may show.
  std::vector<std::string> Check() {
    SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
    BoxRecorder boxes;
    SetPtrProbing(1);  // ResetModel turns model checking off
    CheckModel();
    EXPECT_TRUE(boxes.boxes.empty());
    return TraceWindowLines();
  }
  std::string SaveBytes() { return SavedModelBytes(scratch, kPartModel); }
  int Load(const std::string& bytes) { return LoadModelBytes(scratch, bytes); }
  ScratchFolder scratch;
};

// ---- the log -------------------------------------------------------------------------------------

TEST_F(ModelRepair, ASoundModelLogsTheHeadingAndZeroAndForgetsSelectionUndoAndLists) {
  Model m = BuildModel();
  SetActive(m.slab);
  m.face->state |= kStateSelected;
  AddLinkUnique(&SelPolyHead, m.face);
  LastSelPoly = m.face;
  CurBuild = m.building;
  CurFloor = m.floor;
  CurSlab = m.slab;
  HideHead = NewLink();
  HideHead->item = m.wall;
  OBJCT* object = NewObject();
  ASSERT_NE(nullptr, ObjectList);
  UndoRecord* record = (UndoRecord*)AllocMem(sizeof(UndoRecord));
  record->next = nullptr;
  record->action = kUndoStepStart;
  Undo.undoChain = record;
  Undo.steps = 1;

  EXPECT_EQ((std::vector<std::string>{kHeading, FinalLine(0)}), Repair());
  EXPECT_EQ(0, ModelModified);
  EXPECT_EQ(nullptr, SelPolyHead);
  EXPECT_EQ(nullptr, ActiveHead);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(nullptr, HideHead);
  EXPECT_EQ(nullptr, LastSelPoly);
  EXPECT_EQ(nullptr, CurBuild);
  EXPECT_EQ(nullptr, CurFloor);
  EXPECT_EQ(nullptr, CurSlab);
  EXPECT_EQ(nullptr, ObjectList);
  EXPECT_EQ(nullptr, Undo.undoChain);
  EXPECT_EQ(0, Undo.steps);
  EXPECT_EQ(0, m.face->state & (kStateSelected | kStateActive));
  EXPECT_EQ(0, m.slab->state & kStateActive);
  // the tree is as it was, every polygon reached and no mark of the walk left behind
  EXPECT_EQ((std::vector<Node*>{m.face, m.second}), Siblings(m.slab->chain));
  EXPECT_EQ(m.hole, m.face->chain);
  EXPECT_EQ(std::vector<Node*>{m.wall}, Siblings(m.slab->child));
  for (POLY* p : {m.face, m.hole, m.second, m.wallFace, m.cnstrFace}) {
    EXPECT_EQ(0, p->state & kStateMark);
    EXPECT_EQ(0, p->kind & 0xFF00);
  }
  EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
  FreeObject(object);
}

TEST_F(ModelRepair, AnEmptyModelGivesTheHeadingAndZero) {
  EXPECT_EQ((std::vector<std::string>{kHeading, FinalLine(0)}), Repair());
  EXPECT_EQ(0, ModelModified);
}

// ---- flags of holes and faces ---------------------------------------------------------------------

TEST_F(ModelRepair, AHoleWithTheHoleFlagOnlyBecomes0x98WithOneFinding) {
  Model m = BuildModel();
  m.hole->attr = kPolyHole;
  std::string at = Address(m.hole);
  EXPECT_EQ((std::vector<std::string>{kHeading,
                                      "Poly (" + at + "): invalid hole attributes have been found",
                                      "=>           Invalid hole attributes have been corrected",
                                      FinalLine(1)}),
            Repair());
  EXPECT_EQ(0x98, m.hole->attr);
  EXPECT_EQ(m.hole, m.face->chain);
  EXPECT_EQ(1, ModelModified);
  EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
}

TEST_F(ModelRepair, FacesWithoutTheClosedFlag) {
  struct Case {
    const char* what;
    int points;
    bool kept;
    std::vector<std::string> lines;  // %s: the face's address
  } cases[] = {
      {"two vertices: left out of its element",
       2,
       false,
       {"Poly (%s): less than 3 vertices has been found for a face",
        "=>           Invalid face has been omitted",
        "Plane(%p): cnstr element (%s) is not used",
        "=>           unused cnstr element has been omitted"}},
      {"three vertices: closed",
       3,
       true,
       {"Poly (%s): Closed attribute is not set for a face",
        "=>           Closed attribute has been set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    Model m = BuildModel();
    POLY* p = c.points == 2 ? PolyOn({{5, 5, 0}, {6, 5, 0}}, {0, 0, 1, 0})
                            : PolyOn({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}}, {0, 0, 1, 0});
    AdoptPolys(m.slab, p);
    std::vector<std::string> want = {kHeading};
    for (std::string line : c.lines) {
      size_t at = line.find("%s");
      if (at != std::string::npos) line.replace(at, 2, Address(p));
      at = line.find("%p");
      if (at != std::string::npos) line.replace(at, 2, Address(BasePlane));
      want.push_back(line);
    }
    want.push_back(FinalLine((int)c.lines.size() / 2));
    EXPECT_EQ(want, Repair());
    std::vector<Node*> chain = Siblings(m.slab->chain);
    EXPECT_EQ(c.kept, std::find(chain.begin(), chain.end(), p) != chain.end());
    if (c.kept) {
      EXPECT_EQ(kPolyClosed, p->attr & kPolyClosed);
    }
    EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
  }
}

// ---- damage of every kind, repaired, checked, saved and loaded ------------------------------------

struct Damage {
  const char* what;
  std::function<void(Model&)> damage;
  std::vector<std::string> lines;  // lines the log must hold ("" when none is asked for)
  std::function<void(Model&)> after;  // what must hold after the repair
};

TEST_F(ModelRepair, EachDamageIsRepairedIntoAModelThatPassesTheCheckAndSavesAndLoads) {
  const std::vector<Damage> cases = {
      {"vertex count one more than the list",
       [](Model& m) { m.face->count++; },
       {},
       [](Model& m) { EXPECT_EQ(4, m.face->count); }},
      {"a back link that skips a cell",
       [](Model& m) { m.face->edges->next->prev = nullptr; },
       {},
       [](Model& m) { EXPECT_EQ(m.face->edges, m.face->edges->next->prev); }},
      {"a vertex list closed into a ring",
       [](Model& m) { LastEdge(m.face)->next = m.face->edges; },
       {"=>           Invalid edge has been removed"},
       [](Model& m) { EXPECT_EQ(4, m.face->count); }},
      {"a wild point in a vertex cell",
       [](Model& m) { m.wallFace->edges->point = (VRTX*)kWild; },
       {"=>           Edge with wrong vrtx has been removed"},
       [](Model& m) { EXPECT_EQ(3, m.wallFace->count); }},
      {"a wild vertex cell, caught by the guard",
       [](Model& m) { m.wallFace->edges->next->next->next = (EDGE*)kWild; },
       {"=>           Invalid edge has been removed"},
       [](Model& m) { EXPECT_EQ(3, m.wallFace->count); }},
      {"a point missing from VrtxHead",
       [](Model& m) { UnlinkVrtx(m.wallFace->edges->next->point); },
       {"=>           Edge with wrong vrtx has been removed"},
       [](Model& m) { EXPECT_EQ(3, m.wallFace->count); }},
      {"the last polygon linking to another father",
       [](Model& m) { m.second->link = m.floor; },
       {},
       [](Model& m) { EXPECT_EQ(static_cast<Node*>(m.slab), m.second->link); }},
      {"a sibling chain that loops on itself",
       [](Model& m) {
         m.slab->kind &= (uint16_t)~kLastSibling;
         m.slab->link = m.slab;
       },
       {},
       [](Model& m) { EXPECT_EQ(std::vector<Node*>{m.slab}, Siblings(m.floor->child)); }},
      {"a child that is an ancestor",
       [](Model& m) { m.wall->child = m.building; },
       {},
       [](Model& m) { EXPECT_EQ(nullptr, m.wall->child); }},
      {"a wild child pointer, caught by the guard",
       [](Model& m) { m.wall->child = (Node*)kWild; },
       {},
       [](Model& m) { EXPECT_EQ(nullptr, m.wall->child); }},
      {"a wild hole chain: the face keeps its place",
       [](Model& m) { m.face->chain = (POLY*)kWild; },
       {"=>           Invalid poly has been removed",
        "=>           unused cnstr element has been omitted"},
       [](Model& m) {
         EXPECT_EQ((std::vector<Node*>{m.face, m.second}), Siblings(m.slab->chain));
         EXPECT_EQ(nullptr, m.face->chain);
       }},
      {"a hole that is not a polygon",
       [](Model& m) { m.hole->kind = (uint16_t)((m.hole->kind & ~kKindMask) | kKindSlab); },
       {"=>           cnstr element of wrong type has been omitted: ",
        "=>           Invalid poly has been removed"},
       [](Model& m) { EXPECT_EQ(nullptr, m.face->chain); }},
      {"a polygon hung as a tree node",
       [](Model& m) { LinkChild(m.floor, NewPoly()); },
       {},
       [](Model& m) { EXPECT_EQ(std::vector<Node*>{m.slab}, Siblings(m.floor->child)); }},
      {"a face flagged as a hole",
       [](Model& m) { m.second->attr |= kPolyHole; },
       {"=>           Incorrectly set hole attribute has been reset"},
       [](Model& m) { EXPECT_EQ(0, m.second->attr & kPolyHole); }},
      {"a hole on another plane than its face",
       [](Model& m) {
         RemoveFromPlane(m.hole, BasePlane);
         InsertToPlane(m.hole, m.upper, 0);
       },
       {"=>           wrong plane reference of hole has been corrected"},
       [](Model& m) { EXPECT_EQ(BasePlane, m.hole->plane); }},
      {"a polygon whose plane is not in PlaneHead",
       [](Model& m) { m.wallFace->plane = (PLANE*)kWild; },
       {"=>           Invalid plane reference has been removed",
        "=>           Missing plane reference has been corrected"},
       [](Model& m) { EXPECT_EQ(ZXPlane, m.wallFace->plane); }},
      {"a polygon missing from its plane's members",
       [](Model& m) { RemoveLinkOf(&m.upper->members, m.cnstrFace); },
       {"=>           added to the cnstr chain of its plane"},
       [](Model& m) { EXPECT_NE(nullptr, FindLink(m.upper->members, m.cnstrFace)); }},
      {"a polygon listed twice on its plane",
       [](Model& m) {
         LINK* cell = NewLink();
         cell->item = m.second;
         cell->next = BasePlane->members;
         BasePlane->members = cell;
       },
       {"=>           superfluous link has been omitted"},
       [](Model&) {}},
      {"a polygon listed on a plane but in no element",
       [](Model& m) { PolyOn({{0, 0, 1}, {2, 0, 1}, {2, 2, 1}}, m.upper->eq); },
       {"=>           unused cnstr element has been omitted"},
       [](Model&) {}},
      {"a slab listed as a plane member",
       [](Model& m) { AddLinkUnique(&m.upper->members, m.slab); },
       {"=>           cnstr element of wrong type has been omitted: "},
       [](Model&) {}},
      {"a null plane member",
       [](Model& m) { AddLinkUnique(&m.upper->members, nullptr); },
       {"=>           NULL cnstr link has been omitted"},
       [](Model&) {}},
      {"a wild cell among a plane's members, caught by the guard",
       [](Model&) { BasePlane->members->next = (LINK*)kWild; },
       {"===>  Invalid cnstr elements have been removed",
        "=>           added to the cnstr chain of its plane"},
       [](Model&) {}},
      {"a wild plane at the end of PlaneHead, caught by the guard",
       [](Model&) { Planes().back()->next = (PLANE*)kWild; },
       {"=>           Invalid planes have been removed"},
       [](Model&) {}},
      {"a wild point at the end of VrtxHead, caught by the guard",
       [](Model&) {
         VRTX* v = VrtxHead;
         while (v->next) v = v->next;
         v->next = (VRTX*)kWild;
       },
       {"Vrtx(00000010): is invalid", "=>          Invalid vertices have been removed"},
       [](Model&) {}},
      {"wrong reference counts",
       [](Model& m) {
         m.face->edges->point->modelRefs = 255;
         m.upper->refs = 9;
       },
       {},
       [](Model& m) {
         EXPECT_EQ(1u, m.face->edges->point->modelRefs);
         EXPECT_EQ(2, m.upper->refs);
       }},
      {"a plane whose normal has length 2",
       [](Model& m) {
         m.upper->eq.c = 2;
         m.upper->eq.d = -2;
       },
       {"=>           wrong coeff-length corrected"},
       [](Model& m) {
         EXPECT_EQ(1.0, m.upper->eq.c);
         EXPECT_EQ(-1.0, m.upper->eq.d);
       }},
      {"a plane whose frame normal points elsewhere",
       [](Model& m) { m.upper->normal = Vec3{1, 0, 0}; },
       {"=>           wrong z-axis-dir corrected"},
       [](Model& m) { EXPECT_TRUE(Near(Vec3{0, 0, 1}, m.upper->normal)); }},
      {"the base plane moved to z = 1",
       [](Model&) { BasePlane->eq.d = -1; },
       {"=>           wrong special planes have been corrected"},
       [](Model& m) {
         ASSERT_NE(nullptr, BasePlane);
         EXPECT_EQ(0.0, BasePlane->eq.d);
         EXPECT_EQ(m.face->plane->eq.d, -1.0) << "the face stays on its plane";
       }},
      {"a constructor point set without plane",
       [](Model& m) {
         RemoveLinkOf(&m.upper->members, m.points);
         m.points->plane = nullptr;
       },
       {"=>            added to the hyperplane", "=>           added to the cnstr chain of its plane"},
       [](Model& m) { EXPECT_EQ(HyperPlane, m.points->plane); }},
      {"a wild cell in a constructor point list, caught by the guard",
       [](Model& m) { m.points->points->next = (LINK*)kWild; },
       {"=>            Invalid link has been removed"},
       [](Model& m) { EXPECT_EQ(nullptr, m.points->points->next); }},
      {"a constructor point list looping back through a wrong point",
       [](Model& m) {
         LINK* wrong = NewLink();
         wrong->item = kWild;
         wrong->next = wrong;
         m.points->points->next = wrong;
       },
       {"=>            Wrong vrtx has been removed"},
       [](Model& m) {
         ASSERT_NE(nullptr, m.points->points);
         EXPECT_EQ(nullptr, m.points->points->next);
       }},
      {"a null animation entry and one of a slab",
       [](Model& m) {
         AddLinkUnique(&AnimHead, nullptr);
         AddLinkUnique(&AnimHead, m.slab);
       },
       {"=>          NULL anim-child has been omitted",
        "=>           anim-child with wrong type has been omitted"},
       [](Model&) { EXPECT_EQ(nullptr, AnimHead); }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    ModelModified = 0;
    Model m = BuildModel();
    c.damage(m);
    std::vector<std::string> lines = Repair();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(kHeading, lines.front());
    for (const std::string& want : c.lines) {
      bool found = false;
      for (const std::string& l : lines) found = found || l.compare(0, want.size(), want) == 0;
      EXPECT_TRUE(found) << want;
    }
    int counted = 0;
    EXPECT_EQ(1, sscanf(lines.back().c_str(), "=========== %d number of errors found", &counted))
        << lines.back();
    EXPECT_EQ(counted != 0, ModelModified != 0);
    c.after(m);
    EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
    std::string bytes = SaveBytes();
    NewModel();
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(bytes));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_NE(nullptr, ModelHead.child);
    EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
  }
}

// ---- faults: the siblings behind a faulty node or polygon ----------------------------------------

// A block of two pages whose second page cannot be read: a record placed at the end of the
// first has its header readable and the rest not.
class HalfReadable {
 public:
  HalfReadable() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page = info.dwPageSize;
    base = (char*)VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(base + page, page, PAGE_NOACCESS, &old);
  }
  ~HalfReadable() { VirtualFree(base, 0, MEM_RELEASE); }
  // A node whose header (and no more) can be read.
  Node* Header(int kind, Node* next) {
    Node* n = (Node*)(base + page - sizeof(Node));
    memset(n, 0, sizeof(Node));
    n->kind = (uint16_t)kind;
    n->link = next;
    return n;
  }
  char* base;
  DWORD page;
};

TEST_F(ModelRepair, AFaultyNodeIsLeftOutAndTheSiblingsBehindItAreKept) {
  Model m = BuildModel();
  HalfReadable block;
  WALL* last = Elem(NewWall(), nullptr, PolyOn({{0, 4, 0}, {4, 4, 0}, {4, 4, 3}}, {0, 1, 0, -4}));
  last->attr = 0;
  last->chain->attr |= kPolyClosed;
  // the slab's children: the wall, the faulty wall, the last wall
  Node* faulty = block.Header(kKindWall, last);
  last->kind |= kLastSibling;
  last->link = m.slab;
  m.wall->kind &= (uint16_t)~kLastSibling;
  m.wall->link = faulty;
  std::vector<std::string> lines = Repair();
  EXPECT_TRUE(Has(lines, "--- Illegal Memory Reference ----"));
  EXPECT_EQ((std::vector<Node*>{m.wall, last}), Siblings(m.slab->child));
  EXPECT_EQ(static_cast<Node*>(m.slab), last->link);
  EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
}

TEST_F(ModelRepair, AFaultyPolygonIsLeftOutAndThePolygonsBehindItAreKept) {
  Model m = BuildModel();
  HalfReadable block;
  // the slab's polygons: the face, the faulty polygon, the second face
  Node* faulty = block.Header(kKindPoly, m.second);
  m.face->link = faulty;
  std::vector<std::string> lines = Repair();
  EXPECT_TRUE(Has(lines, "Poly (" + Address(faulty) + "): is invalid"));
  EXPECT_TRUE(Has(lines, "=>           Invalid poly has been removed"));
  EXPECT_EQ(FinalLine(1), lines.back());
  EXPECT_EQ((std::vector<Node*>{m.face, m.second}), Siblings(m.slab->chain));
  EXPECT_EQ(m.hole, m.face->chain);
  EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
}

// ---- reference counts ----------------------------------------------------------------------------

TEST_F(ModelRepair, PointsCountEveryHolderOnceEvenAboveTheByte) {
  Model m = BuildModel();
  // a point shared by three polygons of one plane
  VRTX* shared = m.second->edges->point;
  for (int i = 0; i < 2; ++i) {
    POLY* p = PolyOn({{7, 0, 0}, {8, 0, 0}, {8, 1, 0}}, {0, 0, 1, 0});
    ReleaseVrtx(p->edges->point);
    p->edges->point = RetainVrtx(shared);
    p->attr |= kPolyClosed;
    AdoptPolys(m.slab, p);
  }
  // a constructor point set holding one point 300 times
  VRTX* many = m.cnstrFace->edges->next->point;
  for (int i = 0; i < 300; ++i) {
    LINK* cell = NewLink();
    cell->item = RetainVrtx(many);
    cell->next = m.points->points;
    m.points->points = cell;
  }
  shared->modelRefs = 1;
  many->modelRefs = 2;
  Repair();
  EXPECT_EQ(3u, shared->modelRefs);
  EXPECT_EQ(301u, many->modelRefs) << "its polygon's cell and 300 cells of the set";
  EXPECT_EQ(2, m.upper->refs) << "the triangle, the point set";
}

// ---- holes that cross their polygon --------------------------------------------------------------

TEST_F(ModelRepair, AHoleCrossingItsOutlineIsCutOutOfThePolygon) {
  Model m = BuildModel();
  // the hole sticks out of the face on the right
  POLY* crossing = PolyOn({{3, 1, 0}, {3, 2, 0}, {5, 2, 0}, {5, 1, 0}}, {0, 0, 1, 0});
  crossing->attr |= kPolyHole | kPolyCnstr | kPolyClosed;
  RemovePoly(m.hole);
  AdoptPolys(m.face, crossing);
  std::vector<std::string> lines = Repair();
  ASSERT_TRUE(Has(lines, "Poly(" + Address(m.face) + "):  with wrong holes have been found"));
  POLY* made = static_cast<POLY*>(m.slab->chain);
  EXPECT_NE(m.face, made);
  EXPECT_TRUE(Has(lines, "=>           poly with wrong holes has been corrected as (" +
                             Address(made) + ")"));
  std::vector<Node*> chain = Siblings(m.slab->chain);
  EXPECT_EQ(2u, chain.size());
  EXPECT_EQ(nullptr, made->chain) << "the hole became a notch of the outline";
  EXPECT_EQ(8, made->count);
  EXPECT_EQ(std::vector<std::string>{kCheckHeading}, Check());
}

// ---- the menu commands ---------------------------------------------------------------------------

TEST_F(ModelRepair, MenuCommand554AndShift162RunTheRepair) {
  struct Case {
    int command;
    int shift;
    bool runs;
  } cases[] = {{554, 0, true}, {162, 1, true}, {162, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command * 10 + c.shift);
    SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
    InfoText[0] = 0;
    KeyState.shift = c.shift;
    FrameMenuCommand(nullptr, 0, c.command, 0);
    std::vector<std::string> lines = TraceWindowLines();
    if (c.runs) {
      EXPECT_EQ((std::vector<std::string>{kHeading, FinalLine(0)}), lines);
      EXPECT_STREQ("Checking of model has been finished", InfoText);
    } else {
      EXPECT_TRUE(lines.empty());
      EXPECT_STREQ("", InfoText);
    }
  }
}

}  // namespace
