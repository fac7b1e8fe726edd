// Library element records: one element of an object library (its polygons with their holes,
// points and planes, and its sub-objects placed by matrices) written at the current position
// of a file and read back into an opened element with a model context of its own. The record
// reuses the vertex, plane, polygon and edge records of model files behind a 10-byte head.
// Every count, length and reference read is checked against its limits and the rest of the
// file before it is used; a damaged element is refused whole and the model is left as it was.
#include "model/member_upkeep.h"
#include "modelfile/modelfile.h"
#include "surfaces/surfaces.h"  // the surface attachment record

#include <inttypes.h>
#include <math.h>
#include <string.h>


static const int kMsgSaveElemCaption = 9106, kMsgSaveElemEmpty = 9107;
static const int kMsgElemVersion = 9126, kMsgElemTooLarge = 9128;
static const uint32_t kTraceElemNest = 0x20000100;
static const uint32_t kTraceElem = 0x04000000;
static const int kFirstCurrentVersion = 11;  // older elements are read by the old readers
static const int kSubObjectMinBytes = 128 + 4 + 4 + 292;
static const uint32_t kTraceChildren = 0x20000000;
static_assert(sizeof(LibElemHead) == 10, "the element head is five int16");

int LibElemDepth = 0;

// Whether the element being read has had its message: the shared section readers give their
// own, and a damaged element is reported once.
static bool ElemReported = false;

static void ElemDamaged() {
  if (ElemReported || ModelReadFailed()) return;
  ElemReported = true;
  ReportDamagedFile(kMsgDamagedCount);
}

int LibElemFileVersion(int vers) {
  switch (vers) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 7;
    case 4: return 9;
    default: return vers;
  }
}

// ---- the index tables of a model load set aside while an element is read or written --------

struct SavedTables {
  NodeIndexTable tables[kIndexTypeCount];
  int32_t counts[kIndexTypeCount];
  int32_t version;
};

static void SetTablesAside(SavedTables* saved) {
  memcpy(saved->tables, IndexTables, sizeof IndexTables);
  memcpy(saved->counts, LoadCounts, sizeof LoadCounts);
  saved->version = LoadVersion;
  memset(IndexTables, 0, sizeof IndexTables);
  memset(LoadCounts, 0, sizeof LoadCounts);
}

static void PutTablesBack(const SavedTables* saved) {
  FreeIndexTables();
  memcpy(IndexTables, saved->tables, sizeof IndexTables);
  memcpy(LoadCounts, saved->counts, sizeof LoadCounts);
  LoadVersion = saved->version;
}

// ---- counted strings ------------------------------------------------------------------------

void WriteCountedString(const char* text) {
  int32_t length = text && *text ? (int32_t)strlen(text) + 1 : 0;
  ModelWrite(sizeof length, &length);
  if (length) ModelWrite((uint32_t)length, text);
}

int ReadCountedString(char* buffer) {
  buffer[0] = 0;
  int32_t length = 0;
  if (ModelFileRemaining() < (int64_t)sizeof length || !ModelRead(sizeof length, &length))
    return -1;
  if (length < 0 || length > kCountedStringMax || length > ModelFileRemaining()) {
    ElemDamaged();
    return -1;
  }
  if (length && !ModelRead((uint32_t)length, buffer)) return -1;
  buffer[length ? length - 1 : 0] = 0;  // a text stored without its terminator is cut
  return length;
}

// ---- writing --------------------------------------------------------------------------------

static void TraceSavedElem(const LibElemHead& head) {
  if (!(ModelTraceMask & kTraceElem)) return;
  TraceMasked(kTraceElem, "\nohead vers %04x refnum %2d pntnum %2d polynum %2d plnnum %2d\n",
              head.vers, head.refnum, head.pntnum, head.polynum, head.plnnum);
  for (uint32_t i = 0; i < IndexTables[kCountVrtx].count; ++i) {
    const VRTX* v = static_cast<const VRTX*>(IndexTables[kCountVrtx].nodes[i]);
    TraceMasked(kTraceElem, "VRTX %3d  (%*.*lf,%*.*lf,%*.*lf) a:%2x cnt! %d\n", (int)i, 10, 4,
                v->pos.x, 10, 4, v->pos.y, 10, 4, v->pos.z, v->flags, (int)v->modelRefs);
  }
  for (uint32_t i = 0; i < IndexTables[kCountPlane].count; ++i) {
    const PLANE* p = static_cast<const PLANE*>(IndexTables[kCountPlane].nodes[i]);
    TraceMasked(kTraceElem, "PLANE %02x (%*.*lf,%*.*lf,%*.*lf,%*.*lf) a:%2x cnt %d\n", (int)i, 10,
                4, p->eq.a, 10, 4, p->eq.b, 10, 4, p->eq.c, 10, 4, p->eq.d, p->flags,
                (int)p->refs);
  }
  for (uint32_t i = 0; i < IndexTables[kCountPoly].count; ++i) {
    const POLY* p = static_cast<const POLY*>(IndexTables[kCountPoly].nodes[i]);
    TraceMasked(kTraceElem, "POLY n %d a %02x g %02x k %02x pln %02x\n", p->count, p->state,
                p->attr, p->drawFlags & 0xFF, (int)IndexFromAddr(p->plane, kCountPlane));
    int cell = 0;
    TraceMasked(kTraceElem, "   ");
    for (const EDGE* e = p->edges; e; e = e->next, ++cell) {
      bool lineEnd = cell == 3 || (cell > 3 && (cell - 3) % 5 == 0);
      TraceMasked(kTraceElem, " \xba%2d. a:%2x v%3d%s", cell, e->flags,
                  (int)IndexFromAddr(e->point, kCountVrtx), lineEnd ? "\n   " : "");
    }
    TraceMasked(kTraceElem, "\n");
  }
}

// A polygon of the element: the roots (not holes) are written without link, whatever they
// hang under in memory; a placed object keeps its kind but no index.
static void WriteElemPoly(POLY* p) {
  NodeRef next = (p->attr & kPolyHole) ? MakeNodeRef(p->link) : NodeRef{0, kIndexNone};
  WritePolyFields(p, next, NodeRef{(uint8_t)(p->child ? p->child->kind & 0xFF : 0), kIndexNone});
  SavePolyBlock(p);
}

static void WriteSubObject(OBJCT* object) {
  ModelWrite(sizeof object->matrix, object->matrix.m);
  WriteCountedString(GetTextStr(object->libName));
  WriteCountedString(GetTextStr(object->elemName));
  HookSaveInstParams(object);
}

static int SortByAddress(const void* a, const void* b) {
  uintptr_t x = (uintptr_t) * (void* const*)a, y = (uintptr_t) * (void* const*)b;
  return x < y ? -1 : x > y ? 1 : 0;
}

int SaveLibraryElem(int32_t file, LINK* polygons, LINK* subObjects, const char* libraryName,
                    const char* elementName) {
  const char* lib = libraryName ? libraryName : "";
  const char* elem = elementName ? elementName : "";
  int level = TraceIndented(kTraceElemNest, 0, "SaveLibraryElem(%s of %s)\n", elem, lib);
  TraceMasked(kTraceElem, "\nSaveLibraryElem:%s/%s", lib, elem);
  int32_t polyCount = 0, objectCount = 0;
  for (LINK* c = polygons; c; c = c->next)
    if (c->item && NodeKind(static_cast<Node*>(c->item)) == kKindPoly) ++polyCount;
  for (LINK* c = subObjects; c; c = c->next)
    if (c->item && NodeKind(static_cast<Node*>(c->item)) == kKindObjct) ++objectCount;
  if (!polyCount && !objectCount) {
    Warning(kMsgSaveElemCaption, kMsgSaveElemEmpty);
    if (level >= 0) TraceIndented(kTraceElemNest, level, "SaveLibraryElem -> 0\n");
    return 0;
  }
  int32_t previousFile = GetModelFile();
  uint8_t wasReady = ModelReady;
  // the mode goes back afterwards: a model file written next must not come out in the
  // element's form (no instance parameters, no plane names)
  int previousMode = SaveMode;
  SavedTables saved;
  SetTablesAside(&saved);
  SaveMode = kSaveModeLibElem;
  SetModelFile(file);
  ModelReady = 0;
  bool failedBefore = ModelWriteFailed();

  int ok = 1;
  const int types[] = {kCountVrtx, kCountPlane, kCountPoly};
  for (int type : types) {
    int32_t n = LiveCounters[type] > 0 ? LiveCounters[type] : 0;
    if (!n) continue;
    IndexTables[type].nodes = (void**)AllocMem((size_t)n * sizeof(void*));
    if (!IndexTables[type].nodes) ok = 0;
    IndexTables[type].capacity = n;
  }
  if (ok) {
    for (LINK* c = polygons; c; c = c->next) {
      Node* p = static_cast<Node*>(c->item);
      if (p && NodeKind(p) == kKindPoly) ClearPolyMarks(static_cast<POLY*>(p));
    }
    for (LINK* c = polygons; c; c = c->next) {
      Node* p = static_cast<Node*>(c->item);
      if (p && NodeKind(p) == kKindPoly) MakeIndexOnePoly(p);
    }
    for (int type : types) {
      NodeIndexTable& t = IndexTables[type];
      if (t.nodes) qsort(t.nodes, t.count, sizeof(void*), SortByAddress);
      t.sorted = 1;
    }
    LibElemHead head;
    head.vers = kSaveVersion;
    head.refnum = 0;
    head.pntnum = (int16_t)IndexTables[kCountVrtx].count;
    head.polynum = (int16_t)IndexTables[kCountPoly].count;
    head.plnnum = (int16_t)IndexTables[kCountPlane].count;
    // the head keeps its counts in 16 bits: a larger element cannot be written
    if (IndexTables[kCountVrtx].count > 0x7FFF || IndexTables[kCountPoly].count > 0x7FFF ||
        IndexTables[kCountPlane].count > 0x7FFF) {
      Warning(kMsgSaveElemCaption, kMsgElemTooLarge);
      ok = 0;
    }
    if (ok) {
      ModelWrite(sizeof head, &head);
      TraceSavedElem(head);
      int traceWas = SaveTraceOn;
      SaveTraceOn = 0;
      for (uint32_t i = 0; i < IndexTables[kCountVrtx].count; ++i) {
        WriteVrtxRecord(static_cast<VRTX*>(IndexTables[kCountVrtx].nodes[i]));
        HookBusyTick(0);
      }
      for (uint32_t i = 0; i < IndexTables[kCountPlane].count; ++i) {
        WritePlaneRecord(static_cast<PLANE*>(IndexTables[kCountPlane].nodes[i]));
        HookBusyTick(0);
      }
      for (uint32_t i = 0; i < IndexTables[kCountPoly].count; ++i) {
        WriteElemPoly(static_cast<POLY*>(IndexTables[kCountPoly].nodes[i]));
        HookBusyTick(0);
      }
      ModelWrite(sizeof objectCount, &objectCount);
      for (LINK* c = subObjects; c; c = c->next) {
        Node* o = static_cast<Node*>(c->item);
        if (o && NodeKind(o) == kKindObjct) WriteSubObject(static_cast<OBJCT*>(o));
      }
      SaveTraceOn = traceWas;
      if (!failedBefore && ModelWriteFailed()) ok = 0;
    }
  }
  PutTablesBack(&saved);
  ModelReady = wasReady;
  SaveMode = previousMode;
  SetModelFile(previousFile);
  TraceMasked(kTraceElem, "\nEnd SaveLibraryElem:%s\n", elem);
  if (level >= 0) TraceIndented(kTraceElemNest, level, "SaveLibraryElem -> %d\n", ok);
  return ok;
}

int SaveTestLibraryElem(int32_t file, const char* fileName) {
  CollectSelNodes(nullptr, 1);
  int ok = SaveLibraryElem(file, SelPolyHead, SelNodeHead, "TEST", fileName);
  FreeSelLists();
  return ok;
}

// ---- reading --------------------------------------------------------------------------------

// A reference read from the element: null for none, else a node of the POLY table; false for
// anything else (the element is damaged).
static bool PolyAt(int32_t index, POLY** out) {
  *out = nullptr;
  if (index == kIndexNone) return true;
  if (index < 0 || index >= LoadCounts[kCountPoly]) return false;
  *out = static_cast<POLY*>(IndexTables[kCountPoly].nodes[index]);
  return true;
}

static bool PolyRefAt(const NodeRef& r, POLY** out) {
  *out = nullptr;
  if (r.index == kIndexNone) return true;
  if ((r.kind & kKindMask) != kKindPoly) return false;
  return PolyAt(r.index, out);
}

// Places a read polygon on a plane as a model file's reader does; polygons that cannot be
// kept (one point, or none without surface) lose their flags but stay in the element, so
// that every polygon read belongs to exactly one root.
static void PlaceElemPoly(POLY* p, PLANE* stored) {
  if (p->count >= 2) {
    if (stored) {
      InsertToPlane(p, stored, kInsertUnique | kInsertByDepth);
      p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
      return;
    }
    if (p->drawFlags & kDrawAnimPath) return;
    if (FitPolyPlane(p, 0) == 0 && p->plane) {
      if ((p->attr & kPolyOnHyperPlane) && (p->attr & kPolyCnstr))
        AddLinkUnique(&HyperPlane->members, p);
      else
        p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
      return;
    }
    p->attr = (uint8_t)(p->attr | kPolyOwnHyperPlane | kPolyOnHyperPlane | kPolyCnstr);
    AddToHyperPlane(p);
    return;
  }
  if (p->count == 0 && p->surface && (p->surface->patches || p->surface->triangles)) {
    if (stored) {
      InsertToPlane(p, stored, kInsertUnique | kInsertByDepth);
    } else {
      p->attr = (uint8_t)(p->attr | kPolyOwnHyperPlane | kPolyOnHyperPlane);
      AddToHyperPlane(p);
    }
    return;
  }
  p->state = 0;
  p->attr = (uint8_t)(p->attr & kPolyHole);
  p->drawFlags = 0;
}

static bool ReadElemPolys() {
  int32_t n = LoadCounts[kCountPoly];
  for (int32_t i = 0; i < n; ++i) {
    PolyFileRecord r;
    if (ModelFileRemaining() < (int64_t)sizeof r) return false;
    if (!ModelRead(sizeof r, &r)) return false;
    POLY* p = static_cast<POLY*>(IndexTables[kCountPoly].nodes[i]);
    POLY* next = nullptr;
    POLY* hole = nullptr;
    if ((r.kind & kKindMask) != kKindPoly || !PolyRefAt(r.next, &next) ||
        r.child.index != kIndexNone || !PolyAt(r.hole, &hole) || next == p || hole == p ||
        r.plane < kIndexNone || r.plane >= LoadCounts[kCountPlane] ||
        (int64_t)r.count * (int64_t)sizeof(EdgeFileRecord) > ModelFileRemaining())
      return false;
    p->kind = r.kind;
    p->link = next;
    p->child = nullptr;
    p->chain = hole;
    PLANE* stored =
        r.plane == kIndexNone ? nullptr : static_cast<PLANE*>(IndexTables[kCountPlane].nodes[r.plane]);
    p->state = r.state;
    p->attr = r.flags;
    p->drawFlags = r.drawFlags;
    if (LoadVersion >= 13) {
      p->state = (uint8_t)(p->state & ~0x20);
    } else {
      uint16_t draw = (uint16_t)(p->drawFlags & ~0x03);
      if (p->state & 0x20) draw |= 0x01;
      if (p->state & 0x02) draw |= 0x02;
      p->drawFlags = draw;
      p->attr = (uint8_t)((p->attr & ~kPolyCnstr) | ((p->state & 0x08) ? kPolyCnstr : 0));
      p->state = 0;
    }
    p->depth = r.depth;
    p->shade = r.shade;
    p->wire = r.wire;
    if (p->attr & kPolyHole)
      p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
    if (!p->link) p->kind = (uint16_t)(p->kind & ~kLastSibling);
    p->curve = nullptr;
    p->edges = nullptr;
    p->count = 0;
    p->viewStamp = 0;
    EdgeCursor cells = StartEdges(p);
    for (uint16_t k = 0; k < r.count; ++k) {
      EdgeFileRecord er;
      if (!ModelRead(sizeof er, &er)) return false;
      if (er.point < 0 || er.point >= LoadCounts[kCountVrtx]) return false;
      VRTX* v = static_cast<VRTX*>(IndexTables[kCountVrtx].nodes[er.point]);
      EDGE* e = AppendEdge(&cells);
      if (!e) return false;
      e->flags = LoadedEdgeFlags(er.flags);
      e->word = er.word;
      e->point = v;
      ++v->modelRefs;
    }
    // the block's flag byte at least must follow (the items behind it check themselves)
    if (LoadVersion >= 10 && ModelFileRemaining() < 1) return false;
    if (!ReadPolyBlock(p, LoadVersion) || ModelReadFailed()) return false;
    PlaceElemPoly(p, stored);
    SetMemberDepth(p, r.depth);
    HookBusyTick(0);
  }
  return true;
}

// Every polygon read must be a root or the hole of exactly one root, with the hole chain
// ending at its root: the tree of the element is then safe to walk and to free.
static bool ElemTreeSound() {
  int32_t n = LoadCounts[kCountPoly];
  POLY** table = reinterpret_cast<POLY**>(IndexTables[kCountPoly].nodes);
  for (int32_t i = 0; i < n; ++i) table[i]->state = (uint8_t)(table[i]->state & ~kStateMark);
  int32_t reached = 0;
  bool sound = true;
  for (int32_t i = 0; i < n && sound; ++i) {
    POLY* root = table[i];
    if (root->attr & kPolyHole) continue;
    ++reached;
    if (root->link) sound = false;
    int32_t steps = 0;
    for (Node* h = root->chain; h && sound; h = NextSibling(h)) {
      POLY* hole = static_cast<POLY*>(h);
      if (!(hole->attr & kPolyHole) || (hole->state & kStateMark) || hole->chain ||
          ++steps > n) {
        sound = false;
        break;
      }
      hole->state |= kStateMark;
      ++reached;
      if (!hole->link) sound = false;  // a hole chain ends at its root
      else if (IsLastSibling(hole) && hole->link != root) sound = false;
    }
  }
  for (int32_t i = 0; i < n; ++i) table[i]->state = (uint8_t)(table[i]->state & ~kStateMark);
  return sound && reached == n;
}

// The polygons of a refused element, freed one by one from the table (their points and
// planes go with the element's context).
static void FreeTablePolys() {
  int32_t n = LoadCounts[kCountPoly];
  for (int32_t i = 0; i < n; ++i) {
    POLY* p = static_cast<POLY*>(IndexTables[kCountPoly].nodes[i]);
    if (!p) continue;
    EDGE* e = p->edges;
    while (e) {
      EDGE* after = e->next;
      FreeCounted(kCountEdge, e);
      e = after;
    }
    FreeBlock(p->curve);
    HookFreeSurfaceData(p);
    FreeCounted(kCountPoly, p);
    IndexTables[kCountPoly].nodes[i] = nullptr;
  }
}

// The roots chained in reverse table order, as the element's polygon chain.
static POLY* ChainRoots() {
  POLY* chain = nullptr;
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i) {
    POLY* p = static_cast<POLY*>(IndexTables[kCountPoly].nodes[i]);
    if (p->attr & kPolyHole) continue;
    p->kind = (uint16_t)(p->kind & ~kLastSibling);
    if ((p->attr & kPolyCnstr) && (p->attr & kPolyOnHyperPlane)) {
      p->attr = (uint8_t)(p->attr & ~kPolyOnHyperPlane);
      if (HyperPlane) RemoveLinkOf(&HyperPlane->members, p);
    } else {
      HookDepthAppend(p);
      p->attr = (uint8_t)(p->attr & ~kPolyOnHyperPlane);
    }
    p->link = chain;
    chain = p;
  }
  return chain;
}

static bool SaneMatrix(const Matrix4& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!isfinite(m.m[r][c]) || fabs(m.m[r][c]) > 1e12) return false;
  return true;
}

// Each sub-object of the chain, in chain order, filled from its own element.
static void FillSubObjects(Node* chain) {
  for (Node* s = chain; s; s = s->link) {
    OBJCT* object = static_cast<OBJCT*>(s);
    if (ElemMarkingOn) HookMarkLibElemLoading();
    UpdateObject(HookOpenLibraryElem(object), object, 0);
  }
}

// A sub-object's two counted names, the library's first (the element's in the older
// records), and its instance parameters.
static bool ReadSubObjectNames(OBJCT* object, bool elementFirst) {
  char name[kCountedStringMax + 1];
  if (ReadCountedString(name) < 0) return false;
  PutText(name, elementFirst ? &object->elemName : &object->libName);
  if (ReadCountedString(name) < 0) return false;
  PutText(name, elementFirst ? &object->libName : &object->elemName);
  if (HookLoadInstParams(object, LoadVersion) == 1 && !ModelReadFailed()) return true;
  ElemReported = true;
  return false;
}

// The matrix of a current-layout sub-object: 16 doubles; then its names and parameters.
static bool ReadSubObject(OBJCT* object) {
  return ModelFileRemaining() >= (int64_t)sizeof object->matrix &&
         ModelRead(sizeof object->matrix, object->matrix.m) && SaneMatrix(object->matrix) &&
         ReadSubObjectNames(object, false);
}

// The same in the older records: 16 floats, and the element name comes first.
static bool ReadOldSubObject(OBJCT* object) {
  float matrix[16];
  if (!ModelRead(sizeof matrix, matrix)) return false;
  for (int k = 0; k < 16; ++k) object->matrix.m[k / 4][k % 4] = matrix[k];
  if (!SaneMatrix(object->matrix)) {
    ElemDamaged();
    return false;
  }
  return ReadSubObjectNames(object, true);
}

// Makes count sub-objects, each read by readOne and chained in front of chain; when all were
// read, each is filled from its own element. The chain is kept even when reading failed, so
// that the caller frees what was made.
static bool ReadSubObjectChain(int32_t count, Node** chain, int traceMask,
                               bool (*readOne)(OBJCT* object)) {
  int level = -1;
  if (count > 0)
    level = TraceIndented(traceMask, 0, "*** ReadAllChild NO. %d ***\n", (int)count);
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    OBJCT* object = NewObject();
    if (!object) {
      ok = false;
      break;
    }
    object->link = *chain;
    *chain = object;
    ok = readOne(object);
  }
  if (ok) FillSubObjects(*chain);
  if (level >= 0) TraceIndented(traceMask, level, "End ReadAllChild ***\n");
  return ok;
}

// The sub-objects of a current-layout element: read whole and checked first, then each
// filled from its own element.
static bool ReadSubObjects(Node** chain) {
  *chain = nullptr;
  int32_t count = 0;
  if (ModelFileRemaining() < (int64_t)sizeof count || !ModelRead(sizeof count, &count))
    return false;
  if (count < 0 || (int64_t)count * kSubObjectMinBytes > ModelFileRemaining()) return false;
  return ReadSubObjectChain(count, chain, 0, ReadSubObject);
}

int OldReadAllChild(Node** chain) {
  *chain = nullptr;
  int32_t count = 0;
  // with the option, an element that ends where its count would start has no children
  if (GetTempLibVersionsFlag() && ModelFileRemaining() < (int64_t)sizeof count) return 1;
  if (ModelFileRemaining() < (int64_t)sizeof count) {
    ElemDamaged();
    return 0;
  }
  if (!ModelRead(sizeof count, &count)) return 0;
  if (memcmp(&count, "ELEM", sizeof count) == 0) return 1;  // the next record: no children
  // per child at least its matrix, its two string lengths and, from version 9, its parameters
  const int64_t least = 64 + 4 + 4 + (LoadVersion >= 9 ? 292 : 0);
  if (count < 0 || (int64_t)count * least > ModelFileRemaining()) {
    ElemDamaged();
    return 0;
  }
  bool ok = ReadSubObjectChain(count, chain, kTraceChildren, ReadOldSubObject);
  if (!ok && !ModelReadFailed()) ElemDamaged();
  return ok ? 1 : 0;
}

// Whether an element of the head's version carries the sub-object block.
static bool CarriesSubObjects(int vers) {
  return vers >= 5 || (vers == 4 && GetTempLibVersionsFlag());
}

// Reads the body of an element into the live (the element's) context; false when the element
// is damaged. roots and subObjects receive what was made, for the caller to keep or free.
static bool ReadElemBody(const LibElemHead& head, POLY** roots, Node** subObjects,
                         bool* polysPlaced) {
  *roots = nullptr;
  *subObjects = nullptr;
  *polysPlaced = false;
  if (head.pntnum < 0 || head.polynum < 0 || head.plnnum < 0) return false;
  bool old = LoadVersion < kFirstCurrentVersion;
  int64_t polySize = !old ? sizeof(PolyFileRecord)
                     : LoadVersion <= 2 ? 25 : LoadVersion <= 4 ? 30 : LoadVersion <= 6 ? 27 : 28;
  int64_t needed =
      (int64_t)head.pntnum * (old ? sizeof(OldVrtxFileRecord) : sizeof(VrtxFileRecord)) +
      (int64_t)head.plnnum * (old ? sizeof(OldPlaneFileRecord) : sizeof(PlaneFileRecord)) +
      (int64_t)head.polynum * polySize + (CarriesSubObjects(head.vers) ? 4 : 0);
  if (needed > ModelFileRemaining()) return false;
  LoadCounts[kCountVrtx] = head.pntnum;
  LoadCounts[kCountPoly] = head.polynum;
  LoadCounts[kCountPlane] = head.plnnum;
  if (!PreparePointers()) return false;
  if (!ReadAllVrtx() || !ReadAllPlane()) {
    ElemReported = true;  // the section readers have given their message
    return false;
  }
  CreateSpecialPlanes();
  if (old) {
    // polygons of fewer than two points stay in the element (see PlaceElemPoly)
    LINK* drop = nullptr;
    int read = OldReadAllPoly(&drop, nullptr);
    FreeLinkList(&drop);
    if (!read) {
      ElemReported = true;  // the old reader has given its message
      return false;
    }
  } else if (!ReadElemPolys()) {
    return false;
  }
  if (!ElemTreeSound()) return false;
  *polysPlaced = true;
  *roots = ChainRoots();
  if (!CarriesSubObjects(head.vers)) return true;
  TraceTextHead("LoadLibraryElem before children");
  return old ? OldReadAllChild(subObjects) == 1 : ReadSubObjects(subObjects);
}

OpenedLibElem* LoadLibraryElem(int32_t file, const char* libraryName, const char* elementName) {
  MemberIndexPause pause;  // the readers build and prune member lists by hand
  const char* lib = libraryName ? libraryName : "";
  const char* elem = elementName ? elementName : "";
  int level = TraceIndented(kTraceElemNest, 0, "LoadLibraryElem(%s of %s F%d H%d)\n", elem, lib,
                            (int)file, LibElemDepth);
  ++LibElemDepth;
  int32_t previousFile = GetModelFile();
  int previousMode = LoadMode;
  uint8_t wasReady = ModelReady;
  bool reportedOuter = ElemReported;
  ElemReported = false;
  LoadMode = kLoadModeLibElem;
  SetModelFile(file);
  bool failedBefore = ModelReadFailed();
  uint8_t cleanup = VrtxCleanup;  // the polygons are read as they were stored
  VrtxCleanup = 0;

  OpenedLibElem* result = nullptr;
  LibElemHead head;
  memset(&head, 0, sizeof head);
  bool headRead = ModelFileRemaining() >= (int64_t)sizeof head && ModelRead(sizeof head, &head);
  TraceMasked(kTraceElem, "\nLoadLibraryElem:%s/%s", lib, elem);
  TraceMasked(kTraceElem, "\nohead.vers %04x .refnum %2d .pntnum %2d .polynum %2d .plnnum %2d\n",
              head.vers, head.refnum, head.pntnum, head.polynum, head.plnnum);
  int version = LibElemFileVersion(head.vers);
  if (!headRead) {
    ElemDamaged();
  } else if (version < 1 || version > kSaveVersion) {
    Warning(kMsgReadingFile, kMsgElemVersion);
  } else {
    HookBeginBusy();
    OpenedLibElem* element = NewOpenedLibElem();
    if (element) {
      SwapModelContext(&element->context);  // the element's context is live now
      SavedTables saved;
      SetTablesAside(&saved);
      ModelReady = 0;
      LoadVersion = version;
      POLY* roots = nullptr;
      Node* subObjects = nullptr;
      bool placed = false;
      bool ok = ReadElemBody(head, &roots, &subObjects, &placed) &&
                (failedBefore || !ModelReadFailed());
      OBJCT* root = element->root;
      if (!placed) FreeTablePolys();
      if (roots) AdoptPolys(root, roots);
      if (subObjects) LinkChild(root, subObjects);
      if (ok) {
        PutText(libraryName, &root->libName);
        PutText(elementName, &root->elemName);
        if (ModelTraceMask & kTraceElem) TracePolyChain(root->chain);
        TraceTextHead("LoadLibraryElem after  children");
      } else {
        ElemDamaged();
      }
      PutTablesBack(&saved);
      SwapModelContext(&element->context);  // the model's context is live again
      CreateSpecialPlanes();
      if (ok)
        result = element;
      else
        FreeOpenedLibElem(element);
    }
    HookEndBusy();
  }
  TraceMasked(kTraceElem, "\nEnd LoadLibraryElem:%s\n", elem);
  // the element's own file does not take the sticky read error into the file read before it
  if (!failedBefore && ModelReadFailed() && !ModelWriteFailed()) ClearModelFileErrors();
  VrtxCleanup = cleanup;
  LoadMode = previousMode;
  SetModelFile(previousFile);
  --LibElemDepth;
  ModelReady = wasReady;
  ElemReported = reportedOuter;
  if (level >= 0)
    TraceIndented(kTraceElemNest, level, "LoadLibraryElem -> %08x (H%d)\n",
                  (unsigned)(uintptr_t)result, LibElemDepth);
  return result;
}

OBJCT* LoadTestLibraryElem(int32_t file, const char* fileName) {
  MemberIndexPause pause;  // the readers build and prune member lists by hand
  OpenedLibElem* element = LoadLibraryElem(file, "TEST", fileName);
  if (!element) return nullptr;
  OBJCT* object = CopyInstanceObject(element);
  FreeOpenedLibElem(element);
  HookRedrawAll();
  return object;
}
