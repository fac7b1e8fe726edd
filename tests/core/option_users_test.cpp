// Core services that take their switches from options: the trace masks from the trace
// section, and WarnOrBeep from the Config key MessageType.
#include <gtest/gtest.h>

#include "core/core.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

TEST(OptionUsers, TraceMasksAndMessageTypeComeFromTheIniFile) {
  ScratchFolder scratch;
  std::string ini = scratch.File("Kormanex.ini");
  WriteWholeFile(ini,
                 "[trace]\r\nVTrace=11   # file\r\nVuserTrace=100\r\nDTrace=2\r\nDuserTrace="
                 "f00\r\n[Config]\r\nMessageType=Text\r\n");
  SetIniFile(ini.c_str());
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  EXPECT_EQ(SetTraceMask(0), 0x111u);
  EXPECT_EQ(GetWindowTraceMask(), 0xF02u);
  {
    BoxRecorder boxes;
    WarnOrBeep(9475);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(boxes.boxes[0].beep);
  }
  MessageType.Set("sound");
  {
    BoxRecorder boxes;
    WarnOrBeep(9475);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].beep);
  }
  ExitTrace();
  SetIniFile(nullptr);
}

}  // namespace
