// Fault guards: the pointer probes (null, probing off, wild and no-access addresses, the
// handler that was there before), and the guarded run for memory faults, illegal
// instructions and floating-point faults, with its trace-window line, nesting and the default
// handling it leaves behind; guarded steps, which take a fault back to themselves inside a run.
#include "core/core.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <float.h>
#include <signal.h>

#include <string>
#include <vector>

namespace {

typedef void (*SignalHandler)(int);

const char kMemoryLine[] = "--- Illegal Memory Reference ----";
const char kInstructionLine[] = "--- Illegal Instruction ----";
const char kFloatLine[] = "--- Illegal Floatingpoint Operation ----";

void SentinelHandler(int) {}
void OtherSentinelHandler(int) {}

// The handler installed for sig, left in place.
SignalHandler CurrentHandler(int sig) {
  SignalHandler h = signal(sig, SIG_DFL);
  signal(sig, h);
  return h;
}

// Trace lines go to a window of this process and to a trace file in a scratch folder.
class FaultGuard : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    SetPtrProbing(1);
  }
};

// ---- functions run under the guard -----------------------------------------------------------

void ReadWildPointer(void* out) {
  volatile uintptr_t wild = 0x10;
  *(volatile char*)out = *(const volatile char*)wild;
}

void ExecuteIllegalInstruction(void*) { __builtin_trap(); }

void DivideByZero(void* out) {
  unsigned int cw = _controlfp(0, 0);
  _controlfp(cw & ~(_EM_ZERODIVIDE | _EM_INVALID), _MCW_EM);
  volatile double zero = 0.0;
  *(volatile double*)out = 1.0 / zero;
}

void SetFlag(void* flag) { *(volatile int*)flag = 1; }

int NoArgCalls = 0;
void CountNoArgCall() { ++NoArgCalls; }
void ReadWildPointerNoArg() {
  char c;
  ReadWildPointer(&c);
}

}  // namespace

// ---- probes ----------------------------------------------------------------------------------

TEST_F(FaultGuard, ProbesOfNullAndWithProbingOff) {
  volatile uintptr_t wild = 0x10;
  EXPECT_EQ(1, IsReadablePtr(nullptr));
  EXPECT_EQ(0, IsReadableBlock(nullptr, 4));
  EXPECT_EQ(0, IsReadableBlock(nullptr, 0));
  EXPECT_EQ(0, IsReadablePtr((void*)wild));
  SetPtrProbing(0);
  EXPECT_EQ(1, IsReadablePtr(nullptr));
  EXPECT_EQ(1, IsReadablePtr((void*)wild));
  EXPECT_EQ(1, IsReadableBlock(nullptr, 4));
  EXPECT_EQ(1, IsReadableBlock((void*)wild, 4));
  SetPtrProbing(1);
  EXPECT_EQ(1, PtrProbing);
}

TEST_F(FaultGuard, ProbesTellReadableFromUnreadableMemory) {
  static const char text[] = "readable";
  volatile uintptr_t wild = 0x10;
  const SYSTEM_INFO info = [] {
    SYSTEM_INFO i;
    GetSystemInfo(&i);
    return i;
  }();
  const size_t page = info.dwPageSize;
  char* pages = (char*)VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(nullptr, pages);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  char* boundary = pages + page;

  signal(SIGSEGV, SentinelHandler);
  EXPECT_EQ(1, IsReadablePtr(text));
  EXPECT_EQ(1, IsReadablePtr(boundary - 1));
  EXPECT_EQ(0, IsReadablePtr((void*)wild));
  EXPECT_EQ(0, IsReadablePtr(boundary));
  EXPECT_EQ(0, IsReadablePtr(boundary + page - 1));
  EXPECT_EQ(SentinelHandler, CurrentHandler(SIGSEGV)) << "the previous handler is back";

  // blocks ending just before the no-access page, or reaching one byte into it; the long ones
  // are read in pieces of 1024 bytes
  struct {
    long before;  // bytes between the start and the no-access page
    long n;
    int result;
  } cases[] = {
      {100, 100, 1},   {100, 101, 0},  {2500, 2500, 1}, {2500, 2501, 0},
      {3000, 2048, 1}, {1024, 1025, 0}, {0, 1, 0},       {0, 0, 1},
      {0, -5, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, IsReadableBlock(boundary - c.before, c.n))
        << c.before << " bytes before the page, " << c.n << " read";
  EXPECT_EQ(SentinelHandler, CurrentHandler(SIGSEGV)) << "the previous handler is back";
  signal(SIGSEGV, SIG_DFL);
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(FaultGuard, ProbeFaultsLeaveNoTraceLines) {
  volatile uintptr_t wild = 0x10;
  EXPECT_EQ(0, IsReadablePtr((void*)wild));
  EXPECT_EQ(0, IsReadableBlock((void*)wild, 10));
  EXPECT_EQ(std::vector<std::string>(), TraceWindowLines());
}

// ---- the guarded run -------------------------------------------------------------------------

TEST_F(FaultGuard, NormalRunReturnsOneAndLeavesDefaultHandling) {
  int flag = 0;
  signal(SIGILL, SentinelHandler);
  signal(SIGSEGV, SentinelHandler);
  signal(SIGFPE, SentinelHandler);
  EXPECT_EQ(1, RunGuarded(SetFlag, &flag));
  EXPECT_EQ(1, flag);
  for (int sig : {SIGILL, SIGSEGV, SIGFPE})
    EXPECT_EQ(SIG_DFL, CurrentHandler(sig)) << "signal " << sig << " is not the default";
  NoArgCalls = 0;
  EXPECT_EQ(1, RunGuardedNoArg(CountNoArgCall));
  EXPECT_EQ(1, NoArgCalls);
  EXPECT_EQ(std::vector<std::string>(), TraceWindowLines());
}

struct FaultCase {
  const char* name;
  void (*fn)(void*);
  const char* line;
};

class FaultGuardKinds : public FaultGuard, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultGuardKinds, FaultEndsTheRunWithOneTraceLine) {
  const FaultCase& c = GetParam();
  const unsigned int controlWord = _controlfp(0, 0);
  double out = 0;
  for (int round = 1; round <= 2; ++round) {  // the program goes on: a second fault works too
    signal(SIGILL, SentinelHandler);
    signal(SIGSEGV, SentinelHandler);
    signal(SIGFPE, SentinelHandler);
    EXPECT_EQ(0, RunGuarded(c.fn, &out)) << "round " << round;
    EXPECT_EQ(std::vector<std::string>(round, c.line), TraceWindowLines()) << "round " << round;
    EXPECT_EQ(controlWord, _controlfp(0, 0)) << "floating-point control word, round " << round;
    for (int sig : {SIGILL, SIGSEGV, SIGFPE})
      EXPECT_EQ(SIG_DFL, CurrentHandler(sig)) << "signal " << sig << ", round " << round;
  }
  // and a normal run afterwards
  int flag = 0;
  EXPECT_EQ(1, RunGuarded(SetFlag, &flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(2u, TraceWindowLines().size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultGuardKinds,
                         ::testing::Values(FaultCase{"Memory", ReadWildPointer, kMemoryLine},
                                           FaultCase{"Instruction", ExecuteIllegalInstruction,
                                                     kInstructionLine},
                                           FaultCase{"Float", DivideByZero, kFloatLine}),
                         [](const ::testing::TestParamInfo<FaultCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(FaultGuard, DifferentFaultsInARow) {
  double out = 0;
  EXPECT_EQ(0, RunGuarded(DivideByZero, &out));
  EXPECT_EQ(0, RunGuarded(ReadWildPointer, &out));
  EXPECT_EQ(0, RunGuarded(ExecuteIllegalInstruction, &out));
  EXPECT_EQ(0, RunGuardedNoArg(ReadWildPointerNoArg));
  std::vector<std::string> expected = {kFloatLine, kMemoryLine, kInstructionLine, kMemoryLine};
  EXPECT_EQ(expected, TraceWindowLines());
}

TEST_F(FaultGuard, FaultWithWindowTraceOffGivesZeroAndNoLine) {
  SetWindowTrace(0);
  double out = 0;
  EXPECT_EQ(0, RunGuarded(ReadWildPointer, &out));
  SetWindowTrace(1);
  EXPECT_EQ(std::vector<std::string>(), TraceWindowLines());
}

namespace {

struct NestedRun {
  int innerResult = -1;
  SignalHandler fpeAfterInner = nullptr;
  SignalHandler segvAfterInner = nullptr;
  int probeResult = -1;
  volatile int reachedAfterFault = 0;
};

void NestedFaulting(void* data) {
  NestedRun* run = (NestedRun*)data;
  // the inner run neither installs its handlers nor puts the defaults back
  SignalHandler guardFpe = signal(SIGFPE, OtherSentinelHandler);
  run->innerResult = RunGuarded(SetFlag, (void*)&run->reachedAfterFault);
  run->fpeAfterInner = CurrentHandler(SIGFPE);
  signal(SIGFPE, guardFpe);
  run->segvAfterInner = CurrentHandler(SIGSEGV);
  run->reachedAfterFault = 0;
  // a probe inside the run keeps the run's handler in place
  volatile uintptr_t wild = 0x10;
  run->probeResult = IsReadablePtr((void*)wild);
  // the fault in the inner run ends the outer one
  char c;
  RunGuarded(ReadWildPointer, &c);
  run->reachedAfterFault = 1;
}

}  // namespace

TEST_F(FaultGuard, NestedRunsReturnToTheOutermostRun) {
  NestedRun run;
  EXPECT_EQ(0, RunGuarded(NestedFaulting, &run));
  EXPECT_EQ(1, run.innerResult);
  EXPECT_EQ(OtherSentinelHandler, run.fpeAfterInner);
  EXPECT_NE(SIG_DFL, run.segvAfterInner);
  EXPECT_EQ(0, run.probeResult);
  EXPECT_EQ(0, run.reachedAfterFault);
  EXPECT_EQ(std::vector<std::string>{kMemoryLine}, TraceWindowLines());
  for (int sig : {SIGILL, SIGSEGV, SIGFPE}) EXPECT_EQ(SIG_DFL, CurrentHandler(sig));
  // the run is no longer active: a new run installs its handlers again
  char c;
  EXPECT_EQ(0, RunGuarded(ReadWildPointer, &c));
  EXPECT_EQ(2u, TraceWindowLines().size());
}

namespace {

struct StepRun {
  int firstStep = -1;
  int secondStep = -1;
  SignalHandler segvAfterStep = nullptr;
  volatile int reachedAfterSteps = 0;
};

void FaultingSteps(void* data) {
  StepRun* run = (StepRun*)data;
  char c;
  // a fault in a step comes back to that step; the run around it goes on
  run->firstStep = RunGuardedStep(ReadWildPointer, &c);
  run->segvAfterStep = CurrentHandler(SIGSEGV);
  run->secondStep = RunGuardedStep(ReadWildPointer, &c);
  run->reachedAfterSteps = 1;
}

}  // namespace

TEST_F(FaultGuard, AFaultInAStepReturnsToTheStepAndTheEnclosingRunGoesOn) {
  StepRun run;
  EXPECT_EQ(1, RunGuarded(FaultingSteps, &run));
  EXPECT_EQ(0, run.firstStep);
  EXPECT_EQ(0, run.secondStep) << "the handlers are in place again after the first fault";
  EXPECT_NE(SIG_DFL, run.segvAfterStep);
  EXPECT_EQ(1, run.reachedAfterSteps);
  EXPECT_EQ((std::vector<std::string>{kMemoryLine, kMemoryLine}), TraceWindowLines());
  for (int sig : {SIGILL, SIGSEGV, SIGFPE}) EXPECT_EQ(SIG_DFL, CurrentHandler(sig));
  // outermost, a step is a guarded run of its own that leaves the default handling behind
  int flag = 0;
  EXPECT_EQ(1, RunGuardedStep(SetFlag, &flag));
  EXPECT_EQ(1, flag);
  char c;
  EXPECT_EQ(0, RunGuardedStep(ReadWildPointer, &c));
  for (int sig : {SIGILL, SIGSEGV, SIGFPE}) EXPECT_EQ(SIG_DFL, CurrentHandler(sig));
  // and a plain run after it installs its handlers again
  EXPECT_EQ(0, RunGuarded(ReadWildPointer, &c));
  EXPECT_EQ(4u, TraceWindowLines().size());
}
