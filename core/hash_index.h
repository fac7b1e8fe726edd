// Bucket index, pointer hash and chunk list (bucket_index.cpp, ptr_hash.cpp, chunk_list.cpp):
// three small containers that the model store builds its indexes on. Their bucket arrays and
// chunks come from the run time's heap (malloc and free), not from Allocate.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------------------------------------
// Bucket index (bucket_index.cpp)
// ---------------------------------------------------------------------------------------------

// Finds elements of an ascending, singly linked list by a real-valued key within a tolerance,
// by keeping for each bucket of the key range the first list element that falls into it. The
// list and its elements belong to the caller; every element begins with its next pointer, and
// the head is a sentinel of the same shape whose next is the first element. A record starts
// zeroed; InitHash frees the array of an earlier range.
typedef double (*HashKeyProc)(void* thing);
typedef int (*HashEqualProc)(void* element, void* item);
typedef void* (*HashNewProc)();
typedef int (*HashUnlinkProc)(void* element);
typedef int (*HashUnlinkAfterProc)(void* previous, void* element);
// The bins of an element for the side index (below): how many were written (at most
// kHashMostBins), 0 when the element never equals an item that has a bin, or -1 when it cannot
// be binned (it is then kept aside and looked at by every search).
typedef int (*HashBinsProc)(void* element, uint32_t* bins, int most);
// The one bin of an item: 1, or 0 when it has none (the search then walks the list).
typedef int (*HashBinProc)(void* item, uint32_t* bin);
struct HashSideIndex;

struct BucketIndex {
  void** buckets;  // top - base + 1 entries; null: no element in that bucket
  void* head;
  HashKeyProc keyOfElement;
  HashKeyProc keyOfItem;       // the key of the thing that is searched for
  HashEqualProc equal;         // nonzero when the element stands for the item
  HashNewProc newElement;      // a new element or null
  HashUnlinkProc unlink;       // takes the element out of the caller's list, nonzero on success
  // Optional: takes the element out of the caller's list when the index has found the element
  // before it (the head for the first), nonzero on success. Set after InitHash; while it is
  // null, or when the element before is not found through the buckets, unlink is called.
  HashUnlinkAfterProc unlinkAfter;
  int32_t bucketCount;
  int32_t base;                // bucket number of low
  int32_t top;                 // bucket number of high
  double tolerance;            // keys closer than this may belong to equal elements
  double scale;
  double low;
  double high;
  // The trace line of ReinitHash for an element outside the array; null: "ReinitHash error".
  const char* rebuildError;
  int32_t elements;            // elements linked through the index (counted again on a rebuild)
  // While usedKnown is set, no bucket below usedLow or above usedHigh has an element, so the
  // searches for the nearest non-empty bucket stop there (bounds only: a bucket inside may be
  // empty; a removal that empties the bucket at an end moves that end to the nearest used
  // bucket). A zeroed record knows nothing and searches the whole array.
  int32_t usedKnown;
  int32_t usedLow;
  int32_t usedHigh;
  // Which buckets have an element: one bit a bucket, and one bit a word of those bits, so that
  // the searches for the nearest non-empty bucket skip runs of empty ones 64 or 4,096 at a
  // time. Null when it could not be had: the searches then step bucket by bucket.
  uint64_t* occupied;
  uint64_t* occupiedWords;
  // Optional side index, set after InitHash: every element filed by its key, widened by the
  // tolerance on either side, and by the bins of its second key (for planes: the cells of
  // directions within the angle of equal planes), so that the elements an item can equal are
  // found with one probe of a table instead of a walk along a crowded run of equal keys. A
  // search that finds exactly one equal element the list walk would reach answers with it;
  // otherwise (none, or more than one) the list is walked as before, so the answers are those
  // of the walk. Null bins procedures: no side index.
  HashBinsProc binsOfElement;
  HashBinProc binOfItem;
  HashSideIndex* side;  // made on first use; owned by the index
};

// Keys are finite reals. The range never widens past +-kHashKeyLimit: a key beyond it falls
// into the bucket at that end of the range, so that any finite key, however large, is found
// and linked in order. A key that is not finite (infinite, NaN) is neither found nor linked.
const double kHashKeyLimit = 1e12;
// With fewer than this many buckets an element (over the buckets of the range, whose
// widenings leave most of it empty), the bucket count grows fourfold, up to kHashMostBuckets.
const int32_t kHashBucketsPerElement = 2;
const int32_t kHashMostBuckets = 1 << 24;
// The range widened to take a key: rule of HashFind, bounds kept within +-kHashKeyLimit. 0
// when the array could not be had; 1 also when the range cannot widen further.
int HashWidenTo(BucketIndex* index, double low, double high);
// Every bucket empty (the caller's list is left as it is).
void HashClearBuckets(BucketIndex* index);

int InitHash(BucketIndex* index, void* head, HashKeyProc keyOfElement, HashKeyProc keyOfItem,
             HashEqualProc equal, HashNewProc newElement, HashUnlinkProc unlink,
             int bucketCount, double tolerance, double low, double high);
void FreeHash(BucketIndex* index);
// 0 with *slot the equal element found; 0 with *slot null when the range could not be widened,
// the key is not finite or no element could be made; 1 when a new element was linked (*slot, or a new one when *slot
// is null on entry) and *slot is that element.
int HashFind(BucketIndex* index, void* item, void** slot);
// 1 when unlink (or unlinkAfter) took the element out of the list. With unlinkAfter set, the
// element before is found from the element's bucket: a removal looks at the elements of one or
// two buckets, not at the list from its head.
int HashRemove(BucketIndex* index, void* element);
// bucketCount 0 keeps the count. 0 when the bucket array could not be had.
int ReinitHash(BucketIndex* index, int bucketCount, double low, double high);
// The bucket of a key in the current array: k x scale, one less when negative, truncated toward
// zero (held within +-2^30 first, NaN counting as the low end), minus the base bucket. Outside
// 0 .. top - base the key lies outside the range.
int32_t HashBucketOf(const BucketIndex* index, double key);
inline bool HashKeyInRange(const BucketIndex* index, double key) {
  int32_t i = HashBucketOf(index, key);
  return i >= 0 && i <= index->top - index->base;
}

// The most bins binsOfElement may give one element.
const int kHashMostBins = 16;
// Side-index entries (for tests and benchmarks): 0 without a side index.
int32_t HashSideEntries(const BucketIndex* index);

// A callback that returns 0 (or null), passed where a callback is required but nothing is to
// be done.
intptr_t ReturnZero();

// ---------------------------------------------------------------------------------------------
// Pointer hash (ptr_hash.cpp)
// ---------------------------------------------------------------------------------------------

// A set of pointers kept as a list of cells sorted by a hash of the pointer, with a bucket
// array that points at the first cell of each hash value. The cells are the model store's
// list cells (next, item, value); the hash reads and writes only next and item, and makes and
// releases cells through the two procedures it is given. A record starts zeroed.
//
// The hash mixes all bits of the pointer and takes the top bits of the product for the
// bucket, so that pointers a fixed stride apart (records of one pool) spread evenly. The
// bucket count is a power of two that starts at 256 (narrow) or 1024 (wide) and grows with
// the cells, at most one cell a bucket on average, and shrinks again when most cells have
// left: a lookup, an insertion and a removal look at a few cells whatever the set's size.
// The array keeps the memory of the most buckets it has had until the hash is freed: a set
// that empties and fills again (a large deletion and its undo) reuses memory already in use
// instead of taking fresh pages, which cost far more on their first touch than the buckets.
typedef void* (*PtrCellNewProc)();
typedef void (*PtrCellFreeProc)(void* cell);

const int kPtrHashNarrow = 256;   // buckets at the start of a narrow hash
const int kPtrHashWide = 1024;    // buckets at the start of a wide hash

struct PtrHash {
  void** buckets;   // first cell of each hash value, null when none
  int32_t count;    // buckets: a power of two, 256 or 1024 at the start
  void* head;       // sentinel cell whose next is the first cell
  int32_t lowest;   // lowest used bucket, count when none
  int32_t highest;  // highest used bucket, -1 when none
  int32_t wide;
  int32_t ready;    // set by the owner while it keeps its list in the hash's order
  PtrCellNewProc newLink;
  PtrCellFreeProc freeLink;
  int32_t cells;    // cells in the hash's list while it keeps them
  int32_t bits;     // count = 1 << bits
  int32_t held;     // buckets the array has memory for: count or more, 0 without an array
};

int InitPtrHash(PtrHash* hash, void* head, int wide, PtrCellNewProc newLink,
                PtrCellFreeProc freeLink);
void FreePtrHash(PtrHash* hash);
void* PtrHashAdd(PtrHash* hash, void* pointer);
int PtrHashRemove(PtrHash* hash, void* pointer);
// 1 when the pointer is one of the hash's cells (a look at one bucket), else 0.
int PtrHashHas(const PtrHash* hash, const void* pointer);
// Puts every cell of the list into the hash's order, keeping the order of the cells of one
// hash value, and sets the buckets anew (their count fitted to the cells): for a list whose
// cells were linked without the hash. 0 without a bucket array or when no working memory
// could be had (the list is then untouched).
int PtrHashRebuild(PtrHash* hash);
// Adds n pointers that are not in the hash, each behind the cells of its hash value that are
// there already and, within one hash value, in the order given: the list and buckets that
// linking them at the end and PtrHashRebuild give, without a walk over the listed cells
// (only the bucket array's entries are looked at, and the cells next to where each run of
// one hash value goes in). The bucket count is fitted to the cells first; a change of it
// distributes the listed cells anew. 0 without a bucket array or when memory runs short
// (every pointer is then left out; the buckets may have been fitted).
int PtrHashAddMany(PtrHash* hash, void* const* pointers, int32_t n);
// Forgets every cell (the list stays the caller's): all buckets empty, the starting count.
void PtrHashEmpty(PtrHash* hash);
// The bucket of a pointer at the current count.
int32_t PtrHashBucketOf(const PtrHash* hash, const void* pointer);

// ---------------------------------------------------------------------------------------------
// Chunk list (chunk_list.cpp)
// ---------------------------------------------------------------------------------------------

// Collects fixed-size elements, however many come, in chunks from a process-wide pool, and
// hands them over as one contiguous block. Lists live inside a BeginChunkLists/EndChunkLists
// bracket; the pool keeps its chunks until the outermost bracket closes.
const int kChunkDataSize = 2048;

struct ListChunk {
  ListChunk* next;
  ListChunk* last;      // the list's last chunk, kept in its first chunk
  int32_t elementSize;  // 1 to kChunkDataSize
  int32_t used;         // bytes of data in use
  unsigned char data[kChunkDataSize];
};
typedef ListChunk* ChunkList;  // the first chunk

// Pool state.
extern ListChunk* ChunkPoolFree;  // free chunks, a list through next
extern int ChunkPoolLevel;        // nesting level of the brackets
extern int ChunkOutOfMemory;      // failed chunk allocations since the level was opened

void BeginChunkLists();
void EndChunkLists();
ChunkList NewChunkList(int elementSize);
int ChunkListAppend(ChunkList list, const void* element);
int ChunkListCollect(ChunkList* list, void** block, int headerSize);
