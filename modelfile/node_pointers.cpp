// The load side of the node index tables: every node of a file is allocated from the header
// counts before any record is read, so that an index met in a record, forward references
// included, turns into a pointer at once. Also reference lists read back into LINK lists.
#include "modelfile/modelfile.h"

#include <algorithm>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int32_t LoadCounts[kIndexTypeCount];
int32_t LoadVersion = kSaveVersion;

static const uint32_t kTracePointers = 0x0C000000;
static const int kMsgRecordSize = 9087;

// A new name-string cell, empty until the text section fills it, in front of TextHead.
static LINK* NewStringCell() {
  LINK* cell = (LINK*)AllocRecord(kCountStrng);
  if (!cell) return nullptr;
  memset(cell, 0, sizeof *cell);
  cell->next = TextHead;
  TextHead = cell;
  return cell;
}

static VRTX* NewLoadedVrtx() {
  VRTX* v = NewVrtx();
  if (v) v->modelRefs = 0;  // every holder adds its reference as its record is read
  return v;
}

static void* NewOfType(int type) {
  switch (type) {
    case kCountVrtx: return NewLoadedVrtx();
    case kCountPoly: return NewPoly();
    case kCountStrng: return NewStringCell();
    case kCountCnstr: return NewCnstr();
    case kCountCvrtx: return NewCvrtx();
    case kCountParcl: return NewParcel();
    case kCountBuild: return NewBuild();
    case kCountFloor: return NewFloor();
    case kCountSlab: return NewSlab();
    case kCountWall: return NewWall();
    case kCountRoof: return NewRoof();
    case kCountObjct: return NewObject();
    case kCountOrigo: return NewOrigo();
    case kCountTrrn: return NewTerrain();
  }
  return nullptr;
}

int PreparePointers() {
  FreeIndexTables();
  for (int type = 0; type < kIndexTypeCount; ++type) {
    int32_t n = LoadCounts[type];
    if (n <= 0) continue;
    IndexTables[type].nodes = (void**)AllocMem((size_t)n * sizeof(void*));
    if (!IndexTables[type].nodes) return 0;
    memset(IndexTables[type].nodes, 0, (size_t)n * sizeof(void*));
    IndexTables[type].capacity = n;
  }
  static const int kOrder[] = {kCountVrtx,  kCountPoly,  kCountStrng, kCountCnstr, kCountCvrtx,
                               kCountParcl, kCountBuild, kCountFloor, kCountSlab,  kCountWall,
                               kCountRoof,  kCountObjct, kCountOrigo, kCountTrrn};
  for (int type : kOrder) {
    if (type == kCountCvrtx && LoadVersion < 4) continue;
    for (int32_t i = 0; i < LoadCounts[type]; ++i) {
      void* node = NewOfType(type);
      if (!node) return 0;
      IndexTables[type].nodes[i] = node;
    }
    // A save numbers the nodes of a kind in the order of their addresses. The nodes just made
    // are alike, so they are handed out in that order too: an unchanged model then saves back
    // byte for byte, whatever order the allocator gave their blocks in.
    if (LoadCounts[type] > 1)
      std::sort(IndexTables[type].nodes, IndexTables[type].nodes + LoadCounts[type],
                [](void* a, void* b) { return (uintptr_t)a < (uintptr_t)b; });
  }
  TraceMasked(kTracePointers, "\nPreparePointers:\n");
  TraceMasked(kTracePointers, "\nvrtx\n");
  for (int32_t i = 0; i < LoadCounts[kCountVrtx]; ++i)
    TraceMasked(kTracePointers, " %d. %x ", (int)i,
                (unsigned)(uintptr_t)IndexTables[kCountVrtx].nodes[i]);
  TraceMasked(kTracePointers, "\npoly\n");
  for (int32_t i = 0; i < LoadCounts[kCountPoly]; ++i)
    TraceMasked(kTracePointers, " %d. %x ", (int)i,
                (unsigned)(uintptr_t)IndexTables[kCountPoly].nodes[i]);
  return 1;
}

void* IndexToAddr(int type, int32_t index) {
  if (index == kIndexNone || index == kIndexModelHead || index == kIndexCnstrHead) return nullptr;
  if (type < 0 || type >= kIndexTypeCount) {
    AbortErrorFormat("MemoryFromIndex", "Unknown type %d!", type);
    return nullptr;
  }
  if (index < 0 || index >= LoadCounts[type] || !IndexTables[type].nodes) {
    AbortErrorFormat("IndexToAddr", "Index %d over/underflow at type %d (%s)!", (int)index, type,
           CounterTag(type));
    return nullptr;
  }
  return IndexTables[type].nodes[index];
}

Node* GetNode(uint8_t kindByte, int32_t index) {
  if (index == kIndexNone) return nullptr;
  if (index == kIndexModelHead) return &ModelHead;
  if (index == kIndexCnstrHead) return &CnstrHead;
  int kind = kindByte & kKindMask;
  if (kind == kKindNull) return nullptr;
  int type = KindIndexType(kind);
  if (kind == kKindCvrtx && LoadVersion < 4) type = kCountCnstr;
  if (type < 0) {
    AbortErrorFormat("GetNode", "Unknown type %d!", kind);
    return nullptr;
  }
  return static_cast<Node*>(IndexToAddr(type, index));
}

// A count larger than the references the rest of the file can hold marks the file damaged;
// reading also stops at the first short read.
LINK* ReadLinkList() {
  int32_t count = 0;
  if (!ModelRead(sizeof count, &count) || count <= 0) return nullptr;
  if ((int64_t)count * (int64_t)sizeof(NodeRef) > ModelFileRemaining()) {
    ReportDamagedData();  // a count beyond the file: the list is not read
    return nullptr;
  }
  LINK* first = nullptr;
  LINK* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    NodeRef ref;
    if (!ModelRead(sizeof ref, &ref)) break;
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = GetNode(ref.kind, ref.index);
    if (last)
      last->next = cell;
    else
      first = cell;
    last = cell;
  }
  return first;
}

void RecordSizeWarning(int textId) { Warning(kMsgRecordSize, textId); }
