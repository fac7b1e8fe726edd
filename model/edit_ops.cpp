// Small model-wide edit operations: cutting placed objects loose from their library element,
// welding coincident points through a bucket index over their distance from the origin,
// listing constructor lines on the HyperPlane and taking them off, saving and restoring the
// active list, the hide and unhide marks, and finding objects by library and element name.
#include "model/model.h"
#include "model/model_hooks.h"

#include <stdlib.h>

#include <deque>
#include <vector>

// ---- library links ------------------------------------------------------------------------------

// The object's library link is cut here without an undo record of the names.
// The names go through the undo records (which keep the texts while recording is on); an
// element name without a library name has nothing to record and is only released.
void CutObjectLibNames(OBJCT* object) {
  if (!object) return;
  if (object->libName) {
    PushObjectNames(object);
    return;
  }
  ReleaseText(object->elemName);
  object->elemName = nullptr;
}

static bool IsLinkedInstance(const Node* node) {
  if (!node || NodeKind(node) != kKindObjct) return false;
  const OBJCT* o = static_cast<const OBJCT*>(node);
  return o->elemName && !(o->state & kStateWeld);
}

void CutEnclosingNames(Node* node) {
  for (Node* a = node ? GetFather(node) : nullptr; a && !IsHead(a); a = GetFather(a))
    if (NodeKind(a) == kKindObjct && static_cast<OBJCT*>(a)->libName)
      PushObjectNames(static_cast<OBJCT*>(a));
}

// The object's names and those of every object around it go, each as an undo record while
// recording is on.
static void CutWithAncestors(OBJCT* object) {
  PushObjectNames(object);
  CutEnclosingNames(object);
}

// Whether every polygon of the element is wholly selected (true for none).
static bool PolysWhollySelected(Node* element) {
  POLY** chain = PolyChainOf(element);
  if (!chain) return true;
  for (Node* p = *chain; p; p = NextSibling(p))
    if (!IsWhollySelected(p)) return false;
  return true;
}

static int CutSelectedObject(Node* node) {
  if ((node->state & kStateSelected) && IsLinkedInstance(node) && PolysWhollySelected(node))
    CutWithAncestors(static_cast<OBJCT*>(node));
  return 1;
}

void CutLibLink(Node* node) {
  if (!node) {
    DoAllNode(&ModelHead, CutSelectedObject, kMaskObjct, kWalkDescend);
    return;
  }
  Node* element = NodeKind(node) == kKindPoly ? OwnerElement(node) : node;
  if (IsLinkedInstance(element)) CutWithAncestors(static_cast<OBJCT*>(element));
}

void CutLibLinkUndoable(Node* node) {
  if (!node) return;
  CutLibLink(node);
  LINK* list = NewLink();
  if (!list) return;
  list->item = node;
  PushUndoList(list);
  FreeLinkList(&list);
}

// ---- welding --------------------------------------------------------------------------------------

// A private entry of the weld index: the list is ascending by distance from the origin.
struct WeldEntry {
  WeldEntry* next;
  double distance;
  Vec3 position;
  VRTX* representative;
};

static double DistanceFromOrigin(const Vec3& p) {
  Vec3 q = p;
  return VecLength(&q);
}
static double WeldKey(void* thing) { return static_cast<WeldEntry*>(thing)->distance; }
static int WeldEqual(void* element, void* item) {
  const Vec3& a = static_cast<WeldEntry*>(element)->position;
  const Vec3& b = static_cast<WeldEntry*>(item)->position;
  double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < kWeldTol * kWeldTol;
}
static void* NewWeldEntry() { return nullptr; }  // the caller hands every entry in
static int UnlinkWeldEntry(void*) { return 0; }

static std::vector<POLY*>* WeldPolys;
static int CollectWeldPoly(Node* node) {
  WeldPolys->push_back(static_cast<POLY*>(node));
  return 0;
}

static bool VisitedByWeld(const POLY* polygon, const EDGE* cell) {
  return !(polygon->state & kStateVrtxSelected) || (cell->flags & kEdgeSelected);
}

static void WeldPolyList(std::vector<POLY*>& polys) {
  double largest = 0;
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      if (!e->point) continue;
      e->point->flags &= (uint8_t)~kVrtxMark;
      double d = DistanceFromOrigin(e->point->pos);
      if (d > largest) largest = d;
    }
  WeldEntry head = {};
  std::deque<WeldEntry> entries;  // the elements of the index, which never move
  BucketIndex index = {};
  if (!InitHash(&index, &head, WeldKey, WeldKey, WeldEqual, NewWeldEntry, UnlinkWeldEntry,
                kWeldBuckets, kWeldTol, 0, largest + kWeldTol))
    return;
  for (POLY* p : polys) {
    bool weldLeft = false;
    for (EDGE* e = p->edges; e; e = e->next) {
      if (!VisitedByWeld(p, e)) {
        if (e->flags & kEdgeWeld) weldLeft = true;
        continue;
      }
      e->flags &= (uint8_t)~kEdgeWeld;
      VRTX* point = e->point;
      if (!point || (point->flags & kVrtxMark)) continue;
      entries.emplace_back();
      WeldEntry* entry = &entries.back();
      entry->position = point->pos;
      entry->distance = DistanceFromOrigin(point->pos);
      void* slot = entry;
      int made = HashFind(&index, entry, &slot);
      if (made) {
        entry->representative = point;
        point->flags |= kVrtxMark;
        continue;
      }
      entries.pop_back();
      if (!slot) continue;
      VRTX* representative = static_cast<WeldEntry*>(slot)->representative;
      if (representative == point) continue;
      e->point = RetainVrtx(representative);
      ReleaseVrtx(point);
    }
    if (!weldLeft) p->state &= (uint8_t)~kStateWeld;
  }
  FreeHash(&index);
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next)
      if (e->point && (e->point->flags & kVrtxMark)) {
        e->point->viewStamp = 0;
        HookProjectVertex(e->point);
        e->point->flags &= (uint8_t)~kVrtxMark;
      }
}

void WeldNodesPoints(Node* const* nodes, int count) {
  std::vector<POLY*> polys;
  std::vector<POLY*>* saved = WeldPolys;
  WeldPolys = &polys;
  if (!nodes || count <= 0) {
    DoAllPoly(nullptr, CollectWeldPoly, kIterTree | kIterSelected);
  } else {
    for (int i = 0; i < count; ++i)
      if (nodes[i]) DoAllPoly(nodes[i], CollectWeldPoly, kIterTree);
  }
  WeldPolys = saved;
  WeldPolyList(polys);
}

void WeldModelPoints(Node* node) {
  if (node)
    WeldNodesPoints(&node, 1);
  else
    WeldNodesPoints(nullptr, 0);
}

void WeldSelectedPoints() {
  WeldModelPoints(nullptr);
  HookDrawModel(&ModelHead);
}

void WeldPolyPoints(LINK* elements) {
  std::vector<Node*> nodes;
  for (LINK* c = elements; c; c = c->next)
    if (c->item) nodes.push_back(static_cast<Node*>(c->item));
  if (!nodes.empty()) WeldNodesPoints(nodes.data(), (int)nodes.size());
}

static LINK* WallsAndRoofs;
static int CollectWallOrRoof(Node* node) {
  AddLinkUnique(&WallsAndRoofs, node);
  return 0;
}

void WeldWallRoofPoints() {
  LINK* saved = WallsAndRoofs;
  WallsAndRoofs = nullptr;
  DoAllNode(&ModelHead, CollectWallOrRoof, kMaskWall | kMaskRoof, 0);
  LINK* list = WallsAndRoofs;
  WallsAndRoofs = saved;
  WeldPolyPoints(list);
  FreeLinkList(&list);
  HookDrawModel(&ModelHead);
}

// ---- the HyperPlane ---------------------------------------------------------------------------

void AddToHyperPlane(POLY* polygon) {
  if (!polygon || !HyperPlane) return;
  AddLinkUnique(&HyperPlane->members, polygon);
  polygon->attr |= kPolyOnHyperPlane;
}

static int AddCnstrToHyperPlane(Node* node) {
  if ((node->attr & kPolyCnstr) && !(node->state & kStateVrtxSelected))
    AddToHyperPlane(static_cast<POLY*>(node));
  return 0;
}

void HyperPlaneAddCnstr() {
  int all = CountSelAll();
  int whole = CountSelWhole();
  int faces = CountSelFaces();
  if (all > 0 && whole > faces)
    DoAllPoly(&CnstrHead, AddCnstrToHyperPlane, kIterDescend | kIterSelected);
  else if (all == 0)
    DoAllPoly(&CnstrHead, AddCnstrToHyperPlane, kIterDescend);
}

void HyperPlaneRemoveCnstr() {
  if (!HyperPlane) return;
  int all = CountSelAll();
  if (all > 0 && CountSelWhole() == CountSelFaces()) return;
  LINK** at = &HyperPlane->members;
  while (*at) {
    LINK* cell = *at;
    Node* item = static_cast<Node*>(cell->item);
    bool leave = !item;
    if (item && NodeKind(item) == kKindPoly) {
      POLY* p = static_cast<POLY*>(item);
      bool stays = (p->attr & kPolyOwnHyperPlane) || p->plane == HyperPlane;
      if (!stays && (all == 0 || IsWhollySelected(p))) {
        p->attr &= (uint8_t)~kPolyOnHyperPlane;
        leave = true;
      }
    }
    if (leave) {
      *at = cell->next;
      FreeLink(cell);
    } else {
      at = &cell->next;
    }
  }
}

// ---- the saved active list ------------------------------------------------------------------

void SaveActive() {
  FreeLinkList(&SaveActiveHead);
  for (LINK* c = ActiveHead; c; c = c->next)
    if (c->item && NodeKind((Node*)c->item) == kKindPoly)
      ((Node*)c->item)->state &= (uint8_t)~kStateActive;
  SaveActiveHead = ActiveHead;
  ActiveHead = nullptr;
  ActiveCell = nullptr;
  CurPoly = nullptr;
}

void RestoreActive() {
  if (!SaveActiveHead) return;
  SetActive(nullptr);
  ActiveHead = SaveActiveHead;
  SaveActiveHead = nullptr;
  for (LINK* c = ActiveHead; c; c = c->next)
    if (c->item && NodeKind((Node*)c->item) == kKindPoly)
      ((Node*)c->item)->state |= kStateActive;
  ActiveCell = ActiveHead;
  CurPoly = (Node*)ActiveHead->item;
}

// ---- hiding -------------------------------------------------------------------------------------

int HideMark(Node* node) {
  node->state = (uint8_t)((node->state & ~(kStateHidden | kStateSelected | kStateVrtxSelected)) |
                          kStateHidden);
  SetSelDirty();
  return 0;
}

int UnhideMark(Node* node) {
  node->state &= (uint8_t)~kStateHidden;
  SetSelDirty();
  return 0;
}

// ---- searches -------------------------------------------------------------------------------

static const char* SearchLibrary;
static const char* SearchElement;
static ObjectMatchProc SearchCallback;
static int SearchSelectedOnly;

static bool NameMatches(const char* wanted, const LINK* name) {
  if (!wanted) return true;
  const char* text = name ? GetTextStr(name) : nullptr;
  return lstrcmpiA(wanted, text ? text : "") == 0;
}

static int TestObjectName(Node* node) {
  OBJCT* o = static_cast<OBJCT*>(node);
  if (SearchSelectedOnly && (!(o->state & kStateSelected) || !PolysWhollySelected(o))) return 1;
  if (o->elemName && NameMatches(SearchLibrary, o->libName) &&
      NameMatches(SearchElement, o->elemName))
    SearchCallback(o);
  return 1;
}

void FindObjectsByName(const char* libraryName, const char* elementName, int selectedOnly,
                       ObjectMatchProc callback) {
  if (!callback) return;
  SearchLibrary = libraryName;
  SearchElement = elementName;
  SearchCallback = callback;
  SearchSelectedOnly = selectedOnly;
  DoAllNode(&ModelHead, TestObjectName, kMaskObjct, kWalkDescend);
}

static WalkProc ObjectPolyProc;
static int WalkObjectPolys(Node* node) {
  ForEachSibling(static_cast<OBJCT*>(node)->chain, ObjectPolyProc, kWalkHoles);
  return 1;
}

void ForEachObjectPoly(Node* node, int flag, WalkProc fn) {
  if (!fn) return;
  WalkProc saved = ObjectPolyProc;
  ObjectPolyProc = fn;
  DoAllNode(node ? node : &ModelHead, WalkObjectPolys, kMaskObjct,
            kWalkDescend | (node && flag == 1 ? kWalkThisOnly : 0));
  ObjectPolyProc = saved;
}

// ---- constructor points ------------------------------------------------------------------------

void DeleteAllCnstrPoints() {
  CloseUndoStep();
  // the pairs are taken first: a set goes with its last point, and with it its member cell
  std::vector<std::pair<CVRTX*, VRTX*>> points;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next)
    for (LINK* m = plane->members; m; m = m->next) {
      Node* member = static_cast<Node*>(m->item);
      if (!member || NodeKind(member) != kKindCvrtx) continue;
      CVRTX* set = static_cast<CVRTX*>(member);
      for (LINK* c = set->points; c; c = c->next)
        if (c->item) points.push_back({set, static_cast<VRTX*>(c->item)});
    }
  for (const auto& p : points) PushDeleteHelpPoint(p.first, p.second);
  if (!points.empty()) HookDrawModel(&ModelHead);
}
