// The repair of the element tree: sibling chains of nodes and of polygons rebuilt from what
// survives, each polygon's vertex list, flags and plane references, holes and the objects
// placed on polygons, and the point lists of constructor points. A fault leaves out only the
// record where it happened; the walk goes on with the siblings behind it.
#include "model/repair_internal.h"

#include <algorithm>
#include <map>
#include <new>
#include <unordered_set>
#include <vector>

#include "geometry/geometry.h"

// ---- plane memberships -----------------------------------------------------------------------------

// Every (plane, member) pair of the member lists, sorted, with the cells the repair adds and
// takes away counted beside it, so that whether a plane lists a polygon or a constructor point
// set is found without walking the list. When the table could not be made the lists are
// searched instead.
namespace {
struct MemberPair {
  uintptr_t plane, item;
  bool operator<(const MemberPair& o) const {
    return plane != o.plane ? plane < o.plane : item < o.item;
  }
};
}  // namespace

static std::vector<MemberPair> MemberTable;
static std::map<MemberPair, long> MemberChanges;
static bool MemberTableReady = false;

void FreeMemberTable() {
  std::vector<MemberPair>().swap(MemberTable);
  MemberChanges.clear();
  MemberTableReady = false;
}

void MakeMemberTable() {
  FreeMemberTable();
  try {
    for (PLANE* plane = PlaneHead; plane; plane = plane->next)
      for (LINK* cell = plane->members; cell; cell = cell->next)
        MemberTable.push_back(MemberPair{A(plane), A(cell->item)});
  } catch (const std::bad_alloc&) {
    FreeMemberTable();
    return;
  }
  std::sort(MemberTable.begin(), MemberTable.end());
  MemberTableReady = true;
}

static bool HeldByMembers(PLANE* plane, const void* item) {
  if (!plane) return false;
  if (!MemberTableReady) return FindLink(plane->members, const_cast<void*>(item)) != nullptr;
  const MemberPair key = {A(plane), A(item)};
  auto range = std::equal_range(MemberTable.begin(), MemberTable.end(), key);
  long cells = (long)(range.second - range.first);
  auto change = MemberChanges.find(key);
  if (change != MemberChanges.end()) cells += change->second;
  return cells > 0;
}

// A cell for the item added to (+1) or taken from (-1) the plane's list.
static void NoteMember(PLANE* plane, const void* item, long change) {
  if (!MemberTableReady || !plane) return;
  try {
    MemberChanges[MemberPair{A(plane), A(item)}] += change;
  } catch (const std::bad_alloc&) {
    FreeMemberTable();  // the lists are right: they are searched from here on
  }
}

static PLANE* InsertNoted(POLY* p, PLANE* plane) {
  PLANE* result = InsertToPlane(p, plane, 0);
  if (result) NoteMember(result, p, 1);
  return result;
}

// Puts a polygon on a plane, or only gives it the plane when the plane lists it already.
static PLANE* PutOnPlane(POLY* p, PLANE* plane) {
  if (HeldByMembers(plane, p)) {
    p->plane = plane;
    return plane;
  }
  PLANE* result = InsertNoted(p, plane);
  if (result == HyperPlane) p->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  return result;
}

// A sibling chain rebuilt from the nodes kept.
namespace {
struct ChainBuild {
  Node* first;
  Node* last;
};
}  // namespace

static void AppendKept(ChainBuild* b, Node* n) {
  if (b->last) {
    b->last->kind = (uint16_t)(b->last->kind & ~kLastSibling);
    b->last->link = n;
  } else {
    b->first = n;
  }
  b->last = n;
}

static Node* EndChain(ChainBuild* b, Node* father) {
  if (b->last) {
    b->last->kind |= kLastSibling;
    b->last->link = father;
  }
  return b->first;
}

namespace {
struct EdgeWalk {
  POLY* poly;
  EDGE* cur;
  EDGE* first;
  EDGE* last;
  int count;
};
}  // namespace

static void WalkEdges(void* data) {
  EdgeWalk* w = (EdgeWalk*)data;
  // a cell met again carries the polygon's address in its back link
  EDGE* const seen = (EDGE*)(void*)w->poly;
  while (w->cur) {
    EDGE* cell = w->cur;
    TouchRecord(cell, sizeof(EDGE));
    if (cell->prev == seen || cell == w->last) {
      RepairLine("Poly (" ADDR "): invalid edge has been found: " ADDR, A(w->poly), A(cell));
      RepairLine("=>           Invalid edge has been removed");
      ++RepairErrors;
      w->cur = nullptr;
      return;
    }
    EDGE* next = cell->next;
    cell->prev = seen;
    if (RepairPointValid(cell->point)) {
      cell->roof = 0;
      cell->attr = 0;
      if (w->last)
        w->last->next = cell;
      else
        w->first = cell;
      w->last = cell;
      ++w->count;
    } else {
      RepairLine("Poly(" ADDR "):  wrong vrtx has been found: " ADDR, A(w->poly), A(cell->point));
      RepairLine("=>           Edge with wrong vrtx has been removed");
      ++RepairErrors;
    }
    w->cur = next;
  }
}

static void RepairVertexList(POLY* p) {
  EdgeWalk w = {p, p->edges, nullptr, nullptr, 0};
  if (!RunGuardedStep(WalkEdges, &w)) {
    RepairLine("Poly (" ADDR "): invalid edge has been found: " ADDR, A(p), A(w.cur));
    RepairLine("=>           Invalid edge has been removed");
    ++RepairErrors;
  }
  if (!CornersFit(w.count)) {
    // a count of 16 bits cannot hold the list: the cells past the limit are cut off (left
    // unreachable), never a count that wrapped
    RepairLine("Poly (" ADDR "): more than %d edges have been found", A(p), kMaxPolyCorners);
    EDGE* keep = w.first;
    for (int i = 1; i < kMaxPolyCorners; ++i) keep = keep->next;
    w.last = keep;
    w.count = kMaxPolyCorners;
    RepairLine("=>           Edges past the limit have been removed");
    ++RepairErrors;
  }
  if (w.last) w.last->next = nullptr;
  EDGE* before = nullptr;
  for (EDGE* e = w.first; e; e = e->next) {
    e->prev = before;
    before = e;
  }
  p->edges = w.first;
  p->count = (uint16_t)w.count;
}

// Plane references of a polygon (steps after the flags): invalid ones removed, missing ones
// found from the points, holes on their owner's plane, the polygon listed on its plane.
// A plane reference that is not a plane of the model is taken away before anything reads it.
static bool DropInvalidPlane(POLY* p) {
  if (!p->plane || RepairPlaneValid(p->plane)) return false;
  RepairLine("Poly (" ADDR "): invalid plane reference has been found: " ADDR, A(p), A(p->plane));
  p->plane = nullptr;
  RepairLine("=>           Invalid plane reference has been removed");
  ++RepairErrors;
  return true;
}

static void RepairPolyPlane(POLY* p, POLY* holeOwner, bool droppedInvalid) {
  if (!p->plane && !droppedInvalid) {
    RepairLine("Poly (" ADDR "): no plane reference has been found", A(p));
    ++RepairErrors;
  }
  if (holeOwner && holeOwner->plane) {
    if (!p->plane) {
      if (PutOnPlane(p, holeOwner->plane))
        RepairLine("=>           Missing plane reference has been corrected");
    } else if (p->plane != holeOwner->plane) {
      RepairLine("Poly (" ADDR "): plane of hole differs from that of its parent: " ADDR " (" ADDR ")",
           A(p), A(p->plane), A(holeOwner->plane));
      if (LINK** at = FindMemberSlot(p->plane, p)) {
        FreeLink(UnlinkMemberAt(p->plane, at));
        NoteMember(p->plane, p, -1);
      }
      p->plane = nullptr;
      PutOnPlane(p, holeOwner->plane);
      RepairLine("=>           wrong plane reference of hole has been corrected");
      ++RepairErrors;
    }
  }
  if (!p->plane) {
    if (p->count > 2) {
      PlaneEq eq;
      if (ComputePolyPlane(p, &eq)) {
        int flipped = 0;
        PLANE* plane = FindPlane(&eq, &flipped);
        if (plane && plane != HyperPlane && PutOnPlane(p, plane)) {
          if (flipped)
            p->attr |= kPolyFlipped;
          else
            p->attr = (uint8_t)(p->attr & ~kPolyFlipped);
          RepairLine("=>           Missing plane reference has been corrected");
        }
      } else {
        RepairLine("Poly (" ADDR "): plane can't be made for (inaccurate vertices)", A(p));
      }
    }
    if (!p->plane) {
      RepairLine("Poly (" ADDR "): missing plane reference can't be corrected", A(p));
      p->attr |= kPolyOwnHyperPlane | kPolyCnstr | kPolyOnHyperPlane;
      if (HyperPlane) PutOnPlane(p, HyperPlane);
      RepairLine("=>           Poly with missing plane reference has been added to HyperPlane");
      ++RepairErrors;
    }
  }
  if (p->plane && !HeldByMembers(p->plane, p)) {
    RepairLine("Poly (" ADDR "): not found on cnstr chain of its plane " ADDR, A(p), A(p->plane));
    InsertNoted(p, p->plane);
    RepairLine("=>           added to the cnstr chain of its plane");
  }
}

POLY* RepairPoly(POLY* p, POLY* holeOwner) {
  RepairVertexList(p);
  bool droppedInvalid = DropInvalidPlane(p);
  p->viewStamp = 0;
  CleanPolyDirection(p);
  p->state |= kStateMark;
  p->state = (uint8_t)(p->state &
                       ~(kStateVrtxSelected | kStateActive | kStateSelected | kStateHidden));
  const uint8_t holeFlags = kPolyCnstr | kPolyHole | kPolyClosed;
  if (holeOwner) {
    if ((p->attr & holeFlags) != holeFlags) {
      if (p->count < 3) {
        RepairLine("Poly (" ADDR "): hole with less than 3 vertices has been found", A(p));
        RepairLine("=>           Invalid hole has been omitted");
        ++RepairErrors;
        p->state = (uint8_t)(p->state & ~kStateMark);
        return nullptr;
      }
      RepairLine("Poly (" ADDR "): invalid hole attributes have been found", A(p));
      p->attr |= holeFlags;
      RepairLine("=>           Invalid hole attributes have been corrected");
      ++RepairErrors;
    }
  } else {
    if (p->attr & kPolyHole) {
      RepairLine("Poly (" ADDR "): Hole attribute is set incorrectly", A(p));
      p->attr = (uint8_t)(p->attr & ~kPolyHole);
      RepairLine("=>           Incorrectly set hole attribute has been reset");
      ++RepairErrors;
    }
    if (!(p->attr & (kPolyCnstr | kPolyClosed))) {
      if (p->count < 3) {
        RepairLine("Poly (" ADDR "): less than 3 vertices has been found for a face", A(p));
        RepairLine("=>           Invalid face has been omitted");
        ++RepairErrors;
        p->state = (uint8_t)(p->state & ~kStateMark);
        return nullptr;
      }
      RepairLine("Poly (" ADDR "): Closed attribute is not set for a face", A(p));
      p->attr |= kPolyClosed;
      RepairLine("=>           Closed attribute has been set");
      ++RepairErrors;
    }
  }
  RepairPolyPlane(p, holeOwner, droppedInvalid);
  if (holeOwner) {
    if (p->chain) {
      RepairLine("Poly (" ADDR "): Hole of a hole has been found: " ADDR, A(p), A(p->chain));
      p->chain = nullptr;
      RepairLine("=>           Hole of a hole has been removed");
    }
    if (p->child) {
      RepairLine("Poly (" ADDR "): Child of a hole has been found: " ADDR, A(p), A(p->child));
      p->child = nullptr;
      RepairLine("=>           Child of a hole has been removed");
    }
  } else {
    p->child = RepairNodeChain(p->child, p);
    if (p->chain) p->chain = RepairPolyChain(p->chain, p, p);
  }
  if (!p->link) RepairLine("Poly (" ADDR "): No next of poly found", A(p));
  if (!HeldByMembers(HyperPlane, p)) p->attr = (uint8_t)(p->attr & ~kPolyOnHyperPlane);
  return p;
}

namespace {
struct PolyWalk {
  POLY* cur;
  POLY* next;
  int nextKnown;
  POLY* holeOwner;
  ChainBuild kept;
};
}  // namespace

static void WalkPolys(void* data) {
  PolyWalk* w = (PolyWalk*)data;
  while (w->cur) {
    POLY* p = w->cur;
    CurElement = p;
    w->nextKnown = 0;
    TouchRecord(p, sizeof(Node));
    w->next = NextSiblingPoly(p);
    w->nextKnown = 1;
    TouchRecord(p, sizeof(POLY));
    if (SeenByRepair(p)) {  // met before: the chain loops, or runs into another one; it ends here
      w->cur = nullptr;
      return;
    }
    if (NodeKind(p) != kKindPoly) {
      // a node of another kind: left out
      RepairLine("Poly (" ADDR "): is invalid", A(p));
      RepairLine("=>           Invalid poly has been removed");
      ++RepairErrors;
    } else {
      MarkSeenByRepair(p);
      POLY* r = RepairPoly(p, w->holeOwner);
      if (r) AppendKept(&w->kept, r);
    }
    w->cur = w->next;
  }
}

POLY* RepairPolyChain(POLY* chain, Node* father, POLY* holeOwner) {
  PolyWalk w = {chain, nullptr, 0, holeOwner, {nullptr, nullptr}};
  while (w.cur && !RunGuardedStep(WalkPolys, &w)) {
    RepairLine("Poly (" ADDR "): is invalid", A(CurElement));
    RepairLine("=>           Invalid poly has been removed");
    ++RepairErrors;
    // the later siblings are carried on with when the faulty one's link could be read
    w.cur = w.nextKnown && w.next != w.cur ? w.next : nullptr;
  }
  return static_cast<POLY*>(EndChain(&w.kept, father));
}

// ---- constructor points --------------------------------------------------------------------------

namespace {
struct CvrtxWalk {
  CVRTX* set;
  LINK* cur;
  LINK* first;
  LINK* last;
  std::unordered_set<const LINK*>* met;  // every cell walked so far, kept or left out
};
}  // namespace

// Whether the walk met the cell before (the list loops, through kept cells or left-out ones);
// the cell is noted as met. Without memory for the note the cell counts as met: the list ends.
static bool MetBefore(CvrtxWalk* w, const LINK* cell) {
  try {
    return !w->met->insert(cell).second;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

static void WalkCvrtxPoints(void* data) {
  CvrtxWalk* w = (CvrtxWalk*)data;
  while (w->cur) {
    LINK* cell = w->cur;
    TouchRecord(cell, sizeof(LINK));
    if (MetBefore(w, cell)) {  // a list that loops ends here
      w->cur = nullptr;
      return;
    }
    LINK* next = cell->next;
    VRTX* point = (VRTX*)cell->item;
    if (RepairPointValid(point)) {
      if (w->last)
        w->last->next = cell;
      else
        w->first = cell;
      w->last = cell;
    } else {
      RepairLine("CVRTX(" ADDR "):  wrong vrtx has been found: " ADDR, A(w->set), A(point));
      RepairLine("=>            Wrong vrtx has been removed");
      ++RepairErrors;
    }
    w->cur = next;
  }
}

static void RepairCvrtx(CVRTX* set) {
  std::unordered_set<const LINK*> met;
  CvrtxWalk w = {set, set->points, nullptr, nullptr, &met};
  if (!RunGuardedStep(WalkCvrtxPoints, &w)) {
    RepairLine("CVRTX (" ADDR "): has invalid link", A(set));
    RepairLine("=>            Invalid link has been removed");
    ++RepairErrors;
  }
  if (w.last) w.last->next = nullptr;
  set->points = w.first;
  if (!set->plane || !RepairPlaneValid(set->plane)) {
    RepairLine("CVRTX (" ADDR "): Null plane found", A(set));
    set->plane = HyperPlane;
    RepairLine("=>            added to the hyperplane");
  }
  if (set->plane && !HeldByMembers(set->plane, set)) {
    RepairLine("CVRTX (" ADDR "): not found on cnstr chain of its plane " ADDR, A(set), A(set->plane));
    if (LinkMemberAt(set->plane, &set->plane->members, set)) NoteMember(set->plane, set, 1);
    RepairLine("=>           added to the cnstr chain of its plane");
  }
}

// ---- element nodes -------------------------------------------------------------------------------

static size_t NodeRecordSize(int kind) { return KindOf(kind).nodeBytes; }

namespace {
struct NodeWalk {
  Node* cur;
  Node* next;
  int nextKnown;
  ChainBuild kept;
};
}  // namespace

static void WalkNodes(void* data) {
  NodeWalk* w = (NodeWalk*)data;
  while (w->cur) {
    Node* n = w->cur;
    CurElement = n;
    w->nextKnown = 0;
    TouchRecord(n, sizeof(Node));
    w->next = NextSibling(n);
    w->nextKnown = 1;
    int kind = NodeKind(n);
    TouchRecord(n, NodeRecordSize(kind));
    bool keep = true;
    if (SeenByRepair(n)) {  // met before: the chain loops, or runs into another one; it ends here
      w->cur = nullptr;
      return;
    } else {
      switch (kind) {
        case kKindParcl:
        case kKindSlab:
        case kKindWall:
        case kKindRoof:
        case kKindObjct:
        case kKindCnstr: {
          MarkSeenByRepair(n);
          POLY** polys = PolyChainOf(n);
          *polys = RepairPolyChain(*polys, n, nullptr);
          n->child = RepairNodeChain(n->child, n);
          break;
        }
        case kKindBuild:
        case kKindFloor:
          MarkSeenByRepair(n);
          n->child = RepairNodeChain(n->child, n);
          break;
        case kKindCvrtx:
          MarkSeenByRepair(n);
          RepairCvrtx(static_cast<CVRTX*>(n));
          break;
        default:
          RepairLine("Node(" ADDR "): wrong node type %04x", A(n), (unsigned)n->kind);
          keep = false;
          break;
      }
    }
    if (keep) {
      n->state = (uint8_t)(n->state & ~(kStateActive | kStateSelected | kStateHidden));
      AppendKept(&w->kept, n);
    }
    w->cur = w->next;
  }
}

Node* RepairNodeChain(Node* chain, Node* father) {
  NodeWalk w = {chain, nullptr, 0, {nullptr, nullptr}};
  // a fault leaves the faulty node out; the walk goes on with the siblings behind it
  while (w.cur && !RunGuardedStep(WalkNodes, &w))
    w.cur = w.nextKnown && w.next != w.cur ? w.next : nullptr;
  return EndChain(&w.kept, father);
}

void ClearSeenPolys(POLY* chain) {
  for (Node* p = chain; p; p = NextSibling(p)) {
    p->kind = (uint16_t)(p->kind & ~kRepairSeen);
    ClearSeenPolys(static_cast<POLY*>(p)->chain);
    ClearSeenMarks(p->child);
  }
}

void ClearSeenMarks(Node* chain) {
  for (Node* n = chain; n; n = NextSibling(n)) {
    n->kind = (uint16_t)(n->kind & ~kRepairSeen);
    int kind = NodeKind(n);
    if (kind == kKindCvrtx) continue;
    POLY** polys = PolyChainOf(n);
    if (polys) ClearSeenPolys(*polys);
    ClearSeenMarks(n->child);
  }
}
