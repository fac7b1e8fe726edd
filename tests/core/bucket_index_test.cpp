// The bucket index: the range and bucket numbers, finding and inserting in key order, the
// tolerance across bucket boundaries, equal keys, widening the range above and below,
// supplied and refused elements, removal, rebuilding with its trace line, the side index by
// bins answering as the walk does, and ReturnZero.
#include "core/core.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The caller's list: elements begin with their next pointer; Head is the sentinel.
struct Elem {
  Elem* next;
  double key;
  int id;
};
struct Item {
  double key;
  int id;
};

Elem Head;
std::deque<Elem> Store;  // elements made by NewElem
int Made = 0;

double KeyOfElement(void* e) { return ((Elem*)e)->key; }
double KeyOfItem(void* item) { return ((Item*)item)->key; }
int SameId(void* e, void* item) { return ((Elem*)e)->id == ((Item*)item)->id; }
void* NewElem() {
  Store.push_back(Elem{nullptr, 0.0, 0});
  ++Made;
  return &Store.back();
}
int UnlinkElem(void* e) {
  for (Elem* p = &Head; p->next; p = p->next)
    if (p->next == e) {
      p->next = p->next->next;
      return 1;
    }
  return 0;
}

// The bucket of a key as the index defines it: k x scale, one less when negative, truncated.
int BucketOfKey(const BucketIndex& index, double key) {
  double t = key * index.scale;
  if (t < 0) t -= 1;
  return (int)t - index.base;
}

class BucketIndexTest : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    Reset();
  }
  void TearDown() override { FreeHash(&index); }

  void Reset() {
    FreeHash(&index);
    index = BucketIndex{};
    Head.next = nullptr;
    Store.clear();
    Made = 0;
  }
  void Init(int count, double low, double high, HashNewProc make = NewElem,
            HashUnlinkProc unlink = UnlinkElem) {
    ASSERT_EQ(1, InitHash(&index, &Head, KeyOfElement, KeyOfItem, SameId, make, unlink, count,
                          1e-5, low, high));
  }
  // HashFind for (key, id): the result, and the element in slot.
  int Find(double key, int id, Elem** slot) {
    Item item{key, id};
    void* s = nullptr;
    int result = HashFind(&index, &item, &s);
    *slot = (Elem*)s;
    return result;
  }
  // Inserts a new element; it takes the key and id, as a caller fills in a new element.
  Elem* Put(double key, int id) {
    Elem* e = nullptr;
    EXPECT_EQ(1, Find(key, id, &e)) << "key " << key;
    if (e) {
      e->key = key;
      e->id = id;
    }
    return e;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (Elem* e = Head.next; e; e = e->next) ids.push_back(e->id);
    return ids;
  }
  int Length() const { return index.top - index.base + 1; }
  int EntryId(int j) const { return index.buckets[j] ? ((Elem*)index.buckets[j])->id : 0; }
  // The non-empty buckets as (bucket, id of its entry).
  std::vector<std::pair<int, int>> Entries() const {
    std::vector<std::pair<int, int>> entries;
    for (int j = 0; j < Length(); ++j)
      if (index.buckets[j]) entries.push_back({j, EntryId(j)});
    return entries;
  }
  // The list ascends by key and each bucket's entry is the first element of that bucket.
  void ExpectConsistent() const {
    std::vector<void*> first((size_t)Length(), nullptr);
    double previous = -1e300;
    for (Elem* e = Head.next; e; e = e->next) {
      EXPECT_LE(previous, e->key);
      previous = e->key;
      int j = BucketOfKey(index, e->key);
      ASSERT_GE(j, 0);
      ASSERT_LT(j, Length());
      if (!first[(size_t)j]) first[(size_t)j] = e;
    }
    for (int j = 0; j < Length(); ++j) EXPECT_EQ(first[(size_t)j], index.buckets[j]) << j;
  }

  BucketIndex index{};
};

typedef std::vector<std::pair<int, int>> EntryList;

TEST_F(BucketIndexTest, InitHashSetsScaleBaseAndTop) {
  struct Case {
    int count;
    double low, high, scale;
    int base, top;
  };
  const Case cases[] = {
      {4096, 0, 100, 40.95999590400041, 0, 4095},
      {100, -50, 50, 0.9999999000000099, -50, 49},
      {10, -1, 0.5, 6.666622222518516, -7, 3},
  };
  for (const Case& c : cases) {
    Reset();
    Init(c.count, c.low, c.high);
    EXPECT_DOUBLE_EQ(c.scale, index.scale) << c.count;
    EXPECT_EQ(c.base, index.base) << c.count;
    EXPECT_EQ(c.top, index.top) << c.count;
    EXPECT_EQ(c.count, index.bucketCount);
    EXPECT_EQ(c.low, index.low);
    EXPECT_EQ(c.high, index.high);
    EXPECT_EQ(1e-5, index.tolerance);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(BucketIndexTest, KeysGoToTheirBuckets) {
  // 100 buckets over -50..50: scale 0.9999999, base -50.
  struct Case {
    double key;
    int bucket;
  };
  const Case cases[] = {
      {-50, 0},   {-49.9, 0}, {-1.5, 48}, {-1.0000001, 48},  // k x scale = -1 exactly: -2
      {-1.0, 49}, {-0.5, 49}, {0, 50},    {0.5, 50},
      {1.0000001, 51},        {5.0, 54},  {49.999, 99},      {50, 99},
  };
  for (const Case& c : cases) {
    Reset();
    Init(100, -50, 50);
    Put(c.key, 1);
    EXPECT_EQ((EntryList{{c.bucket, 1}}), Entries()) << c.key;
  }
}

TEST_F(BucketIndexTest, ListStaysSortedAndEachBucketPointsAtItsFirstElement) {
  Init(100, -50, 50);
  const double keys[] = {7.5, -3.2, 0.5, 0.9, 6.2, -49.9, 5.9, 0.7, 49.5, -1.5};
  for (int i = 0; i < 10; ++i) Put(keys[i], i + 1);
  EXPECT_EQ((std::vector<int>{6, 2, 10, 3, 8, 4, 7, 5, 1, 9}), Ids());
  EXPECT_EQ((EntryList{{0, 6}, {46, 2}, {48, 10}, {50, 3}, {55, 7}, {56, 5}, {57, 1}, {99, 9}}),
            Entries());
  ExpectConsistent();
  EXPECT_EQ(10, Made);
}

TEST_F(BucketIndexTest, FindsAnElementWithinTheTolerance) {
  // Bucket 50 holds 0.5 (1), 0.999995 (2), 0.999999 (3); bucket 51 starts at 1.0000001.
  struct Case {
    double key;
    int id;
    int result;    // 0 found, 1 inserted
    int foundId;   // the id of the element found
  };
  const Case cases[] = {
      {0.999999 + 9e-6, 3, 0, 3},  // bucket 51, the last element of bucket 50
      {1.000004, 2, 0, 2},         // bucket 51, an earlier element of bucket 50
      {1.000004, 1, 1, 0},         // 0.5 is not within the tolerance
      {0.999995 - 9e-6, 2, 0, 2},  // same bucket, below the key
      {0.999995 - 1.1e-5, 2, 1, 0},
      {0.5, 1, 0, 1},
      {0.5, 4, 1, 0},              // equal key, but not the same element
  };
  for (const Case& c : cases) {
    Reset();
    Init(100, -50, 50);
    Put(0.5, 1);
    Put(0.999995, 2);
    Put(0.999999, 3);
    Elem* e = nullptr;
    EXPECT_EQ(c.result, Find(c.key, c.id, &e)) << c.key << " id " << c.id;
    ASSERT_NE(nullptr, e);
    if (c.result == 0) {
      EXPECT_EQ(c.foundId, e->id) << c.key;
      EXPECT_EQ(3, Made);
    } else {
      e->key = c.key;
      e->id = c.id;
      EXPECT_EQ(4, Made);
      ExpectConsistent();
    }
  }
}

TEST_F(BucketIndexTest, FindsAnElementOfTheNextBucketFromAnEmptyBucket) {
  // 1.000002 lies in bucket 51; 0.999996 in the empty bucket 50, 6e-6 below it.
  Init(100, -50, 50);
  Elem* above = Put(1.000002, 1);
  Elem* e = nullptr;
  EXPECT_EQ(0, Find(0.999996, 1, &e));
  EXPECT_EQ(above, e);
  EXPECT_EQ(1, Made);
  EXPECT_EQ((EntryList{{51, 1}}), Entries());
  // Another element there is linked in front of it and heads bucket 50.
  EXPECT_EQ(1, Find(0.999996, 2, &e));
  e->key = 0.999996;
  e->id = 2;
  EXPECT_EQ((std::vector<int>{2, 1}), Ids());
  EXPECT_EQ((EntryList{{50, 2}, {51, 1}}), Entries());
}

TEST_F(BucketIndexTest, EqualKeysToldApartStayTheLaterFirst) {
  Init(100, -50, 50);
  Put(5.0, 1);
  Put(5.0, 2);
  Put(5.0, 3);
  EXPECT_EQ((std::vector<int>{3, 2, 1}), Ids());
  EXPECT_EQ((EntryList{{54, 3}}), Entries());
  for (int id = 1; id <= 3; ++id) {
    Elem* e = nullptr;
    EXPECT_EQ(0, Find(5.0, id, &e));
    EXPECT_EQ(id, e->id);
  }
}

// Many elements of one key crowd a bucket. A key in a bucket above, in the middle of its
// bucket or at its lower end, next to the crowded bucket or farther up, is linked right behind
// the crowd's last element; a key near the crowd's top still finds its element there.
TEST_F(BucketIndexTest, AKeyAboveACrowdedBucketIsLinkedBehindItsLastElement) {
  const struct {
    double key;
    int bucket;
  } cases[] = {{4.5, 54}, {4.000001, 54}, {4.999999, 54}, {6.5, 56}, {6.001, 56}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Reset();
    Init(100, -50, 50);
    for (int id = 1; id <= 20; ++id) Put(3.999995, id);
    Put(c.key, 99);
    std::vector<int> ids = Ids();
    ASSERT_EQ(21u, ids.size());
    EXPECT_EQ(99, ids.back());
    EXPECT_EQ((EntryList{{53, 20}, {c.bucket, 99}}), Entries());
    ExpectConsistent();
    Elem* e = nullptr;
    EXPECT_EQ(0, Find(4.000004, 7, &e)) << "within the tolerance across the bucket's top";
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(7, e->id);
    EXPECT_EQ(21, Made);
  }
}

TEST_F(BucketIndexTest, KeyAboveTheRangeDoublesItAndRebuilds) {
  Init(4096, 0, 100);
  Put(10, 1);
  Put(50, 2);
  Put(90, 3);
  Put(150, 4);
  EXPECT_EQ(0, index.low);
  EXPECT_EQ(300, index.high);
  EXPECT_EQ(4096, index.bucketCount);
  EXPECT_DOUBLE_EQ(13.653332878222239, index.scale);
  EXPECT_EQ(0, index.base);
  EXPECT_EQ(4095, index.top);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Ids());
  EXPECT_EQ((EntryList{{136, 1}, {682, 2}, {1228, 3}, {2047, 4}}), Entries());
  ExpectConsistent();
}

TEST_F(BucketIndexTest, KeyBelowTheRangeWidensBothEndsAndTheArrayFollows) {
  Init(4096, 0, 100);
  Put(10, 1);
  Put(50, 2);
  Put(90, 3);
  Put(-5, 4);
  EXPECT_EQ(-10, index.low);
  EXPECT_EQ(200, index.high);
  EXPECT_EQ(-196, index.base);
  EXPECT_EQ(3900, index.top);  // 4097 buckets for a count of 4096
  EXPECT_EQ(4097 * sizeof(void*), _msize(index.buckets));
  // The last of the 4097 entries is in use.
  Put(200, 5);
  EXPECT_EQ((std::vector<int>{4, 1, 2, 3, 5}), Ids());
  EXPECT_EQ((EntryList{{98, 4}, {391, 1}, {1171, 2}, {1951, 3}, {4096, 5}}), Entries());
  ExpectConsistent();
}

TEST_F(BucketIndexTest, SuppliedElementIsLinkedInsteadOfANewOne) {
  Init(100, -50, 50);
  Put(1.5, 1);
  Elem mine{nullptr, 0.7, 9};
  Item item{0.7, 9};
  void* slot = &mine;
  EXPECT_EQ(1, HashFind(&index, &item, &slot));
  EXPECT_EQ(&mine, slot);
  EXPECT_EQ(1, Made);
  EXPECT_EQ((std::vector<int>{9, 1}), Ids());
  EXPECT_EQ((EntryList{{50, 9}, {51, 1}}), Entries());
  // Found later, the supplied element is left alone.
  Elem other{nullptr, 0.7, 9};
  slot = &other;
  EXPECT_EQ(0, HashFind(&index, &item, &slot));
  EXPECT_EQ(&mine, slot);
  Head.next = nullptr;  // mine lives on this frame only
}

TEST_F(BucketIndexTest, NoElementMadeLeavesTheListAlone) {
  Init(100, -50, 50, (HashNewProc)ReturnZero);
  Elem* e = nullptr;
  EXPECT_EQ(0, Find(3.0, 1, &e));
  EXPECT_EQ(nullptr, e);
  EXPECT_EQ(nullptr, Head.next);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BucketIndexTest, RemoveKeepsBucketEntriesRight) {
  // Bucket 50: 0.5 (1), 0.7 (2); bucket 51: 1.5 (3); bucket 52: 2.5 (4).
  struct Case {
    int id;
    std::vector<int> ids;
    EntryList entries;
  };
  const Case cases[] = {
      {1, {2, 3, 4}, {{50, 2}, {51, 3}, {52, 4}}},  // next in the same bucket heads it
      {2, {1, 3, 4}, {{50, 1}, {51, 3}, {52, 4}}},  // not the first: entry unchanged
      {3, {1, 2, 4}, {{50, 1}, {52, 4}}},           // next in another bucket: empty
      {4, {1, 2, 3}, {{50, 1}, {51, 3}}},           // the last element
  };
  for (const Case& c : cases) {
    Reset();
    Init(100, -50, 50);
    Elem* e[5] = {nullptr, Put(0.5, 1), Put(0.7, 2), Put(1.5, 3), Put(2.5, 4)};
    EXPECT_EQ(1, HashRemove(&index, e[c.id])) << c.id;
    EXPECT_EQ(c.ids, Ids()) << c.id;
    EXPECT_EQ(c.entries, Entries()) << c.id;
  }
}

TEST_F(BucketIndexTest, RemoveThatTheListRefusesChangesNothing) {
  Init(100, -50, 50, NewElem, (HashUnlinkProc)ReturnZero);
  Elem* first = Put(0.5, 1);
  Put(1.5, 2);
  EXPECT_EQ(0, HashRemove(&index, first));
  EXPECT_EQ((std::vector<int>{1, 2}), Ids());
  EXPECT_EQ((EntryList{{50, 1}, {51, 2}}), Entries());
}

// A removal that empties the bucket at an end of the used range narrows the range to the
// nearest used bucket (nothing is used once the last element goes); one that leaves its bucket
// an element, or empties one inside, leaves it. New elements still go in key order after it.
TEST_F(BucketIndexTest, EmptyingAnEndBucketNarrowsTheUsedRange) {
  // Bucket 50: 0.5 (1); bucket 52: 2.5 (2), 2.6 (3); bucket 55: 5.5 (4); bucket 60: 10.5 (5).
  const int kNone = -100;  // nothing used: usedLow past the array, usedHigh -1
  struct Case {
    std::vector<int> removed;
    int low, high;
    std::vector<int> idsAfterPuts;  // after 1.5 (6) and 20.5 (7) are put
  };
  const Case cases[] = {
      {{5}, 50, 55, {1, 6, 2, 3, 4, 7}},        // the top bucket: down to the next used
      {{1}, 52, 60, {6, 2, 3, 4, 5, 7}},        // the bottom one: up to the next used
      {{2}, 50, 60, {1, 6, 3, 4, 5, 7}},        // its bucket keeps an element
      {{4}, 50, 60, {1, 6, 2, 3, 5, 7}},        // a bucket inside
      {{5, 4, 3, 2}, 50, 50, {1, 6, 7}},        // from the top, one by one
      {{1, 2, 3, 4, 5}, kNone, kNone, {6, 7}},  // all of them
  };
  for (const Case& c : cases) {
    Reset();
    Init(100, -50, 50);
    Elem* e[6] = {nullptr, Put(0.5, 1), Put(2.5, 2), Put(2.6, 3), Put(5.5, 4), Put(10.5, 5)};
    ASSERT_EQ(1, index.usedKnown);
    for (int id : c.removed) ASSERT_EQ(1, HashRemove(&index, e[id])) << id;
    if (c.low == kNone) {
      EXPECT_EQ(Length(), index.usedLow);
      EXPECT_EQ(-1, index.usedHigh);
    } else {
      EXPECT_EQ(c.low, index.usedLow) << c.removed.size();
      EXPECT_EQ(c.high, index.usedHigh) << c.removed.size();
    }
    ASSERT_NE(nullptr, Put(1.5, 6));
    ASSERT_NE(nullptr, Put(20.5, 7));
    ExpectConsistent();
    EXPECT_EQ(c.idsAfterPuts, Ids()) << c.removed.size();
  }
}

TEST_F(BucketIndexTest, ReinitHashRebuildsAndTracesElementsOutsideTheRange) {
  Init(4096, 0, 100);
  Put(10, 1);
  Put(50, 2);
  Put(90, 3);
  EXPECT_EQ(1, ReinitHash(&index, 8, 0, 60));
  EXPECT_EQ(8, index.bucketCount);
  EXPECT_DOUBLE_EQ(0.1333333111111148, index.scale);
  EXPECT_EQ(0, index.base);
  EXPECT_EQ(7, index.top);
  EXPECT_EQ((EntryList{{1, 1}, {6, 2}}), Entries());
  EXPECT_EQ((std::vector<std::string>{"ReinitHash error"}), TraceWindowLines());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Ids());  // the list itself is not touched

  // Count 0 keeps the count.
  EXPECT_EQ(1, ReinitHash(&index, 0, 0, 100));
  EXPECT_EQ(8, index.bucketCount);
  EXPECT_EQ((EntryList{{0, 1}, {3, 2}, {7, 3}}), Entries());
  EXPECT_EQ(1u, TraceWindowLines().size());
}

TEST_F(BucketIndexTest, AnOwnerNamesItsRebuildTraceLine) {
  Init(4096, 0, 100);
  index.rebuildError = "ReinitPlaneHash error";
  Put(90, 1);
  EXPECT_EQ(1, ReinitHash(&index, 8, 0, 60));
  EXPECT_EQ((std::vector<std::string>{"ReinitPlaneHash error"}), TraceWindowLines());
}

TEST_F(BucketIndexTest, HashBucketOfIsTheBucketOfTheArray) {
  Init(100, -50, 50);
  struct Case {
    double key;
    int bucket;
    bool inRange;
  };
  const Case cases[] = {{-50, 0, true},     {-49.995, 0, true}, {-0.5, 49, true},
                        {0, 50, true},      {0.5, 50, true},    {49.9999, 99, true},
                        {50, 99, true},     {-51, -1, false},   {52, 101, false}};
  ASSERT_EQ(100, Length());
  for (const Case& c : cases) {
    EXPECT_EQ(c.bucket, HashBucketOf(&index, c.key)) << c.key;
    EXPECT_EQ(BucketOfKey(index, c.key), HashBucketOf(&index, c.key)) << c.key;
    EXPECT_EQ(c.inRange, HashKeyInRange(&index, c.key)) << c.key;
  }
}

TEST_F(BucketIndexTest, FreeHashDropsTheArrayOnly) {
  Init(100, -50, 50);
  Put(0.5, 1);
  FreeHash(&index);
  EXPECT_EQ(nullptr, index.buckets);
  EXPECT_EQ(0, index.bucketCount);
  EXPECT_EQ((std::vector<int>{1}), Ids());
  FreeHash(&index);  // a second time is harmless
  EXPECT_EQ(nullptr, index.buckets);
}

// The bucket count grows while elements are linked; an element gets its key from the caller
// only after HashFind returns, so no growth may place it before then: every element ends in
// its own bucket, and each key is found again.
TEST_F(BucketIndexTest, GrowingWhileLinkingPlacesEveryElementByItsKey) {
  Init(4, -10, 10);
  std::vector<double> keys;
  for (int k = 0; k < 300; ++k) keys.push_back(-9.5 + (k * 7919 % 300) * (19.0 / 300) + 0.01);
  for (size_t k = 0; k < keys.size(); ++k) ASSERT_NE(nullptr, Put(keys[k], (int)k + 1));
  EXPECT_GT(index.bucketCount, 4) << "the count grew";
  ExpectConsistent();
  for (size_t k = 0; k < keys.size(); ++k) {
    Elem* e = nullptr;
    EXPECT_EQ(0, Find(keys[k], (int)k + 1, &e)) << keys[k];
    ASSERT_NE(nullptr, e) << keys[k];
    EXPECT_EQ((int)k + 1, e->id);
  }
  EXPECT_EQ((int)keys.size(), Made);
}

// Over a wide array (a million buckets) the nearest non-empty bucket is found across runs of
// empty ones longer than a word and a summary word of the bitmap, above and below, and after
// removals empty a bucket: the list stays in key order with every bucket's entry its first.
TEST_F(BucketIndexTest, TheNearestElementIsFoundAcrossLongEmptyRuns) {
  Init(1 << 20, 0, 1000);
  const double keys[] = {999.5, 0.5, 500.25, 3.0, 997.0, 250.0, 750.0, 500.2, 1.0, 999.9};
  int id = 0;
  for (double k : keys) ASSERT_NE(nullptr, Put(k, ++id));
  ExpectConsistent();
  EXPECT_EQ((std::vector<int>{2, 9, 4, 6, 8, 3, 7, 5, 1, 10}), Ids());
  // each found again, also just within the tolerance of its key
  for (size_t k = 0; k < sizeof keys / sizeof keys[0]; ++k) {
    Elem* e = nullptr;
    EXPECT_EQ(0, Find(keys[k] + 4e-6, (int)k + 1, &e)) << keys[k];
    ASSERT_NE(nullptr, e);
    EXPECT_EQ((int)k + 1, e->id);
  }
  // removed: the buckets they headed are empty for the searches
  Elem* gone = nullptr;
  ASSERT_EQ(0, Find(500.25, 3, &gone));
  ASSERT_EQ(1, HashRemove(&index, gone));
  ASSERT_EQ(0, Find(250.0, 6, &gone));
  ASSERT_EQ(1, HashRemove(&index, gone));
  ASSERT_NE(nullptr, Put(400.0, 11));
  ASSERT_NE(nullptr, Put(600.0, 12));
  ExpectConsistent();
  EXPECT_EQ((std::vector<int>{2, 9, 4, 11, 8, 12, 7, 5, 1, 10}), Ids());
}

// With unlinkAfter set, a removal hands over the element before the removed one, found through
// the buckets: the list head for the first element, the last element of the bucket below for
// an element that heads its bucket, its neighbour inside a bucket; unlink is never called. An
// element filed under another key than it now has is not met there: unlink takes it.
void* Before = nullptr;
int UnlinkCalls = 0;
int UnlinkAfterElem(void* previous, void* e) {
  Before = previous;
  Elem* p = (Elem*)previous;
  if (p->next != e) return 0;
  p->next = ((Elem*)e)->next;
  return 1;
}
int CountedUnlink(void* e) {
  ++UnlinkCalls;
  return UnlinkElem(e);
}

TEST_F(BucketIndexTest, RemoveHandsOverTheElementBeforeFoundThroughTheBuckets) {
  // Bucket 50: 0.5 (1), 0.7 (2); bucket 51: empty; bucket 52: 2.5 (3), 2.6 (4); 900 buckets
  // on: 900.5 (5).
  struct Case {
    int id;
    int before;  // id of the element handed over, 0: the head
    std::vector<int> ids;
    EntryList entries;
  };
  const Case cases[] = {
      {1, 0, {2, 3, 4, 5}, {{50, 2}, {52, 3}, {950, 5}}},
      {2, 1, {1, 3, 4, 5}, {{50, 1}, {52, 3}, {950, 5}}},
      {3, 2, {1, 2, 4, 5}, {{50, 1}, {52, 4}, {950, 5}}},
      {4, 3, {1, 2, 3, 5}, {{50, 1}, {52, 3}, {950, 5}}},
      {5, 4, {1, 2, 3, 4}, {{50, 1}, {52, 3}}},
  };
  for (const Case& c : cases) {
    Reset();
    Init(1000, -50, 950, NewElem, CountedUnlink);
    index.unlinkAfter = UnlinkAfterElem;
    UnlinkCalls = 0;
    Elem* e[6] = {nullptr,     Put(0.5, 1), Put(0.7, 2),
                  Put(2.5, 3), Put(2.6, 4), Put(900.5, 5)};
    Before = nullptr;
    ASSERT_EQ(1, HashRemove(&index, e[c.id])) << c.id;
    EXPECT_EQ(c.before ? (void*)e[c.before] : (void*)&Head, Before) << c.id;
    EXPECT_EQ(0, UnlinkCalls) << c.id;
    EXPECT_EQ(c.ids, Ids()) << c.id;
    EXPECT_EQ(c.entries, Entries()) << c.id;
    ExpectConsistent();
  }
  // an element whose key changed after it was linked: not in the bucket of its key
  Reset();
  Init(1000, -50, 950, NewElem, CountedUnlink);
  index.unlinkAfter = UnlinkAfterElem;
  UnlinkCalls = 0;
  Put(0.5, 1);
  Elem* moved = Put(0.7, 2);
  Put(2.5, 3);
  moved->key = 700.0;
  Before = nullptr;
  ASSERT_EQ(1, HashRemove(&index, moved));
  EXPECT_EQ(1, UnlinkCalls);
  EXPECT_EQ(nullptr, Before);
  EXPECT_EQ((std::vector<int>{1, 3}), Ids());
}

// ---- the side index ------------------------------------------------------------------------------

// Bins of the fixture: an element is filed under its id (ids below 0 cannot be binned, id 0
// never equals an item that has a bin); an item's bin is its id.
int BinsOfElem(void* e, uint32_t* bins, int most) {
  int id = ((Elem*)e)->id;
  if (id < 0) return -1;
  if (id == 0 || most < 1) return 0;
  bins[0] = (uint32_t)id;
  return 1;
}
int BinOfItem(void* item, uint32_t* bin) {
  int id = ((Item*)item)->id;
  if (id <= 0) return 0;
  *bin = (uint32_t)id;
  return 1;
}
void* NoElem() { return nullptr; }

// The element HashFind answers for (key, id) without making one, with the side index or by the
// walk alone.
Elem* LookUp(BucketIndex* index, double key, int id, bool side) {
  Item item{key, id};
  HashNewProc make = index->newElement;
  index->newElement = NoElem;
  if (!side) index->binsOfElement = nullptr, index->binOfItem = nullptr;
  void* slot = nullptr;
  HashFind(index, &item, &slot);
  index->newElement = make;
  index->binsOfElement = BinsOfElem;
  index->binOfItem = BinOfItem;
  return (Elem*)slot;
}

// Crowded runs of keys within the tolerance, with equal ids twice in a run (an item between
// them equals both), ids that cannot be binned, and buckets both wider and narrower than the
// tolerance (narrow ones leave elements two buckets down out of the walk's reach): every item
// around them finds what the walk finds, before and after removals.
TEST_F(BucketIndexTest, TheSideIndexAnswersAsTheWalk) {
  struct Case {
    const char* what;
    int count;
    double low, high;
  } cases[] = {
      {"wide buckets", 64, 0, 1},
      {"buckets narrower than the tolerance", 1 << 20, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Init(c.count, c.low, c.high);
    index.binsOfElement = BinsOfElem;
    index.binOfItem = BinOfItem;
    std::vector<Elem*> made;
    const double runs[] = {0.25, 0.5 + 3e-6, 0.75 - 4e-6};
    for (double base : runs) {
      for (int id = 1; id <= 40; ++id) made.push_back(Put(base + (id % 7) * 1.5e-6, id));
      made.push_back(Put(base + 1.5e-5, 3));    // id 3 again, just beyond the tolerance
      made.push_back(Put(base + 0.4e-5, -1));   // kept aside
      made.push_back(Put(base - 0.3e-5, 0));    // filed nowhere
      made.push_back(Put(base + 2.4e-5, 5));
    }
    ExpectConsistent();
    auto compare = [&](const char* when) {
      SCOPED_TRACE(when);
      int found = 0, missing = 0;
      for (double base : runs) {
        for (double step = -3e-5; step <= 4e-5; step += 0.7e-6) {
          for (int id : {1, 3, 5, 6, 40, 41, -1, 0}) {
            Elem* walk = LookUp(&index, base + step, id, false);
            ASSERT_EQ(walk, LookUp(&index, base + step, id, true))
                << "key " << base + step << " id " << id;
            ++(walk ? found : missing);
          }
        }
      }
      EXPECT_GT(found, 200);
      EXPECT_GT(missing, 200);
      EXPECT_GT(HashSideEntries(&index), 60);
    };
    compare("as made");
    for (size_t k = 0; k < made.size(); k += 3) ASSERT_EQ(1, HashRemove(&index, made[k]));
    ExpectConsistent();
    compare("after removals");
    for (int id = 50; id < 60; ++id) Put(0.5 + id * 1e-7, id);
    ASSERT_EQ(1, ReinitHash(&index, 0, index.low, index.high));
    compare("after links and a rebuild");
  }
}

TEST(ReturnZero, ReturnsZero) { EXPECT_EQ(0, ReturnZero()); }

}  // namespace
