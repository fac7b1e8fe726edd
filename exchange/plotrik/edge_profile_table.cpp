// Edge profile tables: which profile each edge of a face built from a Plotrik shape had, kept
// as one self-contained block (head, an entry per edge, the profiles) in the polygon's exchange
// data, built from the reader's profiles, checked, copied, unpacked and freed.
#include "exchange/plotrik/plotrik.h"

#include <string.h>

#include <vector>

#include "core/core.h"
#include "exchange/exchange_data_service.h"
#include "surfaces/surfaces.h"

namespace {

// The block of the exchange data list that holds a table, and the table in it.
ExchangeBlock* BlockOf(const POLY* polygon) {
  return polygon && polygon->surface ? (ExchangeBlock*)polygon->surface->exchangeData : nullptr;
}

EdgeProfileHead* TableIn(ExchangeBlock* block) {
  return block && block->size >= sizeof(EdgeProfileHead) ? (EdgeProfileHead*)(block + 1) : nullptr;
}

void UnlistBlock(ExchangeBlock* block) {
  for (ExchangeBlock** at = &ExchangeBlocks; *at; at = &(*at)->next)
    if (*at == block) {
      *at = block->next;
      --ExchangeBlockCount;
      Free(block);
      return;
    }
}

}  // namespace

int EdgeProfileTableSound(const void* bytes, int64_t size) {
  if (!bytes || size < (int64_t)sizeof(EdgeProfileHead)) return 0;
  EdgeProfileHead head;
  memcpy(&head, bytes, sizeof head);
  if (head.length < 0 || head.edges < 0 || head.profiles < 0) return 0;
  if ((int64_t)sizeof head + head.length != size) return 0;
  if ((int64_t)head.edges * 4 > head.length) return 0;
  const uint8_t* p = (const uint8_t*)bytes + sizeof head;
  const uint8_t* end = (const uint8_t*)bytes + size;
  for (int32_t k = 0; k < head.edges; ++k) {
    int32_t number;
    memcpy(&number, p + 4 * k, 4);
    if (number < 0 || number > head.profiles) return 0;
  }
  p += 4 * (size_t)head.edges;
  for (int32_t k = 0; k < head.profiles; ++k) {
    if (end - p < 4) return 0;
    int32_t n;
    memcpy(&n, p, 4);
    if (n < 2 || (int64_t)(end - p - 4) / 8 < n) return 0;
    p += ProfileBytes(n);
  }
  return p == end ? 1 : 0;
}

int BuildEdgeProfileTable(POLY* polygon, ProfileBlock* const* profiles, int count,
                          ProfileCell* list) {
  if (!polygon || !profiles || count <= 0) return 0;
  for (ProfileCell* c = list; c; c = c->next) c->number = 0;
  int next = 0;
  size_t profileBytes = 0;
  for (int k = 0; k < count; ++k) {
    if (!profiles[k]) continue;
    for (ProfileCell* c = list; c; c = c->next)
      if (c->profile == profiles[k] && c->number == 0) {
        c->number = ++next;
        profileBytes += ProfileBytes(c->profile->n);
      }
  }
  if (!profileBytes) return 0;
  if (!polygon->surface) polygon->surface = NewSurfaceAttachment();
  if (!polygon->surface) return 0;
  FreeEdgeProfileTable(polygon);
  int32_t length = (int32_t)(4 * (size_t)count + profileBytes);
  ExchangeBlock* block = NewExchangeBlock((uint32_t)(sizeof(EdgeProfileHead) + (size_t)length));
  if (!block) return 0;
  EdgeProfileHead* head = TableIn(block);
  head->length = length;
  head->edges = count;
  head->profiles = next;
  uint8_t* p = (uint8_t*)(head + 1);
  for (int k = 0; k < count; ++k) {
    int32_t number = 0;
    for (ProfileCell* c = list; c && profiles[k]; c = c->next)
      if (c->profile == profiles[k]) number = c->number;
    memcpy(p, &number, 4);
    p += 4;
  }
  for (int number = 1; number <= next; ++number)
    for (ProfileCell* c = list; c; c = c->next)
      if (c->number == number) {
        size_t bytes = ProfileBytes(c->profile->n);
        memcpy(p, c->profile, bytes);
        p += bytes;
      }
  polygon->surface->exchangeData = block;
  return 1;
}

const EdgeProfileHead* EdgeProfileTableOf(const POLY* polygon) {
  ExchangeBlock* block = BlockOf(polygon);
  EdgeProfileHead* head = TableIn(block);
  return head && EdgeProfileTableSound(head, block->size) ? head : nullptr;
}

EdgeProfileHead* CopyEdgeProfileTable(const POLY* polygon) {
  const EdgeProfileHead* head = EdgeProfileTableOf(polygon);
  if (!head) return nullptr;
  size_t bytes = sizeof *head + (size_t)head->length;
  EdgeProfileHead* copy = (EdgeProfileHead*)Allocate(bytes);
  if (copy) memcpy(copy, head, bytes);
  return copy;
}

void FreeProfileList(ProfileCell** list) {
  ProfileCell* c = *list;
  *list = nullptr;
  while (c) {
    ProfileCell* next = c->next;
    if (c->profile) FreeBlock(c->profile);
    FreeBlock(c);
    c = next;
  }
}

ProfileCell* UnpackEdgeProfiles(const POLY* polygon, ProfileBlock** profiles, int count) {
  const EdgeProfileHead* head = EdgeProfileTableOf(polygon);
  if (!head || head->edges != polygon->count || count < head->edges) return nullptr;
  const uint8_t* entries = (const uint8_t*)(head + 1);
  const uint8_t* p = entries + 4 * (size_t)head->edges;
  std::vector<ProfileBlock*> byNumber((size_t)head->profiles + 1, nullptr);
  ProfileCell* list = nullptr;
  ProfileCell** tail = &list;
  for (int32_t k = 1; k <= head->profiles; ++k) {
    int32_t n;
    memcpy(&n, p, 4);
    size_t bytes = ProfileBytes(n);
    ProfileBlock* block = (ProfileBlock*)Allocate(bytes);
    ProfileCell* cell = block ? (ProfileCell*)Allocate(sizeof(ProfileCell)) : nullptr;
    if (cell) {
      memcpy(block, p, bytes);
      cell->profile = block;
      cell->number = k;
      cell->next = nullptr;
      *tail = cell;
      tail = &cell->next;
      byNumber[(size_t)k] = block;
    } else if (block) {
      FreeBlock(block);
    }
    p += bytes;
  }
  for (int32_t k = 0; k < head->edges; ++k) {
    int32_t number;
    memcpy(&number, entries + 4 * k, 4);
    profiles[k] = byNumber[(size_t)number];
  }
  return list;
}

void FreeEdgeProfileTable(POLY* polygon) {
  ExchangeBlock* block = BlockOf(polygon);
  if (!block) return;
  polygon->surface->exchangeData = nullptr;
  UnlistBlock(block);
}

void DropEdgeProfileTable(POLY* polygon) {
  FreeEdgeProfileTable(polygon);
  FreeEmptyAttachment(polygon);
}
