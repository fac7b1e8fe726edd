// The test programs' child processes: a child that ends in time gives its exit code and report;
// a child that hangs past its wait is ended, so that it cannot hold the Wine prefix for the
// children started after it, and the test that started it fails saying so.
#include "tests/support/test_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

namespace {

CHILD_SCENARIO(EndsInTime) {
  ChildReport("ended");
  ExitProcess(7);
}

CHILD_SCENARIO(Hangs) {
  ChildReport(std::to_string(GetCurrentProcessId()));
  Sleep(INFINITE);
}

TEST(ChildProcess, AChildThatEndsInTimeGivesItsExitCodeAndReport) {
  ChildResult r = RunChild("EndsInTime");
  EXPECT_EQ(7u, r.exitCode);
  EXPECT_EQ("ended\n", r.report);
}

ChildResult HungResult;

TEST(ChildProcess, AChildThatHangsIsEndedAndTheTestFails) {
  EXPECT_NONFATAL_FAILURE(HungResult = RunChild("Hangs", 3000),
                          "child scenario Hangs did not end within 3 s and was ended");
  EXPECT_EQ(kChildHung, HungResult.exitCode);
  DWORD pid = (DWORD)strtoul(HungResult.report.c_str(), nullptr, 10);
  ASSERT_NE(0u, pid) << HungResult.report;
  // the process is gone (or at least ended) when RunChild returns
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 0));
    CloseHandle(process);
  }
}

}  // namespace
