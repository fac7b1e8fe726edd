// The rubber trace file: nothing while the switch is off; the first line of a run makes
// rubber.trc in the program's folder anew, later lines are appended, line feeds are written as
// carriage return and line feed, and a line longer than the buffer is cut.
#include "interaction/interaction.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string RubberFile() { return std::string(GetProgramFolder()) + "rubber.trc"; }

TEST(RubberTrace, LinesGoToTheFileOnlyWhileOn) {
  std::string path = RubberFile();
  WriteWholeFile(path, "left from an earlier run");
  EXPECT_EQ(0, SetRubberTrace(0));
  RubberTrace("\ncutcount %d", 3);
  EXPECT_EQ("left from an earlier run", ReadWholeFile(path)) << "off: nothing written";

  EXPECT_EQ(0, SetRubberTrace(1));
  RubberTrace("\ncutcount %d", 3);
  EXPECT_EQ("\r\ncutcount 3", ReadWholeFile(path)) << "the first line makes the file anew";
  RubberTrace("\n%s", "second");
  EXPECT_EQ("\r\ncutcount 3\r\nsecond", ReadWholeFile(path));

  std::string longLine(600, 'x');
  RubberTrace("%s", longLine.c_str());
  std::string text = ReadWholeFile(path);
  EXPECT_EQ("\r\ncutcount 3\r\nsecond" + std::string(kRubberTraceLineSize - 1, 'x'), text);

  EXPECT_EQ(1, SetRubberTrace(0));
  RubberTrace("\nmore");
  EXPECT_EQ(text, ReadWholeFile(path));
  DeleteFileA(path.c_str());
}

}  // namespace
