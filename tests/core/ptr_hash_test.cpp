// The pointer hash: the narrow and wide hash of a pointer, 64-bit pointers included, the cell
// order and bucket entries, duplicates and refused cells, removal with the lowest and highest
// used bucket, the "Link Chain Error" line, and the spread of pointers 4 GB apart.
#include "core/core.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdint.h>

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
  // The non-empty buckets as (bucket, item of its first cell).
  std::vector<std::pair<int, void*>> Entries() const {
    std::vector<std::pair<int, void*>> entries;
    for (int j = 0; j < hash.count; ++j)
      if (hash.buckets[j]) entries.push_back({j, ((Cell*)hash.buckets[j])->item});
    return entries;
  }

  PtrHash hash{};
};

typedef std::vector<std::pair<int, void*>> EntryList;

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
    EXPECT_EQ(&Head, hash.head);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(PtrHashTest, PointersGoToTheBucketOfTheirHash) {
  struct Case {
    uint64_t pointer;
    int narrow, wide;
  };
  const Case cases[] = {
      {0x01020304, 0x04, 10},
      {0xFF00FF00, 0, 510},
      {0xFFFFFFFF, 0, 1020},
      {0x12345678, 8, 276},
#if UINTPTR_MAX > 0xFFFFFFFFu
      // 64-bit pointers: the high half is folded onto the low half first.
      {0x0000010001020304, 5, 9},
      {0x00007FF612345678, 129, 253},
      {0xFFFFFFFF00000000, 0, 1020},
#endif
  };
  for (const Case& c : cases) {
    for (int wide = 0; wide <= 1; ++wide) {
      Init(wide);
      int bucket = wide ? c.wide : c.narrow;
      void* cell = PtrHashAdd(&hash, P(c.pointer));
      ASSERT_NE(nullptr, cell);
      EXPECT_EQ(P(c.pointer), ((Cell*)cell)->item);
      EXPECT_EQ((EntryList{{bucket, P(c.pointer)}}), Entries()) << std::hex << c.pointer;
      EXPECT_EQ(bucket, hash.lowest);
      EXPECT_EQ(bucket, hash.highest);
    }
  }
}

// Narrow hashes: 0x0302 -> 1, 0x0203 -> 1, 0x0103 -> 2, 0x0300 -> 3, 0x0105 -> 4, 0x0401 -> 5,
// 0x0106 -> 7.
TEST_F(PtrHashTest, CellsLieInHashOrderAndAddAtTheEndOfTheirBucket) {
  Init(0);
  const uint64_t adds[] = {0x0105, 0x0300, 0x0106, 0x0103, 0x0401, 0x0302, 0x0203};
  for (uint64_t p : adds) ASSERT_NE(nullptr, PtrHashAdd(&hash, P(p))) << p;
  EXPECT_EQ((std::vector<void*>{P(0x0302), P(0x0203), P(0x0103), P(0x0300), P(0x0105),
                                P(0x0401), P(0x0106)}),
            Items());
  EXPECT_EQ((EntryList{{1, P(0x0302)}, {2, P(0x0103)}, {3, P(0x0300)}, {4, P(0x0105)},
                       {5, P(0x0401)}, {7, P(0x0106)}}),
            Entries());
  EXPECT_EQ(1, hash.lowest);
  EXPECT_EQ(7, hash.highest);
  EXPECT_EQ(7u, LiveCells.size());
}

TEST_F(PtrHashTest, RebuildPutsCellsLinkedWithoutTheHashInItsOrder) {
  Init(0);
  const uint64_t adds[] = {0x0105, 0x0300, 0x0106, 0x0103, 0x0401, 0x0302, 0x0203};
  // linked in this order behind the head, the hash not asked
  Cell** tail = &Head.next;
  for (uint64_t p : adds) {
    Cell* c = (Cell*)NewCell();
    c->item = P(p);
    *tail = c;
    tail = &c->next;
  }
  ASSERT_EQ(1, PtrHashRebuild(&hash));
  // the same list PtrHashAdd makes from the same pointers in the same order
  EXPECT_EQ((std::vector<void*>{P(0x0302), P(0x0203), P(0x0103), P(0x0300), P(0x0105),
                                P(0x0401), P(0x0106)}),
            Items());
  EXPECT_EQ((EntryList{{1, P(0x0302)}, {2, P(0x0103)}, {3, P(0x0300)}, {4, P(0x0105)},
                       {5, P(0x0401)}, {7, P(0x0106)}}),
            Entries());
  EXPECT_EQ(1, hash.lowest);
  EXPECT_EQ(7, hash.highest);
  EXPECT_EQ(1, PtrHashRemove(&hash, P(0x0103)));
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(0x0401)));  // still found through its bucket
  PtrHash none = {};
  EXPECT_EQ(0, PtrHashRebuild(&none));
}

TEST_F(PtrHashTest, AddingAPointerTwiceGivesNull) {
  Init(0);
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x01020304)));
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x04)));  // same bucket, another pointer
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(0x01020304)));
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(0x04)));
  EXPECT_EQ((std::vector<void*>{P(0x01020304), P(0x04)}), Items());
  EXPECT_EQ(2u, LiveCells.size());
}

TEST_F(PtrHashTest, NoCellMadeGivesNullAndChangesNothing) {
  Init(1, (PtrCellNewProc)ReturnZero);
  EXPECT_EQ(nullptr, PtrHashAdd(&hash, P(0x01020304)));
  EXPECT_EQ(nullptr, Head.next);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(hash.count, hash.lowest);
  EXPECT_EQ(-1, hash.highest);
}

TEST_F(PtrHashTest, RemoveKeepsEntriesAndUsedRangeRight) {
  // Narrow hashes: 0x0103 -> 2, 0x0301 -> 2, 0x0300 -> 3, 0x0105 -> 4, 0x0106 -> 7,
  // 0x0601 -> 7; absent: 0x0200 -> 2, 0x0502 -> 7, 0x0001 -> 1.
  struct Case {
    uint64_t remove;
    int result;
    std::vector<uint64_t> items;
    std::vector<std::pair<int, uint64_t>> entries;
    int lowest, highest;
  };
  const Case cases[] = {
      // first of the lowest bucket, next in the same bucket: the next heads it
      {0x0103, 1, {0x0301, 0x0300, 0x0105, 0x0106, 0x0601},
       {{2, 0x0301}, {3, 0x0300}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
      // not the first of its bucket
      {0x0301, 1, {0x0103, 0x0300, 0x0105, 0x0106, 0x0601},
       {{2, 0x0103}, {3, 0x0300}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
      // alone in a middle bucket: the bucket empties, the range stays
      {0x0300, 1, {0x0103, 0x0301, 0x0105, 0x0106, 0x0601},
       {{2, 0x0103}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
      {0x0601, 1, {0x0103, 0x0301, 0x0300, 0x0105, 0x0106},
       {{2, 0x0103}, {3, 0x0300}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
      // absent: the walk meets a higher hash, reaches the end, or the bucket is empty
      {0x0200, 0, {0x0103, 0x0301, 0x0300, 0x0105, 0x0106, 0x0601},
       {{2, 0x0103}, {3, 0x0300}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
      {0x0502, 0, {0x0103, 0x0301, 0x0300, 0x0105, 0x0106, 0x0601},
       {{2, 0x0103}, {3, 0x0300}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
      {0x0001, 0, {0x0103, 0x0301, 0x0300, 0x0105, 0x0106, 0x0601},
       {{2, 0x0103}, {3, 0x0300}, {4, 0x0105}, {7, 0x0106}}, 2, 7},
  };
  for (const Case& c : cases) {
    Init(0);
    for (uint64_t p : {0x0103, 0x0301, 0x0300, 0x0105, 0x0106, 0x0601})
      ASSERT_NE(nullptr, PtrHashAdd(&hash, P(p)));
    EXPECT_EQ(c.result, PtrHashRemove(&hash, P(c.remove))) << std::hex << c.remove;
    std::vector<void*> items;
    for (uint64_t p : c.items) items.push_back(P(p));
    EntryList entries;
    for (auto& e : c.entries) entries.push_back({e.first, P(e.second)});
    EXPECT_EQ(items, Items()) << std::hex << c.remove;
    EXPECT_EQ(entries, Entries()) << std::hex << c.remove;
    EXPECT_EQ(c.lowest, hash.lowest) << std::hex << c.remove;
    EXPECT_EQ(c.highest, hash.highest) << std::hex << c.remove;
    EXPECT_EQ(c.items.size(), LiveCells.size()) << std::hex << c.remove;
  }
}

TEST_F(PtrHashTest, EmptyingTheEndBucketsMovesTheUsedRange) {
  // Narrow: 0x0103 -> 2, 0x0300 -> 3, 0x0106 -> 7.
  Init(0);
  for (uint64_t p : {0x0103, 0x0300, 0x0106}) ASSERT_NE(nullptr, PtrHashAdd(&hash, P(p)));
  struct Step {
    uint64_t remove;
    int lowest, highest;
  };
  const Step steps[] = {
      {0x0106, 2, 3},  // the highest moves to the non-empty bucket below
      {0x0103, 3, 3},  // the lowest moves to the next cell's hash
      {0x0300, 256, 2},  // nothing left: lowest = count, highest one below the old lowest
  };
  for (const Step& s : steps) {
    EXPECT_EQ(1, PtrHashRemove(&hash, P(s.remove)));
    EXPECT_EQ(s.lowest, hash.lowest) << std::hex << s.remove;
    EXPECT_EQ(s.highest, hash.highest) << std::hex << s.remove;
  }
  EXPECT_EQ(nullptr, Head.next);
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(LiveCells.empty());
  // The emptied hash takes pointers again.
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x0105)));
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x0103)));
  EXPECT_EQ((std::vector<void*>{P(0x0103), P(0x0105)}), Items());
  EXPECT_EQ(2, hash.lowest);
  EXPECT_EQ(4, hash.highest);
}

TEST_F(PtrHashTest, BrokenChainIsTracedAndNothingRemoved) {
  // Narrow: 0x01 -> 1, 0x05 -> 5. The cell of bucket 1 no longer leads to bucket 5.
  Init(0);
  Cell* low = (Cell*)PtrHashAdd(&hash, P(0x01));
  ASSERT_NE(nullptr, PtrHashAdd(&hash, P(0x05)));
  Cell* lost = low->next;
  low->next = nullptr;
  EXPECT_EQ(0, PtrHashRemove(&hash, P(0x05)));
  EXPECT_EQ((std::vector<std::string>{"Link Chain Error"}), TraceWindowLines());
  EXPECT_EQ(2u, LiveCells.size());
  EXPECT_EQ((EntryList{{1, P(0x01)}, {5, P(0x05)}}), Entries());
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

#if UINTPTR_MAX > 0xFFFFFFFFu
// Pointers that differ only in their high half, 4 GB apart: with the low half alone they would
// all share one bucket (0xA0 wide, 0x40 narrow).
TEST_F(PtrHashTest, PointersFourGigabytesApartSpreadOverTheBuckets) {
  struct Case {
    int wide, lowest, highest;
  };
  const Case cases[] = {{1, 96, 351}, {0, 0, 255}};
  for (const Case& c : cases) {
    Init(c.wide);
    for (uint64_t k = 0; k < 256; ++k)
      ASSERT_NE(nullptr, PtrHashAdd(&hash, P(k << 32 | 0x10203040)));
    EntryList entries = Entries();
    EXPECT_EQ(256u, entries.size()) << "wide " << c.wide;  // one bucket for each
    EXPECT_EQ(c.lowest, hash.lowest);
    EXPECT_EQ(c.highest, hash.highest);
    EXPECT_EQ(c.lowest, entries.front().first);
    EXPECT_EQ(c.highest, entries.back().first);
    // Every one is found again and removed.
    for (uint64_t k = 0; k < 256; ++k)
      EXPECT_EQ(1, PtrHashRemove(&hash, P(k << 32 | 0x10203040))) << k;
    EXPECT_TRUE(LiveCells.empty());
    EXPECT_EQ(nullptr, Head.next);
  }
}
#endif

}  // namespace
