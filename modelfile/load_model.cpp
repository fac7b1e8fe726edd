// LoadModel: reads a binary model file of any version from 1 to 14 into the model store,
// replacing the current model; the sections of files before version 11 go to the old readers.
// The header line, note, part flags, header table and counts are all read and checked before
// the model is touched, so a refused header leaves the model as it was.
// The sections are read in file order into the nodes made from the header counts; every index
// and kind is checked against the tables, and a section that cannot be right stops the load
// with a message and leaves an empty model rather than half of the file.
#include "modelfile/modelfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "display/display.h"
#include "terrain/terrain.h"
#include "shell/shell.h"
#include "surfaces/surfaces.h"
#include "tools/tools.h"

// Messages of the load.
static const int kMsgVersionCaption = 9080, kMsgVersionRange = 9081, kMsgTextDump = 9082,
                 kMsgOtherTag = 9083, kMsgNoteTooLong = 9084, kMsgRecordKind = 9086,
                 kMsgTagMissing = 9088, kMsgHeaderCaption = 9148, kMsgHeaderFormat = 9113,
                 kMsgNotReadable = 9116, kMsgAnimPair = 9108;
// Text ids of the model parts in those messages.
static const int kTextParcels = 9089, kTextBuildings = 9090, kTextFloors = 9091,
                 kTextSlabs = 9092, kTextWalls = 9093, kTextRoofs = 9094, kTextObjects = 9095,
                 kTextPolygons = 9096, kTextCvrtx = 9097, kTextTerrain = 9098,
                 kTextVertices = 9117, kTextCnstrs = 9100, kTextPlanes = 9101,
                 kTextOrigins = 9102, kTextMhead = 9103, kTextChead = 9104, kTextText = 9105;

static const MsgFlags kHeaderBox = 0x140;
static const int kUnexpectedKind = 9311;
static const uint8_t kKindSeenBit = 0x10;

// The file's header as read and checked before anything is changed.
struct LoadHeader {
  int32_t version;
  char note[kModelNoteSize];
  uint32_t parts;
  int32_t table[kHeaderWords];
};

// Reads exactly count bytes when the file still holds them; no stop box for a short header.
static bool ReadHeaderBytes(uint32_t count, void* buffer) {
  if (ModelFileRemaining() < (int64_t)count) return false;
  return ModelRead(count, buffer) != 0;
}

static void RefuseHeaderLine() {
  MessageByIdf(kHeaderBox, kMsgHeaderCaption, kMsgHeaderFormat, 's', GetDefaultModelName());
}

// Steps through the header: 1 when the file can be read by this loader, 0 after a message.
static int ReadLoadHeader(LoadHeader* h) {
  char line[kHeaderLineSize + 1];
  memset(line, 0, sizeof line);
  if (!ReadHeaderBytes(kHeaderLineSize, line) ||
      (strncmp(line, "Tervolo Version 1.0 ", 15) != 0 && strncmp(line, kProductField, 12) != 0) ||
      line[20] != '#' || line[21] < '0' || line[21] > '9') {
    RefuseHeaderLine();
    return 0;
  }
  h->version = (int32_t)strtol(line + 21, nullptr, 10);
  if (h->version < 1 || h->version > kSaveVersion) {
    Warning(kMsgVersionCaption, kMsgVersionRange);
    return 0;
  }
  if (strncmp(line + 23, "KXM", 3) != 0) {
    Warning(strncmp(line + 23, "TXT", 3) == 0 ? kMsgTextDump : kMsgOtherTag, kMsgVersionCaption);
    return 0;
  }
  int n = 0;
  for (;; ++n) {
    if (n == kModelNoteSize) {
      Warning(kMsgNoteTooLong, kMsgVersionCaption);
      return 0;
    }
    if (!ReadHeaderBytes(1, &h->note[n])) {
      ReportDamagedFile(kMsgDamagedCount);
      return 0;
    }
    if (!h->note[n]) break;
  }
  h->parts = kPartModel;  // files before version 5 hold the model part only
  if ((h->version >= 5 && !ReadHeaderBytes(sizeof h->parts, &h->parts)) ||
      !ReadHeaderBytes(sizeof h->table, h->table)) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  if (h->parts & ~(uint32_t)(kPartModel | kPartTerrain | kPartTexture) ||
      !(h->parts & (kPartModel | kPartTerrain))) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  for (int type = 0; type < kIndexTypeCount; ++type) LoadCounts[type] = h->table[type];
  LoadVersion = h->version;
  if (!CheckLoadCounts()) return 0;
  if (!CheckSiteCounts(h->parts)) return 0;
  static const int kSizeText[kIndexTypeCount] = {
      kTextVertices, kTextPolygons, 0, kTextCnstrs, kTextPlanes, kTextParcels, kTextBuildings,
      kTextFloors, kTextSlabs, kTextWalls, kTextRoofs, kTextTerrain, kTextObjects, 0, 0,
      kTextCvrtx, 0, 0, 0, kTextOrigins, 0};
  if (h->version < 11) {
    OldCheckRecordSizes(h->table);
    return 1;
  }
  for (int type = 0; type < kIndexTypeCount; ++type) {
    int32_t size = type == kCountTrrn && h->version < 14 ? 84 : kRecordSizes[type];
    if (kSizeText[type] && h->table[kHeaderSizeWord + type] != size)
      RecordSizeWarning(kSizeText[type]);
  }
  return 1;
}

// ---- checked references ---------------------------------------------------------------------

// A reference outside the tables marks the file damaged (one message, sticky read error).
static void* Addr(int type, int32_t index) {
  if (index == kIndexNone) return nullptr;
  if (index < 0 || index >= LoadCounts[type] || !IndexTables[type].nodes) {
    ReportDamagedData();
    return nullptr;
  }
  return IndexTables[type].nodes[index];
}

static Node* Ref(const NodeRef& r) {
  if (r.index == kIndexNone) return nullptr;
  if (r.index == kIndexModelHead) return &ModelHead;
  if (r.index == kIndexCnstrHead) return &CnstrHead;
  int type = KindIndexType(r.kind & kKindMask);
  if ((r.kind & kKindMask) == kKindCvrtx && LoadVersion < 4) type = kCountCnstr;
  if (type < 0) {
    ReportDamagedData();
    return nullptr;
  }
  return static_cast<Node*>(Addr(type, r.index));
}

void RecordKindWarning(int textId) { Warning(kMsgRecordKind, textId); }

Node* CheckKind(Node* node, int kind) {
  if (NodeKind(node) == kind) {
    node->kind = (uint16_t)(node->kind & ~kKindSeenBit);
    return node;
  }
  switch (kind) {
    case kKindParcl: RecordKindWarning(kTextParcels); break;
    case kKindBuild: RecordKindWarning(kTextBuildings); break;
    case kKindFloor: RecordKindWarning(kTextFloors); break;
    case kKindSlab: RecordKindWarning(kTextSlabs); break;
    case kKindWall: RecordKindWarning(kTextWalls); break;
    case kKindRoof: RecordKindWarning(kTextRoofs); break;
    case kKindObjct: RecordKindWarning(kTextObjects); break;
    case kKindPoly: RecordKindWarning(kTextPolygons); break;
    case kKindCvrtx: RecordKindWarning(kTextCvrtx); break;
    case kKindTrrn: RecordKindWarning(kTextTerrain); break;
    default: Unexpected(kUnexpectedKind);
  }
  return node;
}

// The tree fields of a record: kind word (high byte 0), next and first child.
static void FillLink(Node* node, const LinkPart& link) {
  node->kind = link.kind;
  node->link = Ref(link.next);
  node->child = Ref(link.child);
}

// A tag that differs means the file is not laid out as its header says: the load stops.
static bool ReadTag(const char* tag, int textId) {
  if (LoadVersion < 3) return true;  // files of versions 1 and 2 have no section tags
  char got[8] = {0};
  size_t n = strlen(tag);
  if (ModelFileRemaining() < (int64_t)n || !ModelRead((uint32_t)n, got) ||
      memcmp(got, tag, n) != 0) {
    Error(kMsgTagMissing, textId);
    return false;
  }
  return true;
}

// Reads one record when the file still holds it; a short file is damaged.
static bool ReadRecord(uint32_t size, void* record) {
  if (ModelReadFailed()) return false;
  if (ModelFileRemaining() < (int64_t)size) {
    ReportDamagedData();
    return false;
  }
  return ModelRead(size, record) != 0;
}

static bool ReadInt(int32_t* value) { return ReadRecord(sizeof *value, value); }

static void* Node_(int type, int32_t i) { return IndexTables[type].nodes[i]; }

// ---- the sections ----------------------------------------------------------------------------

static bool ReadHead(const char* tag, int textId, Node* head) {
  if (!ReadTag(tag, textId)) return false;
  uint16_t kind = 0;
  if (!ReadRecord(sizeof kind, &kind)) return false;
  head->child = nullptr;
  if (!kind) return true;
  int32_t index = 0;
  if (!ReadInt(&index)) return false;
  Node* node = Ref(NodeRef{(uint8_t)(kind & 0xFF), index});
  if (!node || node == &ModelHead || node == &CnstrHead) {
    ReportDamagedData();
    return false;
  }
  head->child = node;
  node->kind = kind;
  return true;
}

static bool ReadBuilds() {
  for (int32_t i = 0; i < LoadCounts[kCountBuild]; ++i) {
    BuildFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return false;
    BUILD* b = static_cast<BUILD*>(Node_(kCountBuild, i));
    FillLink(b, r.link);
    CheckKind(b, kKindBuild);
    b->state = r.state;
    b->floorHeight = r.floorHeight;
    b->wallThickness = r.wallThickness;
    b->slabThickness = r.slabThickness;
    b->roofThickness = r.roofThickness;
    b->roofPitch = r.roofPitch;
    b->wallShade = r.wallShade;
    b->slabShade = r.slabShade;
    b->roofShade = r.roofShade;
    b->objectShade = r.objectShade;
    b->origin = static_cast<ORIGO*>(Addr(kCountOrigo, r.origin));
    b->current = Ref(r.current);
    b->values[0] = r.values[0];
    b->values[1] = r.values[1];
    b->attr = r.attr;
    BusyTick(0);
  }
  return !ModelReadFailed();
}

static bool ReadFloors() {
  for (int32_t i = 0; i < LoadCounts[kCountFloor]; ++i) {
    FloorFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return false;
    FLOOR* f = static_cast<FLOOR*>(Node_(kCountFloor, i));
    FillLink(f, r.link);
    CheckKind(f, kKindFloor);
    f->state = r.state;
    f->height = r.height;
    f->baseLevel = r.baseLevel;
    f->curSlab = static_cast<SLAB*>(Addr(kCountSlab, r.curSlab));
    f->number = r.number;
    f->attr = r.attr;
    BusyTick(0);
  }
  return !ModelReadFailed();
}

// SLAB, WALL and ROOF share their record; T has the thickness field.
template <class T>
static bool ReadElems(int type, int kind) {
  for (int32_t i = 0; i < LoadCounts[type]; ++i) {
    ElemFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return false;
    T* e = static_cast<T*>(Node_(type, i));
    FillLink(e, r.link);
    CheckKind(e, kind);
    e->state = r.state;
    e->chain = static_cast<POLY*>(Addr(kCountPoly, r.poly));
    e->thickness = r.thickness;
    e->attr = r.attr;
    BusyTick(0);
  }
  return !ModelReadFailed();
}

static bool ReadObjects() {
  for (int32_t i = 0; i < LoadCounts[kCountObjct]; ++i) {
    ObjectFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return false;
    OBJCT* o = static_cast<OBJCT*>(Node_(kCountObjct, i));
    if (!ReadObjectNames(o, r.libName, r.elemName)) return false;
    FillLink(o, r.link);
    CheckKind(o, kKindObjct);
    o->state = r.state;
    o->chain = static_cast<POLY*>(Addr(kCountPoly, r.poly));
    o->attr = r.attr;
    o->flags = r.flags;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) o->matrix.m[row][col] = r.matrix[row * 4 + col];
    BusyTick(0);
  }
  return !ModelReadFailed();
}

// Puts a read polygon on its plane: the plane is fitted again from the vertices; a hole is
// noted and put on its father's plane once all polygons are read.
static void PlacePoly(POLY* p, int32_t index, PLANE* stored, LINK** drop) {
  if (p->count >= 2) {
    // a named plane or a line's plane is stored; the others are fitted again
    if (stored) {
      InsertToPlane(p, stored, kInsertUnique | kInsertByDepth);
      p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
      return;
    }
    if (p->drawFlags & kDrawAnimPath) return;
    if (p->attr & kPolyHole) {
      NotePlanelessHole(p, index);
      return;
    }
    if (FitPolyPlane(p, 0) == 0 && p->plane) {
      p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
      return;
    }
    p->attr = (uint8_t)(p->attr | kPolyOwnHyperPlane | kPolyOnHyperPlane | kPolyCnstr);
    AddToHyperPlane(p);
    return;
  }
  if (p->count == 0 && p->surface) {
    if (stored)
      InsertToPlane(p, stored, kInsertUnique | kInsertByDepth);
    else {
      p->attr = (uint8_t)(p->attr | kPolyOwnHyperPlane | kPolyOnHyperPlane);
      AddToHyperPlane(p);
    }
    return;
  }
  // a polygon of one point, or none without surface, cannot be kept
  p->state = 0;
  p->attr = 0;
  p->drawFlags = 0;
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = p;
  cell->next = *drop;
  *drop = cell;
}

static bool ReadPolys(LINK** drop) {
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i) {
    PolyFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return false;
    POLY* p = static_cast<POLY*>(Node_(kCountPoly, i));
    p->kind = r.kind;
    CheckKind(p, kKindPoly);
    p->link = Ref(r.next);
    p->child = Ref(r.child);
    p->chain = static_cast<POLY*>(Addr(kCountPoly, r.hole));
    PLANE* stored = static_cast<PLANE*>(Addr(kCountPlane, r.plane));
    p->state = (uint8_t)(r.state & ~0x20);
    p->attr = r.flags;
    p->drawFlags = (uint16_t)(r.drawFlags & ~kDrawActive);
    if (LoadVersion < 13) TakeOldPolyState(p, r.state);
    p->depth = r.depth;
    p->shade = r.shade;
    p->wire = r.wire;
    if (p->attr & kPolyHole)
      p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
    if (!p->link) p->kind = (uint16_t)(p->kind & ~kLastSibling);
    p->viewStamp = 0;
    if (ModelFileRemaining() < (int64_t)r.count * (int64_t)sizeof(EdgeFileRecord)) {
      ReportDamagedFile(kMsgDamagedCount);
      return false;
    }
    for (uint16_t k = 0; k < r.count; ++k) {
      EdgeFileRecord er;
      if (!ReadRecord(sizeof er, &er)) return false;
      VRTX* v = static_cast<VRTX*>(Addr(kCountVrtx, er.point));
      if (!v) {
        ReportDamagedData();
        return false;
      }
      EDGE* e = AppendEdge(p);
      if (!e) return false;
      e->flags = (uint8_t)(er.flags & (LoadVersion >= 13 ? 0xFA : 0xEA));
      e->word = er.word;
      e->point = v;
      ++v->modelRefs;
    }
    if (!ReadPolyBlock(p, LoadVersion) || ModelReadFailed()) return false;
    if (p->count >= 2 && (p->drawFlags & kDrawHasCurve)) MakePolyCurve(p, 1);
    PlacePoly(p, i, stored, drop);
    p->depth = r.depth;  // the drawing order as saved, whatever the plane listing gave
    BusyTick(0);
  }
  return !ModelReadFailed();
}

static bool ReadCnstrs() {
  for (int32_t i = 0; i < LoadCounts[kCountCnstr]; ++i) {
    CnstrFileRecord r;
    int32_t chain = kIndexNone;
    if (!ReadRecord(sizeof r, &r) || !ReadInt(&chain)) return false;
    if ((r.link.kind & kKindMask) != kKindCnstr) {
      RecordKindWarning(kTextCnstrs);
      return false;
    }
    CNSTR* c = static_cast<CNSTR*>(Node_(kCountCnstr, i));
    FillLink(c, r.link);
    c->state = r.state;
    c->attr = r.attr;
    c->chain = static_cast<POLY*>(Addr(kCountPoly, chain));
    BusyTick(0);
  }
  return !ModelReadFailed();
}

static const uint8_t kCvrtxAttr = 9;

static bool ReadCvrtxs() {
  for (int32_t i = 0; i < LoadCounts[kCountCvrtx]; ++i) {
    CvrtxFileRecord r;
    int32_t count = 0;
    if (!ReadRecord(sizeof r, &r) || !ReadInt(&count)) return false;
    if (count < 0 || ModelFileRemaining() < (int64_t)count * 4) {
      ReportDamagedFile(kMsgDamagedCount);
      return false;
    }
    CVRTX* c = static_cast<CVRTX*>(Node_(kCountCvrtx, i));
    FillLink(c, r.link);
    CheckKind(c, kKindCvrtx);
    c->state = r.state;
    c->attr = kCvrtxAttr;
    LINK* last = nullptr;
    for (int32_t k = 0; k < count; ++k) {
      int32_t index = 0;
      if (!ReadInt(&index)) return false;
      VRTX* v = static_cast<VRTX*>(Addr(kCountVrtx, index));
      if (!v) {
        ReportDamagedData();
        return false;
      }
      LINK* cell = NewLink();
      if (!cell) return false;
      cell->item = v;
      ++v->modelRefs;
      if (last)
        last->next = cell;
      else
        c->points = cell;
      last = cell;
    }
    PLANE* plane = static_cast<PLANE*>(Addr(kCountPlane, r.plane));
    if (plane) AddCvrtxToPlane(c, plane);
    BusyTick(0);
  }
  return !ModelReadFailed();
}

// Reads every section from the vertices to the name strings; false after a message.
static bool ReadSections(uint32_t parts, LINK** drop) {
  if (!ReadTag("#VRTX", kTextVertices) || !ReadAllVrtx()) return false;
  if (!ReadTag("#PLANE", kTextPlanes) || !ReadAllPlane()) return false;
  CreateSpecialPlanes();
  bool old = LoadVersion < 11;
  if (parts & kPartModel) {
    if (!ReadHead("#MHEAD", kTextMhead, &ModelHead)) return false;
    if (!ReadHead("#CHEAD", kTextChead, &CnstrHead)) return false;
    if (LoadVersion <= 5 && (!ReadTag("#PARCEL", kTextParcels) || !OldReadAllParcel()))
      return false;
    if (!ReadTag("#BUILD", kTextBuildings) || !(old ? OldReadAllBuild() : ReadBuilds()))
      return false;
    if (!ReadTag("#FLOOR", kTextFloors) || !(old ? OldReadAllFloor() : ReadFloors()))
      return false;
    if (!ReadTag("#SLAB", kTextSlabs) ||
        !(old ? OldReadAllSlab() : ReadElems<SLAB>(kCountSlab, kKindSlab)))
      return false;
    if (!ReadTag("#WALL", kTextWalls) ||
        !(old ? OldReadAllWall() : ReadElems<WALL>(kCountWall, kKindWall)))
      return false;
    if (!ReadTag("#ROOF", kTextRoofs) ||
        !(old ? OldReadAllRoof() : ReadElems<ROOF>(kCountRoof, kKindRoof)))
      return false;
    if (!ReadTag("#OBJECT", kTextObjects) || !(old ? OldReadAllObject() : ReadObjects()))
      return false;
  }
  if (!ReadTag("#POLY", kTextPolygons) ||
      !(old ? OldReadAllPoly(drop, nullptr) : ReadPolys(drop)))
    return false;
  if (!ReadTag("#CNSTR", kTextCnstrs) || !(old ? OldReadAllCnstr() : ReadCnstrs())) return false;
  if (LoadVersion >= 4 &&
      (!ReadTag("#CVRTX", kTextCvrtx) || !(old ? OldReadAllCvrtx() : ReadCvrtxs())))
    return false;
  if (!ReadTag("#TEXT", kTextText) || !ReadNameStrings()) return false;
  if (!ReadSiteSections(parts, &ModelHead)) return false;
  return !ModelReadFailed();
}

// The active list: its count, then one node reference per item, each checked; a count beyond
// the file or a bad reference marks the file damaged and ends the list.
static LINK* ReadActiveList() {
  int32_t count = 0;
  if (!ModelRead(sizeof count, &count) || count <= 0) return nullptr;
  if (ModelFileRemaining() < (int64_t)count * (int64_t)sizeof(NodeRef)) {
    ReportDamagedFile(kMsgDamagedCount);
    return nullptr;
  }
  LINK* first = nullptr;
  LINK** at = &first;
  for (int32_t i = 0; i < count; ++i) {
    NodeRef ref;
    if (!ModelRead(sizeof ref, &ref)) break;
    Node* node = Ref(ref);
    if (!node || node == &ModelHead || node == &CnstrHead) break;
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = node;
    *at = cell;
    at = &cell->next;
  }
  return first;
}

// The current plane, parcel, building, floor and slab, the active list and the animation
// pairs; a short file ends the tail quietly (a file may end before it).
static void ReadTail(uint32_t parts) {
  if (parts & kPartModel) {
    int32_t index[5];
    if (ModelFileRemaining() < (int64_t)sizeof index || !ModelRead(sizeof index, index)) return;
    PLANE* plane = static_cast<PLANE*>(Addr(kCountPlane, index[0]));
    if (plane) CurPlane = plane;
    CurParcel = static_cast<PARCL*>(Addr(kCountParcl, index[1]));
    CurBuild = static_cast<BUILD*>(Addr(kCountBuild, index[2]));
    CurFloor = static_cast<FLOOR*>(Addr(kCountFloor, index[3]));
    CurSlab = static_cast<SLAB*>(Addr(kCountSlab, index[4]));
    if (ModelReadFailed() || ModelFileRemaining() < 4) return;
    ActiveHead = ReadActiveList();
  }
  while (LoadVersion >= 7) {  // animation pairs from version 7
    int32_t first = -1, second = -1;
    if (ModelFileRemaining() < 4 || !ModelRead(sizeof first, &first) || first == -1) break;
    if (ModelFileRemaining() < 4 || !ModelRead(sizeof second, &second)) break;
    if (second < 0) {
      Warning(kMsgInconsistent, kMsgAnimPair);
      break;
    }
    POLY* a = static_cast<POLY*>(Addr(kCountPoly, first));
    POLY* b = static_cast<POLY*>(Addr(kCountPoly, second));
    if (!a || !b) break;
    a->link = b;
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = a;
    cell->next = AnimHead;
    AnimHead = cell;
  }
}

static void AppendDisplayedPolys() {
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i) {
    POLY* p = static_cast<POLY*>(Node_(kCountPoly, i));
    if (p && !(p->attr & kPolyCnstr) && p->count >= 2) AppendDepthList(p);
  }
}

static void DropPolys(LINK* drop) {
  while (drop) {
    LINK* next = drop->next;
    RemovePoly(static_cast<POLY*>(drop->item));
    FreeLink(drop);
    drop = next;
  }
}

int LoadModel(int32_t file) {
  int level = TraceIndented(0, 0, "LoadModel: %s\n", GetDefaultModelName());
  SetModelFile(file);
  ClearModelFileErrors();
  LoadHeader h;
  memset(&h, 0, sizeof h);
  int32_t envVersion = 0;
  // Merging into a model that has elements is not built: such a load is refused rather than
  // replacing the model the user meant to keep. Into an empty model a merge is a plain load.
  bool merging = LoadMode == kLoadModeMerge &&
                 (ModelHead.child || CnstrHead.child || CurTerrain);
  if (merging) Warning(kMsgVersionCaption, kMsgNotReadable);
  // Everything up to the environment is checked before the model is touched.
  int ok = merging ? 0 : ReadLoadHeader(&h);
  if (ok && h.version >= 5 &&
      (!ReadHeaderBytes(sizeof envVersion, &envVersion) || envVersion < 1 ||
       envVersion > kSaveVersion)) {
    ReportDamagedFile(kMsgDamagedCount);
    ok = 0;
  }
  if (!ok) {
    FreeIndexTables();
    if (level >= 0) TraceIndented(0, level, "End LoadModel: %s\n", GetDefaultModelName());
    return 0;
  }
  LoadMode = kLoadModeModel;
  int safe = SafeChecking;  // older files may carry what the checks report; read them quietly
  if (h.version < kSaveVersion) SafeChecking = 0;
  BrutalClearAll();
  memcpy(ModelNote, h.note, sizeof ModelNote);
  BeginBusy();
  ModelReady = 0;
  SetEnvVersion(envVersion);
  LINK* drop = nullptr;
  // files before version 5 have a view block of their own in place of the environment
  ok = (h.version >= 5 ? LoadEnvironment(0) : SkipOldViewBlock()) && !ModelReadFailed();
  if (ok) ok = PreparePointers();
  if (ok) ok = ReadSections(h.parts, &drop) ? 1 : 0;
  if (ok) {
    EndColorLoad();
    FixPlanelessHoles();
    AppendDisplayedPolys();
    DropPolys(drop);
    drop = nullptr;
    CheckModel();
    RefreshLoadedInstances(0, nullptr);
    ReadTail(h.parts);
    if (LoadVersion >= 14 && ModelFileRemaining() > 0) ok = LoadLayers() && !ModelReadFailed();
  }
  if (ok) {
    CheckModel();
    ApplyLayerHiding(&ModelHead);
    ApplyLayerHiding(&CnstrHead);
    SaveCurContext();
  } else {
    // A file refused after the model was cleared leaves an empty model, never part of the file.
    while (drop) {
      LINK* next = drop->next;
      FreeLink(drop);
      drop = next;
    }
    ForgetPlanelessHoles();
    RestoringFlag = 0;
    ForgetLoadedInstances();
    BrutalClearAll();
    CreateSpecialPlanes();
    ModelNote[0] = 0;
  }
  FreeIndexTables();
  SafeChecking = safe;
  ModelReady = 1;
  EndBusy();
  if (level >= 0) TraceIndented(0, level, "End LoadModel: %s\n", GetDefaultModelName());
  return ok;
}
