// Memory of the model records: each record kind is counted under its live counter. With the
// allocator's checking mode on, every record is its own checked block of Allocate; with it
// off, records of a kind are cut from large blocks and freed records wait in a list of their
// kind for reuse, so that loading and clearing big models does not go to the heap per record.
// Once every record cut from a kind's blocks is back (a model cleared), the blocks are cut
// again from the first, in address order: a model built after a clear lies in memory in the
// order it was made, not in the order the last one was freed.
// Also the counted blocks of any size (MEM) and the uncounted blocks of name texts.
#include "model/model.h"
#include "model/sibling_index.h"

#include <algorithm>
#include <functional>
#include <vector>

// The size of the records counted under each counter; 0 for counters without records.
static const size_t kRecordSize[kLiveCounterCount] = {
    sizeof(VRTX),  sizeof(POLY),  sizeof(LINK),  sizeof(CNSTR), sizeof(PLANE),
    sizeof(PARCL), sizeof(BUILD), sizeof(FLOOR), sizeof(SLAB),  sizeof(WALL),
    sizeof(ROOF),  sizeof(TRRN),  sizeof(OBJCT), sizeof(GROUP), sizeof(LINK),
    sizeof(CVRTX), sizeof(EDGE),  0,             0,             sizeof(ORIGO),
    0};

const size_t kPoolBlockSize = 64 * 1024;

struct FreeRecord {
  FreeRecord* next;
};

struct RecordPool {
  FreeRecord* freeList;  // records given back, ready for reuse
  char* fresh;           // the unused rest of the block being cut
  char* freshEnd;
  std::vector<char*> blocks;  // every block of the kind, in the order it was first cut
  size_t nextBlock;           // the block cut after the one being cut
  size_t out;                 // records cut and not given back (also those set aside)
  // records of the kind were made by the allocator's checking mode too: one of them given back
  // here would be counted as the pool's own, so the blocks are never cut anew
  bool mixed;
};
static RecordPool Pools[kLiveCounterCount];

static void* TakePooled(int counter) {
  RecordPool* pool = &Pools[counter];
  if (pool->freeList) {
    FreeRecord* r = pool->freeList;
    pool->freeList = r->next;
    // records come back in another order than they were cut: the next one is fetched while
    // this one is filled, else taking each would wait for its cache line
    if (r->next) __builtin_prefetch(r->next, 1);
    ++pool->out;
    return r;
  }
  size_t size = kRecordSize[counter];
  if (pool->fresh + size > pool->freshEnd || !pool->fresh) {
    char* block;
    if (pool->nextBlock < pool->blocks.size()) {
      block = pool->blocks[pool->nextBlock];
    } else {
      block = (char*)Allocate(kPoolBlockSize);
      if (!block) return nullptr;
      pool->blocks.push_back(block);
    }
    ++pool->nextBlock;
    pool->fresh = block;
    pool->freshEnd = block + kPoolBlockSize;
  }
  void* r = pool->fresh;
  pool->fresh += size;
  ++pool->out;
  return r;
}

// A record back in its kind's free list; the last one back makes the blocks be cut anew.
static void GiveBackPooled(int counter, void* record) {
  RecordPool* pool = &Pools[counter];
  FreeRecord* r = (FreeRecord*)record;
  r->next = pool->freeList;
  pool->freeList = r;
  if (!pool->mixed && pool->out > 0 && --pool->out == 0) {
    pool->freeList = nullptr;
    pool->fresh = pool->freshEnd = nullptr;
    pool->nextBlock = 0;
  }
}

// A record of the kind made by the checking allocator.
static void* AllocateChecked(int counter) {
  Pools[counter].mixed = true;
  return Allocate(kRecordSize[counter]);
}

// Blocks set aside for the next records of a kind, highest address first, so that the next
// record is the lowest; with the allocator mode they were taken in.
struct RecordReserve {
  std::vector<void*> blocks;
  int checking = 0;
};
static RecordReserve Reserves[kLiveCounterCount];

int ReserveRising(int counter, int count) {
  if (counter < 0 || counter >= kLiveCounterCount || !kRecordSize[counter]) return 0;
  ReleaseReserve(counter);
  RecordReserve& reserve = Reserves[counter];
  reserve.checking = AllocChecking;
  for (int i = 0; i < count; ++i) {
    void* r = AllocChecking == 0 ? TakePooled(counter) : AllocateChecked(counter);
    if (!r) break;
    reserve.blocks.push_back(r);
  }
  std::sort(reserve.blocks.begin(), reserve.blocks.end(), std::greater<void*>());
  return (int)reserve.blocks.size();
}

void ReleaseReserve(int counter) {
  if (counter < 0 || counter >= kLiveCounterCount) return;
  RecordReserve& reserve = Reserves[counter];
  for (void* block : reserve.blocks) {
    if (reserve.checking == 0) {
      GiveBackPooled(counter, block);
    } else {
      Free(block);
    }
  }
  reserve.blocks.clear();
}

void* AllocRecord(int counter) {
  RecordReserve& reserve = Reserves[counter];
  void* r = nullptr;
  if (!reserve.blocks.empty()) {
    r = reserve.blocks.back();
    reserve.blocks.pop_back();
  } else {
    r = AllocChecking == 0 ? TakePooled(counter) : AllocateChecked(counter);
  }
  if (!r) {
    AbortErro_(9170, 9001);
    return nullptr;
  }
  ++LiveCounters[counter];
  return r;
}

int FreeCounted(int counter, void* record) {
  if (!record) return 0;
  if (--LiveCounters[counter] < 0) return 0;
  if (DetachPlacesHeld && CountsChainNodes(counter)) ForgetDetachPlacesOf(record);
  if (ChildPlacesHeld && CountsTreeNodes(counter)) ForgetChildPlacesOf(record);
  if (AllocChecking == 0 && kRecordSize[counter]) {
    GiveBackPooled(counter, record);
  } else {
    Free(record);
  }
  return 1;
}

// A failed allocation is not counted: the counter says how many blocks live.
void* AllocMem(size_t size) {
  void* block = Allocate(size);
  if (!block) {
    AbortErro_(9189, 9170);
    return nullptr;
  }
  ++LiveCounters[kCountMem];
  return block;
}

void FreeMem(void* block) { FreeCounted(kCountMem, block); }

void* AllocText(size_t size) {
  void* block = Allocate(size);
  if (!block) AbortErro_(9189, 9170);
  return block;
}

void FreeBlock(void* block) {
  if (block) Free(block);
}
