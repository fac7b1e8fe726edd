// LoadModel: reads a binary model file of any version from 1 to 14 into the model store,
// replacing the current model or merging the file into it; the sections of files before
// version 11 go to the old readers. The header line, note, part flags, header table and counts
// are read and checked first; the file is then read into an empty model while the current one
// is kept aside, so that a file refused anywhere leaves the current model as it was. Every
// index, kind, count and tree link of the file is checked against the tables. A merge reads
// the file once aside to check it, then into the model under two merge heads.
#include "model/member_upkeep.h"
#include "modelfile/load_internal.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>
#include <vector>

#include "geometry/geometry.h"
#include "terrain/terrain.h"  // the terrain records and the current terrains

// Messages of the load.
static const int kMsgVersionCaption = 9080, kMsgVersionRange = 9081, kMsgTextDump = 9082,
                 kMsgOtherTag = 9083, kMsgNoteTooLong = 9084, kMsgRecordKind = 9086,
                 kMsgTagMissing = 9088, kMsgHeaderCaption = 9148, kMsgHeaderFormat = 9113,
                 kMsgNotReadable = 9116, kMsgAnimPair = 9108, kMsgTerrainCaption = 9420,
                 kMsgTerrainReplace = 9421;
// Text ids of the model parts in those messages.
static const int kTextParcels = 9089, kTextBuildings = 9090, kTextFloors = 9091,
                 kTextSlabs = 9092, kTextWalls = 9093, kTextRoofs = 9094, kTextObjects = 9095,
                 kTextPolygons = 9096, kTextCvrtx = 9097, kTextTerrain = 9098,
                 kTextVertices = 9099, kTextCnstrs = 9100, kTextPlanes = 9101,
                 kTextOrigins = 9102, kTextMhead = 9103, kTextChead = 9104, kTextText = 9105;

static const uint32_t kTraceLoad = 0x28000100, kTraceDump = 0x08000000,
                      kTracePlanes = 0x04000000;
static const int kMergePanelItem = 4410;
static const int kUnexpectedKind = 9311;
static const uint8_t kKindSeenBit = 0x10;

// The file's header as read and checked before anything is changed.
struct LoadHeader {
  int32_t version;
  char note[kModelNoteSize];
  uint32_t parts;
  int32_t table[kHeaderWords];
};

// ---- load state of one load -------------------------------------------------------------------

// The file's two top chains while merging, until they are spliced into the model.
static Node MergeHeads[2];
static bool Merging = false;

Node* LoadTopHead(int which) {
  if (Merging) return &MergeHeads[which ? 1 : 0];
  return which ? &CnstrHead : &ModelHead;
}
// Whether a terrain read from the file becomes the model's terrain; the model's terrain when
// a merge began.
static bool ReplaceTerrain = true;
static TRRN* TerrainBeforeMerge = nullptr;
// Polygons to delete once the file is read.
static LINK* DropList = nullptr;
// The tree nodes reached from the heads (each once), and the polygons of animation pairs.
static std::unordered_set<const Node*>* TreeNodes = nullptr;
static std::unordered_set<const Node*>* PairedNodes = nullptr;

// Reads exactly count bytes when the file still holds them; no stop box for a short header.
static bool ReadHeaderBytes(uint32_t count, void* buffer) {
  if (ModelFileRemaining() < (int64_t)count) return false;
  return ModelRead(count, buffer) != 0;
}

static void RefuseHeaderLine() {
  MessageByIdf(kMsgWarning, kMsgHeaderCaption, kMsgHeaderFormat, 's', HookModelName());
}

int CheckHeaderLine(const char* line, int32_t* version) {
  if ((strncmp(line, "Tervolo Version 1.0 ", 15) != 0 && strncmp(line, kProductField, 12) != 0) ||
      line[20] != '#' || line[21] < '0' || line[21] > '9')
    return kHeaderLineUnknown;
  char digits[3] = {line[21], line[22], 0};
  *version = (int32_t)strtol(digits, nullptr, 10);
  if (*version < 1 || *version > kSaveVersion) return kHeaderVersionOutOfRange;
  if (strncmp(line + 23, "KXM", 3) == 0) return kHeaderAccepted;
  return strncmp(line + 23, "TXT", 3) == 0 ? kHeaderTextDump : kHeaderOtherTag;
}

// Steps through the header: 1 when the file can be read by this loader, 0 after a message.
static int ReadLoadHeader(LoadHeader* h) {
  char line[kHeaderLineSize + 1];
  memset(line, 0, sizeof line);
  if (!ReadHeaderBytes(kHeaderLineSize, line)) {
    RefuseHeaderLine();
    return 0;
  }
  switch (CheckHeaderLine(line, &h->version)) {
    case kHeaderAccepted: break;
    case kHeaderLineUnknown: RefuseHeaderLine(); return 0;
    case kHeaderVersionOutOfRange: Warning(kMsgVersionCaption, kMsgVersionRange); return 0;
    case kHeaderTextDump: Warning(kMsgTextDump, kMsgVersionCaption); return 0;
    default: Warning(kMsgOtherTag, kMsgVersionCaption); return 0;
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
void* FileAddr(int type, int32_t index) {
  if (index == kIndexNone) return nullptr;
  if (index < 0 || index >= LoadCounts[type] || !IndexTables[type].nodes) {
    ReportDamagedData();
    return nullptr;
  }
  return IndexTables[type].nodes[index];
}

Node* FileRef(const NodeRef& r) {
  if (r.index == kIndexNone) return nullptr;
  if (r.index == kIndexModelHead) return &ModelHead;
  if (r.index == kIndexCnstrHead) return &CnstrHead;
  int type = KindIndexType(r.kind & kKindMask);
  if ((r.kind & kKindMask) == kKindCvrtx && LoadVersion < 4) type = kCountCnstr;
  if (type < 0) {
    ReportDamagedData();
    return nullptr;
  }
  return static_cast<Node*>(FileAddr(type, r.index));
}

// A reference that must name a node of one kind (or nothing).
static Node* RefOfKind(const NodeRef& r, int kind) {
  Node* node = FileRef(r);
  if (node && (IsHead(node) || NodeKind(node) != kind)) {
    ReportDamagedData();
    return nullptr;
  }
  return node;
}

void RecordKindWarning(int textId) { Warning(kMsgRecordKind, textId); }

// Every node of a section is made with its section's kind and its record layout: a kind read
// that differs is reported and the section's kind is kept, so that no walk takes the node for
// a record of another layout.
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
  node->kind = (uint16_t)((node->kind & kLastSibling) | (kind & kKindMask));
  return node;
}

// The tree fields of a record: kind word (high byte 0), next and first child.
static void FillLink(Node* node, const LinkPart& link) {
  node->kind = link.kind;
  node->link = FileRef(link.next);
  node->child = FileRef(link.child);
}

// A tag that differs means the file is not laid out as its header says: the load stops.
bool ReadTag(const char* tag, int textId) {
  if (LoadVersion < 3) return true;  // files of versions 1 and 2 have no section tags
  char got[8] = {0};
  size_t n = strlen(tag);
  if (ModelFileRemaining() < (int64_t)n || !ModelRead((uint32_t)n, got) ||
      memcmp(got, tag, n) != 0) {
    Warning(kMsgTagMissing, textId);  // a file is refused; nothing ends the program
    return false;
  }
  return true;
}

// Reads one record when the file still holds it; a short file is damaged.
bool ReadRecord(uint32_t size, void* record) {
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
  Node* node = FileRef(NodeRef{(uint8_t)(kind & 0xFF), index});
  if (!node || IsHead(node)) {
    ReportDamagedData();
    return false;
  }
  head->child = node;
  node->kind = (uint16_t)((kind & ~kKindMask) | (node->kind & kKindMask));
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
    b->origin = static_cast<ORIGO*>(FileAddr(kCountOrigo, r.origin));
    b->current = RefOfKind(r.current, kKindFloor);  // the current floor
    b->values[0] = r.values[0];
    b->values[1] = r.values[1];
    b->attr = r.attr;
    HookBusyTick(0);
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
    f->curSlab = static_cast<SLAB*>(FileAddr(kCountSlab, r.curSlab));
    f->number = r.number;
    f->attr = r.attr;
    HookBusyTick(0);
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
    e->chain = static_cast<POLY*>(FileAddr(kCountPoly, r.poly));
    e->thickness = r.thickness;
    e->attr = r.attr;
    HookBusyTick(0);
  }
  return !ModelReadFailed();
}

static bool ReadObjects() {
  for (int32_t i = 0; i < LoadCounts[kCountObjct]; ++i) {
    ObjectFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return false;
    // the placement carries the polygons of an instance onto the model's planes: a number
    // that is not finite, or beyond any measure, marks the file damaged
    for (int k = 0; k < 16; ++k)
      if (!FileNumberIsSane(r.matrix[k])) {
        ReportDamagedFile(kMsgDamagedNumber);
        return false;
      }
    OBJCT* o = static_cast<OBJCT*>(Node_(kCountObjct, i));
    if (!ReadObjectNames(o, r.libName, r.elemName)) return false;
    FillLink(o, r.link);
    CheckKind(o, kKindObjct);
    o->state = r.state;
    o->chain = static_cast<POLY*>(FileAddr(kCountPoly, r.poly));
    o->attr = r.attr;
    o->flags = r.flags;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) o->matrix.m[row][col] = r.matrix[row * 4 + col];
    HookBusyTick(0);
  }
  return !ModelReadFailed();
}

// Puts a read polygon on its plane: a named plane or a line's plane is stored, and kept when
// the vertices lie on it; the others are fitted again from the vertices. A polygon stored with
// the HyperPlane, or whose vertices lie on no plane, goes on the HyperPlane as its own plane. A
// hole is noted and put on its father's plane once all polygons are read. A polygon kept off
// the plane stored with it would not be stored with it by its save, and the next load would
// fit it.
static void PlacePoly(POLY* p, int32_t index, PLANE* stored) {
  if (p->count >= 2) {
    // The writer keeps the plane of lines only: a line stays on the HyperPlane it was stored
    // with, a face is placed as its save will be read again, on the plane its points give
    // (the HyperPlane when they give none).
    if (stored && stored == HyperPlane) {
      if (p->count == 2) {
        PutOnOwnHyperPlane(p);
        return;
      }
      stored = nullptr;
    }
    if (stored && LiesOnPlane(p, stored)) {
      InsertToPlane(p, stored, kInsertUnique | kInsertByDepth);
      p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
      return;
    }
    if (p->drawFlags & kDrawAnimPath) return;
    if (p->attr & kPolyHole) {
      NotePlanelessHole(p, index);
      return;
    }
    FitLoadedPoly(p);
    return;
  }
  if (p->count == 0 && p->surface) {
    if (stored && stored != HyperPlane)
      InsertToPlane(p, stored, kInsertUnique | kInsertByDepth);
    else
      PutOnOwnHyperPlane(p);
    return;
  }
  // a polygon of one point, or none without surface, cannot be kept
  p->state = 0;
  p->attr = 0;
  p->drawFlags = 0;
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = p;
  cell->next = DropList;
  DropList = cell;
}

static bool IsDropped(const void* polygon) {
  for (LINK* c = DropList; c; c = c->next)
    if (c->item == polygon) return true;
  return false;
}

int ReadAllPoly(int forLibrary) {
  FreeLinkList(&DropList);
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i) {
    PolyFileRecord r;
    if (!ReadRecord(sizeof r, &r)) return 0;
    POLY* p = static_cast<POLY*>(Node_(kCountPoly, i));
    p->kind = r.kind;
    CheckKind(p, kKindPoly);
    p->link = FileRef(r.next);
    p->child = FileRef(r.child);
    p->chain = static_cast<POLY*>(FileAddr(kCountPoly, r.hole));
    PLANE* stored = static_cast<PLANE*>(FileAddr(kCountPlane, r.plane));
    p->state = (uint8_t)(r.state & ~0x20);
    p->attr = r.flags;
    p->drawFlags = r.drawFlags;
    // merging after placement is only meaningful in library elements
    if (!forLibrary) p->drawFlags = (uint16_t)(p->drawFlags & ~kDrawActive);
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
      return 0;
    }
    EdgeCursor cells = StartEdges(p);
    for (uint16_t k = 0; k < r.count; ++k) {
      EdgeFileRecord er;
      if (!ReadRecord(sizeof er, &er)) return 0;
      VRTX* v = static_cast<VRTX*>(FileAddr(kCountVrtx, er.point));
      if (!v) {
        ReportDamagedData();
        return 0;
      }
      EDGE* e = AppendEdge(&cells);
      if (!e) return 0;
      e->flags = LoadedEdgeFlags(er.flags);
      e->word = er.word;
      e->point = v;
      ++v->modelRefs;
    }
    // a path member keeps no plane: no writer stores one with it, and its save would not
    if (stored && (p->drawFlags & kDrawAnimPath)) {
      ReportDamagedData();
      return 0;
    }
    if (!ReadPolyBlock(p, LoadVersion) || ModelReadFailed()) return 0;
    if (p->count >= 2 && (p->drawFlags & kDrawHasCurve)) HookMakePolyCurve(p, 1);
    MatchCurveMark(p);
    PlacePoly(p, i, stored);
    SetMemberDepth(p, r.depth);  // the drawing order as saved, whatever the plane listing gave
    HookBusyTick(0);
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
    c->chain = static_cast<POLY*>(FileAddr(kCountPoly, chain));
    HookBusyTick(0);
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
      VRTX* v = static_cast<VRTX*>(FileAddr(kCountVrtx, index));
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
    // a set stored without a plane takes the HyperPlane, as any set whose points have none
    PLANE* plane = static_cast<PLANE*>(FileAddr(kCountPlane, r.plane));
    if (!plane && !ModelReadFailed()) plane = HyperPlane;
    if (plane) AddCvrtxToPlane(c, plane);
    HookBusyTick(0);
  }
  return !ModelReadFailed();
}

// Reads every section from the vertices to the name strings; false after a message.
static bool ReadSections(uint32_t parts) {
  TracePlaneList("ReadAll elott");
  if (!ReadTag("#VRTX", kTextVertices) || !ReadAllVrtx()) return false;
  if (!ReadTag("#PLANE", kTextPlanes) || !ReadAllPlane()) return false;
  TracePlaneList("ReadAll utan");
  CreateSpecialPlanes();
  TracePlaneList("InitPlane utan");
  bool old = LoadVersion < 11;
  Node* modelHead = Merging ? &MergeHeads[0] : &ModelHead;
  if (parts & kPartModel) {
    if (!ReadHead("#MHEAD", kTextMhead, modelHead)) return false;
    if (!ReadHead("#CHEAD", kTextChead, Merging ? &MergeHeads[1] : &CnstrHead)) return false;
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
  if (!ReadTag("#POLY", kTextPolygons)) return false;
  if (old) {
    FreeLinkList(&DropList);
    if (!OldReadAllPoly(&DropList, nullptr)) return false;
  } else if (!ReadAllPoly(0)) {
    return false;
  }
  if (!ReadTag("#CNSTR", kTextCnstrs) || !(old ? OldReadAllCnstr() : ReadCnstrs())) return false;
  // the constructor points and the tag of the name strings came with version 4
  if (LoadVersion >= 4 &&
      (!ReadTag("#CVRTX", kTextCvrtx) || !(old ? OldReadAllCvrtx() : ReadCvrtxs()) ||
       !ReadTag("#TEXT", kTextText)))
    return false;
  if (!ReadNameStrings()) return false;
  if (!ReadSiteSections(parts, modelHead, ReplaceTerrain ? 1 : 0)) return false;
  return !ModelReadFailed();
}

// ---- the tree of the file ---------------------------------------------------------------------

// A sibling chain and the node its last sibling names as father.
struct TreeChain {
  Node* first;
  Node* owner;
};

// Whether the chains and everything under them form trees: every node reached once (and
// entered in TreeNodes), each sibling chain ending at its last sibling, whose link is the
// chain's owner (or at a null link), no head and no polygon of an animation pair inside a
// chain. A file that breaks this would make later walks loop or free a node twice.
static bool WalkTreeChains(std::vector<TreeChain> stack) {
  while (!stack.empty()) {
    TreeChain c = stack.back();
    stack.pop_back();
    for (Node* n = c.first; n;) {
      if (IsHead(n) || n == &MergeHeads[0] || n == &MergeHeads[1] || PairedNodes->count(n) ||
          !TreeNodes->insert(n).second)
        return false;
      if (n->child) stack.push_back({n->child, n});
      POLY** chain = PolyChainOf(n);
      if (chain && *chain) stack.push_back({*chain, n});
      if (IsLastSibling(n)) {
        // a top chain read while merging names ModelHead or CnstrHead as its father
        bool top = c.owner == &MergeHeads[0] || c.owner == &MergeHeads[1];
        if (n->link != c.owner && !(top && IsHead(n->link))) return false;
        break;
      }
      n = n->link;
    }
  }
  return true;
}

// Whether the nodes read form trees under the two heads (and the terrain's parcels and wall
// polygons, when the file's terrain was kept); a file that breaks this is refused as damaged.
static bool CheckLoadedTree(Node* modelHead, Node* cnstrHead) {
  std::vector<TreeChain> stack;
  stack.push_back({modelHead->child, modelHead});
  stack.push_back({cnstrHead->child, cnstrHead});
  TRRN* terrain = LoadCounts[kCountTrrn] > 0 && IndexTables[kCountTrrn].nodes
                      ? static_cast<TRRN*>(IndexTables[kCountTrrn].nodes[0])
                      : nullptr;
  if (terrain) {
    stack.push_back({terrain->child, terrain});
    stack.push_back({terrain->walls, terrain});
  }
  return WalkTreeChains(std::move(stack));
}

// Whether every node the file made is held: tree nodes by the trees, polygons by the trees or
// an animation pair; points that no polygon or set of constructor points uses are freed. A file with nodes
// nothing holds cannot be saved again nor freed whole; it is damaged.
static bool AllNodesHeld() {
  static const int kTreeTypes[] = {kCountPoly, kCountCnstr, kCountCvrtx, kCountParcl,
                                   kCountBuild, kCountFloor, kCountSlab, kCountWall,
                                   kCountRoof, kCountObjct};
  for (int type : kTreeTypes)
    for (int32_t i = 0; i < LoadCounts[type]; ++i) {
      const Node* n = static_cast<const Node*>(IndexTables[type].nodes[i]);
      if (n && !TreeNodes->count(n) && !PairedNodes->count(n)) return false;
    }
  // A point that nothing uses marks a damaged file; files before version 11 may keep such
  // points, which are left out (once each: equal points share one record at several indices).
  std::unordered_set<VRTX*> unused;
  for (int32_t i = 0; i < LoadCounts[kCountVrtx]; ++i) {
    VRTX* v = static_cast<VRTX*>(IndexTables[kCountVrtx].nodes[i]);
    if (v && !v->modelRefs) {
      if (LoadVersion >= 11) return false;
      IndexTables[kCountVrtx].nodes[i] = nullptr;
      unused.insert(v);
    }
  }
  for (VRTX* v : unused) {
    UnlinkVrtx(v);
    FreeVrtxMem(v);
  }
  return true;
}

// Origin frames have no records of their own: the header counts them and parcels and buildings
// name them by index. One that nothing names is no part of the model (a save counts only the
// named ones) and is freed.
static void FreeUnheldOrigins() {
  void** origins = IndexTables[kCountOrigo].nodes;
  if (!origins) return;
  std::unordered_set<const void*> named;
  for (int32_t i = 0; i < LoadCounts[kCountParcl]; ++i)
    if (const PARCL* p = static_cast<const PARCL*>(IndexTables[kCountParcl].nodes[i]))
      named.insert(p->origin);
  for (int32_t i = 0; i < LoadCounts[kCountBuild]; ++i)
    if (const BUILD* b = static_cast<const BUILD*>(IndexTables[kCountBuild].nodes[i]))
      named.insert(b->origin);
  for (int32_t i = 0; i < LoadCounts[kCountOrigo]; ++i) {
    ORIGO* o = static_cast<ORIGO*>(origins[i]);
    if (!o || named.count(o)) continue;
    origins[i] = nullptr;
    FreeOrigo(o);
  }
}

// Planes the file made that no polygon or constructor point lists or references, that bear no
// name and play no part (special planes, the working plane) go: a save collects no such
// plane, so the model would come back from it without them. The planes are taken from the
// plane list, not from the file's table, which may still name a plane a path member left.
static void DropUnheldPlanes(const std::unordered_set<const PLANE*>& before) {
  std::vector<PLANE*> unheld;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next)
    if (!before.count(plane) && !plane->members && !plane->refs && plane != CurPlane &&
        plane != BasePlane && plane != HyperPlane && plane != YZPlane && plane != ZXPlane &&
        !HookPlaneNameOf(plane))
      unheld.push_back(plane);
  if (unheld.empty()) return;
  std::unordered_set<const PLANE*> dropped(unheld.begin(), unheld.end());
  void** table = IndexTables[kCountPlane].nodes;
  for (int32_t i = 0; table && i < LoadCounts[kCountPlane]; ++i)
    if (dropped.count(static_cast<const PLANE*>(table[i]))) table[i] = nullptr;
  for (PLANE* plane : unheld) UnrefPlane(plane);
}

// ---- the optional tail --------------------------------------------------------------------------

// The active list: its count, then one node reference per item, each checked; a count beyond
// the file or a bad reference marks the file damaged and ends the list. Only nodes of the tree
// can be active.
static LINK* ReadActiveList(bool* damaged) {
  int32_t count = 0;
  if (!ModelRead(sizeof count, &count) || count <= 0) return nullptr;
  if (ModelFileRemaining() < (int64_t)count * (int64_t)sizeof(NodeRef)) {
    ReportDamagedFile(kMsgDamagedCount);
    *damaged = true;
    return nullptr;
  }
  LINK* first = nullptr;
  LINK** at = &first;
  for (int32_t i = 0; i < count; ++i) {
    NodeRef ref;
    if (!ModelRead(sizeof ref, &ref)) break;
    Node* node = FileRef(ref);
    if (!node || IsHead(node) || !TreeNodes->count(node) || IsDropped(node)) break;
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = node;
    *at = cell;
    at = &cell->next;
  }
  return first;
}

// A polygon that can begin or end an animation pair: one that no tree holds, not dropped and
// in no pair yet, with nothing placed on it (the writer collects no objects of a pair), and
// marked as a path member, as every writer marks it (it was read without plane).
static bool FreeForAnimPair(POLY* p, std::unordered_set<const Node*>* paired) {
  return p && NodeKind(p) == kKindPoly && !p->child && (p->drawFlags & kDrawAnimPath) &&
         !TreeNodes->count(p) && !IsDropped(p) && paired->insert(p).second;
}

// The holes of a paired polygon are checked as the tree's are: each a polygon of the file held
// once, the chain ending at the polygon.
static bool PairHolesAreTrees(POLY* p) {
  return WalkTreeChains({TreeChain{p->chain, p}});
}

// A polygon leaves every plane it was put on, and its holes leave theirs.
static void TakeOffPlanes(POLY* p) {
  if (p->plane) RemoveFromPlane(p, p->plane);
  if ((p->attr & kPolyOnHyperPlane) && HyperPlane) {
    LINK* cell = FindLinkPrev(&HyperPlane->members, nullptr, p);
    if (cell) FreeLink(cell);
  }
  p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
}

static void KeepPathOffPlanes(POLY* p) {
  TakeOffPlanes(p);
  for (Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
    TakeOffPlanes(static_cast<POLY*>(h));
}

// The paths and their targets keep no plane, nor do their holes: they are reached through the
// animation list only, and their save stores them without one. A file before version 11 may
// give a path member a plane index, which its reader fits as any polygon's; a path member
// without points but with a surface is put on the HyperPlane, and a hole that came without
// plane is fitted when its father has none. They leave those planes once the pairs are known
// and the holes placed, or a plane would list a polygon that no walk of the model reaches.
static void KeepPathsOffPlanes() {
  for (LINK* c = *AnimPairs(); c; c = c->next) {
    POLY* path = static_cast<POLY*>(c->item);
    KeepPathOffPlanes(path);
    if (path->link) KeepPathOffPlanes(static_cast<POLY*>(path->link));
  }
}

// Whether the file ends before the next `need` bytes of the tail. A file of an older version
// may end before any part of its tail and is read quietly up to there; the current writer
// always writes the whole tail and the layers, so a current file that ends early was cut short
// and its read goes on to the short-read refusal.
static bool TailEndsEarly(int64_t need) {
  return LoadVersion < kSaveVersion && ModelFileRemaining() < need;
}

// The current plane, parcel, building, floor and slab, the active list and the animation
// pairs. 0 when the active list's count was beyond the file (reported): nothing behind it can be
// found, and the file is refused.
static int ReadTail(uint32_t parts) {
  if (parts & kPartModel) {
    int32_t index[5];
    if (TailEndsEarly((int64_t)sizeof index) || !ModelRead(sizeof index, index)) return 1;
    PLANE* plane = static_cast<PLANE*>(FileAddr(kCountPlane, index[0]));
    PARCL* parcel = static_cast<PARCL*>(FileAddr(kCountParcl, index[1]));
    BUILD* build = static_cast<BUILD*>(FileAddr(kCountBuild, index[2]));
    FLOOR* floor = static_cast<FLOOR*>(FileAddr(kCountFloor, index[3]));
    SLAB* slab = static_cast<SLAB*>(FileAddr(kCountSlab, index[4]));
    if (!Merging) {
      if (plane) HookSetCurrentPlane(plane);
      // only nodes of the tree can be current
      CurParcel = TreeNodes->count(parcel) ? parcel : nullptr;
      CurBuild = TreeNodes->count(build) ? build : nullptr;
      CurFloor = TreeNodes->count(floor) ? floor : nullptr;
      CurSlab = TreeNodes->count(slab) ? slab : nullptr;
    }
    if (ModelReadFailed() || TailEndsEarly(4)) return 1;
    bool damaged = false;
    LINK* active = ReadActiveList(&damaged);
    if (damaged) return 0;
    if (Merging)
      FreeLinkList(&active);
    else
      ActiveHead = active;
  }
  std::unordered_set<const Node*>& paired = *PairedNodes;
  while (LoadVersion >= 7) {  // animation pairs from version 7
    int32_t first = -1, second = -1;
    if (ModelReadFailed() || TailEndsEarly(4) || !ModelRead(sizeof first, &first) ||
        first == -1)
      break;
    if (TailEndsEarly(4) || !ModelRead(sizeof second, &second)) break;
    if (second < 0) {
      Warning(kMsgInconsistent, kMsgAnimPair);
      break;
    }
    POLY* a = static_cast<POLY*>(FileAddr(kCountPoly, first));
    POLY* b = static_cast<POLY*>(FileAddr(kCountPoly, second));
    if (!FreeForAnimPair(a, &paired) || !FreeForAnimPair(b, &paired) ||
        !PairHolesAreTrees(a) || !PairHolesAreTrees(b)) {
      ReportDamagedData();
      break;
    }
    a->link = b;
    a->kind = (uint16_t)(a->kind & ~kLastSibling);
    b->link = nullptr;
    b->kind = (uint16_t)(b->kind & ~kLastSibling);
    // both are constructor polygons, as a save makes them (files before version 13 kept the
    // flag in a state byte that a current body does not set)
    a->attr = (uint8_t)(a->attr | kPolyCnstr);
    b->attr = (uint8_t)(b->attr | kPolyCnstr);
    if (Merging) {
      // the path and its target go with the polygons to delete
      LINK* dropped = NewLink();
      if (!dropped) break;
      dropped->item = a;
      dropped->next = DropList;
      DropList = dropped;
      continue;
    }
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = a;
    cell->next = *AnimPairs();
    *AnimPairs() = cell;
  }
  return 1;
}

// Only the two polygons of an animation pair keep the animation-path flag, and with it no
// plane. A polygon of the tree that carries it (a damaged file) loses the flag and is put on
// a plane as any other: a hole on its father's, the others on their fitted plane.
static void PlaceTreePathPolys() {
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i) {
    POLY* p = static_cast<POLY*>(Node_(kCountPoly, i));
    if (!p || !(p->drawFlags & kDrawAnimPath) || !TreeNodes->count(p)) continue;
    p->drawFlags = (uint16_t)(p->drawFlags & ~kDrawAnimPath);
    if (p->plane || p->count < 2) continue;
    if (p->attr & kPolyHole)
      NotePlanelessHole(p, i);
    else
      FitLoadedPoly(p);
  }
}

static void AppendDisplayedPolys() {
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i) {
    POLY* p = static_cast<POLY*>(Node_(kCountPoly, i));
    if (p && !(p->attr & kPolyCnstr) && p->count >= 2)
      HookDepthAppend(p);
  }
}

static void DropPolys() {
  while (DropList) {
    LINK* cell = DropList;
    DropList = cell->next;
    RemovePoly(static_cast<POLY*>(cell->item));
    FreeLink(cell);
  }
}

// ---- a refused file ---------------------------------------------------------------------------

// The node's own blocks: the cells of a polygon, its curve and surface data; the instance
// data of an object; the point list of a constructor point set.
static void FreeNodeBlocks(int type, void* node) {
  if (type == kCountPoly) {
    POLY* p = static_cast<POLY*>(node);
    for (EDGE* e = p->edges; e;) {
      EDGE* after = e->next;
      FreeCounted(kCountEdge, e);
      e = after;
    }
    p->edges = nullptr;
    FreeBlock(p->curve);
    p->curve = nullptr;
    HookFreeSurfaceData(p);
  } else if (type == kCountObjct) {
    HookFreeInstParams(static_cast<OBJCT*>(node));
  } else if (type == kCountCvrtx) {
    FreeLinkList(&static_cast<CVRTX*>(node)->points);
  }
}

// A merge that failed in its second reading (only a shortage of memory or a file changed
// meanwhile can do that): the file's nodes leave the planes, lists and points of the model
// they were read into and are freed; the model keeps what it had.
static void FreeMergedNodes() {
  MergeHeads[0].child = MergeHeads[1].child = nullptr;
  for (int type = 0; type < kIndexTypeCount; ++type) {
    if (type == kCountPlane || type == kCountStrng) continue;
    void** nodes = IndexTables[type].nodes;
    if (!nodes) continue;
    for (int32_t i = 0; i < IndexTables[type].capacity; ++i) {
      void* node = nodes[i];
      nodes[i] = nullptr;
      if (!node) continue;
      if (type == kCountTrrn) {
        // the terrain alone (its parcels and walls go through their tables); when the file's
        // terrain had replaced the model's, the model's comes back
        TRRN* t = static_cast<TRRN*>(node);
        t->child = nullptr;
        t->walls = nullptr;
        bool taken = CurrentTerrain == t;
        FreeTerrain(t);
        if (taken) CurrentTerrain = TerrainBeforeMerge;
        continue;
      }
      if (type == kCountVrtx) {
        VRTX* v = static_cast<VRTX*>(node);
        UnlinkVrtx(v);
        FreeVrtxMem(v);
        continue;
      }
      if (type == kCountPoly) {
        POLY* p = static_cast<POLY*>(node);
        HookDepthRemove(p);
        if (p->attr & kPolyOnHyperPlane) RemoveFromPlane(p, HyperPlane);
        if (p->plane) RemoveFromPlane(p, p->plane);
      } else if (type == kCountCvrtx) {
        CVRTX* c = static_cast<CVRTX*>(node);
        if (c->plane) RemoveFromPlane(c, c->plane);
      } else if (type == kCountObjct) {
        RemoveLinkOf(&ObjectList, node);
      }
      FreeNodeBlocks(type, node);
      FreeCounted(type, node);
    }
  }
}

// Frees every node the file made, through the index tables, which hold each node once: the
// links read from a damaged file are never walked. The lists that name the nodes lose their
// cells first; points, planes and name strings go with the clearing of the model after this.
static void FreeFileNodes() {
  FreeLinkList(&DropList);
  if (Merging) {
    FreeMergedNodes();
    return;
  }
  FreeLinkList(&ActiveHead);
  ActiveCell = nullptr;
  FreeLinkList(AnimPairs());
  FreeLinkList(&ObjectList);
  // the empty list counts as ordered; the kept model brings its own order mark back
  HookDepthClear();
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    FreeLinkList(&plane->members);
    MembersChangedByHand(plane);
  }
  ModelHead.child = CnstrHead.child = nullptr;
  MergeHeads[0].child = MergeHeads[1].child = nullptr;
  CurParcel = nullptr;
  CurBuild = nullptr;
  CurFloor = nullptr;
  CurSlab = nullptr;
  CurPoly = nullptr;
  LastSelPoly = nullptr;
  ClearPickState();
  for (int type = 0; type < kIndexTypeCount; ++type) {
    if (type == kCountVrtx || type == kCountPlane || type == kCountStrng) continue;
    void** nodes = IndexTables[type].nodes;
    if (!nodes) continue;
    for (int32_t i = 0; i < IndexTables[type].capacity; ++i) {
      void* node = nodes[i];
      nodes[i] = nullptr;
      if (!node) continue;
      if (type == kCountTrrn) {
        // the terrain alone: its parcels and wall polygons go through their own tables. A
        // terrain the file made the model's is taken off first, or the clearing of the model
        // after this would free its parcels a second time.
        TRRN* t = static_cast<TRRN*>(node);
        if (CurrentTerrain == t) CurrentTerrain = nullptr;
        if (SecondTerrain == t) SecondTerrain = nullptr;
        t->child = nullptr;
        t->walls = nullptr;
        FreeTerrain(t);
        continue;
      }
      FreeNodeBlocks(type, node);
      FreeCounted(type, node);
    }
  }
}

// ---- merging -----------------------------------------------------------------------------------

void SpliceChain(Node* head, Node* mergeHead) {
  Node* first = mergeHead->child;
  if (!first) return;
  Node* last = first;
  while (!IsLastSibling(last) && last->link) last = last->link;
  if (!head->child) {
    last->link = head;
    last->kind = (uint16_t)(last->kind | kLastSibling);
  } else {
    last->link = head->child;
    last->kind = (uint16_t)(last->kind & ~kLastSibling);
  }
  head->child = first;
  mergeHead->child = nullptr;
}

static Node* LastOfChain(Node* first) {
  Node* n = first;
  while (n && !IsLastSibling(n) && n->link) n = n->link;
  return n;
}

// The merged chains become the first children of the heads, selected, as one undo step.
static void FinishMerge(TRRN* keptTerrain, const ViewRecord* view) {
  CloseUndoStep();
  DeselectAll();
  ApplyLayerHiding(&MergeHeads[0]);
  ApplyLayerHiding(&MergeHeads[1]);
  SelectSiblings(MergeHeads[0].child);
  SelectSiblings(MergeHeads[1].child);
  Node* first = MergeHeads[0].child;
  Node* last = LastOfChain(first);
  Node* firstCnstr = MergeHeads[1].child;
  Node* lastCnstr = LastOfChain(firstCnstr);
  SpliceChain(&ModelHead, &MergeHeads[0]);
  SpliceChain(&CnstrHead, &MergeHeads[1]);
  HookPressPanelItem(kMergePanelItem);
  PushUndoBlock(first, last, firstCnstr, lastCnstr, keptTerrain, view);
  CloseUndoStep();
}

// Answers every box while the merge reads a file that was read once already: whatever the
// file could say has been said.
static int QuietBox(HWND, const char*, const char*, UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    default: return IDOK;
  }
}

// ---- the load ---------------------------------------------------------------------------------

// Everything behind the environment version: the environment, the sections, the tail and the
// layers, into the model in force (an empty one, or the model being merged into). 1 when the
// whole file was read; 0 after a message.
static int ReadModelBody(const LoadHeader& h, int32_t envVersion) {
  std::unordered_set<const Node*> tree, paired;
  TreeNodes = &tree;
  PairedNodes = &paired;
  VrtxCleanup = 0;  // set again by the reset of the model globals when the model was set aside
  // the planes of the model a merge reads into: none of them is the file's to drop
  std::unordered_set<const PLANE*> planesBefore;
  for (const PLANE* plane = PlaneHead; plane; plane = plane->next) planesBefore.insert(plane);
  SetEnvVersion(envVersion);
  memcpy(ModelNote, h.note, sizeof ModelNote);
  // files before version 5 have a view block of their own in place of the environment
  int ok = (h.version >= 5 ? LoadEnvironment(Merging ? 1 : 0) : ReadOldViewBlock()) &&
           !ModelReadFailed();
  // a merged file's name strings are read into a list of their own; the instances' names
  // move into the model's list when they are refreshed
  LINK* modelNames = TextHead;
  if (Merging) TextHead = nullptr;
  if (ok) ok = PreparePointers();
  if (ok) ok = ReadSections(h.parts) ? 1 : 0;
  if (ok && !CheckLoadedTree(Merging ? &MergeHeads[0] : &ModelHead,
                             Merging ? &MergeHeads[1] : &CnstrHead)) {
    ReportDamagedData();
    ok = 0;
  }
  if (ok) {
    EndColorLoad();
    int tailRead = ReadTail(h.parts);
    PlaceTreePathPolys();
    if (ModelReadFailed() || !tailRead) {
      ok = 0;  // the tail was cut or named what the file does not hold (reported)
    } else if (!AllNodesHeld()) {
      ReportDamagedData();
      ok = 0;
    }
  }
  if (ok) {
    // holes stored without plane are put on their fathers' planes once every node is known to
    // be held (a projected hole replaces the one read, in the tables and the active list)
    FixPlanelessHoles();
    FreeUnheldOrigins();
    if (!Merging) KeepPathsOffPlanes();  // a merged file's pairs are dropped
    // an empty model's list: its hash made ready again (a redraw meanwhile may have dropped it);
    // the list is marked unordered again by the appends and by the end of the load
    if (!Merging) HookDepthClear();
    AppendDisplayedPolys();
    DropPolys();
    CheckModel();  // the model as repaired
  }
  if (ok) {
    if (LoadVersion >= 14) {  // every file of version 14 carries its layer table
      if (Merging)
        ok = LoadMergedSection(kSectionLayers, LoadVersion, &MergeHeads[0], &MergeHeads[1]) &&
             !ModelReadFailed();
      else
        ok = LoadSection(kSectionLayers, LoadVersion, kSectionInModel) && !ModelReadFailed();
    }
  }
  if (ok) {
    RefreshLoadedInstances(Merging ? 1 : 0, Merging ? modelNames : nullptr);
    DropUnheldPlanes(planesBefore);
    CheckModel();
  } else {
    EndColorLoad();
    ForgetPlanelessHoles();
    ForgetLoadedInstances();
    FreeFileNodes();
    if (Merging) {
      FreeNameList(&TextHead);
      TextHead = modelNames;
    }
  }
  FreeLinkList(&DropList);
  FreeIndexTables();
  TreeNodes = PairedNodes = nullptr;
  return ok;
}

// The file read once into an empty model with the current one set aside: kept when it
// replaces the model, thrown away when it was read only to be checked before a merge.
static int ReadAside(const LoadHeader& h, int32_t envVersion, bool keep) {
  if (!SetCurrentModelAside()) return 0;
  Merging = false;
  int ok = ReadModelBody(h, envVersion);
  if (ok && keep)
    FreeModelSetAside();
  else
    PutCurrentModelBack();
  return ok;
}

// The checked file read again into the model under the merge heads, its boxes answered
// quietly (they were shown by the first reading).
static int ReadMerged(const LoadHeader& h, int32_t envVersion, int32_t bodyStart) {
  int32_t at = ModelSeek(0);
  ClearModelFileErrors();
  if (ModelSeek(bodyStart - at) != bodyStart) return 0;
  Merging = true;
  TerrainBeforeMerge = CurrentTerrain;
  MessageBoxScript script = BoxScript;
  BoxScript = QuietBox;
  int ok = ReadModelBody(h, envVersion);
  BoxScript = script;
  Merging = false;
  return ok;
}

// A file cut short is refused like any other damaged file while the load runs.
namespace {
struct ShortReadRefusal {
  bool kept = ShortReadsRefused();
  ShortReadRefusal() { RefuseShortReads(true); }
  ~ShortReadRefusal() { RefuseShortReads(kept); }
};
}  // namespace

int LoadModel(int32_t file) {
  ShortReadRefusal refusal;
  MemberIndexPause pause;  // the readers build and prune member lists by hand
  MergeHeads[0].child = MergeHeads[1].child = nullptr;
  if (const char* missing = MissingModelFileHandler()) {
    TraceToFile("LoadModel: the %s of model files have no reader\n", missing);
    return 0;
  }
  if (const char* missing = MissingKeptModelPart()) {
    TraceToFile("LoadModel: nobody keeps the %s of the model set aside while a file is read\n",
                missing);
    return 0;
  }
  int level = TraceIndented(kTraceLoad, 0, "LoadModel: %s\n", HookModelName());
  HookFreeSkipList();  // what an earlier load gave up is looked for again
  bool mergeAsked = LoadMode == kLoadModeMerge;
  SetModelFile(file);
  ClearModelFileErrors();
  LoadHeader h;
  memset(&h, 0, sizeof h);
  int32_t envVersion = 0;
  // Everything up to the environment is checked before anything else is done; files before
  // version 5 have no environment version word.
  int ok = ReadLoadHeader(&h);
  if (ok && h.version >= 5 &&
      (!ReadHeaderBytes(sizeof envVersion, &envVersion) || envVersion < 1 ||
       envVersion > kSaveVersion)) {
    ReportDamagedFile(kMsgDamagedCount);
    ok = 0;
  }
  if (ok && ModelIsSetAside()) ok = 0;  // a load within a load
  if (!ok) {
    FreeIndexTables();
    if (level >= 0) TraceIndented(kTraceLoad, level, "End LoadModel: %s\n", HookModelName());
    return 0;
  }
  int32_t bodyStart = ModelSeek(0);
  LoadMode = kLoadModeModel;
  TraceMasked(kTraceDump, " SaveVersion: %d\n", (int)h.version);
  int safe = SafeChecking;  // older files may carry what the checks report; read them quietly
  if (h.version < kSaveVersion) SafeChecking = 0;
  // A merge into a model without elements and terrain is a plain load.
  bool merging = mergeAsked && (ModelHead.child || CnstrHead.child || CurrentTerrain);
  ReplaceTerrain = true;
  if (merging && (h.parts & kPartTerrain) && CurrentTerrain)
    ReplaceTerrain = AskYesNo(kMsgTerrainCaption, kMsgTerrainReplace);
  TRRN* keptTerrain = CurrentTerrain;
  const ViewRecord* keptView = HookKeepView();
  HookBeginBusy();
  ModelReady = 0;
  // the polygons are read as they were stored (no cleanup while the file is read): a cleanup
  // that dropped a repeated point would free it while the file's point table still names it
  uint8_t cleanup = VrtxCleanup;
  ok = ReadAside(h, envVersion, !merging);
  if (ok && merging) {
    ok = ReadMerged(h, envVersion, bodyStart);
    if (ok) FinishMerge(keptTerrain, keptView);
  }
  if (ok && !merging) {
    ApplyLayerHiding(&ModelHead);
    ApplyLayerHiding(&CnstrHead);
    SaveCurContext();
  }
  VrtxCleanup = cleanup;
  HookDepthUnordered();
  SafeChecking = safe;
  ModelReady = 1;
  HookFreeSkipList();
  SetSelDirty();
  HookEndBusy();
  if (level >= 0) TraceIndented(kTraceLoad, level, "End LoadModel: %s\n", HookModelName());
  if (ok) HookSyncTerrainDisplay();
  return ok;
}

// ---- the plane list trace ---------------------------------------------------------------------

void TracePlaneList(const char* heading) {
  if ((ModelTraceMask & kTracePlanes) != kTracePlanes) return;
  TraceMasked(kTracePlanes, "\n\n*** %s ***", heading);
  TraceMasked(kTracePlanes,
              "\nPlaneHead %0*x    BasePlane %0*x    CurPlane %0*x    HyperPlane %0*x\n", 8,
              (unsigned)(uintptr_t)PlaneHead, 8, (unsigned)(uintptr_t)BasePlane, 8,
              (unsigned)(uintptr_t)CurPlane, 8, (unsigned)(uintptr_t)HyperPlane);
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    TraceMasked(kTracePlanes, "%0*x cnt %d cnstr", 8, (unsigned)(uintptr_t)plane,
                (int)plane->refs);
    for (LINK* c = plane->members; c; c = c->next)
      TraceMasked(kTracePlanes, " %0*x", 8, (unsigned)(uintptr_t)c->item);
    TraceMasked(kTracePlanes, "\n");
    TraceMasked(kTracePlanes, "        (%*.*lf,%*.*lf,%*.*lf,%*.*lf)\n", 10, 4, plane->eq.a, 10, 4,
                plane->eq.b, 10, 4, plane->eq.c, 10, 4, plane->eq.d);
  }
}
