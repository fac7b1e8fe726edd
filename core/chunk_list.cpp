// Chunk lists: fixed-size elements collected in chunks of 2048 data bytes and handed over as
// one contiguous block. Owns the process-wide chunk pool, which recycles chunks between lists
// and gives them back to the heap when the outermost BeginChunkLists level closes.
#include "core/core.h"

#include <stdlib.h>
#include <string.h>

ListChunk* ChunkPoolFree = nullptr;
int ChunkPoolLevel = 0;
int ChunkOutOfMemory = 0;

void BeginChunkLists() {
  ++ChunkPoolLevel;
  ChunkOutOfMemory = 0;
}

void EndChunkLists() {
  if (--ChunkPoolLevel > 0) return;
  while (ChunkPoolFree) {
    ListChunk* next = ChunkPoolFree->next;
    FreeLasting(ChunkPoolFree);
    ChunkPoolFree = next;
  }
  ChunkPoolLevel = 0;
  ChunkOutOfMemory = 0;
}

// An empty chunk for elements of the given size, from the pool or the heap; null (counted)
// when memory runs out.
static ListChunk* TakeChunk(int elementSize) {
  ListChunk* c = ChunkPoolFree;
  if (c) {
    ChunkPoolFree = c->next;
  } else {
    c = (ListChunk*)AllocateLasting(sizeof(ListChunk));
    if (!c) {
      ++ChunkOutOfMemory;
      return nullptr;
    }
  }
  c->next = nullptr;
  c->last = c;
  c->elementSize = elementSize;
  c->used = 0;
  return c;
}

ChunkList NewChunkList(int elementSize) { return TakeChunk(elementSize); }

int ChunkListAppend(ChunkList list, const void* element) {
  if (!list) return 0;
  int size = list->elementSize;
  ListChunk* last = list->last;
  if (last->used + size > kChunkDataSize) {
    ListChunk* c = TakeChunk(size);
    if (!c) return 0;
    last->next = c;
    list->last = last = c;
  }
  memcpy(last->data + last->used, element, (size_t)size);
  last->used += size;
  return size;
}

int ChunkListCollect(ChunkList* list, void** block, int headerSize) {
  *block = nullptr;
  ListChunk* first = *list;
  if (!first) return 0;
  *list = nullptr;

  size_t bytes = 0;
  for (ListChunk* c = first; c; c = c->next) bytes += (size_t)c->used;
  int count = (int)(bytes / (size_t)first->elementSize);

  unsigned char* out = nullptr;
  if (ChunkOutOfMemory == 0) out = (unsigned char*)Allocate((size_t)headerSize + bytes);
  if (out) {
    memset(out, 0, (size_t)headerSize);
    unsigned char* at = out + headerSize;
    for (ListChunk* c = first; c; c = c->next) {
      memcpy(at, c->data, (size_t)c->used);
      at += c->used;
    }
  }

  // Every chunk of the list goes back to the pool.
  ListChunk* c = first;
  while (c) {
    ListChunk* next = c->next;
    c->next = ChunkPoolFree;
    ChunkPoolFree = c;
    c = next;
  }

  *block = out;
  return out ? count : 0;
}
