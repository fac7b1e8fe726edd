// Reading the vertex and plane sections of model files and library elements, in the current
// layout and in the layouts of versions below 11: the points fill the nodes made from the
// header counts; the planes are found or made through the plane hash and become the entries
// of the PLANE table, with their names and the special planes. A section is read whole and
// checked (counts against the file's size, name lengths, numbers) before anything is stored,
// so a damaged section is refused with a message and changes nothing.
#include "model/member_upkeep.h"
#include "modelfile/load_internal.h"

#include <inttypes.h>
#include <math.h>
#include <string.h>


int LoadMode = kLoadModeModel;

static const uint32_t kTraceDump = 0x08000000;
static const int kMsgNameTooLong = 9310;

// Largest coordinate or plane offset a file may hold; beyond it the file is taken as damaged.
static const double kFileNumberLimit = 1e12;

int64_t ModelFileRemaining() {
  int64_t position = ModelFilePosition();
  int64_t size = ModelFileSize();
  if (position < 0 || size < 0) return 0;
  return size > position ? size - position : 0;
}

void ReportDamagedFile(int textId) { Warning(kMsgReadingFile, textId); }

// Whether n records of the given size can still be read from the current model file.
static bool CountFits(int32_t n, int64_t recordSize) {
  if (n < 0) return false;
  return (int64_t)n * recordSize <= ModelFileRemaining();
}

static bool SaneNumber(double v) { return isfinite(v) && fabs(v) <= kFileNumberLimit; }
bool FileNumberIsSane(double v) { return SaneNumber(v); }

// The table of the type has room for the header count.
static bool TableReady(int type) {
  int32_t n = LoadCounts[type];
  return n == 0 || (IndexTables[type].nodes && IndexTables[type].capacity >= n);
}

// Smallest record of each index type over all file versions; 0 for types without a section.
static const int32_t kMinRecordSize[kIndexTypeCount] = {
    13 /* VRTX */, 25 /* POLY */, 8 /* STRNG */, 12 /* CNSTR */, 53 /* PLANE */,
    25 /* PARCL */, 47 /* BUILD */, 35 /* FLOOR */, 20 /* SLAB */, 20 /* WALL */,
    20 /* ROOF */, 77 /* TRRN */, 84 /* OBJCT */, 0 /* GROUP */, 0 /* LINK */,
    12 /* CVRTX */, 0 /* EDGE */, 0 /* NAME */, 0 /* MARK */, 0 /* ORIGO */, 0 /* MEM */};

int CheckLoadCounts() {
  int64_t remaining = ModelFileRemaining();
  int64_t needed = 0;
  bool sound = true;
  for (int type = 0; type < kIndexTypeCount; ++type) {
    int32_t n = LoadCounts[type];
    if (n < 0) sound = false;
    if (kMinRecordSize[type])
      needed += (int64_t)n * kMinRecordSize[type];
    else if (type != kCountOrigo && n > remaining)
      sound = false;  // no records, but no more entries than the file has bytes
  }
  // Origins come only with parcels and buildings.
  if ((int64_t)LoadCounts[kCountOrigo] >
      (int64_t)LoadCounts[kCountParcl] + LoadCounts[kCountBuild])
    sound = false;
  if (!sound || needed > remaining) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  return 1;
}

// ---- points ---------------------------------------------------------------------------------

void TraceAllVrtx() {
  if (!(ModelTraceMask & kTraceDump)) return;
  TraceMasked(kTraceDump, "\nTraceAllVrtx (TypeCnt[M_VRTX]=%d)\n", (int)LiveCounters[kCountVrtx]);
  int n = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) ++n;
  for (VRTX* v = VrtxHead; v; v = v->next)
    TraceMasked(kTraceDump, "%4d. %0*" PRIxPTR " (%*.*lf,%*.*lf,%*.*lf) a:%2x cnt=%d\n", --n, 8,
                (uintptr_t)v, 10, 4, v->pos.x, 10, 4, v->pos.y, 10, 4, v->pos.z, v->flags,
                (int)(v->modelRefs | (v->undoRefs << 8)));
}

// The point records of the section, read whole into one block; null (with the message given)
// when the count does not fit the file or a read fell short.
static void* ReadRecordBlock(int type, int32_t recordSize) {
  int32_t n = LoadCounts[type];
  if (!TableReady(type) || !CountFits(n, recordSize)) {
    ReportDamagedFile(kMsgDamagedCount);
    return nullptr;
  }
  size_t bytes = (size_t)n * (size_t)recordSize;
  void* block = AllocMem(bytes ? bytes : 1);
  if (!block) return nullptr;
  if (bytes && !ModelRead((uint32_t)bytes, block)) {
    FreeMem(block);
    return nullptr;
  }
  return block;
}

// Fills the prepared points from positions and flag bytes that have all been checked.
static int StorePoints(const uint8_t* flags, const Vec3* pos, int32_t n, uint8_t mask) {
  for (int32_t i = 0; i < n; ++i) {
    VRTX* v = (VRTX*)IndexTables[kCountVrtx].nodes[i];
    v->viewStamp = 0;
    v->flags = flags[i] & mask;
    v->pos = pos[i];
    HookBusyTick(0);
  }
  TraceAllVrtx();
  return 1;
}

// Unpacks the records into flag bytes and positions and checks every coordinate; 0 (with the
// message given) for a number out of bounds.
template <class Record>
static int LoadPointRecords(uint8_t mask) {
  int32_t n = LoadCounts[kCountVrtx];
  Record* records = (Record*)ReadRecordBlock(kCountVrtx, (int32_t)sizeof(Record));
  if (!records) return 0;
  uint8_t* flags = (uint8_t*)AllocMem(n ? (size_t)n : 1);
  Vec3* pos = (Vec3*)AllocMem(n ? (size_t)n * sizeof(Vec3) : 1);
  int ok = flags && pos;
  for (int32_t i = 0; ok && i < n; ++i) {
    flags[i] = records[i].flags;
    pos[i] = Vec3{(double)records[i].x, (double)records[i].y, (double)records[i].z};
    if (!SaneNumber(pos[i].x) || !SaneNumber(pos[i].y) || !SaneNumber(pos[i].z)) {
      ReportDamagedFile(kMsgDamagedNumber);
      ok = 0;
    }
  }
  if (ok) ok = StorePoints(flags, pos, n, mask);
  FreeMem(records);
  if (flags) FreeMem(flags);
  if (pos) FreeMem(pos);
  return ok;
}

int OldReadAllVrtx() { return LoadPointRecords<OldVrtxFileRecord>(0x7A); }

int ReadAllVrtx() {
  if (LoadVersion < 11) return OldReadAllVrtx();
  return LoadPointRecords<VrtxFileRecord>(LoadVersion >= 13 ? 0xFA : 0x7A);
}

// ---- edge entries -----------------------------------------------------------------------------

uint8_t LoadedEdgeFlags(uint8_t stored) {
  uint8_t dropped = (uint8_t)(0x01 | kEdgeCopyMark | kEdgeMark);
  if (LoadVersion < 13) dropped = (uint8_t)(dropped | kEdgeSelected);
  return (uint8_t)(stored & ~dropped);
}

// ---- planes ---------------------------------------------------------------------------------

// One plane record as read, before it is stored.
struct StagedPlane {
  uint8_t flags;
  PlaneEq eq;
  Vec3 origin, uAxis, normal;
  int named;
  char name[kPlaneNameMax + 1];
  LINK* members;  // versions 1 to 3: the member list that followed the record
};

// How far the length of a stored normal may differ from 1 (files of floats keep about 1e-7).
static const double kNormalSlack = 1e-4;

// Every number finite and within bounds; the normal of unit length, made exact, except in the
// HyperPlane's record, whose equation is all zero. A plane kept otherwise would break the plane
// list's order and the plane check.
static bool SanePlane(StagedPlane* s) {
  const double values[] = {s->eq.a,     s->eq.b,     s->eq.c,     s->eq.d,     s->origin.x,
                           s->origin.y, s->origin.z, s->uAxis.x,  s->uAxis.y,  s->uAxis.z,
                           s->normal.x, s->normal.y, s->normal.z};
  for (double v : values)
    if (!SaneNumber(v)) return false;
  double length = sqrt(s->eq.a * s->eq.a + s->eq.b * s->eq.b + s->eq.c * s->eq.c);
  if (s->flags & kPlaneHyper) return length < kGeomTol && fabs(s->eq.d) < kGeomTol;
  if (!(fabs(1 - length) <= kNormalSlack)) return false;
  s->eq.a /= length;
  s->eq.b /= length;
  s->eq.c /= length;
  s->eq.d /= length;
  return true;
}

// The name that follows a record flagged kPlaneNamed: 0 with a message when its length is
// negative, beyond the longest name or beyond the file, or when the read fell short.
static int ReadPlaneName(StagedPlane* s) {
  int32_t length = 0;
  if (!ModelRead(sizeof length, &length)) return 0;
  if (length > kPlaneNameMax) {
    Unexpected(kMsgNameTooLong);
    return 0;
  }
  if (length < 0 || length > ModelFileRemaining()) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  if (length && !ModelRead((uint32_t)length, s->name)) return 0;
  s->name[length] = 0;
  s->named = 1;
  return 1;
}

static void FreeStaged(StagedPlane* staged, int32_t n) {
  for (int32_t i = 0; i < n; ++i) FreeLinkList(&staged[i].members);
  FreeMem(staged);
}

// Makes the special plane the given one unless it is already another: then the second one
// is reported and stays an ordinary plane.
static void TakeSpecial(PLANE** special, PLANE* plane) {
  if (!*special)
    *special = plane;
  else if (*special != plane)
    ReportModelError(kModelErrUnexpected, kModelAtReadAllPlane);
}

// Finds or makes the plane of a checked record and gives it the record's values; but a plane
// of the model a file is merged into keeps its own, which its polygons lie on. A stored
// equation that is not in the canonical orientation gives the plane the canonical one, by
// which the plane list is ordered.
static PLANE* StorePlane(StagedPlane* s) {
  PlaneEq eq = s->eq;
  int32_t planesBefore = LiveCounters[kCountPlane];
  int flipped = 0;
  PLANE* plane = FindPlane(&eq, &flipped);
  if (!plane) return nullptr;
  bool merging = LoadTopHead(0) != &ModelHead;
  if (!merging || LiveCounters[kCountPlane] != planesBefore) {
    plane->viewStamp = 0;
    plane->flags = s->flags;
    plane->eq = flipped ? eq : s->eq;
    plane->origin = s->origin;
    plane->uAxis = s->uAxis;
    plane->normal = s->normal;
  }
  if (s->members) {  // the old member list: joined to what the plane lists already
    int added = CountLinks(s->members);
    plane->members = AppendList(plane->members, s->members);
    s->members = nullptr;
    MembersChangedByHand(plane);
    for (int i = 0; i < added; ++i) RefPlane(plane);
  }
  if (s->named) {
    HookAddPlaneName(plane, s->name);
    if (strcmp(s->name, "Base") == 0) BasePlane = plane;
  }
  if (s->flags & kPlaneHyper) TakeSpecial(&HyperPlane, plane);
  if (s->flags & kPlaneBase) TakeSpecial(&BasePlane, plane);
  if ((s->flags & kPlaneAxis) && fabs(s->eq.a - 1.0) <= 1e-5) TakeSpecial(&YZPlane, plane);
  if ((s->flags & kPlaneAxis) && fabs(s->eq.b - 1.0) <= 1e-5) TakeSpecial(&ZXPlane, plane);
  return plane;
}

static void TracePlaneTable(const char* reader) {
  if (!(ModelTraceMask & kTraceDump)) return;
  TraceMasked(kTraceDump, "%s (TypeCnt[M_PLANE]=%d)\n", reader, (int)LiveCounters[kCountPlane]);
  for (int32_t i = 0; i < LoadCounts[kCountPlane]; ++i) {
    PLANE* p = (PLANE*)IndexTables[kCountPlane].nodes[i];
    if (!p) continue;
    TraceMasked(kTraceDump, "%4d. %0*" PRIxPTR " (%*.*lf,%*.*lf,%*.*lf,%*.*lf) a:%2x\n", (int)i, 8,
                (uintptr_t)p, 10, 4, p->eq.a, 10, 4, p->eq.b, 10, 4, p->eq.c, 10, 4, p->eq.d,
                p->flags);
  }
}

// Unpacks one record of either layout.
static void Unpack(const PlaneFileRecord& r, StagedPlane* s) {
  s->flags = r.flags;
  s->eq = PlaneEq{r.normal[0], r.normal[1], r.normal[2], r.d};
  s->origin = Vec3{r.origin[0], r.origin[1], r.origin[2]};
  s->uAxis = Vec3{r.xAxis[0], r.xAxis[1], r.xAxis[2]};
  s->normal = Vec3{r.zAxis[0], r.zAxis[1], r.zAxis[2]};
}
static void Unpack(const OldPlaneFileRecord& r, StagedPlane* s) {
  s->flags = r.flags;
  s->eq = PlaneEq{r.eq[0], r.eq[1], r.eq[2], r.eq[3]};
  s->origin = Vec3{r.frame[0], r.frame[1], r.frame[2]};
  s->uAxis = Vec3{r.frame[3], r.frame[4], r.frame[5]};
  s->normal = Vec3{r.frame[6], r.frame[7], r.frame[8]};
}

// The member list behind a plane record of versions 1 to 3: its count, then one node reference
// per member. A reference that names no node of the file (an index outside its table, a kind
// without table) marks the file damaged, as every other reference does: null and the list so
// far are given back, and the sticky read error refuses the file. Null references and the
// heads are kept; the polygon reader sorts out what cannot be a member.
static LINK* ReadOldMemberList() {
  int32_t count = 0;
  if (!ModelRead(sizeof count, &count) || count <= 0) return nullptr;
  if ((int64_t)count * (int64_t)sizeof(NodeRef) > ModelFileRemaining()) {
    ReportDamagedData();
    return nullptr;
  }
  LINK* first = nullptr;
  LINK** at = &first;
  for (int32_t i = 0; i < count; ++i) {
    NodeRef ref;
    if (!ModelRead(sizeof ref, &ref)) break;
    // a reference of kind 0 is null unless it names a head, as the writers of these versions
    // left it
    Node* node = nullptr;
    if (ref.index == kIndexModelHead || ref.index == kIndexCnstrHead ||
        (ref.index != kIndexNone && (ref.kind & kKindMask) != kKindNull)) {
      node = FileRef(ref);
      if (!node) break;  // reported as damaged
    }
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = node;
    *at = cell;
    at = &cell->next;
  }
  return first;
}

// Reads and checks every record of the section (with the names of a model file, and for
// versions 1 to 3 the member lists), then stores them all: a refused section stores nothing.
template <class Record>
static int LoadPlaneRecords(const char* reader) {
  int32_t n = LoadCounts[kCountPlane];
  if (!TableReady(kCountPlane) || !CountFits(n, (int64_t)sizeof(Record))) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  bool element = LoadMode == kLoadModeLibElem;
  bool oldMembers = LoadVersion <= 3 && !element;
  bool names = LoadVersion >= 5 && !element;
  bool failedBefore = ModelReadFailed();
  StagedPlane* staged = (StagedPlane*)AllocMem(n ? (size_t)n * sizeof(StagedPlane) : 1);
  if (!staged) return 0;
  memset(staged, 0, n ? (size_t)n * sizeof(StagedPlane) : 1);
  for (int32_t i = 0; i < n; ++i) {
    Record record;
    int ok = ModelRead(sizeof record, &record);
    if (ok) {
      Unpack(record, &staged[i]);
      if (!SanePlane(&staged[i])) {
        ReportDamagedFile(kMsgDamagedNumber);
        ok = 0;
      }
    }
    if (ok && names && (staged[i].flags & kPlaneNamed)) ok = ReadPlaneName(&staged[i]);
    if (ok && oldMembers) {
      staged[i].members = ReadOldMemberList();
      ok = failedBefore || !ModelReadFailed();  // the list stops at a short read
    }
    if (!ok) {
      FreeStaged(staged, n);
      return 0;
    }
  }
  // A save numbers the planes in the order of their addresses: new planes take rising
  // addresses in the file's order, so that an unchanged model saves back byte for byte.
  ReserveRising(kCountPlane, n);
  for (int32_t i = 0; i < n; ++i) {
    IndexTables[kCountPlane].nodes[i] = StorePlane(&staged[i]);
    HookBusyTick(0);
  }
  ReleaseReserve(kCountPlane);
  FreeStaged(staged, n);
  TracePlaneTable(reader);
  return 1;
}

int OldReadAllPlane() { return LoadPlaneRecords<OldPlaneFileRecord>("OldReadAllPlane"); }

int ReadAllPlane() {
  if (LoadVersion < 11) return OldReadAllPlane();
  return LoadPlaneRecords<PlaneFileRecord>("ReadAllPlane");
}
