// Chunk lists: how many elements a chunk takes, the second chunk of 16-byte elements, the
// collected block with its zeroed header, null lists, recycling through the pool, a lost
// element, and the nesting of BeginChunkLists/EndChunkLists.
#include "core/core.h"

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <vector>

namespace {

// Element i of a list: its bytes are (i * 7 + byte index) & 0xFF.
std::vector<unsigned char> Element(int size, int i) {
  std::vector<unsigned char> e((size_t)size);
  for (int b = 0; b < size; ++b) e[(size_t)b] = (unsigned char)((i * 7 + b) & 0xFF);
  return e;
}

std::vector<ListChunk*> Chunks(ChunkList list) {
  std::vector<ListChunk*> chunks;
  for (ListChunk* c = list; c; c = c->next) chunks.push_back(c);
  return chunks;
}

std::vector<ListChunk*> PoolChunks() { return Chunks(ChunkPoolFree); }

class ChunkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ChunkPoolLevel);
    ASSERT_EQ(nullptr, ChunkPoolFree);
    BeginChunkLists();
  }
  void TearDown() override {
    while (ChunkPoolLevel > 0) EndChunkLists();
  }
  // A list of n elements of the given size.
  ChunkList Fill(int size, int n) {
    ChunkList list = NewChunkList(size);
    EXPECT_NE(nullptr, list);
    for (int i = 0; i < n; ++i) EXPECT_EQ(size, ChunkListAppend(list, Element(size, i).data()));
    return list;
  }
  // The block holds a zeroed header and then elements 0 to n - 1.
  void ExpectBlock(const unsigned char* block, int headerSize, int size, int n) {
    for (int b = 0; b < headerSize; ++b) ASSERT_EQ(0, block[b]) << b;
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(0, memcmp(block + headerSize + (size_t)i * size, Element(size, i).data(),
                          (size_t)size))
          << "element " << i;
  }
};

TEST_F(ChunkListTest, SixteenByteElementsStartTheSecondChunkWithThe129th) {
  ChunkList list = Fill(16, 128);
  EXPECT_EQ(2048, list->used);
  EXPECT_EQ(nullptr, list->next);
  EXPECT_EQ(list, list->last);
  EXPECT_EQ(16, list->elementSize);

  EXPECT_EQ(16, ChunkListAppend(list, Element(16, 128).data()));
  ASSERT_NE(nullptr, list->next);
  EXPECT_EQ(list->next, list->last);
  EXPECT_EQ(2048, list->used);
  EXPECT_EQ(16, list->next->used);
  EXPECT_EQ(0, memcmp(list->next->data, Element(16, 128).data(), 16));
}

TEST_F(ChunkListTest, ChunksFillUpTo2048BytesAndCollectInOrder) {
  struct Case {
    int size, n;
    size_t chunks;
    int lastUsed;
  };
  const Case cases[] = {
      {4, 512, 1, 2048}, {4, 513, 2, 4},     {12, 170, 1, 2040}, {12, 171, 2, 12},
      {100, 41, 3, 100}, {2048, 3, 3, 2048}, {1, 5000, 3, 904},  {8, 0, 1, 0},
  };
  for (const Case& c : cases) {
    ChunkList list = Fill(c.size, c.n);
    std::vector<ListChunk*> chunks = Chunks(list);
    EXPECT_EQ(c.chunks, chunks.size()) << c.size << " x " << c.n;
    EXPECT_EQ(chunks.back(), list->last);
    EXPECT_EQ(c.lastUsed, list->last->used) << c.size << " x " << c.n;
    void* block = nullptr;
    EXPECT_EQ(c.n, ChunkListCollect(&list, &block, 4)) << c.size << " x " << c.n;
    ASSERT_NE(nullptr, block);
    ExpectBlock((unsigned char*)block, 4, c.size, c.n);
    EXPECT_EQ(1, Free(block));
    EXPECT_EQ(nullptr, list);
  }
}

TEST_F(ChunkListTest, CollectWithAnEightByteHeader) {
  ChunkList list = Fill(4, 700);  // two chunks
  void* block = nullptr;
  EXPECT_EQ(700, ChunkListCollect(&list, &block, 8));
  ASSERT_NE(nullptr, block);
  ExpectBlock((unsigned char*)block, 8, 4, 700);
  EXPECT_EQ(1, Free(block));

  // An empty list gives the header alone.
  list = NewChunkList(4);
  EXPECT_EQ(0, ChunkListCollect(&list, &block, 8));
  ASSERT_NE(nullptr, block);
  ExpectBlock((unsigned char*)block, 8, 4, 0);
  EXPECT_EQ(1, Free(block));
}

TEST_F(ChunkListTest, NullListTakesNothingAndCollectsNothing) {
  int element = 5;
  EXPECT_EQ(0, ChunkListAppend(nullptr, &element));
  ChunkList list = nullptr;
  void* block = &element;
  EXPECT_EQ(0, ChunkListCollect(&list, &block, 8));
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(0, ChunkOutOfMemory);
}

TEST_F(ChunkListTest, CollectedChunksGoBackToThePoolAndAreUsedAgain) {
  ChunkList list = Fill(100, 41);
  std::vector<ListChunk*> used = Chunks(list);
  void* block = nullptr;
  ASSERT_EQ(41, ChunkListCollect(&list, &block, 0));
  Free(block);
  std::vector<ListChunk*> pool = PoolChunks();
  EXPECT_EQ(std::set<ListChunk*>(used.begin(), used.end()),
            std::set<ListChunk*>(pool.begin(), pool.end()));
  EXPECT_EQ(3u, pool.size());

  // A new list takes its chunks from the pool, empty and holding its own element size.
  ChunkList again = Fill(16, 129);
  std::vector<ListChunk*> reused = Chunks(again);
  ASSERT_EQ(2u, reused.size());
  EXPECT_EQ(pool[0], reused[0]);
  EXPECT_EQ(pool[1], reused[1]);
  EXPECT_EQ(16, again->elementSize);
  EXPECT_EQ((std::vector<ListChunk*>{pool[2]}), PoolChunks());
  ASSERT_EQ(129, ChunkListCollect(&again, &block, 0));
  ExpectBlock((unsigned char*)block, 0, 16, 129);
  Free(block);
  EXPECT_EQ(3u, PoolChunks().size());
}

TEST_F(ChunkListTest, ALostElementDropsTheWholeResult) {
  ChunkList list = Fill(4, 600);
  std::vector<ListChunk*> used = Chunks(list);
  ChunkOutOfMemory = 1;  // as after a chunk that could not be had
  void* block = &list;
  EXPECT_EQ(0, ChunkListCollect(&list, &block, 8));
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ(used.size(), PoolChunks().size());  // the chunks are back in the pool

  // A new level starts counting afresh.
  BeginChunkLists();
  EXPECT_EQ(0, ChunkOutOfMemory);
  list = Fill(4, 3);
  EXPECT_EQ(3, ChunkListCollect(&list, &block, 8));
  ASSERT_NE(nullptr, block);
  Free(block);
}

TEST_F(ChunkListTest, ThePoolEmptiesWhenTheOutermostLevelCloses) {
  BeginChunkLists();
  EXPECT_EQ(2, ChunkPoolLevel);
  ChunkList list = Fill(16, 300);  // three chunks
  void* block = nullptr;
  ASSERT_EQ(300, ChunkListCollect(&list, &block, 0));
  Free(block);
  EndChunkLists();
  EXPECT_EQ(1, ChunkPoolLevel);
  EXPECT_EQ(3u, PoolChunks().size());
  ChunkOutOfMemory = 2;
  EndChunkLists();
  EXPECT_EQ(0, ChunkPoolLevel);
  EXPECT_EQ(nullptr, ChunkPoolFree);
  EXPECT_EQ(0, ChunkOutOfMemory);
}

}  // namespace
