// The pointer hash: a set of pointers kept as a list of cells sorted by a hash of the pointer,
// with a bucket array pointing at the first cell of each hash value and the lowest and highest
// bucket in use. Owns its bucket array; the cells are made and released by the caller's
// procedures.
#include "core/core.h"

#include <stdlib.h>
#include <string.h>

// A cell begins with its next pointer, followed by the item pointer; the head is a sentinel
// whose next is the first cell.
static void* NextOf(void* cell) {
  void* next;
  memcpy(&next, cell, sizeof next);
  return next;
}

static void SetNext(void* cell, void* next) { memcpy(cell, &next, sizeof next); }

static void* ItemOf(void* cell) {
  void* item;
  memcpy(&item, (char*)cell + sizeof(void*), sizeof item);
  return item;
}

static void SetItem(void* cell, void* item) {
  memcpy((char*)cell + sizeof(void*), &item, sizeof item);
}

// The narrow hash is the XOR, the wide hash the sum of the four bytes of the pointer. A 64-bit
// pointer is first folded to 32 bits (low half XOR high half), so that pointers that differ
// only above bit 31 still spread over the buckets; below 4 GB the fold changes nothing.
static int32_t HashOf(const PtrHash* hash, const void* pointer) {
  uint64_t v = (uintptr_t)pointer;
  uint32_t w = (uint32_t)v ^ (uint32_t)(v >> 32);
  uint32_t b0 = w & 0xFF, b1 = w >> 8 & 0xFF, b2 = w >> 16 & 0xFF, b3 = w >> 24;
  return (int32_t)(hash->wide ? b0 + b1 + b2 + b3 : b0 ^ b1 ^ b2 ^ b3);
}

int InitPtrHash(PtrHash* hash, void* head, int wide, PtrCellNewProc newLink,
                PtrCellFreeProc freeLink) {
  free(hash->buckets);
  hash->head = head;
  hash->wide = wide ? 1 : 0;
  hash->count = wide ? kPtrHashWide : kPtrHashNarrow;
  hash->lowest = hash->count;
  hash->highest = -1;
  hash->newLink = newLink;
  hash->freeLink = freeLink;
  hash->buckets = (void**)calloc((size_t)hash->count, sizeof(void*));
  return hash->buckets ? 1 : 0;
}

void FreePtrHash(PtrHash* hash) {
  free(hash->buckets);
  hash->buckets = nullptr;
  hash->count = 0;
  hash->ready = 0;
}

// The nearest non-empty bucket below d, not below the lowest used; -1 when there is none.
static int32_t NonEmptyBelow(const PtrHash* hash, int32_t d) {
  for (int32_t j = d - 1; j >= hash->lowest; --j)
    if (hash->buckets[j]) return j;
  return -1;
}

void* PtrHashAdd(PtrHash* hash, void* pointer) {
  int32_t d = HashOf(hash, pointer);
  void** buckets = hash->buckets;

  // r: the first cell of bucket d or of the next non-empty bucket above; s: the cell before.
  void* r = nullptr;
  for (int32_t j = d; j <= hash->highest && !r; ++j) r = buckets[j];
  void* s = nullptr;
  int32_t below = NonEmptyBelow(hash, d);
  if (below >= 0) {
    s = buckets[below];
    for (void* n = NextOf(s); n && n != r; n = NextOf(n)) s = n;
  }

  bool firstInBucket = !buckets[d];
  if (!firstInBucket) {
    for (void* c = r; c; c = NextOf(c)) {
      void* item = ItemOf(c);
      if (HashOf(hash, item) > d) break;
      if (item == pointer) return nullptr;
      s = c;
    }
  }

  void* cell = hash->newLink();
  if (!cell) return nullptr;
  SetItem(cell, pointer);
  void* after = s ? s : hash->head;
  SetNext(cell, NextOf(after));
  SetNext(after, cell);
  if (firstInBucket) buckets[d] = cell;
  if (d < hash->lowest) hash->lowest = d;
  if (d > hash->highest) hash->highest = d;
  return cell;
}

int PtrHashRemove(PtrHash* hash, void* pointer) {
  int32_t d = HashOf(hash, pointer);
  void** buckets = hash->buckets;
  void* r = buckets[d];
  if (!r) return 0;

  void* prev = nullptr;  // the cell before the one removed; null: the head
  void* cell = r;
  if (ItemOf(r) == pointer) {
    int32_t below = NonEmptyBelow(hash, d);
    if (below >= 0) {
      prev = buckets[below];
      while (prev && NextOf(prev) != r) prev = NextOf(prev);
      if (!prev) {
        TraceToWindow("Link Chain Error");
        return 0;
      }
    }
    void* next = NextOf(r);
    if (next && HashOf(hash, ItemOf(next)) == d) {
      buckets[d] = next;
    } else {
      buckets[d] = nullptr;
      int32_t lowest = hash->lowest;
      if (d == lowest) hash->lowest = next ? HashOf(hash, ItemOf(next)) : hash->count;
      if (d == hash->highest) hash->highest = below >= 0 ? below : lowest - 1;
    }
  } else {
    for (prev = r, cell = NextOf(r); cell; prev = cell, cell = NextOf(cell)) {
      void* item = ItemOf(cell);
      if (HashOf(hash, item) > d) return 0;
      if (item == pointer) break;
    }
    if (!cell) return 0;
  }

  SetNext(prev ? prev : hash->head, NextOf(cell));
  hash->freeLink(cell);
  return 1;
}

// A stable distribution of the list's cells by hash value: each bucket's cells keep their order,
// the buckets follow in ascending order, and every bucket entry names its first cell.
int PtrHashRebuild(PtrHash* hash) {
  if (!hash->buckets) return 0;
  void** tails = (void**)calloc((size_t)hash->count, sizeof(void*));
  if (!tails) return 0;
  memset(hash->buckets, 0, (size_t)hash->count * sizeof(void*));
  for (void* c = NextOf(hash->head); c;) {
    void* next = NextOf(c);
    int32_t d = HashOf(hash, ItemOf(c));
    SetNext(c, nullptr);
    if (tails[d])
      SetNext(tails[d], c);
    else
      hash->buckets[d] = c;
    tails[d] = c;
    c = next;
  }
  void* last = hash->head;
  hash->lowest = hash->count;
  hash->highest = -1;
  for (int32_t d = 0; d < hash->count; ++d) {
    if (!hash->buckets[d]) continue;
    SetNext(last, hash->buckets[d]);
    last = tails[d];
    if (d < hash->lowest) hash->lowest = d;
    hash->highest = d;
  }
  SetNext(last, nullptr);
  free(tails);
  return 1;
}
