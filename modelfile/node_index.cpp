// The save side of the node index tables: the per-type tables of the nodes a file will hold,
// the collection walks with their done marks, the index search that turns a node pointer into
// its position in its table, and the once-per-save reports of the collection.
#include "modelfile/modelfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "terrain/terrain.h"

NodeIndexTable IndexTables[kIndexTypeCount];
int SaveMode = kSaveModeBinary;
uint8_t IndexErrorFlags = 0;

const int32_t kRecordSizes[kIndexTypeCount] = {
    25,  // VRTX
    28,  // POLY
    0,   // STRNG
    13,  // CNSTR
    105, // PLANE
    26,  // PARCL
    74,  // BUILD
    35,  // FLOOR
    29,  // SLAB
    29,  // WALL
    29,  // ROOF
    85,  // TRRN
    161, // OBJCT
    0,   // GROUP
    0,   // LINK
    17,  // CVRTX
    0,   // EDGE
    0,   // NAME
    0,   // MARK
    72,  // ORIGO
    0,   // MEM
};

int KindIndexType(int kind) {
  static const int8_t kMap[16] = {-1, kCountParcl, kCountBuild, kCountFloor, kCountSlab,
                                  kCountWall, kCountRoof, -1, kCountObjct, -1, -1, -1,
                                  kCountPoly, kCountCnstr, kCountCvrtx, kCountTrrn};
  return kMap[kind & kKindMask];
}

static void Enter(void* node, int type, const char* caption) {
  NodeIndexTable& t = IndexTables[type];
  if (!node || !t.nodes) return;
  if ((int32_t)t.count >= t.capacity) {
    if (!(IndexErrorFlags & kIndexErrFull)) {
      IndexErrorFlags |= kIndexErrFull;
      AbortErrorFormat(caption, "Buffer overflow for type %d!", type);
    }
    return;
  }
  t.nodes[t.count++] = node;
  t.sorted = 0;
}

void MemoryToIndex(void* node, int type) {
  if (type < 0 || type >= kIndexTypeCount) return;
  NodeIndexTable& t = IndexTables[type];
  if (!node || !t.nodes) return;
  for (uint32_t i = 0; i < t.count; ++i)
    if (t.nodes[i] == node) return;
  Enter(node, type, "MemoryToIndex");
}

void MemoryToIndexQ(void* node, int type) {
  if (type < 0 || type >= kIndexTypeCount) return;
  Enter(node, type, "MemoryToIndexQ");
}

int32_t IndexFromAddr(const void* node, int type) {
  if (!node) return kIndexNone;
  char line[120];
  if (type < 0 || type >= kIndexTypeCount) {
    if (!(IndexErrorFlags & kIndexErrUnknownType)) {
      IndexErrorFlags |= kIndexErrUnknownType;
      AbortErrorFormat("IndexFromAddr", "Unknown type %d!", type);
    }
    if (SaveTraceOn) {
      TraceDOS("***");
      snprintf(line, sizeof line, "IndexFromAddr: Unknown type %d!\r\n", type);
      TraceDOS(line);
    }
    return kIndexNone;
  }
  const NodeIndexTable& t = IndexTables[type];
  if (!t.nodes) return kIndexNone;
  if (t.sorted) {
    uintptr_t key = (uintptr_t)node;
    uint32_t low = 0, high = t.count;
    while (low < high) {
      uint32_t mid = low + (high - low) / 2;
      if ((uintptr_t)t.nodes[mid] < key)
        low = mid + 1;
      else
        high = mid;
    }
    if (low < t.count && t.nodes[low] == node) return (int32_t)low;
  } else {
    for (uint32_t i = 0; i < t.count; ++i)
      if (t.nodes[i] == node) return (int32_t)i;
  }
  if (!(IndexErrorFlags & kIndexErrMissing)) {
    IndexErrorFlags |= kIndexErrMissing;
    AbortErrorFormat("IndexFromAddr", "Index error at type %d (%s)!\r\n", type, CounterTag(type));
  }
  if (SaveTraceOn) {
    TraceDOS("***");
    snprintf(line, sizeof line, "IndexFromAddr:Index error at type %d (%s)!\r\n", type,
             CounterTag(type));
    TraceDOS(line);
  }
  return kIndexNone;
}

int32_t IndexFromNode(const Node* node) {
  if (!node) return kIndexNone;
  if (node == &ModelHead) return kIndexModelHead;
  if (node == &CnstrHead) return kIndexCnstrHead;
  int type = KindIndexType(NodeKind(node));
  if (type < 0) {
    AbortErrorFormat("IndexFromNode", "Unknown type %d(%s)!", NodeKind(node), KindTag(NodeKind(node)));
    return kIndexNone;
  }
  return IndexFromAddr(node, type);
}

void NodeKindIndex(const Node* node, uint8_t* kindByte, int32_t* index) {
  if (!node) {
    *kindByte = 0;
    *index = kIndexNone;
    return;
  }
  *kindByte = (uint8_t)(node->kind & 0xFF);
  *index = IndexFromNode(node);
}

NodeRef MakeNodeRef(const Node* node) {
  NodeRef r;
  uint8_t kind;
  int32_t index;
  NodeKindIndex(node, &kind, &index);
  r.kind = kind;
  r.index = index;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Collection walks
// ---------------------------------------------------------------------------------------------

// A named plane cannot be fitted again from the vertices by the loader.
static bool IsNamedPlane(const PLANE* plane) { return plane && HookPlaneNameOf(plane) != nullptr; }

static void EnterPlane(PLANE* plane) {
  if (!plane || (plane->flags & kPlaneMark)) return;
  plane->flags |= kPlaneMark;
  MemoryToIndexQ(plane, kCountPlane);
  if (SaveMode == kSaveModeText) CnstrIndex(plane->members);
}

static void EnterString(LINK* strng) {
  if (!strng || ((uint32_t)strng->value & kValueMark)) return;
  strng->value = (int32_t)((uint32_t)strng->value | kValueMark);
  MemoryToIndexQ(strng, kCountStrng);
}

void MakeIndexPoly(POLY* first, int flags) {
  for (POLY* p = first; p;) {
    if (!(p->state & kStateMark)) {
      p->state |= kStateMark;
      MemoryToIndexQ(p, kCountPoly);
      for (EDGE* e = p->edges; e; e = e->next) {
        VRTX* v = e->point;
        if (v && !(v->flags & kVrtxMark)) {
          v->flags |= kVrtxMark;
          MemoryToIndexQ(v, kCountVrtx);
        }
      }
      if (flags & kCollectPlaced) MakeIndexAllTree(p->child, flags & ~kCollectOne);
      MakeIndexPoly(p->chain, flags & ~kCollectOne);
      bool keepPlane = !(p->drawFlags & kDrawAnimPath) &&
                       (SaveMode == kSaveModeText || p->count == 2 || IsNamedPlane(p->plane));
      if (keepPlane) EnterPlane(p->plane);
    }
    if (flags & kCollectOne) break;
    p = static_cast<POLY*>(NextSibling(p));
  }
}

int MakeIndexOnePoly(Node* polygon) {
  MakeIndexPoly(static_cast<POLY*>(polygon), kCollectOne);
  return 0;
}

void CnstrIndex(LINK* members) {
  for (LINK* c = members; c; c = c->next) {
    Node* m = static_cast<Node*>(c->item);
    if (!m) continue;
    switch (NodeKind(m)) {
      case kKindPoly:
        MakeIndexPoly(static_cast<POLY*>(m), kCollectOne);
        break;
      case kKindCvrtx:
        // only once its tree walk has reached it, and then never twice
        if (m->state & kStateMark) MemoryToIndex(m, kCountCvrtx);
        break;
      default:
        AbortErrorFormat("CnstrIndex", "New type (%s) on the plane!", KindTag(NodeKind(m)));
        break;
    }
  }
}

void MakeIndexAllTree(Node* first, int flags) {
  int sub = flags & ~kCollectOne;
  for (Node* n = first; n; n = NextSibling(n)) {
    if (IsHead(n)) {
      MakeIndexAllTree(n->child, sub);
    } else if (NodeKind(n) == kKindGroup) {  // a GROUP has no state byte
      AbortErrorFormat("MakeIndexAllTree", "Unknown type %d!", NodeKind(n));
      return;
    } else if (!(n->state & kStateMark)) {
      bool children = true;
      switch (NodeKind(n)) {
        case kKindParcl: {
          PARCL* parcel = static_cast<PARCL*>(n);
          MemoryToIndexQ(n, kCountParcl);
          MakeIndexPoly(parcel->chain, sub);
          MemoryToIndex(parcel->origin, kCountOrigo);
          break;
        }
        case kKindBuild:
          MemoryToIndexQ(n, kCountBuild);
          MemoryToIndex(static_cast<BUILD*>(n)->origin, kCountOrigo);
          break;
        case kKindFloor:
          MemoryToIndexQ(n, kCountFloor);
          break;
        case kKindSlab:
        case kKindWall:
        case kKindRoof:
        case kKindCnstr:
          MemoryToIndexQ(n, KindIndexType(NodeKind(n)));
          MakeIndexPoly(static_cast<ChainNode*>(n)->chain, sub);
          break;
        case kKindObjct: {
          OBJCT* object = static_cast<OBJCT*>(n);
          MemoryToIndexQ(n, kCountObjct);
          if (object->elemName) {
            EnterString(object->libName);
            EnterString(object->elemName);
            if (SaveMode == kSaveModeText || SaveMode == kSaveModeExchange)
              MakeIndexPoly(object->chain, sub);
            if (SaveMode == kSaveModeBinary) children = false;
          } else {
            MakeIndexPoly(object->chain, sub);
          }
          break;
        }
        case kKindCvrtx: {
          CVRTX* set = static_cast<CVRTX*>(n);
          MemoryToIndexQ(n, kCountCvrtx);
          for (LINK* c = set->points; c; c = c->next) {
            VRTX* v = static_cast<VRTX*>(c->item);
            if (v && !(v->flags & kVrtxMark)) {
              v->flags |= kVrtxMark;
              MemoryToIndexQ(v, kCountVrtx);
            }
          }
          // the point set is marked first, so that the plane's member list finds it done
          n->state |= kStateMark;
          EnterPlane(set->plane);
          break;
        }
        default:
          AbortErrorFormat("MakeIndexAllTree", "Unknown type %d!", NodeKind(n));
          return;
      }
      n->state |= kStateMark;
      if (children) MakeIndexAllTree(n->child, sub);
    }
    if (flags & kCollectOne) break;
  }
}

// The marks of a polygon chain: the polygons, their holes, planes, cells and points; with
// kCollectPlaced also the objects placed on the polygons and holes, with their own marks.
static void ClearChainMarks(POLY* chain, int flags) {
  for (Node* p = chain; p; p = NextSibling(p)) {
    POLY* polygon = static_cast<POLY*>(p);
    ClearPolyMarks(polygon);
    if (flags & kCollectPlaced) {
      if (polygon->child) ClearDoneAllTree(polygon->child, flags & ~kCollectOne);
      for (Node* h = polygon->chain; h; h = NextSibling(h))
        if (h->child) ClearDoneAllTree(h->child, flags & ~kCollectOne);
    }
  }
}

static void ClearStringMark(LINK* strng) {
  if (strng) strng->value = (int32_t)((uint32_t)strng->value & ~kValueMark);
}

void ClearDoneAllTree(Node* first, int flags) {
  int sub = flags & ~kCollectOne;
  for (Node* n = first; n; n = NextSibling(n)) {
    if (IsHead(n)) {
      ClearDoneAllTree(n->child, sub);
    } else {
      switch (NodeKind(n)) {
        case kKindParcl:
        case kKindSlab:
        case kKindWall:
        case kKindRoof:
        case kKindCnstr:
          ClearChainMarks(static_cast<ChainNode*>(n)->chain, flags);
          break;
        case kKindObjct: {
          OBJCT* object = static_cast<OBJCT*>(n);
          ClearChainMarks(object->chain, flags);
          if (object->elemName) {
            ClearStringMark(object->libName);
            ClearStringMark(object->elemName);
          }
          break;
        }
        case kKindCvrtx: {
          CVRTX* set = static_cast<CVRTX*>(n);
          for (LINK* c = set->points; c; c = c->next) {
            c->value = (int32_t)((uint32_t)c->value & ~kValueMark);
            if (c->item) static_cast<VRTX*>(c->item)->flags &= (uint8_t)~kVrtxMark;
          }
          if (set->plane) set->plane->flags &= (uint8_t)~kPlaneMark;
          break;
        }
        case kKindBuild:
        case kKindFloor:
          break;
        default:
          AbortErrorFormat("ClearDoneAllTree", "Unknown type %d!", NodeKind(n));
          return;
      }
      n->state &= (uint8_t)~kStateMark;
      ClearDoneAllTree(n->child, sub);
    }
    if (flags & kCollectOne) break;
  }
}

// ---------------------------------------------------------------------------------------------
// A save's collection
// ---------------------------------------------------------------------------------------------

// The done mark of a name string is a bit of its reference count: after the save every
// collected string gets its plain count back, so that the name strings' own bookkeeping
// (one more reference, one less) keeps working.
void ClearSavedStringMarks() {
  const NodeIndexTable& t = IndexTables[kCountStrng];
  for (uint32_t i = 0; i < t.count; ++i) ClearStringMark(static_cast<LINK*>(t.nodes[i]));
}

void FreeIndexTables() {
  for (NodeIndexTable& t : IndexTables) {
    FreeBlock(t.nodes);
    t = NodeIndexTable{};
  }
}

static int AllocIndexTables(const int32_t* capacities) {
  FreeIndexTables();
  for (int type = 0; type < kIndexTypeCount; ++type) {
    int32_t n = capacities[type];
    if (n <= 0) continue;
    IndexTables[type].nodes = (void**)AllocMem((size_t)n * sizeof(void*));
    if (!IndexTables[type].nodes) {
      FreeIndexTables();
      return 0;
    }
    IndexTables[type].capacity = n;
  }
  return 1;
}

// Each animation entry becomes a chain of exactly its two polygons, unmarked.
static void PrepareAnimPairs() {
  for (LINK* c = *AnimPairs(); c; c = c->next) {
    POLY* first = static_cast<POLY*>(c->item);
    if (!first) continue;
    ClearPolyMarks(first);
    POLY* second = static_cast<POLY*>(first->link);
    if (second) {
      ClearPolyMarks(second);
      second->link = nullptr;
      second->kind &= (uint16_t)~kLastSibling;
    }
  }
}

static void CollectAnimPairs() {
  for (LINK* c = *AnimPairs(); c; c = c->next) {
    POLY* first = static_cast<POLY*>(c->item);
    if (!first) continue;
    for (POLY* p = first; p; p = static_cast<POLY*>(p->link)) {
      p->drawFlags |= kDrawAnimPath;
      p->attr |= kPolyCnstr;
      if (p != first) break;
    }
    MakeIndexPoly(first, 0);
  }
}

static int SortByAddress(const void* a, const void* b) {
  uintptr_t x = (uintptr_t) * (void* const*)a, y = (uintptr_t) * (void* const*)b;
  return x < y ? -1 : x > y ? 1 : 0;
}

int CollectExportNodes(Node* first, int flags) {
  IndexErrorFlags = 0;
  if (!AllocIndexTables(LiveCounters)) return 0;
  for (PLANE* p = PlaneHead; p; p = p->next) p->flags &= (uint8_t)~kPlaneMark;
  for (VRTX* v = VrtxHead; v; v = v->next) v->flags &= (uint8_t)~kVrtxMark;
  // The working plane may be a plane of its own that is on no list (the view-facing plane of
  // a zoom or pan that runs while the model is saved): a second save would otherwise find
  // its mark from the first and leave it out of the table that the context block names it in.
  if (CurPlane) CurPlane->flags &= (uint8_t)~kPlaneMark;
  ClearDoneAllTree(first, flags);
  MakeIndexAllTree(first, flags);
  return 1;
}

int CollectSaveNodes(int parts) {
  IndexErrorFlags = 0;
  if (!AllocIndexTables(LiveCounters)) return 0;
  TRRN* terrain = (parts & kPartTerrain) ? CurrentTerrain : nullptr;

  // Marks left from an earlier save on planes and points that no polygon reaches any more
  // (a named plane without polygons, the working plane) would keep them out of this one.
  for (PLANE* p = PlaneHead; p; p = p->next) p->flags &= (uint8_t)~kPlaneMark;
  for (VRTX* v = VrtxHead; v; v = v->next) v->flags &= (uint8_t)~kVrtxMark;
  // The working plane may be a plane of its own that is on no list (the view-facing plane of
  // a zoom or pan that runs while the model is saved): a second save would otherwise find
  // its mark from the first and leave it out of the table that the context block names it in.
  if (CurPlane) CurPlane->flags &= (uint8_t)~kPlaneMark;

  if (terrain) {
    for (Node* p = terrain->walls; p; p = NextSibling(p)) ClearPolyMarks(static_cast<POLY*>(p));
    ClearDoneAllTree(terrain->child, kCollectPlaced);
  }
  PrepareAnimPairs();
  if (parts & kPartModel) {
    ClearDoneAllTree(ModelHead.child, kCollectPlaced);
    ClearDoneAllTree(CnstrHead.child, kCollectPlaced);
    if (HyperPlane)
      for (LINK* c = HyperPlane->members; c; c = c->next) {
        Node* m = static_cast<Node*>(c->item);
        if (m && NodeKind(m) == kKindPoly) ClearPolyMarks(static_cast<POLY*>(m));
      }
    MakeIndexAllTree(ModelHead.child, kCollectPlaced);
    MakeIndexAllTree(CnstrHead.child, kCollectPlaced);
    for (PLANE* p = PlaneHead; p; p = p->next)
      if (IsNamedPlane(p)) EnterPlane(p);
    EnterPlane(CurPlane);
    if (CurPoly && NodeKind(CurPoly) == kKindPoly && (CurPoly->state & kStateMark))
      MakeIndexPoly(static_cast<POLY*>(CurPoly), kCollectPlaced);
  }
  if (terrain) {
    MakeIndexPoly(terrain->walls, 0);
    MakeIndexAllTree(terrain->child, kCollectPlaced);
    MemoryToIndexQ(terrain, kCountTrrn);
  }
  CollectAnimPairs();

  for (NodeIndexTable& t : IndexTables) {
    if (!t.nodes) continue;
    qsort(t.nodes, t.count, sizeof(void*), SortByAddress);
    t.sorted = 1;
  }
  if (ModelOptions & kOptMemChecking) {
    for (int type = 0; type < kIndexTypeCount; ++type) {
      if (type == kCountOrigo || (int32_t)IndexTables[type].count <= LiveCounters[type]) continue;
      AbortErrorFormat("SaveModel", "%s counter is wrong! (TypeCnt=%d/SaveCnt=%d)", CounterTag(type),
             LiveCounters[type], (int)IndexTables[type].count);
    }
  }
  return 1;
}
