// The allocator: Allocate and Free in checking mode (the chain of live blocks from the newest
// to the oldest), the plain mode, the refusals of Free that end the program after the "Free"
// box, the allocator's error box with its counter, and CompareWords.
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

BlockHeader* HeaderOf(void* p) { return (BlockHeader*)((char*)p - kBlockHeaderSize); }

// The chain from the head down to (not including) stop, newest first.
std::vector<BlockHeader*> ChainUntil(BlockHeader* stop) {
  std::vector<BlockHeader*> chain;
  for (BlockHeader* h = AllocChainHead; h && h != stop; h = h->link) chain.push_back(h);
  return chain;
}

const UINT kFreeBoxStyle = MB_TASKMODAL | MB_ICONSTOP | MB_OK;
const DWORD kExitMinusOne = 0xFFFFFFFFu;

}  // namespace

// ---- checking mode (the mode of a process that has not decided it) ---------------------------

TEST(Allocator, CheckingModeIsInForceUntilDecided) {
  EXPECT_EQ(-1, AllocChecking);
  EXPECT_EQ(nullptr, Allocate(0));
}

TEST(Allocator, BlocksFormAChainFromNewestToOldest) {
  BlockHeader* before = AllocChainHead;
  char* a = (char*)Allocate(10);
  char* b = (char*)Allocate(1);
  char* c = (char*)Allocate(300);
  ASSERT_TRUE(a && b && c);
  for (char* p : {a, b, c}) {
    EXPECT_EQ(kBlockId, HeaderOf(p)->blockId);
    EXPECT_EQ(0u, (uintptr_t)p % 16) << "the caller's block stays 16-byte aligned";
  }
  std::vector<BlockHeader*> expected = {HeaderOf(c), HeaderOf(b), HeaderOf(a)};
  EXPECT_EQ(expected, ChainUntil(before));
  EXPECT_EQ(before, HeaderOf(a)->link);
  // the blocks are usable over their whole size
  memset(a, 'a', 10);
  memset(c, 'c', 300);
  EXPECT_EQ(1, Free(a));
  EXPECT_EQ(1, Free(b));
  EXPECT_EQ(1, Free(c));
  EXPECT_EQ(before, AllocChainHead);
}

// Frees one block of four and checks what is left of the chain, newest first.
struct FreeOrderCase {
  const char* name;
  int freed;                 // index in allocation order (0 oldest, 3 newest)
  std::vector<int> remains;  // indexes left on the chain, newest first
};

class AllocatorFreeOrder : public ::testing::TestWithParam<FreeOrderCase> {};

TEST_P(AllocatorFreeOrder, UnlinksExactlyTheFreedBlock) {
  const FreeOrderCase& c = GetParam();
  BlockHeader* before = AllocChainHead;
  void* blocks[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = Allocate(16 * (i + 1));
    ASSERT_NE(nullptr, blocks[i]);
  }
  EXPECT_EQ(1, Free(blocks[c.freed]));
  std::vector<BlockHeader*> expected;
  for (int i : c.remains) expected.push_back(HeaderOf(blocks[i]));
  EXPECT_EQ(expected, ChainUntil(before));
  EXPECT_EQ(before, HeaderOf(blocks[c.remains.back()])->link);
  for (int i : c.remains) EXPECT_EQ(1, Free(blocks[i]));
  EXPECT_EQ(before, AllocChainHead);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocatorFreeOrder,
                         ::testing::Values(FreeOrderCase{"Newest", 3, {2, 1, 0}},
                                           FreeOrderCase{"Oldest", 0, {3, 2, 1}},
                                           FreeOrderCase{"Middle", 2, {3, 1, 0}},
                                           FreeOrderCase{"SecondOldest", 1, {3, 2, 0}}),
                         [](const ::testing::TestParamInfo<FreeOrderCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(Allocator, FreeOfNullIsIgnored) { EXPECT_EQ(0, Free(nullptr)); }

TEST(Allocator, FailedAllocationGivesNullAndLeavesTheChain) {
  BlockHeader* before = AllocChainHead;
  volatile size_t huge = SIZE_MAX - 4096;  // more than any address space holds
  volatile size_t largest = SIZE_MAX;
  EXPECT_EQ(nullptr, Allocate(huge));
  EXPECT_EQ(nullptr, Allocate(largest));
  EXPECT_EQ(before, AllocChainHead);
}

TEST(Allocator, FreeProbingLetsAReadableBlockThrough) {
  SetFreeChecking(1);
  void* p = Allocate(40);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1, Free(p));
  SetFreeChecking(0);
  EXPECT_EQ(0, FreeProbing);
}

// ---- the allocator's error box ---------------------------------------------------------------

TEST(Allocator, MemErrorBoxShowsOnlyWhileTheCounterIsZero) {
  MemErrorCount = 0;
  BoxRecorder boxes({IDOK, IDOK});
  EXPECT_EQ(IDOK, MemErrorBox(0, "Checking data structure", "Invalid data has been found"));
  EXPECT_EQ(1, MemErrorCount);
  EXPECT_EQ(0, MemErrorBox(0, "Checking data structure", "Second"));
  EXPECT_EQ(0, MemErrorBox(0, "Checking data structure", "Third"));
  EXPECT_EQ(3, MemErrorCount);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Checking data structure", boxes.boxes[0].caption);
  EXPECT_EQ("Invalid data has been found", boxes.boxes[0].text);
  EXPECT_EQ(kFreeBoxStyle, boxes.boxes[0].style);
  EXPECT_EQ(MainFrameWindow, boxes.boxes[0].owner);
  MemErrorCount = 0;  // cleared: the next box shows again
  EXPECT_EQ(IDOK, MemErrorBox(0, "Again", "Shown"));
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ("Shown", boxes.boxes[1].text);
  MemErrorCount = 0;
}

CHILD_SCENARIO(MemErrorBoxExits) {
  BoxScript = ReportBoxToParent;
  char count[16] = "0";
  GetEnvironmentVariableA("KX_MEM_ERROR_COUNT", count, sizeof count);
  MemErrorCount = atoi(count);
  MemErrorBox(1, "Checking data structure", "Invalid data has been found");
  ChildReport("returned");
}

TEST(Allocator, MemErrorBoxWithExitEndsTheProgramWithOrWithoutTheBox) {
  struct {
    const char* counter;
    std::string report;
  } cases[] = {
      {"0", BoxLine("Checking data structure", "Invalid data has been found", kFreeBoxStyle,
                    nullptr) + "\n"},
      {"2", ""},  // the box stays hidden, the program still ends
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableA("KX_MEM_ERROR_COUNT", c.counter);
    ChildResult r = RunChild("MemErrorBoxExits");
    SetEnvironmentVariableA("KX_MEM_ERROR_COUNT", nullptr);
    EXPECT_EQ(kExitMinusOne, r.exitCode) << "counter " << c.counter;
    EXPECT_EQ(c.report, r.report) << "counter " << c.counter;
  }
}

// ---- refusals of Free: each ends the program after the "Free" box ----------------------------

// A block-shaped piece of memory that the allocator never handed out.
alignas(16) static unsigned char ForeignBlock[kBlockHeaderSize + 32];

static void* ForeignPointer(uint16_t blockId) {
  BlockHeader* h = (BlockHeader*)ForeignBlock;
  h->link = nullptr;
  h->blockId = blockId;
  return ForeignBlock + kBlockHeaderSize;
}

CHILD_SCENARIO(FreeRefused) {
  BoxScript = ReportBoxToParent;
  char which[64] = "";
  GetEnvironmentVariableA("KX_FREE_CASE", which, sizeof which);
  std::string c = which;
  void* a = Allocate(24);
  void* b = Allocate(24);
  void* m = Allocate(24);
  void* n = Allocate(24);
  if (c == "ForeignWrongId") {
    Free(ForeignPointer(0x1234));
  } else if (c == "ForeignOnEmptyChain") {
    Free(n);
    Free(m);
    Free(b);
    Free(a);
    Free(ForeignPointer(kBlockId));
  } else if (c == "ForeignNotOnChain") {
    Free(ForeignPointer(kBlockId));
  } else if (c == "HeadDamaged") {
    HeaderOf(n)->blockId = 0;
    Free(a);
  } else if (c == "NeighbourDamaged") {
    HeaderOf(b)->blockId = 0x4D31;  // the block whose link the Free of a changes
    Free(a);
  } else if (c == "NeighbourLinkDamaged") {
    HeaderOf(m)->link = HeaderOf(a);  // b is no longer behind m on the chain
    Free(b);
  } else if (c == "OwnIdDamaged") {
    HeaderOf(b)->blockId = 0;
    Free(b);
  } else if (c == "BadPointerProbed") {
    SetFreeChecking(1);
    volatile uintptr_t wild = 0x10;
    Free((void*)wild);
  } else if (c == "FreedTwice") {
    Free(b);
    Free(b);
  }
  ChildReport("returned");
}

TEST(Allocator, FreeRefusesBadPointersAndEndsTheProgram) {
  struct {
    const char* which;
    const char* text;
  } cases[] = {
      {"ForeignWrongId", "Free: invalid block-id"},
      {"ForeignOnEmptyChain", "Free: unregistered block"},
      {"ForeignNotOnChain", "Free: unregistered block"},
      {"HeadDamaged", "Free: allocation chain error"},
      {"NeighbourDamaged", "Free: allocation chain error"},
      {"NeighbourLinkDamaged", "Free: allocation chain error"},
      {"OwnIdDamaged", "Free: invalid block-id"},
      {"BadPointerProbed", "Free: bad pointer"},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableA("KX_FREE_CASE", c.which);
    ChildResult r = RunChild("FreeRefused");
    SetEnvironmentVariableA("KX_FREE_CASE", nullptr);
    EXPECT_EQ(kExitMinusOne, r.exitCode) << c.which;
    EXPECT_EQ(BoxLine("Free", c.text, kFreeBoxStyle, nullptr) + "\n", r.report) << c.which;
  }
}

// A block freed twice is refused either by its block id (the heap has written over the freed
// header) or because it is no longer on the chain; both end the program after the box.
TEST(Allocator, FreeingABlockTwiceEndsTheProgram) {
  SetEnvironmentVariableA("KX_FREE_CASE", "FreedTwice");
  ChildResult r = RunChild("FreeRefused");
  SetEnvironmentVariableA("KX_FREE_CASE", nullptr);
  EXPECT_EQ(kExitMinusOne, r.exitCode);
  std::string byId = BoxLine("Free", "Free: invalid block-id", kFreeBoxStyle, nullptr) + "\n";
  std::string byChain = BoxLine("Free", "Free: unregistered block", kFreeBoxStyle, nullptr) + "\n";
  EXPECT_TRUE(r.report == byId || r.report == byChain) << r.report;
}

// ---- deciding the mode -----------------------------------------------------------------------

CHILD_SCENARIO(PlainMode) {
  SetDebugAlloc(0);
  SetDebugAlloc(1);  // too late: the mode is fixed
  void* fromMalloc = malloc(0);
  void* zero = Allocate(0);
  void* block = Allocate(24);
  char line[128];
  snprintf(line, sizeof line, "mode %d malloc0 %d allocate0 %d chain %d", AllocChecking,
           fromMalloc != nullptr, zero != nullptr, AllocChainHead != nullptr);
  ChildReport(line);
  free(fromMalloc);
  snprintf(line, sizeof line, "free %d %d", Free(zero), Free(block));
  ChildReport(line);
}

CHILD_SCENARIO(CheckingModeFixed) {
  SetDebugAlloc(7);
  SetDebugAlloc(0);  // too late: the mode is fixed
  void* zero = Allocate(0);
  void* block = Allocate(24);
  char line[128];
  snprintf(line, sizeof line, "mode %d allocate0 %d chain %d", AllocChecking, zero != nullptr,
           AllocChainHead == HeaderOf(block));
  ChildReport(line);
  Free(block);
}

TEST(Allocator, PlainModeUsesTheRunTimeDirectly) {
  void* m = malloc(0);
  int mallocZero = m != nullptr;
  free(m);
  ChildResult r = RunChild("PlainMode");
  EXPECT_EQ(0u, r.exitCode);
  char expected[128];
  snprintf(expected, sizeof expected, "mode 0 malloc0 %d allocate0 %d chain 0\nfree %d 1\n",
           mallocZero, mallocZero, mallocZero);
  EXPECT_EQ(expected, r.report);
}

TEST(Allocator, TheFirstDecisionFixesTheMode) {
  ChildResult r = RunChild("CheckingModeFixed");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("mode 1 allocate0 0 chain 1\n", r.report);
}

// ---- CompareWords ----------------------------------------------------------------------------

TEST(Allocator, CompareWordsIsTheFirstMinusTheSecond) {
  struct {
    int32_t a, b, result;
  } cases[] = {
      {5, 3, 2}, {3, 5, -2}, {-7, -7, 0}, {0, -100, 100}, {INT_MIN, 1, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, CompareWords(&c.a, &c.b)) << c.a << " - " << c.b;
}

TEST(Allocator, CompareWordsServesBinarySearch) {
  int32_t table[] = {40, -3, 17, 1000, 0, -250};
  qsort(table, 6, sizeof table[0], CompareWords);
  const int32_t sorted[] = {-250, -3, 0, 17, 40, 1000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sorted[i], table[i]);
  int32_t key = 17, missing = 18;
  EXPECT_EQ(&table[3], bsearch(&key, table, 6, sizeof table[0], CompareWords));
  EXPECT_EQ(nullptr, bsearch(&missing, table, 6, sizeof table[0], CompareWords));
}
