// The pointer table: a map from records (by address) to small values kept in one array, open
// addressing probed in order. Work over many records (a delete batch, the kept places of list
// cells and chains) makes no allocation per entry, which a node-based map made for every one
// (and each such allocation goes through the system's heap).
#pragma once

#include "core/work_counts.h"

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

// A key taken out leaves a mark that puts may reuse; the array is made anew when marks and keys
// fill half of it, with room for four times its keys. A new value is value-initialised.
template <class Value>
struct PtrTable {
  struct Slot {
    const void* key;  // null: never used; kPtrTableTaken: taken out
    Value value;
  };
  std::vector<Slot> slots;  // a power of two of them, or none
  size_t keys = 0;          // slots holding a key
  size_t used = 0;          // slots holding a key or a mark
};

// Never the address of a record.
static const void* const kPtrTableTaken = reinterpret_cast<const void*>(1);

// The key's bits mixed through two multiplications (any spacing of the records spreads over
// the whole array; a single product left runs of records a fixed size apart gathered in long
// runs of slots that a find passed one by one), the top bits naming the slot.
template <class Value>
inline size_t PtrTableFirstSlot(const PtrTable<Value>* t, const void* key) {
  uint64_t h = (uint64_t)(uintptr_t)key;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return (size_t)(h >> (64 - __builtin_ctzll((unsigned long long)t->slots.size())));
}

// The value kept for the key, or null when the table does not hold it.
template <class Value>
Value* PtrTableFind(const PtrTable<Value>* t, const void* key) {
  if (t->slots.empty() || !key) return nullptr;
  size_t mask = t->slots.size() - 1;
  for (size_t i = PtrTableFirstSlot(t, key);; i = (i + 1) & mask) {
    KX_COUNT_WORK(kWorkTableProbes);
    const typename PtrTable<Value>::Slot& s = t->slots[i];
    if (s.key == key) return const_cast<Value*>(&s.value);
    if (!s.key) return nullptr;
  }
}

// Made anew with room for at least `room` keys at a quarter of the array: the marks go.
template <class Value>
void PtrTableRemake(PtrTable<Value>* t, size_t room) {
  typedef typename PtrTable<Value>::Slot Slot;
  size_t size = 16;
  while (size < (room + 1) * 4) size *= 2;
  std::vector<Slot> old(size, Slot{nullptr, Value()});
  old.swap(t->slots);
  size_t mask = size - 1;
  for (const Slot& s : old) {
    if (!s.key || s.key == kPtrTableTaken) continue;
    size_t i = PtrTableFirstSlot(t, s.key);
    while (t->slots[i].key) i = (i + 1) & mask;
    t->slots[i] = s;
  }
  t->used = t->keys;
}

// Room for `keys` keys without a remake on the way.
template <class Value>
void PtrTableReserve(PtrTable<Value>* t, size_t keys) {
  if ((keys + 1) * 2 > t->slots.size()) PtrTableRemake(t, keys);
}

// The value kept for the key, put in value-initialised when the table did not hold it (*added
// then true). The reference holds until the next put.
template <class Value>
Value& PtrTablePut(PtrTable<Value>* t, const void* key, bool* added = nullptr) {
  if ((t->used + 1) * 2 > t->slots.size()) PtrTableRemake(t, t->keys);
  size_t mask = t->slots.size() - 1;
  typename PtrTable<Value>::Slot* free = nullptr;
  size_t i = PtrTableFirstSlot(t, key);
  for (;; i = (i + 1) & mask) {
    KX_COUNT_WORK(kWorkTableProbes);
    typename PtrTable<Value>::Slot& s = t->slots[i];
    if (s.key == key) {
      if (added) *added = false;
      return s.value;
    }
    if (!s.key) break;
    if (s.key == kPtrTableTaken && !free) free = &s;
  }
  if (!free) {
    free = &t->slots[i];
    ++t->used;
  }
  free->key = key;
  free->value = Value();
  ++t->keys;
  if (added) *added = true;
  return free->value;
}

// True when the key was held.
template <class Value>
bool PtrTableTake(PtrTable<Value>* t, const void* key) {
  Value* value = PtrTableFind(t, key);
  if (!value) return false;
  typedef typename PtrTable<Value>::Slot Slot;
  Slot* s = reinterpret_cast<Slot*>(reinterpret_cast<char*>(value) - offsetof(Slot, value));
  s->key = kPtrTableTaken;
  s->value = Value();
  --t->keys;
  return true;
}

// Every key taken out, in the time of the puts that filled the table: an array that the puts
// since its remake filled to an eighth or more is emptied in place and kept for the next fill
// (its pages are in use already); a larger one that few puts used is given back, so that small
// fills after one large one do not sweep it each time.
template <class Value>
void PtrTableClear(PtrTable<Value>* t) {
  typedef typename PtrTable<Value>::Slot Slot;
  if (t->used * 8 >= t->slots.size() || t->slots.size() <= 64)
    std::fill(t->slots.begin(), t->slots.end(), Slot{nullptr, Value()});
  else
    std::vector<Slot>().swap(t->slots);
  t->keys = t->used = 0;
}
