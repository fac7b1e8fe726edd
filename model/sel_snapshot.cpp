// Selection snapshots: the selection written as a compact byte stream (one entry per selected
// node: its address, and for a polygon whether and which vertices alone are selected) with
// the pick state, and made the selection again. The stream is written into chunks of
// kSnapshotChunkSize bytes and then consolidated into one block owned by the snapshot. It
// holds native addresses and never leaves memory.
#include "model/model.h"
#include "model/model_hooks.h"

#include <string.h>

struct SnapshotChunk {
  SnapshotChunk* next;
  uint8_t data[kSnapshotChunkSize];
};

// The writer: chunks, the write position in the last one, the byte count, the error flag and
// the bit byte being filled.
static SnapshotChunk* FirstChunk;
static SnapshotChunk* LastChunk;
static int ChunkUsed;
static int32_t ByteCount;
static bool WriteFailed;
static uint8_t BitByte;
static uint8_t BitMask;

const uint8_t kVertexEntry = 0x80;  // first byte of a polygon's field: vertices follow
const uint8_t kVertexCountHigh = 0x7F;  // the rest of that byte: the count's high seven bits

static void WriteByte(uint8_t b) {
  if (WriteFailed) return;
  if (ChunkUsed == kSnapshotChunkSize) {
    SnapshotChunk* chunk = (SnapshotChunk*)Allocate(sizeof(SnapshotChunk));
    if (!chunk) {
      WriteFailed = true;
      return;
    }
    chunk->next = nullptr;
    if (LastChunk)
      LastChunk->next = chunk;
    else
      FirstChunk = chunk;
    LastChunk = chunk;
    ChunkUsed = 0;
  }
  LastChunk->data[ChunkUsed++] = b;
  ++ByteCount;
}

static void WriteBit(bool on) {
  if (!BitMask) {
    WriteByte(BitByte);
    BitByte = 0;
    BitMask = 0x80;
  }
  if (on) BitByte |= BitMask;
  BitMask >>= 1;
}

static void FlushBits() {
  if (BitMask != 0x80) WriteByte(BitByte);
  BitByte = 0;
  BitMask = 0x80;
}

static void WriteReference(const Node* node) {
  uintptr_t address = (uintptr_t)node;
  for (size_t i = 0; i < sizeof address; ++i) WriteByte((uint8_t)(address >> (8 * i)));
}

static int WriteSelectedElem(Node* n) {
  if (!(n->state & kStateSelected)) return 0;
  WriteReference(n);
  return 1;  // everything below a selected element counts as selected
}

static int WriteSelectedPoly(Node* n) {
  if (!(n->state & kStateSelected)) return 0;
  POLY* p = static_cast<POLY*>(n);
  WriteReference(n);
  int count = p->count;
  if (!(n->state & kStateVrtxSelected) || count == 0) {
    WriteByte(0);
    return 0;
  }
  WriteByte((uint8_t)(kVertexEntry | ((count >> 8) & kVertexCountHigh)));
  WriteByte((uint8_t)(count & 0xFF));
  EDGE* e = p->edges;
  for (int i = 0; i < count; ++i) {
    WriteBit(e && (e->flags & kEdgeSelected));
    if (e) e = e->next;
  }
  FlushBits();
  return 0;
}

static void FreeChunks() {
  while (FirstChunk) {
    SnapshotChunk* next = FirstChunk->next;
    Free(FirstChunk);
    FirstChunk = next;
  }
  LastChunk = nullptr;
}

void TakeSelSnapshot(SelSnapshot* snapshot) {
  FirstChunk = LastChunk = nullptr;
  ChunkUsed = kSnapshotChunkSize;
  ByteCount = 0;
  WriteFailed = false;
  BitByte = 0;
  BitMask = 0x80;
  DoAllPolyIter(&ModelHead, WriteSelectedPoly, WriteSelectedElem, kIterTree);
  DoAllPolyIter(&CnstrHead, WriteSelectedPoly, WriteSelectedElem, kIterTree);
  memset(snapshot, 0, sizeof *snapshot);
  uint8_t* block = nullptr;
  if (!WriteFailed && ByteCount > 0) block = (uint8_t*)Allocate((size_t)ByteCount);
  if (block) {
    uint8_t* at = block;
    int32_t left = ByteCount;
    while (FirstChunk) {
      int32_t n = left < kSnapshotChunkSize ? left : kSnapshotChunkSize;
      memcpy(at, FirstChunk->data, (size_t)n);
      at += n;
      left -= n;
      SnapshotChunk* next = FirstChunk->next;
      Free(FirstChunk);
      FirstChunk = next;
    }
    LastChunk = nullptr;
    snapshot->data = block;
  } else {
    FreeChunks();
  }
  snapshot->size = ByteCount;
  snapshot->pickNode = SelNode;
  snapshot->pickPoly = SelPoly;
  snapshot->pickEdge = SelEdge;
  snapshot->pickPoint = SelPoint;
}

void FreeSelSnapshot(SelSnapshot* snapshot) {
  FreeBlock(snapshot->data);
  snapshot->data = nullptr;
  snapshot->size = 0;
}

// ---- restoring -------------------------------------------------------------------------------

// Deselects everything under both heads: colour-sensitive selection is set aside, so that a
// restore starts from an empty selection whatever the current colours.
static void DeselectEverything() {
  uint8_t colours = SelColorSensitive;
  SelColorSensitive = 0;
  DeselectKind(0);
  SelColorSensitive = colours;
}

// The reader of a stream: the position and the error of reading past the end.
struct StreamReader {
  const uint8_t* at;
  const uint8_t* end;
  bool failed;
};

static uint8_t ReadByte(StreamReader* r) {
  if (r->at >= r->end) {
    r->failed = true;
    return 0;
  }
  return *r->at++;
}

void RestoreSelSnapshot(const SelSnapshot* snapshot) {
  DeselectEverything();
  if (snapshot->size > 0 && snapshot->data) {
    StreamReader r = {snapshot->data, snapshot->data + snapshot->size, false};
    while (!r.failed && (size_t)(r.end - r.at) >= sizeof(uintptr_t)) {
      uintptr_t address = 0;
      for (size_t i = 0; i < sizeof address; ++i) address |= (uintptr_t)(*r.at++) << (8 * i);
      Node* node = (Node*)address;
      if (!node) continue;
      node->state |= kStateSelected;
      if (NodeKind(node) != kKindPoly) {
        SelectElem(node);
        continue;
      }
      uint8_t marker = ReadByte(&r);
      if (!marker) continue;
      uint8_t low = ReadByte(&r);
      int count = ((marker & kVertexCountHigh) << 8) | low;
      if (r.failed || !count) continue;
      node->state |= kStateVrtxSelected;
      EDGE* e = static_cast<POLY*>(node)->edges;
      uint8_t bits = 0;
      for (int i = 0; i < count && !r.failed; ++i) {
        if (i % 8 == 0) bits = ReadByte(&r);
        if (e && (bits & (0x80 >> (i % 8)))) e->flags |= kEdgeSelected;
        if (e) e = e->next;
      }
    }
  }
  SelNode = snapshot->pickNode;
  SelPoly = snapshot->pickPoly;
  SelEdge = SelPoly ? snapshot->pickEdge : nullptr;
  SelPoint = SelPoly ? snapshot->pickPoint : nullptr;
  HookRedrawView(1);
  SetSelDirty();
}

void ReturnToLastSelection() {
  UndoRecord* newest = Undo.undoChain;
  if (newest && UndoKind(newest) == kUndoSelection) {
    auto* p = static_cast<UndoSelectionPayload*>(UndoPayload(newest));
    SelSnapshot older = p->b;
    p->b = p->a;
    p->a = older;
    RestoreSelSnapshot(&p->a);
  }
  SetSelDirty();
}
