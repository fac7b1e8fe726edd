// The data-structure check: walks every global head and list of the model store and every
// record reached from them, and reports unreadable pointers and broken links, counts, orders
// and plane memberships to the trace window and file. Every read of model memory goes
// through the pointer probes; walks of chains and lists also stop on a loop, so a damaged
// model never hangs or crashes the check. It changes nothing but the membership marks.
// A whole check keeps the points, planes and plane members it walked in tables sorted by
// address, so that it costs n log n in the size of the model.
#include "model/model.h"
#include "model/model_hooks.h"
#include "model/current_terrains.h"

#include <inttypes.h>
#include <math.h>

#include <algorithm>
#include <new>
#include <vector>

// Index 0 is the allocator's text; codes -1 to -28 name texts 1 to 28.
static const char* const CheckTexts[kCheckTextCount + 1] = {
    "Free: bad pointer",
    "CheckModel", "CheckNode", "CheckPoly", "CheckPlane", "CheckVrtx", "CheckLink",
    "CheckRefs", "CheckText", "Reserved", "NULL pointer", "Type error", "Bad pointer",
    "Bad father", "Bad vrtx", "Bad prev edge", "Bad next edge", "Bad edge num", "Bad plane",
    "Bad cnstr", "Bad cvrtx", "Bad node", "Bad owner plane", "Bad plane order",
    "Bad plane coeff", "Suspicious vertex counter", "Suspicious text counter", "Bad textid",
    "Unused cnstr on plane"};

const char* CheckedHeadName = "";
PLANE* CheckPlaneStop = nullptr;
VRTX* CheckVrtxStop = nullptr;

// Sizes probed before a record is read.
static const long kProbeHeader = (long)sizeof(ChainNode);
static const long kProbePoly = (long)sizeof(POLY);
static const long kProbeEdge = (long)sizeof(EDGE);
static const long kProbeVrtx = (long)sizeof(VRTX);
static const long kProbePlane = (long)sizeof(PLANE);
static const long kProbeLink = (long)sizeof(LINK);
static const long kProbeCvrtx = (long)sizeof(CVRTX);
static const long kProbeGroup = (long)sizeof(GROUP);

// The nodes and polygons the tree walk is inside, outermost first: a chain that leads back to
// one of them loops. Deeper nesting than this is taken as such a loop as well.
static const int kMaxCheckDepth = 256;
static const void* CheckPath[kMaxCheckDepth];
static int CheckPathDepth = 0;

static bool OnCheckPath(const void* p) {
  for (int i = 0; i < CheckPathDepth; ++i)
    if (CheckPath[i] == p) return true;
  return false;
}

// Loop detection along a singly linked walk (Brent): Seen is true once the walk meets a cell
// it has passed before.
namespace {
struct LoopGuard {
  const void* mark = nullptr;
  unsigned power = 1, steps = 0;
  bool Seen(const void* p) {
    if (p == mark) return true;
    if (++steps == power) {
      mark = p;
      power *= 2;
      steps = 0;
    }
    return false;
  }
};
}  // namespace

static const char* CheckText(intptr_t code) {
  if (code <= -1 && code >= -kCheckTextCount) return CheckTexts[-code];
  return code ? (const char*)code : "";
}

void ReportCheckError(const void* address, intptr_t routine, intptr_t fault) {
  const char* r = CheckText(routine);
  const char* f = CheckText(fault);
  if (address) {
    TraceToWindow("%s: %s when checking %s (%08" PRIxPTR ")\n", r, f, CheckedHeadName,
                  (uintptr_t)address);
    PumpTraceMessages();
    TraceToFile("%s: %s when checking %s (%08" PRIxPTR ")\n", r, f, CheckedHeadName,
                (uintptr_t)address);
  } else {
    TraceToWindow("%s: %s when checking %s\n", r, f, CheckedHeadName);
    PumpTraceMessages();
    TraceToFile("%s: %s when checking %s\n", r, f, CheckedHeadName);
  }
  MemErrorBox(0, "Checking data structure", "Invalid data has been found");
}

// A point whose model count has its low byte full is reported as suspicious.
static const uint32_t kRefsLowByte = 0xFF;

static void Report(intptr_t routine, intptr_t fault) { ReportCheckError(nullptr, routine, fault); }

static bool Readable(const void* p, long n) { return IsReadableBlock(p, n) != 0; }

static void SetMemberMark(Node* n) { n->kind = (uint16_t)(n->kind | kPlaneMemberMark); }
// The kind word's low byte: the kind number and the node bits; the check's marks stand above.
static const uint16_t kKindLowByte = 0x00FF;
static void ClearMemberMark(Node* n) { n->kind = (uint16_t)(n->kind & kKindLowByte); }
static bool HasMemberMark(const Node* n) { return (n->kind & kPlaneMemberMark) != 0; }

// ---- the lookup tables of a whole check ---------------------------------------------------
// While CheckModel runs, the walks of PlaneHead and VrtxHead note what they passed: the points
// and planes before the stop markers, and for each plane the items of the member cells its
// walk passed and whether that walk ended at an unreadable cell or a loop. Sorted by address,
// they answer every later search of those lists by binary search. Outside CheckModel (CheckPoly,
// CheckNode or CheckPlane called alone), or when a table could not be made, the lists are
// walked as before; both ways give the same answers.
namespace {
struct PlaneWalk {
  uintptr_t plane;
  bool endedBad;  // the member walk ended at an unreadable cell or a loop
};
struct MemberPair {
  uintptr_t plane, item;
};
bool operator<(const PlaneWalk& a, const PlaneWalk& b) { return a.plane < b.plane; }
bool operator<(const MemberPair& a, const MemberPair& b) {
  return a.plane != b.plane ? a.plane < b.plane : a.item < b.item;
}
}  // namespace

static uintptr_t Address(const void* p) { return (uintptr_t)p; }

static bool NotingWalks = false;   // the walks of PlaneHead and VrtxHead note what they pass
static bool TablesReady = false;   // the searches use the tables
static bool TablesFailed = false;  // a table could not be made
static std::vector<uintptr_t> PointTable;
static std::vector<PlaneWalk> PlaneTable;
static std::vector<MemberPair> MemberTable;

template <typename T>
static void Note(std::vector<T>* table, const T& item) {
  if (!NotingWalks || TablesFailed) return;
  try {
    table->push_back(item);
  } catch (const std::bad_alloc&) {
    TablesFailed = true;
  }
}

static void DropCheckTables() {
  std::vector<uintptr_t>().swap(PointTable);
  std::vector<PlaneWalk>().swap(PlaneTable);
  std::vector<MemberPair>().swap(MemberTable);
  NotingWalks = TablesReady = TablesFailed = false;
}

static void SortCheckTables() {
  NotingWalks = false;
  if (TablesFailed) {
    DropCheckTables();
    return;
  }
  std::sort(PointTable.begin(), PointTable.end());
  std::sort(PlaneTable.begin(), PlaneTable.end());
  std::sort(MemberTable.begin(), MemberTable.end());
  TablesReady = true;
}

// Whether the point is in VrtxHead; reaching the stop marker counts as found (so with a
// marker every search succeeds).
static bool InVrtxHead(const VRTX* point) {
  if (TablesReady)
    return CheckVrtxStop || std::binary_search(PointTable.begin(), PointTable.end(), Address(point));
  for (VRTX* v = VrtxHead; v; v = v->next)
    if (v == point || v == CheckVrtxStop) return true;
  return false;
}

static const PlaneWalk* FindPlaneWalk(const PLANE* plane) {
  auto at = std::lower_bound(PlaneTable.begin(), PlaneTable.end(), PlaneWalk{Address(plane), false});
  return at != PlaneTable.end() && at->plane == Address(plane) ? &*at : nullptr;
}

static bool InPlaneHead(const PLANE* plane) {
  if (TablesReady) return CheckPlaneStop || FindPlaneWalk(plane) != nullptr;
  for (PLANE* p = PlaneHead; p; p = p->next)
    if (p == plane || p == CheckPlaneStop) return true;
  return false;
}

static void CheckNodeChain(Node* chain, Node* father, bool onlyFirst);
static void CheckPolyChain(POLY* chain, Node* father, bool onlyFirst);

// The owner form: the plane is in PlaneHead and lists the owner, whose mark is cleared.
static void CheckPlaneOwner(PLANE* plane, Node* owner) {
  if (Readable(owner, (long)sizeof(uint16_t))) ClearMemberMark(owner);
  if (!InPlaneHead(plane)) Report(kCheckPlaneRoutine, kCheckBadPlane);
  // a plane whose members the plane pass walked: the same walk, answered from the table
  const PlaneWalk* walked = TablesReady ? FindPlaneWalk(plane) : nullptr;
  if (walked) {
    if (std::binary_search(MemberTable.begin(), MemberTable.end(), MemberPair{Address(plane), Address(owner)}))
      return;
    Report(kCheckPlaneRoutine, walked->endedBad ? kCheckBadPointer : kCheckBadOwnerPlane);
    return;
  }
  LoopGuard loop;
  for (LINK* cell = plane->members;; cell = cell->next) {
    if (!cell) {
      Report(kCheckPlaneRoutine, kCheckBadOwnerPlane);
      return;
    }
    if (!Readable(cell, kProbeLink) || loop.Seen(cell)) {
      Report(kCheckPlaneRoutine, kCheckBadPointer);
      return;
    }
    if (cell->item == owner) return;
  }
}

// The member form: every member is a polygon or constructor point that belongs on the plane;
// each is marked for the unused-member pass.
static void CheckPlaneMembers(PLANE* plane) {
  LoopGuard loop;
  for (LINK* cell = plane->members; cell; cell = cell->next) {
    if (!Readable(cell, kProbeLink) || loop.Seen(cell)) {
      Note(&PlaneTable, PlaneWalk{Address(plane), true});
      Report(kCheckPlaneRoutine, kCheckBadPointer);
      return;
    }
    Note(&MemberTable, MemberPair{Address(plane), Address(cell->item)});
    Node* item = (Node*)cell->item;
    if (!Readable(item, kProbeHeader)) {
      Report(kCheckPlaneRoutine, kCheckBadPointer);
      continue;
    }
    int kind = NodeKind(item);
    if (kind == kKindPoly) {
      SetMemberMark(item);
      if (!Readable(item, kProbePoly)) {
        Report(kCheckPlaneRoutine, kCheckBadPointer);
        continue;
      }
      POLY* p = (POLY*)item;
      bool sound = p->plane == plane
                       ? (plane != HyperPlane || (p->attr & kPolyOwnHyperPlane))
                       : (plane == HyperPlane && (p->attr & kPolyOnHyperPlane));
      if (!sound) Report(kCheckPlaneRoutine, kCheckBadCnstr);
    } else if (kind == kKindCvrtx) {
      SetMemberMark(item);
      if (!Readable(item, kProbeCvrtx)) {
        Report(kCheckPlaneRoutine, kCheckBadPointer);
        continue;
      }
      CVRTX* c = (CVRTX*)item;
      if (c->plane != plane && plane != HyperPlane) Report(kCheckPlaneRoutine, kCheckBadCvrtx);
    } else {
      Report(kCheckPlaneRoutine, kCheckTypeError);
    }
  }
  Note(&PlaneTable, PlaneWalk{Address(plane), false});
}

int CheckPlane(PLANE* plane, Node* owner) {
  if (!plane) {
    Report(kCheckPlaneRoutine, kCheckNullPointer);
    return 0;
  }
  if (!Readable(plane, kProbePlane)) {
    Report(kCheckPlaneRoutine, kCheckBadPointer);
    return 0;
  }
  if (owner)
    CheckPlaneOwner(plane, owner);
  else
    CheckPlaneMembers(plane);
  return 1;
}

// The vertex list: readable cells with sound back links, points listed in VrtxHead, an open
// end and as many cells as the count says.
static void CheckVertexList(POLY* p) {
  EDGE* first = p->edges;
  EDGE* before = nullptr;
  long cells = 0;
  LoopGuard loop;
  for (EDGE* e = first; e; e = e->next) {
    if (!Readable(e, kProbeEdge)) {
      Report(kCheckPolyRoutine, kCheckBadPointer);
      return;
    }
    if (loop.Seen(e)) {  // a loop that misses the first cell
      Report(kCheckPolyRoutine, kCheckBadNextEdge);
      return;
    }
    ++cells;
    if (e->prev != before) Report(kCheckPolyRoutine, kCheckBadPrevEdge);
    if (!Readable(e->point, kProbeVrtx))
      Report(kCheckVrtxRoutine, kCheckBadPointer);
    else if (!InVrtxHead(e->point))
      Report(kCheckVrtxRoutine, kCheckBadVrtx);
    if (e->next == first) {
      Report(kCheckPolyRoutine, kCheckBadNextEdge);
      return;
    }
    before = e;
  }
  if (cells != p->count) Report(kCheckPolyRoutine, kCheckBadEdgeNum);
}

static void CheckPolyChain(POLY* chain, Node* father, bool onlyFirst) {
  LoopGuard loop;
  for (POLY* p = chain; p; p = (POLY*)p->link) {
    if (!Readable(p, kProbePoly)) {
      Report(kCheckPolyRoutine, kCheckBadPointer);
      return;
    }
    // a chain that never comes back to its father
    if (loop.Seen(p) || OnCheckPath(p) || CheckPathDepth == kMaxCheckDepth) {
      Report(kCheckNodeRoutine, kCheckBadFather);
      return;
    }
    if (NodeKind(p) != kKindPoly) Report(kCheckPolyRoutine, kCheckTypeError);
    CheckVertexList(p);
    CheckPath[CheckPathDepth++] = p;
    CheckPolyChain(p->chain, p, false);
    CheckNodeChain(p->child, p, false);
    --CheckPathDepth;
    CheckPlane(p->plane, p);
    if (onlyFirst) return;
    if (IsLastSibling(p)) {
      if (p->link != father) Report(kCheckNodeRoutine, kCheckBadFather);
      return;
    }
  }
}

void CheckPoly(POLY* chain, Node* father) {
  CheckPathDepth = 0;
  CheckPolyChain(chain, father, false);
}

// The point list of a constructor point: readable cells holding readable points.
static void CheckPointList(CVRTX* c) {
  LoopGuard loop;
  for (LINK* cell = c->points; cell; cell = cell->next) {
    if (!Readable(cell, kProbeLink) || loop.Seen(cell)) {
      Report(kCheckLinkRoutine, kCheckBadPointer);
      return;
    }
    if (!Readable(cell->item, kProbeVrtx)) Report(kCheckLinkRoutine, kCheckBadPointer);
  }
}

static void CheckNodeChain(Node* chain, Node* father, bool onlyFirst) {
  LoopGuard loop;
  for (Node* n = chain; n; n = n->link) {
    if (!Readable(n, kProbeHeader)) {
      Report(kCheckNodeRoutine, kCheckBadPointer);
      return;
    }
    if (loop.Seen(n) || OnCheckPath(n) || CheckPathDepth == kMaxCheckDepth) {
      Report(kCheckNodeRoutine, kCheckBadFather);
      return;
    }
    CheckPath[CheckPathDepth++] = n;
    switch (NodeKind(n)) {
      case kKindParcl:
      case kKindSlab:
      case kKindWall:
      case kKindRoof:
      case kKindObjct:
      case kKindCnstr:
        CheckPolyChain(static_cast<ChainNode*>(n)->chain, n, false);
        CheckNodeChain(n->child, n, false);
        break;
      case kKindBuild:
      case kKindFloor:
        CheckNodeChain(n->child, n, false);
        break;
      case kKindGroup: {
        GROUP* g = reinterpret_cast<GROUP*>(n);
        if (!Readable(g, kProbeGroup))
          Report(kCheckNodeRoutine, kCheckBadPointer);
        else if ((g->groupType & kGroupTypeMask) == kGroupOfElement)
          CheckPolyChain((POLY*)g->item, n, false);
        else
          CheckNodeChain(n->child, n, false);
        break;
      }
      case kKindCvrtx: {
        CVRTX* c = static_cast<CVRTX*>(n);
        CheckPointList(c);
        CheckNodeChain(n->child, n, false);
        if (Readable(&c->plane, (long)sizeof c->plane))
          CheckPlane(c->plane, n);
        else
          Report(kCheckNodeRoutine, kCheckBadPointer);
        break;
      }
      default:
        Report(kCheckNodeRoutine, kCheckBadNode);
        break;
    }
    --CheckPathDepth;
    if (onlyFirst) return;
    if (IsLastSibling(n)) {
      if (n->link != father) Report(kCheckNodeRoutine, kCheckBadFather);
      return;
    }
  }
}

void CheckNode(Node* chain, Node* father) {
  CheckPathDepth = 0;
  CheckNodeChain(chain, father, false);
}

// ---- the passes of CheckModel -------------------------------------------------------------

static void CheckPlaneHead() {
  CheckedHeadName = "PlaneHead";
  // Files hold coordinates up to 1e12, so offsets may lie below -1e10: the first plane has
  // nothing before it.
  double prevD = -HUGE_VAL;
  LoopGuard loop;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    if (loop.Seen(plane)) {  // searches stop here from now on
      Report(kCheckPlaneRoutine, kCheckBadPointer);
      CheckPlaneStop = plane;
      return;
    }
    if (!CheckPlane(plane, nullptr)) {
      CheckPlaneStop = plane;
      return;
    }
    const PlaneEq& eq = plane->eq;
    double length = sqrt(eq.a * eq.a + eq.b * eq.b + eq.c * eq.c);
    if (plane == HyperPlane) {
      if (!(length < 1e-5)) Report(kCheckPlaneRoutine, kCheckBadPlaneCoeff);
      continue;
    }
    if (prevD - eq.d > 1e-5)
      Report(kCheckPlaneRoutine, kCheckBadPlaneOrder);
    else
      prevD = eq.d;
    if (!(fabs(1 - length) <= 1e-5)) Report(kCheckPlaneRoutine, kCheckBadPlaneCoeff);
  }
}

static void CheckVrtxHead() {
  CheckedHeadName = "VrtxHead";
  LoopGuard loop;
  for (VRTX* v = VrtxHead; v; v = v->next) {
    if (!Readable(v, kProbeVrtx) || loop.Seen(v)) {
      Report(kCheckVrtxRoutine, kCheckBadPointer);
      CheckVrtxStop = v;
      return;
    }
    Note(&PointTable, Address(v));
    if ((v->modelRefs & kRefsLowByte) == kRefsLowByte)
      Report(kCheckVrtxRoutine, kCheckSuspiciousVertexCounter);
  }
}

// Each cell readable and holding a readable, non-null text; the texts' counts too.
static void CheckTextHead() {
  CheckedHeadName = "TextHead";
  LoopGuard links;
  for (LINK* cell = TextHead; cell; cell = cell->next) {
    if (!Readable(cell, kProbeLink) || links.Seen(cell)) {
      Report(kCheckLinkRoutine, kCheckBadPointer);
      break;
    }
    if (!cell->item || !IsReadablePtr(cell->item)) Report(kCheckLinkRoutine, kCheckBadPointer);
  }
  LoopGuard texts;
  for (LINK* cell = TextHead; cell; cell = cell->next) {
    if (!Readable(cell, kProbeLink) || texts.Seen(cell)) {
      Report(kCheckTextRoutine, kCheckBadPointer);
      return;
    }
    if (!cell->item || !IsReadablePtr(cell->item)) Report(kCheckTextRoutine, kCheckBadPointer);
    if ((uint32_t)cell->value >> 16) Report(kCheckTextRoutine, kCheckSuspiciousTextCounter);
  }
}

// Members that the plane pass marked and the tree pass never reached.
static void CheckUnusedMembers() {
  CheckedHeadName = "UnusedCnstr";
  for (PLANE* plane = PlaneHead; plane && plane != CheckPlaneStop; plane = plane->next) {
    LoopGuard loop;
    for (LINK* cell = plane->members; cell; cell = cell->next) {
      if (!Readable(cell, kProbeLink) || loop.Seen(cell)) break;
      Node* item = (Node*)cell->item;
      if (!Readable(item, kProbeHeader)) continue;
      int kind = NodeKind(item);
      if (kind == kKindPoly && Readable(item, kProbePoly) && HasMemberMark(item)) {
        ReportCheckError(item, kCheckRefsRoutine, kCheckUnusedCnstr);
        ClearMemberMark(item);
        CheckPolyChain((POLY*)item, nullptr, true);
      } else if (kind == kKindCvrtx && Readable(item, kProbeCvrtx) && HasMemberMark(item)) {
        ReportCheckError(item, kCheckRefsRoutine, kCheckUnusedCnstr);
        ClearMemberMark(item);
        CheckNodeChain(item, nullptr, true);
      }
    }
  }
}

// A current pointer: null, or a readable record (a polygon as a whole polygon).
static void CheckCurrentNode(const char* name, const Node* node) {
  CheckedHeadName = name;
  if (!node) return;
  if (!Readable(node, kProbeHeader) ||
      (NodeKind(node) == kKindPoly && !Readable(node, kProbePoly)))
    Report(kCheckRefsRoutine, kCheckBadPointer);
}

static void CheckCurrentPointers() {
  CheckCurrentNode("CurPoly", CurPoly);
  CheckCurrentNode("LastSelPoly", LastSelPoly);
  CheckedHeadName = "LastSelPlane";
  if (LastSelPlane && !HookIsSurfaceTempPlane(LastSelPlane) && !Readable(LastSelPlane, kProbePlane))
    Report(kCheckRefsRoutine, kCheckBadPointer);
}

// A list of LINK cells whose items are nodes; allowNull lets a cell hold no item.
static void CheckNodeList(const char* name, LINK* list, bool allowNull) {
  CheckedHeadName = name;
  LoopGuard loop;
  for (LINK* cell = list; cell; cell = cell->next) {
    if (!Readable(cell, kProbeLink) || loop.Seen(cell)) {
      Report(kCheckLinkRoutine, kCheckBadPointer);
      return;
    }
    if (!cell->item) {
      if (!allowNull) Report(kCheckLinkRoutine, kCheckBadPointer);
    } else if (!Readable(cell->item, (long)sizeof(Node))) {
      Report(kCheckLinkRoutine, kCheckBadPointer);
    }
  }
}

static void CheckModelPasses() {
  NotingWalks = true;
  CheckPlaneHead();
  CheckVrtxHead();
  SortCheckTables();
  CheckedHeadName = "ModelHead";
  CheckNode(ModelHead.child, &ModelHead);
  CheckedHeadName = "CnstrHead";
  CheckNode(CnstrHead.child, &CnstrHead);
  // the current terrain's polygons and parcels: their plane memberships are reached too
  if (CurrentTerrain) {
    CheckedHeadName = "CurrentTerrain";
    if (!Readable(CurrentTerrain, (long)sizeof(TRRN))) {
      Report(kCheckNodeRoutine, kCheckBadPointer);
    } else {
      CheckPoly(CurrentTerrain->walls, CurrentTerrain);
      CheckNode(CurrentTerrain->child, CurrentTerrain);
    }
  }
  CheckTextHead();
  CheckUnusedMembers();
  CheckCurrentPointers();
  CheckNodeList("SelPolyHead", SelPolyHead, false);
  CheckNodeList("SelNodeHead", SelNodeHead, false);
  CheckNodeList("ActiveHead", ActiveHead, true);
  CheckNodeList("SaveActiveHead", SaveActiveHead, true);
  CheckNodeList("HideHead", HideHead, false);
}

void CheckModel() {
  if (!PtrProbing) return;
  TracePrintf("=========== Check Model ===========\n");
  MemErrorCount = 0;
  CheckPlaneStop = nullptr;
  CheckVrtxStop = nullptr;
  CheckPathDepth = 0;
  // A fault the probes could not foresee (a write to a record that can be read but not
  // written) ends the check instead of the program.
  DropCheckTables();
  if (!RunGuardedNoArg(CheckModelPasses)) Report(kCheckModelRoutine, kCheckBadPointer);
  DropCheckTables();
}
