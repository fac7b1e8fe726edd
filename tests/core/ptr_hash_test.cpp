// The pointer hash: the bucket of a pointer and its spread, the cell order and bucket entries,
// duplicates and refused cells, removal with the lowest and highest used bucket, the
// "Link Chain Error" line, the growth and shrinking of the bucket count with its cells in the
// largest array it had, the rebuild of a list linked without the hash, and many pointers
// merged in at once.
#include "core/core.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// List cells shaped like the model store's: next, item, value.
struct Cell {
  Cell* next;
  void* item;
  int32_t value;
};

Cell Head;
std::set<Cell*> LiveCells;

void* NewCell() {
  Cell* c = new Cell{nullptr, nullptr, 0};
  LiveCells.insert(c);
  return c;
}
void FreeCell(void* cell) {
  LiveCells.erase((Cell*)cell);
  delete (Cell*)cell;
}

void* P(uint64_t v) { return (void*)(uintptr_t)v; }

class PtrHashTest : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    hash = PtrHash{};
  }
  void TearDown() override { Reset(); }

  void Reset() {
    FreePtrHash(&hash);
    for (Cell* c : LiveCells) delete c;
    LiveCells.clear();
    Head.next = nullptr;
  }
  void Init(int wide, PtrCellNewProc make = NewCell) {
    Reset();
    ASSERT_EQ(1, InitPtrHash(&hash, &Head, wide, make, FreeCell));
  }
  std::vector<void*> Items() const {
    std::vector<void*> items;
    for (Cell* c = Head.next; c; c = c->next) items.push_back(c->item);
    return items;
  }
  int Bucket(uint64_t p) const { return PtrHashBucketOf(&hash, P(p)); }
  // Pointers of the starting count: n of them in bucket `bucket`, stepping by 16 from `from`.
  std::vector<uint64_t> InBucket(int bucket, size_t n, uint64_t from = 0x10000) const {
    std::vector<uint64_t> found;
    for (uint64_t p = from; found.size() < n; p += 16)
      if (Bucket(p) == bucket) found.push_back(p);
    return found;
  }
  // The hash's promises over its list: cells ascending by bucket, each non-empty bucket's
  // entry its first cell, every other entry null, the used range and the cell count exact.
  void ExpectConsistent() const {
    std::vector<void*> first(hash.count, nullptr);
    int previous = -1, lowest = hash.count, highest = -1, cells = 0;
    for (Cell* c = Head.next; c; c = c->next, ++cells) {
      int d = PtrHashBucketOf(&hash, c->item);
      ASSERT_GE(d, previous) << "cell " << cells << " out of bucket order";
      if (d != previous) first[d] = c;
      previous = d;
      lowest = std::min(lowest, d);
      highest = std::max(highest, d);
    }
    for (int d = 0; d < hash.count; ++d) ASSERT_EQ(first[d], hash.buckets[d]) << "bucket " << d;
    EXPECT_EQ(lowest, hash.lowest);
    if (cells) {
      EXPECT_EQ(highest, hash.highest);
    }
    EXPECT_EQ(cells, hash.cells);
  }

  PtrHash hash{};
};

TEST_F(PtrHashTest, InitPtrHashMakesAnEmptyNarrowOrWideHash) {
  struct Case {
    int wide, count, wideFlag;
  };
  const Case cases[] = {{0, 256, 0}, {1, 1024, 1}, {7, 1024, 1}};
  for (const Case& c : cases) {
    Init(c.wide);
    EXPECT_EQ(c.count, hash.count);
    EXPECT_EQ(c.wideFlag, hash.wide);
    EXPECT_EQ(c.count, hash.lowest);
    EXPECT_EQ(-1, hash.highest);
    EXPECT_EQ(0, hash.cells);
    EXPECT_EQ(&Head, hash.head);
    for (int d = 0; d < hash.count; ++d) ASSERT_EQ(nullptr, hash.buckets[d]);
  }
}

// Pointers a record size apart, as a pool hands them out, and pointers that differ only in
// their high half (4 GB apart): each set fills many buckets. A byte sum of the pointer puts
// 1024 pointers 64 bytes apart into fewer than 80 buckets.
TEST_F(PtrHashTest, PointersOfAStrideSpreadOverTheBuckets) {
  struct Case {
    uint64_t base, step;
  };
  const Case cases[] = {
      {0x00A41000, 64}, {0x00A41000, 16}, {0x00A41000, 4096}, {0x00A41008, 48},
#if UINTPTR_MAX > 0xFFFFFFFFu
      {0x10203040, (uint64_t)1 << 32}, {0x7FF612345678, 112},
#endif
  };
  for (const Case& c : cases) {
    Init(1);
    std::set<int> used;
    for (uint64_t k = 0; k < 1024; ++k) used.insert(Bucket(c.base + k * c.step));
    // 1024 random throws into 1024 buckets fill about 647
    EXPECT_GT(used.size(), 560u) << std::hex << c.base << " step " << c.step;
  }
}

TEST_F(PtrHashTest, CellsLieInBucketOrderAndAddAtTheEndOfTheirBucket) {
  Init(0);
  std::vector<uint64_t> three = InBucket(7, 3), one = InBucket(200, 1), two = InBucket(3, 2);
  const uint64_t adds[] = {three[0], one[0], two[0], three[1], two[1], three[2]};
  for (uint64_t p : adds) ASSERT_NE(nullptr, PtrHashAdd(&hash, P(p))) << p;
  EXPECT_EQ((std::vector<void*>{P(two[0]), P(two[1]), P(three[0]), P(three[1]), P(three[2]),
                                P(one[0])}),
            Items());
  EXPECT_EQ(P(two[0]), ((Cell*)hash.buckets[3])->item);
  EXPECT_EQ(P(three[0]), ((Cell*)hash.buckets[7])->item);
  EXPECT_EQ(P(one[0]), ((Cell*)hash.buckets[200])->item);
  EXPECT_EQ(3, hash.lowest);
  EXPECT_EQ(200, hash.highest);
  EXPECT_EQ(6, hash.cells);
  ExpectConsistent();
}

TEST_F(PtrHashTest, AddingAPointerTwiceGivesNull) {
  Init(0);
  std::vector<uint64_t> same = InBucket(42, 2);
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(same[0])));
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(same[1])));  // same bucket, another pointer
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(same[0])));
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(same[1])));
  EXPECT_EQ((std::vector<void*>{P(same[0]), P(same[1])}), Items());
  EXPECT_EQ(2u, LiveCells.size());
  EXPECT_EQ(2, hash.cells);
}

TEST_F(PtrHashTest, NoCellMadeGivesNullAndChangesNothing) {
  Init(1, (PtrCellNewProc)ReturnZero);
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(0x01020304)));
  EXPECT_EQ(nullptr, Head.next);
  EXPECT_EQ(hash.count, hash.lowest);
  EXPECT_EQ(-1, hash.highest);
  EXPECT_EQ(0, hash.cells);
  ExpectConsistent();
}

TEST_F(PtrHashTest, RemoveKeepsEntriesAndUsedRangeRight) {
  // a, b in bucket 2; c alone in bucket 3; e, f in bucket 7; absent: x in bucket 2, y in
  // bucket 7, z in bucket 1.
  Init(0);
  std::vector<uint64_t> b2 = InBucket(2, 3), b7 = InBucket(7, 3);
  uint64_t a = b2[0], b = b2[1], x = b2[2], c = InBucket(3, 1)[0], e = b7[0], f = b7[1],
           y = b7[2], z = InBucket(1, 1)[0];
  struct Case {
    uint64_t remove;
    int result;
    std::vector<uint64_t> items;
    int lowest, highest;
  };
  const Case cases[] = {
      {a, 1, {b, c, e, f}, 2, 7},     // first of the lowest bucket: the next heads it
      {b, 1, {a, c, e, f}, 2, 7},     // not the first of its bucket
      {c, 1, {a, b, e, f}, 2, 7},     // alone in a middle bucket: it empties, the range stays
      {f, 1, {a, b, c, e}, 2, 7},     // last of the highest bucket
      {x, 0, {a, b, c, e, f}, 2, 7},  // absent: the walk meets a higher bucket
      {y, 0, {a, b, c, e, f}, 2, 7},  // absent: the walk reaches the end
      {z, 0, {a, b, c, e, f}, 2, 7},  // absent: an empty bucket
  };
  for (const Case& k : cases) {
    Init(0);
    for (uint64_t p : {a, b, c, e, f}) ASSERT_NE(nullptr, PtrHashAdd(&hash, P(p)));
    EXPECT_EQ(k.result, PtrHashRemove(&hash, P(k.remove))) << std::hex << k.remove;
    std::vector<void*> items;
    for (uint64_t p : k.items) items.push_back(P(p));
    EXPECT_EQ(items, Items()) << std::hex << k.remove;
    EXPECT_EQ(k.lowest, hash.lowest) << std::hex << k.remove;
    EXPECT_EQ(k.highest, hash.highest) << std::hex << k.remove;
    EXPECT_EQ(k.items.size(), LiveCells.size()) << std::hex << k.remove;
    ExpectConsistent();
  }
}

TEST_F(PtrHashTest, EmptyingTheEndBucketsMovesTheUsedRange) {
  Init(0);
  uint64_t low = InBucket(2, 1)[0], mid = InBucket(3, 1)[0], high = InBucket(7, 1)[0];
  for (uint64_t p : {low, mid, high}) ASSERT_NE(nullptr, PtrHashAdd(&hash, P(p)));
  struct Step {
    uint64_t remove;
    int lowest, highest;
  };
  const Step steps[] = {
      {high, 2, 3},   // the highest moves to the non-empty bucket below
      {low, 3, 3},    // the lowest moves to the next cell's bucket
      {mid, 256, 2},  // nothing left: lowest = count, highest one below the old lowest
  };
  for (const Step& s : steps) {
    EXPECT_EQ(1, PtrHashRemove(&hash, P(s.remove)));
    EXPECT_EQ(s.lowest, hash.lowest) << std::hex << s.remove;
    EXPECT_EQ(s.highest, hash.highest) << std::hex << s.remove;
  }
  EXPECT_EQ(nullptr, Head.next);
  EXPECT_TRUE(LiveCells.empty());
  ExpectConsistent();
  // The emptied hash takes pointers again.
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(mid)));
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(low)));
  EXPECT_EQ((std::vector<void*>{P(low), P(mid)}), Items());
  EXPECT_EQ(2, hash.lowest);
  EXPECT_EQ(3, hash.highest);
}

TEST_F(PtrHashTest, BrokenChainIsTracedAndNothingRemoved) {
  // The cell of bucket 1 no longer leads to bucket 5.
  Init(0);
  uint64_t one = InBucket(1, 1)[0], five = InBucket(5, 1)[0];
  Cell* low = (Cell*)PtrHashAdd(&hash, P(one));
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(five)));
  Cell* lost = low->next;
  low->next = nullptr;
  EXPECT_EQ(0, PtrHashRemove(&hash, P(five)));
  EXPECT_EQ((std::vector<std::string>{"Link Chain Error"}), TraceWindowLines());
  EXPECT_EQ(2u, LiveCells.size());
  EXPECT_EQ(P(one), ((Cell*)hash.buckets[1])->item);
  EXPECT_EQ(P(five), ((Cell*)hash.buckets[5])->item);
  low->next = lost;
}

TEST_F(PtrHashTest, FreePtrHashDropsTheArrayAndTheReadyFlag) {
  Init(1);
  hash.ready = 1;
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x01020304)));
  FreePtrHash(&hash);
  EXPECT_EQ(nullptr, hash.buckets);
  EXPECT_EQ(0, hash.count);
  EXPECT_EQ(0, hash.ready);
  EXPECT_EQ((std::vector<void*>{P(0x01020304)}), Items());  // the cells stay the caller's
}

// 100,000 records of a pool, 64 bytes apart: the buckets double as they come (never more
// cells than buckets), every bucket stays short, all are found again, and as they leave the
// array shrinks back to its starting count. With a fixed array of 1024 buckets every bucket
// would hold about a hundred cells.
TEST_F(PtrHashTest, BucketsGrowWithTheCellsAndShrinkWhenTheyLeave) {
  for (int wide = 0; wide <= 1; ++wide) {
    Init(wide);
    const int n = 100000;
    const uint64_t base = 0x01230000;
    for (int k = 0; k < n; ++k) {
      ASSERT_NE(nullptr, PtrHashAdd(&hash, P(base + 64 * (uint64_t)k))) << k;
      ASSERT_LE(hash.cells, hash.count);
    }
    EXPECT_EQ(n, hash.cells);
    EXPECT_EQ(131072, hash.count);
    ExpectConsistent();
    std::map<int, int> perBucket;
    for (Cell* c = Head.next; c; c = c->next) ++perBucket[PtrHashBucketOf(&hash, c->item)];
    int longest = 0;
    for (auto& b : perBucket) longest = std::max(longest, b.second);
    EXPECT_LE(longest, 12);
    for (int k = 0; k < n; k += 7) ASSERT_EQ(nullptr, PtrHashAdd(&hash, P(base + 64 * (uint64_t)k)));
    // every other one leaves, then the rest
    for (int k = 0; k < n; k += 2) ASSERT_EQ(1, PtrHashRemove(&hash, P(base + 64 * (uint64_t)k)));
    ExpectConsistent();
    for (int k = 1; k < n; k += 2) {
      ASSERT_EQ(1, PtrHashRemove(&hash, P(base + 64 * (uint64_t)k))) << k;
      ASSERT_TRUE(hash.cells == 0 || hash.cells * 8 >= hash.count || hash.count == (wide ? 1024 : 256));
    }
    EXPECT_EQ(wide ? 1024 : 256, hash.count);
    EXPECT_EQ(nullptr, Head.next);
    EXPECT_TRUE(LiveCells.empty());
    ExpectConsistent();
  }
}

// A set that empties and fills again (a large deletion undone) counts its buckets down and up
// as above, in the one array it had at its largest; freeing the hash gives the array back.
TEST_F(PtrHashTest, TheLargestArrayServesTheCountsBelowIt) {
  Init(1);
  const int n = 100000;
  std::vector<void*> pointers;
  for (int k = 0; k < n; ++k) pointers.push_back(P(0x04560000 + 48 * (uint64_t)k));
  for (void* p : pointers) ASSERT_NE(nullptr, PtrHashAdd(&hash, p));
  ASSERT_EQ(131072, hash.count);
  EXPECT_EQ(131072, hash.held);
  void** largest = hash.buckets;
  for (void* p : pointers) ASSERT_EQ(1, PtrHashRemove(&hash, p));
  EXPECT_EQ(1024, hash.count);
  EXPECT_EQ(131072, hash.held);
  EXPECT_EQ(largest, hash.buckets);
  ExpectConsistent();
  ASSERT_EQ(1, PtrHashAddMany(&hash, pointers.data(), n));
  EXPECT_EQ(131072, hash.count);
  EXPECT_EQ(largest, hash.buckets);
  ExpectConsistent();
  for (void* p : pointers) ASSERT_EQ(1, PtrHashHas(&hash, p));
  PtrHashEmpty(&hash);
  EXPECT_EQ(1024, hash.count);
  EXPECT_EQ(largest, hash.buckets);
  for (int d = 0; d < hash.count; ++d) ASSERT_EQ(nullptr, hash.buckets[d]);
  FreePtrHash(&hash);
  EXPECT_EQ(nullptr, hash.buckets);
  EXPECT_EQ(0, hash.held);
}

TEST_F(PtrHashTest, RebuildPutsCellsLinkedWithoutTheHashInItsOrder) {
  Init(0);
  // 1000 pointers linked behind the head in descending order, the hash not asked: the rebuild
  // gives the same list PtrHashAdd makes from them, with buckets for all.
  std::vector<uint64_t> pointers;
  for (uint64_t k = 0; k < 1000; ++k) pointers.push_back(0x00450000 + 48 * (999 - k));
  Cell** tail = &Head.next;
  for (uint64_t p : pointers) {
    Cell* c = (Cell*)NewCell();
    c->item = P(p);
    *tail = c;
    tail = &c->next;
  }
  ASSERT_EQ(1, PtrHashRebuild(&hash));
  EXPECT_EQ(1024, hash.count);
  ExpectConsistent();
  std::vector<void*> rebuilt = Items();
  PtrHash added{};
  Cell head2{nullptr, nullptr, 0};
  ASSERT_EQ(1, InitPtrHash(&added, &head2, 0, NewCell, FreeCell));
  for (uint64_t p : pointers) ASSERT_NE(nullptr, PtrHashAdd(&added, P(p)));
  std::vector<void*> byAdding;
  for (Cell* c = head2.next; c; c = c->next) byAdding.push_back(c->item);
  EXPECT_EQ(byAdding, rebuilt);
  for (uint64_t p : pointers) ASSERT_EQ(1, PtrHashRemove(&added, P(p)));
  FreePtrHash(&added);
  EXPECT_EQ(1, PtrHashRemove(&hash, P(pointers[10])));
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(pointers[20])));  // still found through its bucket
  PtrHash none = {};
  EXPECT_EQ(0, PtrHashRebuild(&none));
}

TEST_F(PtrHashTest, EmptyForgetsTheCellsAndReturnsToTheStartingCount) {
  Init(1);
  for (uint64_t k = 0; k < 5000; ++k) ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x9000 + 32 * k)));
  EXPECT_EQ(8192, hash.count);
  PtrHashEmpty(&hash);
  EXPECT_EQ(1024, hash.count);
  EXPECT_EQ(0, hash.cells);
  EXPECT_EQ(1024, hash.lowest);
  EXPECT_EQ(-1, hash.highest);
  for (int d = 0; d < hash.count; ++d) ASSERT_EQ(nullptr, hash.buckets[d]);
  EXPECT_EQ(5000u, LiveCells.size());  // the cells stay the caller's
}

// Many pointers added at once leave the list and buckets that linking them at the end and
// rebuilding give: with an empty list, with cells already in many of their buckets, with the
// bucket count kept or grown, and in a descending order of their own.
struct AddManyCase {
  const char* name;
  int wide;
  int listed;  // pointers added one by one first
  int added;   // then added at once
  uint64_t stride;
};

const AddManyCase kAddManyCases[] = {
    {"into an empty hash, growing it", 1, 0, 5000, 48},
    {"beside cells of the same buckets", 0, 600, 300, 16},
    {"the count kept", 1, 100, 200, 64},
    {"more than the listed, growing", 0, 700, 3000, 24},
};

TEST_F(PtrHashTest, ManyAddedAtOnceGiveTheListThatAppendingAndRebuildingGive) {
  for (const AddManyCase& k : kAddManyCases) {
    SCOPED_TRACE(k.name);
    Init(k.wide);
    std::vector<void*> listed, added;
    for (int i = 0; i < k.listed; ++i) listed.push_back(P(0x00810000 + k.stride * (uint64_t)i));
    // the added pointers interleave with the listed ones, descending
    for (int i = k.added - 1; i >= 0; --i)
      added.push_back(P(0x00810008 + k.stride * (uint64_t)i));
    for (void* p : listed) ASSERT_NE(nullptr, PtrHashAdd(&hash, p));
    int32_t bitsBefore = hash.bits;
    ASSERT_EQ(1, PtrHashAddMany(&hash, added.data(), (int32_t)added.size()));
    ExpectConsistent();
    std::vector<void*> merged = Items();
    int32_t mergedCount = hash.count;
    for (void* p : listed) ASSERT_EQ(1, PtrHashHas(&hash, p));
    for (void* p : added) ASSERT_EQ(1, PtrHashHas(&hash, p));

    // the same pointers: the listed added one by one, the others linked at the end, rebuilt
    Init(k.wide);
    for (void* p : listed) ASSERT_NE(nullptr, PtrHashAdd(&hash, p));
    EXPECT_EQ(bitsBefore, hash.bits);
    Cell** tail = &Head.next;
    while (*tail) tail = &(*tail)->next;
    for (void* p : added) {
      Cell* c = (Cell*)NewCell();
      c->item = p;
      *tail = c;
      tail = &c->next;
    }
    ASSERT_EQ(1, PtrHashRebuild(&hash));
    EXPECT_EQ(hash.count, mergedCount);
    EXPECT_EQ(Items(), merged);
  }
}

int CellsMade = 0;
void* NewCellOfFew() { return ++CellsMade > 40 ? nullptr : NewCell(); }

TEST_F(PtrHashTest, ManyAddedAtOnceWithoutCellsEnoughChangeNothing) {
  Init(0, NewCellOfFew);
  CellsMade = 0;
  std::vector<void*> listed, added;
  for (uint64_t i = 0; i < 20; ++i) listed.push_back(P(0x00420000 + 32 * i));
  for (uint64_t i = 0; i < 30; ++i) added.push_back(P(0x00430000 + 32 * i));
  for (void* p : listed) ASSERT_NE(nullptr, PtrHashAdd(&hash, p));
  std::vector<void*> before = Items();
  EXPECT_EQ(0, PtrHashAddMany(&hash, added.data(), (int32_t)added.size()));
  EXPECT_EQ(before, Items());
  EXPECT_EQ(20u, LiveCells.size()) << "the cells made for the refused pointers are given back";
  ExpectConsistent();
  EXPECT_EQ(1, PtrHashAddMany(&hash, added.data(), 0));
  PtrHash none = {};
  EXPECT_EQ(0, PtrHashAddMany(&none, added.data(), (int32_t)added.size()));
}

}  // namespace
