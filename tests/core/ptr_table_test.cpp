// The pointer table: keys put, found and taken out, and records laid out a fixed size apart
// (as the record pools lay them out) spread over the array so that a find probes about one
// slot, whatever the spacing and the count.
#include "core/ptr_table.h"

#include <gtest/gtest.h>

#include <stdint.h>

namespace {

const void* Key(uintptr_t address) { return reinterpret_cast<const void*>(address); }

// The slots a find of every key held probes on average: one, and one more for each slot the
// key lies past its first.
template <class Value>
double MeanProbes(const PtrTable<Value>& t) {
  size_t mask = t.slots.size() - 1, passed = 0;
  for (size_t i = 0; i < t.slots.size(); ++i) {
    const void* key = t.slots[i].key;
    if (!key || key == kPtrTableTaken) continue;
    passed += (i - PtrTableFirstSlot(&t, key)) & mask;
  }
  return 1.0 + (double)passed / (double)t.keys;
}

// The slots a find of a key not held probes on average, over every first slot: those up to
// the next never-used one (marks of keys taken out are passed too).
template <class Value>
double MeanMissProbes(const PtrTable<Value>& t) {
  size_t n = t.slots.size(), probes = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t j = i;
    while (t.slots[j].key) ++probes, j = (j + 1) & (n - 1);
    ++probes;
  }
  return (double)probes / (double)n;
}

TEST(PtrTableTest, KeysPutFoundAndTakenOut) {
  PtrTable<int> t;
  EXPECT_EQ(nullptr, PtrTableFind(&t, Key(0x1000)));
  for (uintptr_t k = 1; k <= 1000; ++k) PtrTablePut(&t, Key(0x1000 + 48 * k)) = (int)k;
  EXPECT_EQ(1000u, t.keys);
  for (uintptr_t k = 1; k <= 1000; k += 2) EXPECT_TRUE(PtrTableTake(&t, Key(0x1000 + 48 * k)));
  EXPECT_FALSE(PtrTableTake(&t, Key(0x1000 + 48)));
  EXPECT_EQ(500u, t.keys);
  for (uintptr_t k = 1; k <= 1000; ++k) {
    int* v = PtrTableFind(&t, Key(0x1000 + 48 * k));
    if (k % 2) {
      EXPECT_EQ(nullptr, v) << k;
    } else {
      ASSERT_NE(nullptr, v) << k;
      EXPECT_EQ((int)k, *v);
    }
  }
  bool added = true;
  PtrTablePut(&t, Key(0x1000 + 96), &added);
  EXPECT_FALSE(added);
  PtrTableClear(&t);
  EXPECT_EQ(nullptr, PtrTableFind(&t, Key(0x1000 + 96)));
}

TEST(PtrTableTest, RecordsAFixedSizeApartSpreadOverTheSlots) {
  struct Case {
    uintptr_t base;
    uintptr_t spacing;  // bytes between neighbouring records
    uintptr_t keys;
  };
  const Case cases[] = {
      {0x02340000, 16, 10000},    // list cells
      {0x02340000, 24, 100000},   // list cells with a value
      {0x7F3A0010, 32, 100000},
      {0x7F3A0010, 48, 100000},
      {0x05000040, 96, 100000},   // polygons
      {0x05000040, 200, 60000},   // a spacing that is no power of two
      {0x10000000, 4096, 30000},  // one record a page
  };
  for (const Case& c : cases) {
    PtrTable<char> t;
    for (uintptr_t k = 0; k < c.keys; ++k) PtrTablePut(&t, Key(c.base + c.spacing * k));
    ASSERT_EQ(c.keys, t.keys);
    // an array between an eighth and half full, probed at random, averages 1.07 to 1.5
    EXPECT_LT(MeanProbes(t), 1.75) << c.spacing << " bytes apart, " << c.keys << " keys";
    // and so after every other key is taken out and as many put at once more
    for (uintptr_t k = 0; k < c.keys; k += 2) PtrTableTake(&t, Key(c.base + c.spacing * k));
    for (uintptr_t k = 0; k < c.keys / 2; ++k)
      PtrTablePut(&t, Key(c.base + c.spacing * (c.keys + k)));
    EXPECT_LT(MeanProbes(t), 1.75) << c.spacing << " bytes apart, after takes";
    // keys taken out in address order, each followed by a new one (a chain's places as its
    // polygons leave it): the marks left do not gather in runs that new keys pass
    PtrTableClear(&t);
    for (uintptr_t k = 0; k < c.keys; ++k) PtrTablePut(&t, Key(c.base + c.spacing * k));
    for (uintptr_t k = 0; k < c.keys; ++k) {
      PtrTableTake(&t, Key(c.base + c.spacing * k));
      PtrTablePut(&t, Key(c.base + c.spacing * (c.keys + k)));
    }
    EXPECT_LT(MeanMissProbes(t), 3.5) << c.spacing << " bytes apart, taken in address order";
  }
}

}  // namespace
