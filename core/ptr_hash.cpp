// The pointer hash: a set of pointers kept as a list of cells sorted by a hash of the pointer,
// with a bucket array pointing at the first cell of each hash value and the lowest and highest
// bucket in use; the array doubles as the cells grow and shrinks when they leave. Owns its
// bucket array; the cells are made and released by the caller's procedures.
#include "core/core.h"
#include "core/work_counts.h"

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

// The starting sizes and the largest bucket array (2^28 buckets: far more cells than memory
// can hold).
const int32_t kNarrowBits = 8;
const int32_t kWideBits = 10;
const int32_t kMostBits = 28;
// Most cells a bucket on average before the array doubles; below one cell in this many
// buckets it shrinks again.
const int32_t kShrinkBelow = 8;

// The bucket of a pointer: the pointer's bits are folded, multiplied by 2^64 / golden ratio
// and the top bits of the product taken, so that every bit of the pointer moves the bucket
// and pointers a fixed stride apart fall into different buckets. A list sorted by bucket is
// grouped the same way at any count: the buckets of 2^(b+1) split those of 2^b in two.
static int32_t HashOf(const PtrHash* hash, const void* pointer) {
  uint64_t v = (uint64_t)(uintptr_t)pointer;
  v ^= v >> 31;
  v *= 0x9E3779B97F4A7C15ull;
  return (int32_t)(v >> (64 - hash->bits));
}

int32_t PtrHashBucketOf(const PtrHash* hash, const void* pointer) {
  return HashOf(hash, pointer);
}

static int32_t StartBits(const PtrHash* hash) { return hash->wide ? kWideBits : kNarrowBits; }

// The fewest bits, not below the start, that give every cell a bucket of its own on average.
static int32_t BitsFor(const PtrHash* hash, int32_t cells) {
  int32_t bits = StartBits(hash);
  while (bits < kMostBits && ((int32_t)1 << bits) < cells) ++bits;
  return bits;
}

int InitPtrHash(PtrHash* hash, void* head, int wide, PtrCellNewProc newLink,
                PtrCellFreeProc freeLink) {
  FreeLasting(hash->buckets);
  hash->head = head;
  hash->wide = wide ? 1 : 0;
  hash->bits = StartBits(hash);
  hash->count = (int32_t)1 << hash->bits;
  hash->lowest = hash->count;
  hash->highest = -1;
  hash->cells = 0;
  hash->newLink = newLink;
  hash->freeLink = freeLink;
  hash->buckets = (void**)AllocateLastingZeroed((size_t)hash->count, sizeof(void*));
  hash->held = hash->buckets ? hash->count : 0;
  return hash->buckets ? 1 : 0;
}

void FreePtrHash(PtrHash* hash) {
  FreeLasting(hash->buckets);
  hash->buckets = nullptr;
  hash->held = 0;
  hash->count = 0;
  hash->cells = 0;
  hash->ready = 0;
}

// Buckets the array has memory for, never fewer than the count.
static int32_t HeldBuckets(const PtrHash* hash) {
  return hash->held > hash->count ? hash->held : hash->count;
}

// The bucket count set to 2^bits, in the array held when it has room, else in a new one (the
// old array given back); 0 when memory runs short (the count is then as it was). The entries
// are not cleared.
static int SetBucketCount(PtrHash* hash, int32_t bits) {
  int32_t count = (int32_t)1 << bits;
  int32_t held = HeldBuckets(hash);
  if (count > held) {
    void** buckets = (void**)AllocateLasting((size_t)count * sizeof(void*));
    if (!buckets) return 0;
    FreeLasting(hash->buckets);
    hash->buckets = buckets;
    held = count;
  }
  hash->held = held;
  hash->bits = bits;
  hash->count = count;
  return 1;
}

void PtrHashEmpty(PtrHash* hash) {
  if (!hash->buckets) return;
  SetBucketCount(hash, StartBits(hash));  // always room: the start is the fewest
  memset(hash->buckets, 0, (size_t)hash->count * sizeof(void*));
  hash->lowest = hash->count;
  hash->highest = -1;
  hash->cells = 0;
}

// A stable distribution of the list's cells over 2^bits buckets: each bucket's cells keep
// their order, the buckets follow in ascending order, and every bucket entry names its first
// cell. A new bucket array is taken only when the count outgrows the one held; 0 when memory
// runs short (the list and the hash are then as they were).
static int Distribute(PtrHash* hash, int32_t bits) {
  size_t count = (size_t)1 << bits;
  void** tails = (void**)AllocateLastingZeroed(count, sizeof(void*));
  if (!tails) return 0;
  if (bits != hash->bits && !SetBucketCount(hash, bits)) {
    FreeLasting(tails);
    return 0;
  }
  void** buckets = hash->buckets;
  memset(buckets, 0, count * sizeof(void*));
  int32_t cells = 0;
  for (void* c = NextOf(hash->head); c;) {
    KX_COUNT_WORK(kWorkListCells);
    void* next = NextOf(c);
    int32_t d = HashOf(hash, ItemOf(c));
    SetNext(c, nullptr);
    if (tails[d])
      SetNext(tails[d], c);
    else
      buckets[d] = c;
    tails[d] = c;
    c = next;
    ++cells;
  }
  void* last = hash->head;
  hash->lowest = hash->count;
  hash->highest = -1;
  for (int32_t d = 0; d < hash->count; ++d) {
    if (!buckets[d]) continue;
    SetNext(last, buckets[d]);
    last = tails[d];
    if (d < hash->lowest) hash->lowest = d;
    hash->highest = d;
  }
  SetNext(last, nullptr);
  hash->cells = cells;
  FreeLasting(tails);
  return 1;
}

// The nearest non-empty bucket below d, not below the lowest used; -1 when there is none.
static int32_t NonEmptyBelow(const PtrHash* hash, int32_t d) {
  for (int32_t j = d - 1; j >= hash->lowest; --j, KX_COUNT_WORK(kWorkBucketSteps))
    if (hash->buckets[j]) return j;
  return -1;
}

void* PtrHashAdd(PtrHash* hash, void* pointer) {
  int32_t d = HashOf(hash, pointer);
  void** buckets = hash->buckets;

  // r: the first cell of bucket d or of the next non-empty bucket above; s: the cell before.
  void* r = nullptr;
  for (int32_t j = d; j <= hash->highest && !r; ++j) KX_COUNT_WORK(kWorkBucketSteps), r = buckets[j];
  void* s = nullptr;
  int32_t below = NonEmptyBelow(hash, d);
  if (below >= 0) {
    s = buckets[below];
    for (void* n = NextOf(s); n && n != r; n = NextOf(n)) KX_COUNT_WORK(kWorkListCells), s = n;
  }

  bool firstInBucket = !buckets[d];
  if (!firstInBucket) {
    for (void* c = r; c; KX_COUNT_WORK(kWorkListCells), c = NextOf(c)) {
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
  // More cells than buckets: twice the buckets (a failed doubling leaves longer buckets).
  if (++hash->cells > hash->count && hash->bits < kMostBits) Distribute(hash, hash->bits + 1);
  return cell;
}

int PtrHashHas(const PtrHash* hash, const void* pointer) {
  if (!hash->buckets) return 0;
  int32_t d = HashOf(hash, pointer);
  for (void* c = hash->buckets[d]; c; KX_COUNT_WORK(kWorkListCells), c = NextOf(c)) {
    void* item = ItemOf(c);
    if (item == pointer) return 1;
    if (HashOf(hash, item) != d) return 0;
  }
  return 0;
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
      while (prev && NextOf(prev) != r) KX_COUNT_WORK(kWorkListCells), prev = NextOf(prev);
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
    for (prev = r, cell = NextOf(r); cell; KX_COUNT_WORK(kWorkListCells), prev = cell, cell = NextOf(cell)) {
      void* item = ItemOf(cell);
      if (HashOf(hash, item) > d) return 0;
      if (item == pointer) break;
    }
    if (!cell) return 0;
  }

  SetNext(prev ? prev : hash->head, NextOf(cell));
  hash->freeLink(cell);
  // Most buckets empty: fewer buckets, so that the walks to a non-empty one stay short.
  if (--hash->cells < hash->count / kShrinkBelow && hash->bits > StartBits(hash))
    Distribute(hash, BitsFor(hash, 2 * hash->cells));
  return 1;
}

int PtrHashRebuild(PtrHash* hash) {
  if (!hash->buckets) return 0;
  int32_t cells = 0;
  for (void* c = NextOf(hash->head); c; c = NextOf(c)) KX_COUNT_WORK(kWorkListCells), ++cells;
  int32_t bits = hash->bits;
  if (cells > hash->count || cells < hash->count / kShrinkBelow) bits = BitsFor(hash, cells);
  // with fewer buckets than wished for, the present ones still do
  return Distribute(hash, bits) || Distribute(hash, hash->bits);
}

// The bucket count PtrHashRebuild fits to this many cells.
static int32_t FittedBits(const PtrHash* hash, int32_t cells) {
  if (cells > hash->count || cells < hash->count / kShrinkBelow) return BitsFor(hash, cells);
  return hash->bits;
}

// Digits of the bucket sort: 11 bits a pass, so 2^17 buckets take two passes.
const int32_t kSortDigitBits = 11;

// The order of the pointers by bucket, stable: keys[k] holds the bucket in its high half and
// the pointer's place in its low half. 0 when no working memory could be had.
static int SortByBucket(const PtrHash* hash, void* const* pointers, int32_t n, uint64_t* keys) {
  uint64_t* other = (uint64_t*)AllocateLasting((size_t)n * sizeof(uint64_t));
  if (!other) return 0;
  for (int32_t k = 0; k < n; ++k)
    keys[k] = ((uint64_t)(uint32_t)HashOf(hash, pointers[k]) << 32) | (uint32_t)k;
  const int32_t digits = 1 << kSortDigitBits;
  int32_t counts[1 << kSortDigitBits];
  for (int32_t shift = 0; shift < hash->bits; shift += kSortDigitBits) {
    memset(counts, 0, sizeof counts);
    for (int32_t k = 0; k < n; ++k) ++counts[(keys[k] >> (32 + shift)) & (digits - 1)];
    int32_t at = 0;
    for (int32_t d = 0; d < digits; ++d) {
      int32_t c = counts[d];
      counts[d] = at;
      at += c;
    }
    for (int32_t k = 0; k < n; ++k)
      other[counts[(keys[k] >> (32 + shift)) & (digits - 1)]++] = keys[k];
    memcpy(keys, other, (size_t)n * sizeof(uint64_t));
  }
  FreeLasting(other);
  return 1;
}

// The last cell of bucket d, which has cells.
static void* LastOfBucket(const PtrHash* hash, int32_t d) {
  void* c = hash->buckets[d];
  for (void* n = NextOf(c); n && HashOf(hash, ItemOf(n)) == d; n = NextOf(n))
    KX_COUNT_WORK(kWorkListCells), c = n;
  return c;
}

int PtrHashAddMany(PtrHash* hash, void* const* pointers, int32_t n) {
  if (!hash->buckets || n < 0) return 0;
  if (n == 0) return 1;
  int32_t bits = FittedBits(hash, hash->cells + n);
  if (bits != hash->bits && !Distribute(hash, bits)) return 0;
  uint64_t* keys = (uint64_t*)AllocateLasting((size_t)n * sizeof(uint64_t));
  if (!keys) return 0;
  if (!SortByBucket(hash, pointers, n, keys)) {
    FreeLasting(keys);
    return 0;
  }
  // every cell is made before the list changes
  void** made = (void**)AllocateLasting((size_t)n * sizeof(void*));
  if (!made) {
    FreeLasting(keys);
    return 0;
  }
  for (int32_t k = 0; k < n; ++k) {
    made[k] = hash->newLink();
    if (made[k]) continue;
    for (int32_t j = 0; j < k; ++j) hash->freeLink(made[j]);
    FreeLasting(made);
    FreeLasting(keys);
    return 0;
  }
  // Each run of one bucket goes behind the last cell of the nearest bucket at or below it
  // that has cells; the entries looked at for that lie between two runs, so all the runs
  // together look at each bucket entry once.
  const int32_t kAhead = 8;  // cells fetched ahead of their linking: they lie apart
  void** buckets = hash->buckets;
  void* before = hash->head;  // the cell the next one goes behind
  int32_t looked = -1;        // the entries up to this one have been looked at
  for (int32_t k = 0; k < n; ++k) {
    if (k + kAhead < n) __builtin_prefetch(made[k + kAhead], 1);
    int32_t d = (int32_t)(keys[k] >> 32);
    if (d != looked) {
      for (int32_t j = d; j > looked; --j, KX_COUNT_WORK(kWorkBucketSteps))
        if (buckets[j]) {
          before = LastOfBucket(hash, j);
          break;
        }
      looked = d;
      if (!buckets[d]) buckets[d] = made[k];
      if (d < hash->lowest) hash->lowest = d;
      if (d > hash->highest) hash->highest = d;
    }
    void* cell = made[k];
    SetItem(cell, pointers[(uint32_t)keys[k]]);
    SetNext(cell, NextOf(before));
    SetNext(before, cell);
    before = cell;
  }
  FreeLasting(made);
  hash->cells += n;
  FreeLasting(keys);
  return 1;
}
