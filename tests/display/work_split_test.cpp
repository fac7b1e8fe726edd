// The work split between threads when worker threads cannot be started: the maker of the
// workers fails at once or after some workers were made, the failure is traced through the
// system-call check, and the parts are done by the threads there are (the calling thread at
// the least) with the same results as one pass.
#include "display/disp_device.h"

#include "core/sys_check.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Workers made before the maker fails: -1 never fails.
int MakesLeft = -1;
int MakeTries = 0;

HANDLE WINAPI FailingMaker(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                           LPTHREAD_START_ROUTINE start, LPVOID argument, DWORD flags,
                           LPDWORD id) {
  ++MakeTries;
  if (MakesLeft == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (MakesLeft > 0) --MakesLeft;
  return CreateThread(security, stack, start, argument, flags, id);
}

// A job of parts that touch nothing in common: each part sums its own stripe of the numbers
// with a weight of its own and notes the thread it ran on.
struct Stripes {
  static constexpr unsigned kParts = 4;
  std::vector<double> numbers;
  double sums[kParts] = {};
  DWORD threads[kParts] = {};
  void operator()(unsigned part) {
    double s = 0;
    for (size_t i = part; i < numbers.size(); i += kParts) s += numbers[i] * (double)(part + 1);
    sums[part] = s;
    threads[part] = GetCurrentThreadId();
  }
};

Stripes MakeStripes() {
  Stripes s;
  for (int i = 0; i < 200000; ++i) s.numbers.push_back((double)((i * 37) % 1001) / 7.0);
  return s;
}

struct FailureCase {
  const char* name;
  int makes;             // workers made before the maker fails (-1: it never fails)
  unsigned workers;      // workers running after the split
  bool traced;           // a failure was traced
};

const FailureCase kCases[] = {
    {"no worker can be made", 0, 0, true},
    {"one worker, then none", 1, 1, true},
    {"two workers, then none", 2, 2, true},
    {"every worker made", -1, Stripes::kParts - 1, false},
};

class WorkSplitTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    EndSplitWorkers();
    SplitThreadMaker = FailingMaker;
    MakesLeft = GetParam().makes;
    MakeTries = 0;
  }
  void TearDown() override {
    EndSplitWorkers();
    SplitThreadMaker = CreateThread;
  }
};

TEST_P(WorkSplitTest, ThePartsAreDoneByTheThreadsThereAreWithTheResultsOfOnePass) {
  const FailureCase& c = GetParam();
  Stripes onePass = MakeStripes();
  for (unsigned k = 0; k < Stripes::kParts; ++k) onePass(k);
  Stripes split = MakeStripes();
  const long failuresBefore = SysFailureCount();
  RunSplitParts(Stripes::kParts, split);
  for (unsigned k = 0; k < Stripes::kParts; ++k) {
    EXPECT_EQ(onePass.sums[k], split.sums[k]) << "part " << k;
    EXPECT_NE(0u, split.threads[k]) << "part " << k << " was not done";
  }
  EXPECT_EQ(c.workers, SplitWorkers());
  EXPECT_EQ(c.traced ? failuresBefore + 1 : failuresBefore, SysFailureCount());
  if (c.traced) {
    EXPECT_NE(nullptr, strstr(LastSysFailure(), "SplitThreadMaker"));
  }
  if (c.workers == 0) {
    for (unsigned k = 0; k < Stripes::kParts; ++k)
      EXPECT_EQ(GetCurrentThreadId(), split.threads[k]) << "part " << k;
  }
  // a failed start is not tried again in the next split, which gives the same results
  const int tries = MakeTries;
  Stripes again = MakeStripes();
  RunSplitParts(Stripes::kParts, again);
  for (unsigned k = 0; k < Stripes::kParts; ++k) EXPECT_EQ(onePass.sums[k], again.sums[k]);
  EXPECT_EQ(tries, MakeTries);
  EXPECT_EQ(c.traced ? failuresBefore + 1 : failuresBefore, SysFailureCount());
}

INSTANTIATE_TEST_SUITE_P(Makers, WorkSplitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return name;
                         });

TEST(WorkSplitRetry, AfterAFailedStartTheWorkersAreStartedAgainAfterSomeSplits) {
  EndSplitWorkers();
  SplitThreadMaker = FailingMaker;
  MakesLeft = 0;
  Stripes s = MakeStripes();
  RunSplitParts(Stripes::kParts, s);
  EXPECT_EQ(0u, SplitWorkers());
  MakesLeft = -1;  // threads can be made again
  for (int i = 0; i < 300 && SplitWorkers() == 0; ++i) RunSplitParts(Stripes::kParts, s);
  EXPECT_EQ(Stripes::kParts - 1, SplitWorkers());
  EndSplitWorkers();
  SplitThreadMaker = CreateThread;
}

}  // namespace
