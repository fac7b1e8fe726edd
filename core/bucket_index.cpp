// The bucket index: finds elements of the caller's ascending list by a real-valued key within
// a tolerance, or links a new element in key order. Owns only its bucket array, which points
// at the first element of each bucket; the range widens when a key falls outside it.
#include "core/core.h"
#include "core/work_counts.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

// Widens the range so that high - low never divides by zero.
const double kRangePad = 1e-5;

// Every list element, and the list head, begins with its next pointer.
static void* NextOf(void* element) {
  void* next;
  memcpy(&next, element, sizeof next);
  return next;
}

static void SetNext(void* element, void* next) { memcpy(element, &next, sizeof next); }

// Bucket numbers are held within this, so that the conversion to an integer and the
// subtraction of the base can never overflow.
const double kMostBucketNumber = 1073741824.0;

// The bucket number of a key before the base is subtracted: k x scale, one less when
// negative, truncated toward zero.
static int32_t BucketNumber(double scale, double key) {
  double t = key * scale;
  if (t < 0) t -= 1;
  if (!(t > -kMostBucketNumber)) return -(int32_t)kMostBucketNumber;  // NaN too
  if (t > kMostBucketNumber) return (int32_t)kMostBucketNumber;
  return (int32_t)t;
}

static double WithinKeyLimit(double bound) {
  if (!(bound > -kHashKeyLimit)) return -kHashKeyLimit;
  return bound < kHashKeyLimit ? bound : kHashKeyLimit;
}

static int32_t BucketOf(const BucketIndex* index, double key) {
  return BucketNumber(index->scale, key) - index->base;
}

int32_t HashBucketOf(const BucketIndex* index, double key) { return BucketOf(index, key); }

static int32_t ArrayLength(const BucketIndex* index) { return index->top - index->base + 1; }

// The bucket an element of this key lies in: a key beyond the widest range lies in the
// bucket at that end; other keys outside the array give a bucket outside it.
static int32_t PlacedBucketOf(const BucketIndex* index, double key) {
  int32_t i = BucketOf(index, key);
  if (i < 0 && key < -kHashKeyLimit) return 0;
  if (i >= ArrayLength(index) && key > kHashKeyLimit) return ArrayLength(index) - 1;
  return i;
}

static bool WithinTolerance(const BucketIndex* index, double k, double a) {
  return fabs(k - a) < index->tolerance;
}

// ---- the bitmap of non-empty buckets ----------------------------------------------------------

static int32_t BitmapWords(int32_t length) { return (length + 63) / 64; }
static int32_t SummaryWords(int32_t length) { return (BitmapWords(length) + 63) / 64; }

static void FreeBitmap(BucketIndex* index) {
  FreeLasting(index->occupied);
  FreeLasting(index->occupiedWords);
  index->occupied = nullptr;
  index->occupiedWords = nullptr;
}

// A cleared bitmap for an array of the length; without one the searches step bucket by bucket.
static void MakeBitmap(BucketIndex* index, int32_t length) {
  FreeBitmap(index);
  index->occupied = (uint64_t*)AllocateLastingZeroed((size_t)BitmapWords(length), sizeof(uint64_t));
  index->occupiedWords = (uint64_t*)AllocateLastingZeroed((size_t)SummaryWords(length), sizeof(uint64_t));
  if (!index->occupied || !index->occupiedWords) FreeBitmap(index);
}

static void ClearBitmap(BucketIndex* index, int32_t length) {
  if (!index->occupied) return;
  memset(index->occupied, 0, (size_t)BitmapWords(length) * sizeof(uint64_t));
  memset(index->occupiedWords, 0, (size_t)SummaryWords(length) * sizeof(uint64_t));
}

static void MarkBucket(BucketIndex* index, int32_t i) {
  if (!index->occupied) return;
  int32_t w = i >> 6;
  index->occupied[w] |= 1ull << (i & 63);
  index->occupiedWords[w >> 6] |= 1ull << (w & 63);
}

static void UnmarkBucket(BucketIndex* index, int32_t i) {
  if (!index->occupied) return;
  int32_t w = i >> 6;
  index->occupied[w] &= ~(1ull << (i & 63));
  if (!index->occupied[w]) index->occupiedWords[w >> 6] &= ~(1ull << (w & 63));
}

static int LowestBit(uint64_t bits) { return __builtin_ctzll(bits); }
static int HighestBit(uint64_t bits) { return 63 - __builtin_clzll(bits); }
// The bits of a word from bit b up, and up to bit b.
static uint64_t BitsFrom(int b) { return ~0ull << b; }
static uint64_t BitsUpTo(int b) { return b == 63 ? ~0ull : (1ull << (b + 1)) - 1; }

// The first non-empty bucket from i to last, or -1. The summary is read no farther than the
// word of last: a search from the top of the used buckets of a large array would otherwise
// read every summary word above them.
static int32_t NextUsedBucket(const BucketIndex* index, int32_t i, int32_t last) {
  if (i > last) return -1;
  int32_t words = std::min(BitmapWords(index->top - index->base + 1), (last >> 6) + 1);
  int32_t w = i >> 6;
  uint64_t bits = index->occupied[w] & BitsFrom(i & 63);
  if (!bits) {
    w = -1;
    for (int32_t next = (i >> 6) + 1; next < words;) {
      KX_COUNT_WORK(kWorkBucketSteps);
      int32_t s = next >> 6;
      uint64_t summary = index->occupiedWords[s] & BitsFrom(next & 63);
      if (summary) {
        w = s * 64 + LowestBit(summary);
        break;
      }
      next = (s + 1) * 64;
    }
    if (w < 0) return -1;
    bits = index->occupied[w];
  }
  int32_t j = w * 64 + LowestBit(bits);
  return j <= last ? j : -1;
}

// The last non-empty bucket from first to i, or -1; the summary is read no lower than the word
// of first.
static int32_t PreviousUsedBucket(const BucketIndex* index, int32_t i, int32_t first) {
  if (i < first || i < 0) return -1;
  int32_t w = i >> 6;
  uint64_t bits = index->occupied[w] & BitsUpTo(i & 63);
  if (!bits) {
    w = -1;
    int32_t lowest = first > 0 ? first >> 6 : 0;
    for (int32_t previous = (i >> 6) - 1; previous >= lowest;) {
      KX_COUNT_WORK(kWorkBucketSteps);
      int32_t s = previous >> 6;
      uint64_t summary = index->occupiedWords[s] & BitsUpTo(previous & 63);
      if (summary) {
        w = s * 64 + HighestBit(summary);
        break;
      }
      previous = s * 64 - 1;
    }
    if (w < 0) return -1;
    bits = index->occupied[w];
  }
  int32_t j = w * 64 + HighestBit(bits);
  return j >= first ? j : -1;
}


// ---- the side index ----------------------------------------------------------------------------

// An open-addressed table of (key, element) entries: the key mixes an offset cell and a bin, an
// empty slot has a null element. Entries of one key stand in the probe run from the key's home
// slot; two keys that mix alike only add candidates, which the search tests one by one.
struct SideEntry {
  uint64_t key;
  void* element;
};

struct HashSideIndex {
  SideEntry* slots;
  uint32_t mask;       // slots - 1 (a power of two less one)
  uint32_t used;       // entries
  void** aside;        // elements that cannot be binned: tested by every search
  int32_t asideCount;
  int32_t asideRoom;
  void* pending;       // linked last, filed once the caller has given it its key
  int32_t stale;       // set when it no longer stands for the list: filed again before use
};

// An element is filed under every offset cell that its key, widened by the tolerance, meets;
// a cell is this many tolerances wide.
const double kSideCellTolerances = 64.0;
// Keys beyond this (and items searched for beyond it) stay out of the side index.
const double kSideKeyLimit = 1e12;
const uint32_t kSideFirstSlots = 1024;

static double SideCellWidth(const BucketIndex* index) {
  return index->tolerance * kSideCellTolerances;
}

static int64_t SideCell(const BucketIndex* index, double key) {
  return (int64_t)floor(key / SideCellWidth(index));
}

static uint64_t SideKey(int64_t cell, uint32_t bin) {
  uint64_t x = (uint64_t)cell * 0x9E3779B97F4A7C15ull + bin;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return x;
}

static uint32_t SideHome(const HashSideIndex* side, uint64_t key) {
  return (uint32_t)(key >> 32) & side->mask;
}

static bool SideUsable(const BucketIndex* index) {
  return index->binsOfElement && index->binOfItem && index->tolerance > 0;
}

static void SideEmpty(HashSideIndex* side) {
  if (side->slots) memset(side->slots, 0, (size_t)(side->mask + 1) * sizeof(SideEntry));
  side->used = 0;
  side->asideCount = 0;
  side->pending = nullptr;
  side->stale = 0;
}

static void FreeSide(BucketIndex* index) {
  if (!index->side) return;
  FreeLasting(index->side->slots);
  FreeLasting(index->side->aside);
  FreeLasting(index->side);
  index->side = nullptr;
}

static void SidePut(HashSideIndex* side, uint64_t key, void* element) {
  uint32_t i = SideHome(side, key);
  while (side->slots[i].element) KX_COUNT_WORK(kWorkBucketSteps), i = (i + 1) & side->mask;
  side->slots[i].key = key;
  side->slots[i].element = element;
  ++side->used;
}

// Room for one more entry at no more than half full: 0 when the larger table could not be had.
static int SideRoomFor(HashSideIndex* side, uint32_t more) {
  uint64_t wanted = (uint64_t)side->used + more;
  uint32_t slots = side->slots ? side->mask + 1 : 0;
  if (slots && wanted * 2 <= slots) return 1;
  uint64_t grown = slots ? slots : kSideFirstSlots;
  while (wanted * 2 > grown) grown *= 2;
  if (grown > ((uint64_t)1 << 30)) return 0;
  SideEntry* fresh = (SideEntry*)AllocateLastingZeroed((size_t)grown, sizeof(SideEntry));
  if (!fresh) return 0;
  SideEntry* old = side->slots;
  side->slots = fresh;
  side->mask = (uint32_t)grown - 1;
  side->used = 0;
  for (uint32_t i = 0; i < slots; ++i)
    if (old[i].element) SidePut(side, old[i].key, old[i].element);
  FreeLasting(old);
  return 1;
}

// Takes one entry of the key and element out; the entries after it in the probe run move back
// where their home slot allows. 0 when there is none.
static int SideTake(HashSideIndex* side, uint64_t key, void* element) {
  if (!side->slots) return 0;
  uint32_t i = SideHome(side, key);
  while (side->slots[i].element &&
         !(side->slots[i].key == key && side->slots[i].element == element))
    i = (i + 1) & side->mask;
  if (!side->slots[i].element) return 0;
  uint32_t j = i;
  for (;;) {
    j = (j + 1) & side->mask;
    if (!side->slots[j].element) break;
    uint32_t home = SideHome(side, side->slots[j].key);
    // the entry at j may fill the hole at i unless its home lies cyclically in (i, j]
    bool homeBetween = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!homeBetween) {
      side->slots[i] = side->slots[j];
      i = j;
    }
  }
  side->slots[i].element = nullptr;
  side->slots[i].key = 0;
  --side->used;
  return 1;
}

static int SideAsideAdd(HashSideIndex* side, void* element) {
  if (side->asideCount == side->asideRoom) {
    int32_t room = side->asideRoom ? side->asideRoom * 2 : 16;
    void** fresh = (void**)AllocateLasting((size_t)room * sizeof(void*));
    if (!fresh) return 0;
    if (side->asideCount) memcpy(fresh, side->aside, (size_t)side->asideCount * sizeof(void*));
    FreeLasting(side->aside);
    side->aside = fresh;
    side->asideRoom = room;
  }
  side->aside[side->asideCount++] = element;
  return 1;
}

static int SideAsideTake(HashSideIndex* side, void* element) {
  for (int32_t k = 0; k < side->asideCount; ++k) {
    if (side->aside[k] != element) continue;
    side->aside[k] = side->aside[--side->asideCount];
    return 1;
  }
  return 0;
}

// The entries of an element, from its key and bins as they are now: *count keys, or -1 when
// it is kept aside.
static int SideKeysOf(const BucketIndex* index, void* element, uint64_t* keys, int* count) {
  double k = index->keyOfElement(element);
  *count = 0;
  if (!(fabs(k) <= kSideKeyLimit)) return -1;  // NaN too
  uint32_t bins[kHashMostBins];
  int n = index->binsOfElement(element, bins, kHashMostBins);
  if (n < 0 || n > kHashMostBins) return -1;
  int64_t first = SideCell(index, k - index->tolerance);
  int64_t last = SideCell(index, k + index->tolerance);
  for (int64_t c = first; c <= last; ++c)
    for (int b = 0; b < n; ++b) keys[(*count)++] = SideKey(c, bins[b]);
  return 0;
}

// The tolerance is far below a cell, so a key meets at most two cells.
const int kSideMostKeys = 2 * kHashMostBins;

static void SideFile(BucketIndex* index, void* element) {
  HashSideIndex* side = index->side;
  uint64_t keys[kSideMostKeys];
  int count = 0;
  if (SideKeysOf(index, element, keys, &count) < 0) {
    if (!SideAsideAdd(side, element)) side->stale = 1;
    return;
  }
  if (!SideRoomFor(side, (uint32_t)count)) {
    side->stale = 1;
    return;
  }
  for (int k = 0; k < count; ++k) SidePut(side, keys[k], element);
}

// An element whose entries are not where its key puts them (its key changed while it was
// filed) leaves the side index stale: it is filed anew from the list before the next search.
static void SideUnfile(BucketIndex* index, void* element) {
  HashSideIndex* side = index->side;
  if (side->pending == element) {
    side->pending = nullptr;
    return;
  }
  uint64_t keys[kSideMostKeys];
  int count = 0;
  if (SideKeysOf(index, element, keys, &count) < 0) {
    if (!SideAsideTake(side, element)) side->stale = 1;
    return;
  }
  for (int k = 0; k < count; ++k)
    if (!SideTake(side, keys[k], element)) side->stale = 1;
}

// The side index stands for the list: made on first use (with the elements already linked),
// filed anew when stale, and with the element linked last filed. Null when it cannot be had.
static HashSideIndex* SideReady(BucketIndex* index) {
  if (!SideUsable(index)) return nullptr;
  HashSideIndex* side = index->side;
  if (!side) {
    side = (HashSideIndex*)AllocateLastingZeroed(1, sizeof(HashSideIndex));
    if (!side) return nullptr;
    index->side = side;
    side->stale = index->elements > 0;
  }
  if (side->stale) {
    SideEmpty(side);
    for (void* e = NextOf(index->head); e && !side->stale; e = NextOf(e)) SideFile(index, e);
    if (side->stale) return nullptr;  // out of memory: the walk answers
  } else if (side->pending) {
    void* e = side->pending;
    side->pending = nullptr;
    SideFile(index, e);
    if (side->stale) return nullptr;
  }
  return side;
}

// The one element that stands for the item, when exactly one does; null when none or more.
static void* SideFindOnly(const BucketIndex* index, const HashSideIndex* side, void* item,
                          double a) {
  uint32_t bin;
  if (!(fabs(a) <= kSideKeyLimit) || !index->binOfItem(item, &bin)) return nullptr;
  void* only = nullptr;
  if (side->slots) {
    uint64_t key = SideKey(SideCell(index, a), bin);
    for (uint32_t i = SideHome(side, key); side->slots[i].element;
         KX_COUNT_WORK(kWorkBucketSteps), i = (i + 1) & side->mask) {
      void* e = side->slots[i].element;
      if (side->slots[i].key != key || !WithinTolerance(index, index->keyOfElement(e), a) ||
          !index->equal(e, item))
        continue;
      if (only) return nullptr;
      only = e;
    }
  }
  for (int32_t k = 0; k < side->asideCount; ++k) {
    void* e = side->aside[k];
    if (!WithinTolerance(index, index->keyOfElement(e), a) || !index->equal(e, item)) continue;
    if (only) return nullptr;
    only = e;
  }
  return only;
}

int32_t HashSideEntries(const BucketIndex* index) {
  return index->side ? (int32_t)index->side->used + index->side->asideCount : 0;
}

// ---- the index -------------------------------------------------------------------------------

static void NoBucketUsed(BucketIndex* index) {
  index->usedKnown = 1;
  index->usedLow = ArrayLength(index);
  index->usedHigh = -1;
}

static void BucketUsed(BucketIndex* index, int32_t i) {
  if (i < index->usedLow) index->usedLow = i;
  if (i > index->usedHigh) index->usedHigh = i;
}

int InitHash(BucketIndex* index, void* head, HashKeyProc keyOfElement, HashKeyProc keyOfItem,
             HashEqualProc equal, HashNewProc newElement, HashUnlinkProc unlink,
             int bucketCount, double tolerance, double low, double high) {
  FreeLasting(index->buckets);
  index->buckets = nullptr;
  index->head = head;
  index->keyOfElement = keyOfElement;
  index->keyOfItem = keyOfItem;
  index->equal = equal;
  index->newElement = newElement;
  index->unlink = unlink;
  index->bucketCount = bucketCount;
  index->tolerance = tolerance;
  index->low = low;
  index->high = high;
  index->scale = bucketCount / (high - low + kRangePad);
  index->base = BucketNumber(index->scale, low);
  index->top = BucketNumber(index->scale, high);
  index->elements = 0;
  FreeSide(index);
  index->buckets = (void**)AllocateLastingZeroed((size_t)ArrayLength(index), sizeof(void*));
  MakeBitmap(index, ArrayLength(index));
  NoBucketUsed(index);
  return index->buckets ? 1 : 0;
}

void HashClearBuckets(BucketIndex* index) {
  if (!index->buckets) return;
  memset(index->buckets, 0, (size_t)ArrayLength(index) * sizeof(void*));
  ClearBitmap(index, ArrayLength(index));
  NoBucketUsed(index);
  if (index->side) SideEmpty(index->side);  // knows no element, as the buckets
}

void FreeHash(BucketIndex* index) {
  FreeLasting(index->buckets);
  index->buckets = nullptr;
  FreeBitmap(index);
  FreeSide(index);
  index->bucketCount = 0;
}

int ReinitHash(BucketIndex* index, int bucketCount, double low, double high) {
  int count = bucketCount ? bucketCount : index->bucketCount;
  double scale = count / (high - low + kRangePad);
  int32_t base = BucketNumber(scale, low);
  int32_t top = BucketNumber(scale, high);
  int32_t length = top - base + 1;
  // The array follows the number of buckets the range needs, which can change by one with
  // the same count.
  if (!index->buckets || length != ArrayLength(index)) {
    void** fresh = (void**)AllocateLasting((size_t)length * sizeof(void*));
    if (!fresh) return 0;
    FreeLasting(index->buckets);
    index->buckets = fresh;
    MakeBitmap(index, length);
  } else if (index->occupied) {
    ClearBitmap(index, length);
  } else {
    MakeBitmap(index, length);
  }
  memset(index->buckets, 0, (size_t)length * sizeof(void*));
  index->bucketCount = count;
  index->scale = scale;
  index->base = base;
  index->top = top;
  index->low = low;
  index->high = high;

  index->elements = 0;
  NoBucketUsed(index);
  if (index->side) index->side->stale = 1;  // the keys may have changed: filed anew
  for (void* e = NextOf(index->head); e; e = NextOf(e)) {
    ++index->elements;
    int32_t i = PlacedBucketOf(index, index->keyOfElement(e));
    if (i < 0 || i >= length) {
      TraceToWindow("%s", index->rebuildError ? index->rebuildError : "ReinitHash error");
      continue;
    }
    if (!index->buckets[i]) {
      index->buckets[i] = e;
      MarkBucket(index, i);
    }
    BucketUsed(index, i);
  }
  return 1;
}

// A search walks the list; along a crowded run of keys, once it has walked kWalkBeforeSide
// elements without an answer, it asks the side index once. The side index answers when exactly
// one element stands for the item and the walk would reach it: the list is in key order, so the
// walk meets every element of bucket i - 1 and above within the tolerance of a, and an only
// equal element is the walk's answer. Otherwise the walk goes on where it was.
const int kWalkBeforeSide = 4;

struct SideAsk {
  int steps;
  bool asked;
};

static void* AskSideAfterSteps(BucketIndex* index, void* item, double a, int32_t i,
                               SideAsk* ask) {
  if (ask->asked || ++ask->steps < kWalkBeforeSide) return nullptr;
  ask->asked = true;
  HashSideIndex* side = SideReady(index);
  if (!side) return nullptr;
  void* only = SideFindOnly(index, side, item, a);
  if (only && PlacedBucketOf(index, index->keyOfElement(only)) >= i - 1) return only;
  return nullptr;
}

// The element of bucket i - 1 that stands for the item, searched when the last element before
// bucket i (s) lies in bucket i - 1 within the tolerance of the key: s first, then the others.
static void* FindInPreviousBucket(BucketIndex* index, int32_t i, void* s, void* item, double a,
                                  SideAsk* ask) {
  if (index->equal(s, item)) return s;
  for (void* e = index->buckets[i - 1]; e && e != s; KX_COUNT_WORK(kWorkBucketSteps), e = NextOf(e)) {
    if (void* found = AskSideAfterSteps(index, item, a, i, ask)) return found;
    if (WithinTolerance(index, index->keyOfElement(e), a) && index->equal(e, item)) return e;
  }
  return nullptr;
}

int HashWidenTo(BucketIndex* index, double low, double high) {
  low = WithinKeyLimit(low);
  high = WithinKeyLimit(high);
  if (low >= index->low && high <= index->high) return 1;  // as wide as it may be
  return ReinitHash(index, 0, low < index->low ? low : index->low,
                    high > index->high ? high : index->high);
}

// More elements than the buckets should hold: four times the buckets over the same range (a
// failed growth keeps the array as it was).
static void GrowIfCrowded(BucketIndex* index) {
  if (index->bucketCount >= kHashBucketsPerElement * (int64_t)index->elements) return;
  if (index->bucketCount > kHashMostBuckets / 4) return;
  double scale = index->bucketCount * 4.0 / (index->high - index->low + kRangePad);
  double buckets = (double)BucketNumber(scale, index->high) - BucketNumber(scale, index->low);
  if (buckets >= kHashMostBuckets) return;
  int32_t count = index->bucketCount;
  if (!ReinitHash(index, count * 4, index->low, index->high))
    ReinitHash(index, count, index->low, index->high);
}

int HashFind(BucketIndex* index, void* item, void** slot) {
  double a = index->keyOfItem(item);
  if (!isfinite(a)) {
    *slot = nullptr;
    return 0;
  }
  // A crowded index grows before the search, never right after a link: the element linked
  // last gets its key from the caller after HashFind returns, and a rebuild before that would
  // place it by whatever its key field held.
  GrowIfCrowded(index);
  int32_t i = BucketOf(index, a);
  if (i < 0 || i >= ArrayLength(index)) {
    double low = index->low, high = index->high, newLow, newHigh;
    if (i < 0) {
      newLow = a < 0 ? 2 * a : a / 2;
      newHigh = high < 0 ? high / 2 : 2 * high;
    } else {
      newLow = low < 0 ? 2 * low : low / 2;
      newHigh = a < 0 ? a / 2 : 2 * a;
    }
    if (!HashWidenTo(index, newLow, newHigh)) {
      *slot = nullptr;
      return 0;
    }
    // a key beyond the widest range belongs to the bucket at its end
    i = PlacedBucketOf(index, a);
    if (i < 0) i = 0;
    if (i >= ArrayLength(index)) i = ArrayLength(index) - 1;
  }
  SideAsk ask = {0, false};
  void** buckets = index->buckets;
  int32_t length = ArrayLength(index);

  // r: the first element of bucket i or of the next non-empty bucket above it.
  void* r = nullptr;
  int32_t usedLow = index->usedKnown ? index->usedLow : 0;
  int32_t usedHigh = index->usedKnown ? index->usedHigh : length - 1;
  if (index->occupied) {
    int32_t j = NextUsedBucket(index, i, usedHigh);
    if (j >= 0) r = buckets[j];
  } else {
    for (int32_t j = i; j <= usedHigh && !r; ++j) KX_COUNT_WORK(kWorkBucketSteps), r = buckets[j];
  }

  // s: the last element before r, reached from the nearest non-empty bucket below i.
  void* s = nullptr;
  int32_t below = i - 1;
  if (index->occupied) {
    below = PreviousUsedBucket(index, below, usedLow);
  } else {
    while (below >= usedLow && !buckets[below]) KX_COUNT_WORK(kWorkBucketSteps), --below;
    if (below < usedLow) below = -1;
  }
  // Only the search of bucket i - 1 needs s before the walk from r; otherwise it is needed
  // only to link a new element ahead of every element of bucket i, and is found then.
  if (below >= 0 && below == i - 1) {
    s = buckets[below];
    for (void* n = NextOf(s); n && n != r; n = NextOf(n)) {
      KX_COUNT_WORK(kWorkBucketSteps);
      s = n;
      if (void* found = AskSideAfterSteps(index, item, a, i, &ask)) {
        *slot = found;
        return 0;
      }
    }
    if (WithinTolerance(index, index->keyOfElement(s), a)) {
      void* found = FindInPreviousBucket(index, i, s, item, a, &ask);
      if (found) {
        *slot = found;
        return 0;
      }
    }
  }

  // Walk from r while keys can still be within the tolerance of a. When bucket i is empty,
  // r lies in a higher bucket and can still be within the tolerance of a key near the top of
  // bucket i; such elements lie above a and never become s.
  bool headsBucket = true;
  for (void* e = r; e; KX_COUNT_WORK(kWorkBucketSteps), e = NextOf(e)) {
    if (void* found = AskSideAfterSteps(index, item, a, i, &ask)) {
      *slot = found;
      return 0;
    }
    double k = index->keyOfElement(e);
    bool within = WithinTolerance(index, k, a);
    if (within && index->equal(e, item)) {
      *slot = e;
      return 0;
    }
    if (!within && k >= a) break;
    if (k < a) {
      s = e;
      headsBucket = false;
    }
  }

  if (headsBucket && below >= 0 && below != i - 1) {
    s = buckets[below];
    for (void* n = NextOf(s); n && n != r; n = NextOf(n)) KX_COUNT_WORK(kWorkBucketSteps), s = n;
  }
  void* element = *slot ? *slot : index->newElement();
  if (!element) {
    *slot = nullptr;
    return 0;
  }
  void* after = s ? s : index->head;
  SetNext(element, NextOf(after));
  SetNext(after, element);
  if (headsBucket) {
    buckets[i] = element;
    MarkBucket(index, i);
  }
  if (index->usedKnown) BucketUsed(index, i);
  *slot = element;
  ++index->elements;
  if (index->side) {
    // its key is the caller's to set: filed before the next search
    if (!SideUsable(index)) {
      index->side->stale = 1;
    } else {
      if (index->side->pending) SideFile(index, index->side->pending);
      index->side->pending = element;
    }
  }
  return 1;
}

// The element before `element` in the list, found through the buckets: walked from the first
// element of its bucket i, or, when it heads that bucket, from the first element of the nearest
// non-empty bucket below (the head when there is none). Null when the walk leaves bucket i
// without meeting it (an element filed under another key): the caller then searches the list.
static void* ElementBefore(BucketIndex* index, void* element, int32_t i) {
  if (!index->buckets || i < 0 || i >= ArrayLength(index)) return nullptr;
  void* p = index->buckets[i];
  if (!p || p == element) {
    int32_t usedLow = index->usedKnown ? index->usedLow : 0;
    int32_t below = i - 1;
    if (index->occupied) {
      below = PreviousUsedBucket(index, below, usedLow);
    } else {
      while (below >= usedLow && !index->buckets[below]) KX_COUNT_WORK(kWorkBucketSteps), --below;
      if (below < usedLow) below = -1;
    }
    p = below >= 0 ? index->buckets[below] : index->head;
  }
  for (; p; KX_COUNT_WORK(kWorkBucketSteps), p = NextOf(p)) {
    void* n = NextOf(p);
    if (n == element) return p;
    if (!n || PlacedBucketOf(index, index->keyOfElement(n)) > i) return nullptr;
  }
  return nullptr;
}

// A bucket at an end of the used range was emptied: the range shrinks to the nearest used
// buckets. Kept wide, every search from the top of the elements would read the summary words
// of the emptied buckets above them, and elements that all went (an undo) and come back one by
// one in key order (its redo) would cost the square of their number.
static void NarrowUsedRange(BucketIndex* index, int32_t i) {
  if (!index->usedKnown || !index->occupied) return;
  if (i == index->usedHigh) {
    int32_t j = PreviousUsedBucket(index, i, index->usedLow);
    if (j < 0) {
      NoBucketUsed(index);
      return;
    }
    index->usedHigh = j;
  }
  if (i == index->usedLow) {
    int32_t j = NextUsedBucket(index, i, index->usedHigh);
    if (j < 0) {
      NoBucketUsed(index);
      return;
    }
    index->usedLow = j;
  }
}

int HashRemove(BucketIndex* index, void* element) {
  void* next = NextOf(element);
  int32_t i = PlacedBucketOf(index, index->keyOfElement(element));
  void* before = index->unlinkAfter ? ElementBefore(index, element, i) : nullptr;
  int unlinked = before ? index->unlinkAfter(before, element) : index->unlink(element);
  if (!unlinked) {
    // not in the list (any more): the side index may still name it, so it is filed anew
    // from the list before its next use
    if (index->side) index->side->stale = 1;
    return 0;
  }
  if (index->side) {
    if (SideUsable(index))
      SideUnfile(index, element);
    else
      index->side->stale = 1;
  }
  if (index->elements > 0) --index->elements;
  if (index->buckets && i >= 0 && i < ArrayLength(index) && index->buckets[i] == element) {
    index->buckets[i] =
        next && PlacedBucketOf(index, index->keyOfElement(next)) == i ? next : nullptr;
    if (!index->buckets[i]) {
      UnmarkBucket(index, i);
      NarrowUsedRange(index, i);
    }
  }
  return 1;
}

intptr_t ReturnZero() { return 0; }
