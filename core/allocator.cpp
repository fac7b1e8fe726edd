// The allocator: Allocate and Free with the checking mode, in which every block carries a
// header with the block id and a link, and all live blocks form one chain from the newest to
// the oldest, so that Free refuses pointers it never handed out. Owns the allocator's error box.
// An index of the live blocks gives each block's newer neighbour on the chain, so that Free
// unlinks a block without walking the chain: n blocks made and freed cost n log n.
#include "core/core.h"

#include <stdlib.h>
#include <string.h>

#include <map>

int AllocChecking = -1;
BlockHeader* AllocChainHead = nullptr;
int PtrProbing = 1;
int FreeProbing = 0;
int MemErrorCount = 0;

// Every live block of the chain with the block whose link points to it (null for the head).
// Made on first use and never destroyed: blocks may be freed while the program ends.
typedef std::map<BlockHeader*, BlockHeader*> LiveBlockIndex;
static LiveBlockIndex* LiveBlocks = nullptr;

static LiveBlockIndex& Live() {
  if (!LiveBlocks) LiveBlocks = new LiveBlockIndex;
  return *LiveBlocks;
}

static int AllocationsBeforeFailure = 0;  // the failing call of FailNthAllocation, counted down

void FailNthAllocation(int n) { AllocationsBeforeFailure = n > 0 ? n : 0; }

void ExitProgram() { ExitProcess((UINT)-1); }

void SetDebugAlloc(int on) {
  if (AllocChecking < 0) AllocChecking = on ? 1 : 0;
}

void SetFreeChecking(int on) { FreeProbing = on; }
void SetPtrProbing(int on) { PtrProbing = on; }

void ExerciseHeap() {
  void* blocks[8];
  size_t size = 16;
  for (int i = 0; i < 8; ++i, size *= 4) blocks[i] = malloc(size);
  for (int i = 0; i < 8; ++i)
    if (blocks[i]) free(blocks[i]);
}

void* Allocate(size_t size) {
  if (AllocationsBeforeFailure > 0 && --AllocationsBeforeFailure == 0) return nullptr;
  if (AllocChecking == 0) return malloc(size);
  if (size == 0) return nullptr;
  ExerciseHeap();
  if (size > SIZE_MAX - kBlockHeaderSize) return nullptr;
  BlockHeader* h = (BlockHeader*)malloc(size + kBlockHeaderSize);
  if (!h) return nullptr;
  LiveBlockIndex& live = Live();
  try {
    live[h] = nullptr;
  } catch (...) {
    free(h);
    return nullptr;
  }
  memset(h->pad, 0, sizeof h->pad);
  h->blockId = kBlockId;
  h->link = AllocChainHead;
  if (AllocChainHead) {
    LiveBlockIndex::iterator older = live.find(AllocChainHead);
    if (older != live.end()) older->second = h;
  }
  AllocChainHead = h;
  return (char*)h + kBlockHeaderSize;
}

void* AllocateLasting(size_t size) { return malloc(size ? size : 1); }

void* AllocateLastingZeroed(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  return calloc(count ? count : 1, size ? size : 1);
}

void FreeLasting(void* p) { free(p); }

char* CopyLastingText(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = (char*)AllocateLasting(n);
  if (copy) memcpy(copy, text, n);
  return copy;
}

int MemErrorBox(int exitAfter, const char* caption, const char* text) {
  int answer = 0;
  if (MemErrorCount == 0)
    answer = ShowSystemBox(MainFrameWindow, text, caption,
                           MB_TASKMODAL | MB_ICONSTOP | MB_OK);
  if (exitAfter) ExitProgram();
  ++MemErrorCount;
  return answer;
}

static void FreeError(const char* text) {
  MemErrorCount = 0;
  MemErrorBox(1, "Free", text);
}

int Free(void* p) {
  if (!p) return 0;
  if (FreeProbing && !IsReadablePtr(p)) FreeError("Free: bad pointer");
  if (AllocChecking == 0) {
    free(p);
    return 1;
  }
  BlockHeader* h = (BlockHeader*)((char*)p - kBlockHeaderSize);
  ExerciseHeap();
  if (h->blockId != kBlockId) FreeError("Free: invalid block-id");
  if (!AllocChainHead) FreeError("Free: unregistered block");
  if (AllocChainHead->blockId != kBlockId) FreeError("Free: allocation chain error");
  LiveBlockIndex& live = Live();
  LiveBlockIndex::iterator at = live.find(h);
  if (at == live.end()) {
    FreeError("Free: unregistered block");
    return 0;
  }
  // the blocks whose links change must be sound blocks of the chain
  BlockHeader* newer = at->second;
  BlockHeader* older = h->link;
  if ((newer && (newer->blockId != kBlockId || newer->link != h)) ||
      (!newer && AllocChainHead != h) || (older && older->blockId != kBlockId))
    FreeError("Free: allocation chain error");
  if (newer)
    newer->link = older;
  else
    AllocChainHead = older;
  if (older) {
    LiveBlockIndex::iterator o = live.find(older);
    if (o == live.end()) {
      FreeError("Free: allocation chain error");
      return 0;
    }
    o->second = newer;
  }
  live.erase(at);
  free(h);
  return 1;
}

int CompareWords(const void* a, const void* b) {
  // the difference wraps like the 32-bit words it compares
  return (int32_t)((uint32_t) * (const int32_t*)a - (uint32_t) * (const int32_t*)b);
}
