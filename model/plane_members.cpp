// Planes and their members: the list of all planes and the special planes, the reference
// count of a plane, the members list of the polygons and constructor points lying on it (kept
// in drawing-depth order where asked), and the freeing of a plane that nothing lies on any
// more or that is emptied as a whole. The special planes and the working plane are never freed
// by dropping references.
#include "core/ptr_table.h"
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/member_upkeep.h"
#include "model/sibling_index.h"

#include <string.h>

#include <vector>

PLANE* PlaneHead = nullptr;
PLANE* CurPlane = nullptr;
PLANE* BasePlane = nullptr;
PLANE* YZPlane = nullptr;
PLANE* ZXPlane = nullptr;
PLANE* HyperPlane = nullptr;

const uint16_t kPlaneRefsMax = 0xFFFE;
const int kMsgPlaneRefsCaption = 9175;
const int kMsgPlaneRefsFull = 9176;
const int kMsgPlaneRefsMembers = 9177;
const int kMsgPlaneMissingCaption = 9178;
const int kMsgPlaneMissing = 9179;

static bool IsKeptPlane(const PLANE* plane) {
  return plane == CurPlane || plane == BasePlane || plane == YZPlane || plane == ZXPlane ||
         plane == HyperPlane;
}

PLANE* RefPlane(PLANE* plane) {
  if (plane->refs >= kPlaneRefsMax) {
    Warning(kMsgPlaneRefsCaption, kMsgPlaneRefsFull);
    plane->refs = kPlaneRefsMax;
  } else {
    ++plane->refs;
  }
  return plane;
}

PLANE* RefPlaneChecked(PLANE* plane) {
  RefPlane(plane);
  if (ModelOptions & kOptCheckRefPlane) {
    int members = CountLinks(plane->members);
    if (members != plane->refs) {
      Warning(kMsgPlaneRefsCaption, kMsgPlaneRefsMembers);
      plane->refs = (uint16_t)members;
    }
  }
  return plane;
}

// The plane leaves PlaneHead and the hash, and every pointer of the model store and the tools
// that names it is cleared; then it is freed.
static void DropPlane(PLANE* plane) {
  if (!RemovePlaneFromHash(plane)) Warning(kMsgPlaneMissingCaption, kMsgPlaneMissing);
  if (ToolListValue(kToolListRememberedPlane) == plane) ClearToolList(kToolListRememberedPlane);
  if (LastSelPlane == plane) LastSelPlane = nullptr;
  if (CurPlane == plane) CurPlane = nullptr;
  if (BasePlane == plane) BasePlane = nullptr;
  if (YZPlane == plane) YZPlane = nullptr;
  if (ZXPlane == plane) ZXPlane = nullptr;
  if (HyperPlane == plane) HyperPlane = nullptr;
  HookToolListsRemovePlaneName(plane);
  FreePlaneMem(plane);
}

int UnrefPlane(PLANE* plane) {
  if (!plane) return 0;
  if (plane->refs > 0) {
    --plane->refs;
    if (plane->refs > 0) return plane->refs;
  }
  if (plane->members) {
    ReportModelError(kModelErrPlaneInUse, kModelAtUnrefPlane);
    if (ModelOptions & kOptAutoCorrection) plane->refs = (uint16_t)CountLinks(plane->members);
    return plane->refs;
  }
  if (IsKeptPlane(plane)) return 0;
  DropPlane(plane);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The member index: each POLY and CVRTX listed on a plane other than the HyperPlane names the
// slot that holds its cell, so that leaving the plane needs no search. Every change of a list
// here keeps the slots of the cell put in or taken out and of the cell after it.
// ---------------------------------------------------------------------------------------------

static MemberLink* MemberLinkOf(Node* node) {
  if (!node) return nullptr;
  int kind = NodeKind(node);
  if (kind == kKindPoly) return &static_cast<POLY*>(node)->member;
  if (kind == kKindCvrtx) return &static_cast<CVRTX*>(node)->member;
  return nullptr;
}

// The index's current epoch (links of another epoch hold nothing) and the depth of suspension.
// Records start zeroed, at epoch 0, which is never current.
static uint32_t MemberEpoch = 1;
uint32_t MemberListChanges = 0;
static int MemberIndexSuspended = 0;

static void EndAllMemberLinks() {
  if (++MemberEpoch == 0) MemberEpoch = 1;
}

static bool IsIndexed(const PLANE* plane) {
  return plane && plane != HyperPlane && MemberIndexSuspended == 0;
}

// A link that holds on this plane.
static bool LinkHolds(const MemberLink* m, const PLANE* plane) {
  return m && m->epoch == MemberEpoch && m->plane == plane && m->at && IsIndexed(plane);
}

// The node of the cell at the slot names the slot, when it is indexed on this plane.
// (A node marked as listed on another plane keeps that mark and gets no slot here.)
static void IndexSlot(PLANE* plane, LINK** at) {
  if (!IsIndexed(plane) || !*at) return;
  MemberLink* m = MemberLinkOf((Node*)(*at)->item);
  if (!m || (m->plane && m->plane != plane)) return;
  m->plane = plane;
  m->at = at;
  m->epoch = MemberEpoch;
}

// The cell after a cell that moved: its node named the old slot and names the new one.
static void MoveFollower(PLANE* plane, LINK* follower, LINK** from, LINK** to) {
  if (!follower) return;
  MemberLink* m = MemberLinkOf((Node*)follower->item);
  if (LinkHolds(m, plane) && m->at == from) m->at = to;
}

// ---- the marks of listed members --------------------------------------------------------------
// A member's MemberLink names the plane (other than the HyperPlane) whose list the member
// operations last put it on, in every epoch, and they clear it when they take it off. A plane
// whose every member carries that mark tells that a node without it is not listed there
// without a search of its members: putting many polygons on one plane then grows with their
// number, not its square. The marks survive a pause of the index (loading puts its polygons on
// new planes through the member operations). What shows that the marks hold is kept beside
// the plane: the first cell as the member operations left the list (a cell put in front by
// hand shows there); a list changed by other means leaves the plane unsure until it is
// indexed again or empty.

static bool IsMarkable(const PLANE* plane) { return plane && plane != HyperPlane; }

struct PlaneMarks {
  LINK* first;  // the list's first cell as the member operations left it
};
// The planes whose marks hold, in one flat table: a value found stays where it is until the
// next put, which names the plane it put as the one asked for last.
static PtrTable<PlaneMarks> SurePlanes;
static const PLANE* LastSurePlane = nullptr;  // the one asked for last
static PlaneMarks* LastSureMarks = nullptr;

static PlaneMarks* MarksOf(const PLANE* plane) {
  if (plane == LastSurePlane) return LastSureMarks;
  PlaneMarks* marks = PtrTableFind(&SurePlanes, plane);
  if (!marks) return nullptr;
  LastSurePlane = plane;
  LastSureMarks = marks;
  return LastSureMarks;
}

static void SetSure(const PLANE* plane, LINK* first) {
  if (plane != LastSurePlane) {
    LastSureMarks = &PtrTablePut(&SurePlanes, plane);
    LastSurePlane = plane;
  }
  LastSureMarks->first = first;
}

static void SetUnsure(const PLANE* plane) {
  if (plane == LastSurePlane) LastSurePlane = nullptr, LastSureMarks = nullptr;
  PtrTableTake(&SurePlanes, plane);
}

// Whether the plane's marks hold (an empty list holds them whatever was done to it before).
static bool MarksHold(PLANE* plane) {
  if (!IsMarkable(plane)) return false;
  if (!plane->members) {
    SetSure(plane, nullptr);
    return true;
  }
  PlaneMarks* marks = MarksOf(plane);
  if (!marks) return false;
  if (marks->first == plane->members) return true;
  SetUnsure(plane);
  return false;
}

// Whether the plane's list holds the node: a node without the plane's mark is not listed where
// the marks hold; otherwise the index or a search answers.
static bool IsListed(PLANE* plane, const Node* node) {
  MemberLink* m = MemberLinkOf(const_cast<Node*>(node));
  if (m && m->plane != plane && MarksHold(plane)) return false;
  return FindMemberSlot(plane, node) != nullptr;
}

// ---- depth tables of a pause ----------------------------------------------------------------
// Loading puts each polygon after the last member of a greater depth byte, which is a walk of
// the members each time. While the index is paused, a plane of many members that stand in
// depth order (each polygon's depth byte no greater than the one before it; constructor points
// anywhere) keeps a table of the last cell of each depth byte, made by the first walk and kept
// by the member operations, so that the place is read from it. A plane changed by other means
// (MembersChangedByHand) or whose member changes its depth out of order (SetMemberDepth) loses
// its table; the tables go when the pause ends.

const int kDepthTableFrom = 64;  // the members a walk passes before the plane gets a table

struct DepthTable {
  LINK* last[256];  // the last cell of each depth byte, null when none
};
// The tables of a pause: each plane's number (from 1) of a table in one array, and the tables
// dropped meanwhile, whose places the next planes take.
namespace {
struct DepthTableSet {
  PtrTable<uint32_t> numberOf;
  std::vector<DepthTable> tables;
  std::vector<uint32_t> spare;
};
}  // namespace
static DepthTableSet DepthTables;

static DepthTable* DepthTableOf(const PLANE* plane) {
  if (DepthTables.numberOf.keys == 0) return nullptr;
  uint32_t* number = PtrTableFind(&DepthTables.numberOf, plane);
  return number ? &DepthTables.tables[*number - 1] : nullptr;
}

static void DropDepthTable(const PLANE* plane) {
  if (DepthTables.numberOf.keys == 0) return;
  uint32_t* number = PtrTableFind(&DepthTables.numberOf, plane);
  if (!number) return;
  DepthTables.spare.push_back(*number);
  PtrTableTake(&DepthTables.numberOf, plane);
}

// The plane's table (made or found), its cells to be filled.
static DepthTable* PutDepthTable(const PLANE* plane) {
  uint32_t& number = PtrTablePut(&DepthTables.numberOf, plane);
  if (number) return &DepthTables.tables[number - 1];
  if (!DepthTables.spare.empty()) {
    number = DepthTables.spare.back();
    DepthTables.spare.pop_back();
  } else {
    DepthTables.tables.emplace_back();
    number = (uint32_t)DepthTables.tables.size();
  }
  return &DepthTables.tables[number - 1];
}

static void ClearDepthTables() {
  PtrTableClear(&DepthTables.numberOf);
  std::vector<DepthTable>().swap(DepthTables.tables);
  DepthTables.spare.clear();
}

void ForgetPlaneMarks(const PLANE* plane) {
  SetUnsure(plane);
  DropDepthTable(plane);
}

static int MemberDepth(const LINK* cell);

// The cell whose next field is the slot (null for the list's head).
static LINK* CellOfSlot(PLANE* plane, LINK** at) {
  return at == &plane->members ? nullptr : reinterpret_cast<LINK*>(at);
}

// The first polygon from the cell on, constructor points passed over.
static LINK* PolyFrom(LINK* cell) {
  while (cell && MemberDepth(cell) < 0) KX_COUNT_WORK(kWorkListCells), cell = cell->next;
  return cell;
}

// The cell was put in at the slot: the table keeps it when the order holds.
static void NoteDepthLinked(PLANE* plane, LINK** at, LINK* cell) {
  DepthTable* t = DepthTableOf(plane);
  if (!t) return;
  int depth = MemberDepth(cell);
  if (depth < 0) return;  // the polygons' order is the same
  LINK* before = CellOfSlot(plane, at);
  LINK* after = PolyFrom(cell->next);
  if ((before && MemberDepth(before) < depth) || (after && MemberDepth(after) > depth)) {
    DropDepthTable(plane);
    return;
  }
  if (!t->last[depth] || t->last[depth] == before) t->last[depth] = cell;
}

// The cell was taken out at the slot: the last of its depth is now the one before it, or none.
static void NoteDepthUnlinked(PLANE* plane, LINK** at, LINK* cell) {
  DepthTable* t = DepthTableOf(plane);
  if (!t) return;
  int depth = MemberDepth(cell);
  if (depth < 0 || t->last[depth] != cell) return;
  LINK* before = CellOfSlot(plane, at);
  int b = before ? MemberDepth(before) : 256;
  if (b < 0)
    DropDepthTable(plane);
  else
    t->last[depth] = b == depth ? before : nullptr;
}

// The slot after the last member whose depth byte is greater than depth (the head when none).
static LINK** DepthOrderSlot(PLANE* plane, int depth) {
  if (DepthTable* t = DepthTableOf(plane)) {
    for (int v = depth + 1; v < 256; ++v, KX_COUNT_WORK(kWorkTableProbes))
      if (t->last[v]) return &t->last[v]->next;
    return &plane->members;
  }
  LINK* after = nullptr;
  int passed = 0, previous = 255;
  bool ordered = true;
  for (LINK* c = plane->members; c; KX_COUNT_WORK(kWorkListCells), c = c->next, ++passed) {
    int d = MemberDepth(c);
    if (d > depth) after = c;
    if (d >= 0) {
      ordered = ordered && d <= previous;
      previous = d;
    }
  }
  if (ordered && passed >= kDepthTableFrom && MemberIndexSuspended > 0 && IsMarkable(plane)) {
    DepthTable* t = PutDepthTable(plane);
    memset(t, 0, sizeof *t);
    for (LINK* c = plane->members; c; KX_COUNT_WORK(kWorkListCells), c = c->next) {
      int d = MemberDepth(c);
      if (d >= 0) t->last[d] = c;
    }
  }
  return after ? &after->next : &plane->members;
}

void SetMemberDepth(POLY* polygon, uint8_t depth) {
  if (polygon->depth == depth) return;
  PLANE* plane = polygon->plane;
  DepthTable* t = plane ? DepthTableOf(plane) : nullptr;
  LINK* first = plane ? plane->members : nullptr;
  if (!t || !first || first->item != polygon) {
    polygon->depth = depth;
    if (t) DropDepthTable(plane);
    return;
  }
  // the first member (where a polygon fitted while loading goes) leaves its depth's entry,
  // whose only cell it was when it was the last, and takes its new depth's when in order
  if (t->last[polygon->depth] == first) t->last[polygon->depth] = nullptr;
  polygon->depth = depth;
  LINK* after = PolyFrom(first->next);
  if (after && MemberDepth(after) > depth)
    DropDepthTable(plane);
  else if (!t->last[depth])
    t->last[depth] = first;
}

void MembersChangedByHand(PLANE* plane) {
  ++MemberListChanges;
  if (plane) ForgetPlaneMarks(plane);
}

void SuspendMemberIndex() {
  ++MemberListChanges;
  if (MemberIndexSuspended == 0) ClearDepthTables();
  ++MemberIndexSuspended;
  EndAllMemberLinks();
}

void ResumeMemberIndex() {
  ++MemberListChanges;
  if (MemberIndexSuspended > 0 && --MemberIndexSuspended > 0) return;
  ClearDepthTables();
  EndAllMemberLinks();
  IndexAllPlaneMembers();
}

LINK** FindMemberSlot(PLANE* plane, const Node* node) {
  if (!plane || !node) return nullptr;
  MemberLink* m = MemberLinkOf(const_cast<Node*>(node));
  if (LinkHolds(m, plane) && *m->at && (*m->at)->item == node) return m->at;
  LINK** at = &plane->members;
  while (*at && (*at)->item != node) KX_COUNT_WORK(kWorkListCells), at = &(*at)->next;
  if (!*at) return nullptr;
  IndexSlot(plane, at);
  return at;
}

// The node gets the plane's mark. A node marked already (on another plane, where it may still
// be listed, or on this one, listed twice or left by hand) keeps its mark, and the plane
// becomes unsure.
LINK* LinkMemberAt(PLANE* plane, LINK** at, Node* node) {
  bool marked = MarksHold(plane);
  MemberLink* m = MemberLinkOf(node);
  bool markedBefore = m && m->plane;
  LINK* cell = NewLink();
  if (!cell) return nullptr;
  ++MemberListChanges;
  cell->item = node;
  cell->next = *at;
  *at = cell;
  MoveFollower(plane, cell->next, at, &cell->next);
  IndexSlot(plane, at);
  if (marked && IsMarkable(plane)) {
    if (!m || markedBefore) {
      SetUnsure(plane);
    } else {
      if (!m->plane) *m = MemberLink{plane, nullptr, 0};  // a pause: the mark without a slot
      SetSure(plane, plane->members);
    }
  }
  NoteDepthLinked(plane, at, cell);
  return cell;
}

LINK* UnlinkMemberAt(PLANE* plane, LINK** at) {
  bool marked = MarksHold(plane);
  LINK* cell = *at;
  if (!cell) return nullptr;
  ++MemberListChanges;
  *at = cell->next;
  MoveFollower(plane, cell->next, &cell->next, at);
  cell->next = nullptr;
  MemberLink* m = MemberLinkOf((Node*)cell->item);
  if (m && m->plane == plane) *m = MemberLink{nullptr, nullptr, 0};
  if (marked) SetSure(plane, plane->members);
  NoteDepthUnlinked(plane, at, cell);
  return cell;
}

// Also while the index is paused, every member gets its mark. A member marked on another plane
// keeps that mark, and the plane is unsure then.
void IndexPlaneMembers(PLANE* plane) {
  if (!IsMarkable(plane)) return;
  ++MemberListChanges;
  bool slots = IsIndexed(plane);
  bool sure = true;
  for (LINK** at = &plane->members; *at; KX_COUNT_WORK(kWorkListCells), at = &(*at)->next) {
    Node* node = (Node*)(*at)->item;
    MemberLink* m = MemberLinkOf(node);
    if (!m || (m->plane && m->plane != plane)) {
      sure = false;
      continue;
    }
    if (slots)
      IndexSlot(plane, at);
    else if (!m->plane)
      *m = MemberLink{plane, nullptr, 0};
  }
  if (sure)
    SetSure(plane, plane->members);
  else
    SetUnsure(plane);
  DropDepthTable(plane);
}

void IndexAllPlaneMembers() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) IndexPlaneMembers(plane);
}

bool PlaneMemberIndexHolds(PLANE* plane) {
  if (!plane) return true;
  for (LINK** at = &plane->members; *at; at = &(*at)->next) {
    Node* node = (Node*)(*at)->item;
    MemberLink* m = MemberLinkOf(node);
    if (!m || m->epoch != MemberEpoch || m->plane != plane) continue;
    if (!IsIndexed(plane) || !m->at || !*m->at || (*m->at)->item != node) return false;
    // the slot named is one of this list's
    bool found = false;
    for (LINK** s = &plane->members; *s && !found; s = &(*s)->next) found = s == m->at;
    if (!found) return false;
  }
  return true;
}

static int MemberDepth(const LINK* cell) {
  const Node* n = (const Node*)cell->item;
  return n && NodeKind(n) == kKindPoly ? static_cast<const POLY*>(n)->depth : -1;
}

PLANE* InsertToPlane(POLY* polygon, PLANE* plane, int flags) {
  if (!polygon || !plane) {
    ReportModelError(kModelErrMissing, kModelAtInsertToPlane);
    return nullptr;
  }
  if ((flags & kInsertUnique) && IsListed(plane, polygon)) {
    ReportModelError(kModelErrListedOnPlane, kModelAtInsertToPlane);
    return nullptr;
  }
  if (polygon->plane && polygon->plane != plane) {
    ReportModelError(kModelErrOnOtherPlane, kModelAtInsertToPlane);
    RemoveFromPlane(polygon, polygon->plane);
  }
  LINK** at = &plane->members;
  if (flags & kInsertByDepth) {
    // After the last member drawn above it: members run from the highest depth down, and a
    // polygon goes in front of those of its own depth.
    at = DepthOrderSlot(plane, polygon->depth);
  } else if ((flags & kInsertAboveFirst) && plane->members && MemberDepth(plane->members) >= 0) {
    polygon->depth = (uint8_t)(MemberDepth(plane->members) + 1);
  }
  if (!LinkMemberAt(plane, at, polygon)) return nullptr;
  RefPlaneChecked(plane);
  polygon->plane = plane;
  return plane;
}

void AddToPlane(Node* node, PLANE* plane) {
  if (!node || !plane) {
    ReportModelError(kModelErrMissing, kModelAtAddToPlane);
    return;
  }
  if (IsListed(plane, node)) {
    ReportModelError(kModelErrListedOnPlane, kModelAtAddToPlane);
    return;
  }
  int kind = NodeKind(node);
  if (kind == kKindPoly) {
    POLY* polygon = static_cast<POLY*>(node);
    if (!polygon->plane) {
      polygon->plane = plane;
      RefPlane(plane);
    } else if (polygon->plane != plane) {
      ReportModelError(kModelErrOnOtherPlane, kModelAtAddToPlane);
      return;
    }
  } else if (kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtAddToPlane);
    return;
  }
  LinkMemberAt(plane, &plane->members, node);
}

void AddCvrtxToPlane(Node* node, PLANE* plane) {
  int kind = NodeKind(node);
  if (kind == kKindPoly) {
    InsertToPlane(static_cast<POLY*>(node), plane, kInsertUnique | kInsertAboveFirst);
    return;
  }
  if (kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtAddToPlane);
    return;
  }
  if (!LinkMemberAt(plane, &plane->members, node)) return;
  RefPlaneChecked(plane);
  static_cast<CVRTX*>(node)->plane = plane;
}

void RemoveFromPlane(Node* node, PLANE* plane) {
  if (!node || !plane) {
    ReportModelError(kModelErrMissing, kModelAtRemoveFromPlane);
    return;
  }
  // the member index names the link that holds the member's cell, which then skips it
  LINK** at = FindMemberSlot(plane, node);
  if (!at) return;
  int kind = NodeKind(node);
  if (kind == kKindPoly && static_cast<POLY*>(node)->plane != plane) {
    ReportModelError(kModelErrNotOwnPlane, kModelAtRemoveFromPlane);
    return;
  }
  if (kind != kKindPoly && kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtRemoveFromPlane);
    return;
  }
  FreeLink(UnlinkMemberAt(plane, at));
  UnrefPlane(plane);
  if (kind == kKindPoly) static_cast<POLY*>(node)->plane = nullptr;
}

// Each member's cell leaves the list before the member is handled. While the members go, the
// plane holds the largest count, so that the members' own leaving (holes, objects' polygons on
// the same plane) never frees it before its end.
void FreePlane(PLANE* plane) {
  if (!plane) return;
  // the members' owners are found with one walk per chain, and the deleted polygons leave
  // the selection and active lists together
  SiblingIndex owners;
  BeginDeleteBatch();
  plane->refs = 0xFFFF;
  while (plane->members) {
    LINK* cell = UnlinkMemberAt(plane, &plane->members);
    Node* node = (Node*)cell->item;
    FreeLink(cell);
    if (!node) continue;
    int kind = NodeKind(node);
    if (kind == kKindPoly) {
      POLY* polygon = static_cast<POLY*>(node);
      if (polygon->plane == plane) {
        DetachPolyIndexed(&owners, polygon);
        DeletePoly(polygon);
      } else {  // listed on the HyperPlane only, off its own plane
        polygon->attr &= (uint8_t)~kPolyOnHyperPlane;
      }
    } else if (kind == kKindCvrtx) {
      CVRTX* points = static_cast<CVRTX*>(node);
      if (points->plane == plane) points->plane = nullptr;
      if (GetFather(points)) ExtractNode(points);
      FreeCvrtx(points);
    }
  }
  EndDeleteBatch();
  DropPlane(plane);
}

void FreeAllPlanes(int withNames) {
  PLANE* plane = PlaneHead;
  PlaneHead = nullptr;
  while (plane) {
    PLANE* next = plane->next;
    FreeLinkList(&plane->members);  // the member records go with the model: none is indexed
    if (withNames) HookToolListsRemovePlaneName(plane);
    FreePlaneMem(plane);
    plane = next;
  }
  CurPlane = BasePlane = YZPlane = ZXPlane = HyperPlane = nullptr;
  FreeHash(&PlaneHash);
}
