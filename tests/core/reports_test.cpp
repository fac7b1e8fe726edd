// Reports by message number and with literal texts: the boxes they show, their trace-file
// lines, the answers that end the program (in child processes), the bounded report buffer,
// and the texts by number they rest on.
#include "core/core.h"
#include "model/model.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const std::string kLongText(200, 't');    // longer than the 127 characters a trace line keeps
const std::string kLongCaption(120, 'c');  // longer than 79

std::string StringSource() {
  return "@header \"^<>|~\"\n"
         "100 \"Saving\"\n"
         "101 \"The disk is full.\"\n"
         "102 \"\" \"Only a second text\"\n"
         "103 \"" + kLongText + "\"\n"
         "104 \"" + kLongCaption + "\"\n"
         "9270 \"Not possible now.\"\n"
         "9290 \"Internal state error.\"\n";
}

const DWORD kExitMinusOne = 0xFFFFFFFFu;
const UINT kModal = MB_TASKMODAL;
const HWND kFrame = (HWND)(uintptr_t)0x4711;  // stands for the main frame window; never used

::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(StringSource()));

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileTrace(1);
    TakeTraceText();
    SafeChecking = 0;
    MainFrameWindow = kFrame;
  }
  void TearDown() override {
    SetFileTrace(1);
    SafeChecking = 0;
    MainFrameWindow = nullptr;
    MessageType.Set("sound");
  }
};

// Child side: each box is reported with what the trace file held when it showed, and answered
// with the answer the parent asked for.
int ReportBox(HWND owner, const char* text, const char* caption, UINT style) {
  int answer = ReportBoxToParent(owner, text, caption, style);
  const char* trace = GetTraceFileName();
  ChildReport("trace[" + (trace ? ReadWholeFile(trace) : std::string()) + "]");
  return answer;
}

ChildResult RunReportChild(const char* which, int answer) {
  ScratchFolder traceFolder;
  SetEnvironmentVariableA("KX_REPORT", which);
  SetEnvironmentVariableA("KX_BOX_ANSWER", std::to_string(answer).c_str());
  SetEnvironmentVariableA("KX_CHILD_TRACE", traceFolder.path.c_str());
  ChildResult r = RunChild("Report");
  SetEnvironmentVariableA("KX_REPORT", nullptr);
  SetEnvironmentVariableA("KX_BOX_ANSWER", nullptr);
  SetEnvironmentVariableA("KX_CHILD_TRACE", nullptr);
  return r;
}

// Box script of the parent that notes the trace file's text at the time of the box.
std::string TraceAtBox;
int NoteTraceAtBox(HWND, const char*, const char*, UINT) {
  TraceAtBox = ReadWholeFile(GetTraceFileName());
  return IDYES;
}

}  // namespace

CHILD_SCENARIO(Report) {
  BoxScript = ReportBox;
  MainFrameWindow = kFrame;
  char which[32] = "";
  GetEnvironmentVariableA("KX_REPORT", which, sizeof which);
  std::string w = which;
  if (w == "Error") Error(100, 101);
  if (w == "AbortErro_") AbortErro_(100, 101);
  if (w == "Unexpected") Unexpected(100);
  if (w == "AbortError") {
    SafeChecking = 1;
    AbortError("Go on", "Checking");
  }
  if (w == "AbortMessagef") AbortMessagef("lost %d of %s", 3, "five");
  ChildReport("returned");
}

// ---- reports by number -----------------------------------------------------------------------

TEST_F(Reports, WarningShowsItsBoxThenTraces) {
  BoxRecorder boxes;
  Warning(100, 101);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(BoxLine("Saving", "The disk is full.", kModal | MB_ICONEXCLAMATION | MB_OK, nullptr),
            BoxLine(boxes.boxes[0].caption.c_str(), boxes.boxes[0].text.c_str(),
                    boxes.boxes[0].style, boxes.boxes[0].owner));
  EXPECT_EQ("\r\nWarning:The disk is full. at Saving\r\n", TakeTraceText());
  SetFileTrace(0);
  Warning(100, 101);
  EXPECT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ("", TakeTraceText()) << "no line with file tracing off";
}

TEST_F(Reports, TraceLinesKeepAtMost79And127Characters) {
  BoxRecorder boxes({IDOK, IDIGNORE});
  Warning(104, 103);
  Error(104, 103);
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ(kLongCaption, boxes.boxes[0].caption);
  EXPECT_EQ(kLongText, boxes.boxes[0].text);
  const std::string tail = kLongText.substr(0, 127) + " at " + kLongCaption.substr(0, 79) + "\r\n";
  EXPECT_EQ("\r\nWarning:" + tail + "\r\nError:" + tail, TakeTraceText());
}

TEST_F(Reports, MissingTextsAreEmpty) {
  BoxRecorder boxes;
  Warning(5000, 0);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("", boxes.boxes[0].caption);
  EXPECT_EQ("", boxes.boxes[0].text);
  EXPECT_EQ("\r\nWarning: at \r\n", TakeTraceText());
}

TEST_F(Reports, ErrorAnsweredRetryOrIgnoreReturns) {
  struct {
    void (*report)(int, int);
    const char* kind;
    int answer;
  } cases[] = {
      {Error, "Error", IDRETRY},
      {Error, "Error", IDIGNORE},
      {AbortErro_, "AbortErro_", IDRETRY},
      {AbortErro_, "AbortErro_", IDIGNORE},
  };
  for (const auto& c : cases) {
    BoxRecorder boxes({c.answer});
    c.report(100, 101);
    ASSERT_EQ(1u, boxes.boxes.size()) << c.kind;
    EXPECT_EQ(kModal | MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE, boxes.boxes[0].style);
    EXPECT_EQ("Saving", boxes.boxes[0].caption);
    EXPECT_EQ("The disk is full.", boxes.boxes[0].text);
    EXPECT_EQ(nullptr, boxes.boxes[0].owner);
    EXPECT_EQ(std::string("\r\n") + c.kind + ":The disk is full. at Saving\r\n", TakeTraceText());
  }
}

TEST_F(Reports, UnexpectedReportsAnInternalError) {
  BoxRecorder boxes({IDIGNORE});
  Unexpected(100);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Saving", boxes.boxes[0].caption);
  EXPECT_EQ("Internal state error.", boxes.boxes[0].text);
  EXPECT_EQ(kModal | MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE, boxes.boxes[0].style);
  EXPECT_EQ("\r\nError:Internal state error. at Saving\r\n\r\nUnexpected:at Saving\r\n",
            TakeTraceText());
}

TEST_F(Reports, AbortAnswerEndsTheProgram) {
  const std::string box =
      BoxLine("Saving", "The disk is full.", kModal | MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE,
              nullptr);
  struct {
    const char* which;
    std::string report;
  } cases[] = {
      {"Error", box + "\ntrace[\r\nError:The disk is full. at Saving\r\n]\n"},
      {"AbortErro_", box + "\ntrace[\r\nAbortErro_:The disk is full. at Saving\r\n]\n"},
      {"Unexpected",
       BoxLine("Saving", "Internal state error.",
               kModal | MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE, nullptr) +
           "\ntrace[\r\nError:Internal state error. at Saving\r\n]\n"},
  };
  for (const auto& c : cases) {
    ChildResult r = RunReportChild(c.which, IDABORT);
    EXPECT_EQ(kExitMinusOne, r.exitCode) << c.which;
    EXPECT_EQ(c.report, r.report) << c.which;
  }
}

const char* const MessageTypeDefault = "sound";

TEST_F(Reports, WarnOrBeepByTheMessageTypeSetting) {
  struct {
    const char* setting;  // null: the default
    bool box;
  } cases[] = {
      {nullptr, false}, {"text", true}, {"TEXT", true}, {"sound", false}, {"texts", false},
  };
  for (const auto& c : cases) {
    MessageType.Set(c.setting ? c.setting : MessageTypeDefault);
    BoxRecorder boxes;
    WarnOrBeep(100);
    ASSERT_EQ(1u, boxes.boxes.size()) << (c.setting ? c.setting : "default");
    const RecordedBox& b = boxes.boxes[0];
    if (c.box) {
      EXPECT_FALSE(b.beep);
      EXPECT_EQ("Saving", b.caption);
      EXPECT_EQ("Not possible now.", b.text);
      EXPECT_EQ(kModal | MB_ICONEXCLAMATION | MB_OK, b.style);
      EXPECT_EQ("\r\nWarning:Not possible now. at Saving\r\n", TakeTraceText());
    } else {
      EXPECT_TRUE(b.beep) << (c.setting ? c.setting : "default");
      EXPECT_EQ((UINT)MB_OK, b.style);
      EXPECT_EQ("", TakeTraceText());
    }
  }
}

// ---- reports with literal texts --------------------------------------------------------------

TEST_F(Reports, WarningTextTracesOnlyWithSafeChecking) {
  BoxRecorder boxes;
  WarningText("Odd data", "Loader");
  EXPECT_EQ("", TakeTraceText());
  SafeChecking = 1;
  WarningText("Odd data", "Loader");
  EXPECT_EQ("\r\nWarning:Odd data at Loader\r\n", TakeTraceText());
  ASSERT_EQ(2u, boxes.boxes.size());
  for (const RecordedBox& b : boxes.boxes)
    EXPECT_EQ(BoxLine("Loader", "Odd data", kModal | MB_ICONEXCLAMATION | MB_OK, nullptr),
              BoxLine(b.caption.c_str(), b.text.c_str(), b.style, b.owner));
}

TEST_F(Reports, AbortErrorAsksToContinueInABoundedText) {
  const size_t lengths[] = {0, 10, 251, 252, 400};
  for (size_t n : lengths) {
    std::string text(n, 'x');
    for (size_t i = 0; i < n; ++i) text[i] = (char)('a' + i % 26);
    BoxRecorder boxes({IDYES});
    AbortError(text.c_str(), "Checking");
    ASSERT_EQ(1u, boxes.boxes.size()) << n;
    const RecordedBox& b = boxes.boxes[0];
    EXPECT_EQ(text.substr(0, 251) + "   Continue?", b.text) << n;
    EXPECT_EQ("Checking", b.caption);
    EXPECT_EQ(kModal | MB_ICONQUESTION | MB_YESNO, b.style);
    EXPECT_EQ(kFrame, b.owner);
  }
  EXPECT_EQ("", TakeTraceText()) << "no line without safe checking";
}

TEST_F(Reports, AbortErrorTracesBeforeItsBoxWithSafeChecking) {
  SafeChecking = 1;
  TraceAtBox = "<no box>";
  BoxScript = NoteTraceAtBox;
  AbortError(kLongText.c_str(), kLongCaption.c_str());
  BoxScript = nullptr;
  const std::string line =
      "\r\nAbortError:" + kLongText.substr(0, 127) + " at " + kLongCaption.substr(0, 79) + "\r\n";
  EXPECT_EQ(line, TraceAtBox);
  EXPECT_EQ(line, TakeTraceText());
}

TEST_F(Reports, AbortErrorAnsweredNoAndAbortMessagefEndTheProgram) {
  struct {
    const char* which;
    int answer;
    std::string report;
  } cases[] = {
      {"AbortError", IDNO,
       BoxLine("Checking", "Go on   Continue?", kModal | MB_ICONQUESTION | MB_YESNO, kFrame) +
           "\ntrace[\r\nAbortError:Go on at Checking\r\n]\n"},
      {"AbortError", IDYES,
       BoxLine("Checking", "Go on   Continue?", kModal | MB_ICONQUESTION | MB_YESNO, kFrame) +
           "\ntrace[\r\nAbortError:Go on at Checking\r\n]\nreturned\n"},
      {"AbortMessagef", IDOK,
       BoxLine("Abort Message", "lost 3 of five", MB_OK | MB_ICONINFORMATION, kFrame) +
           "\ntrace[]\n"},
  };
  for (const auto& c : cases) {
    ChildResult r = RunReportChild(c.which, c.answer);
    EXPECT_EQ(c.answer == IDYES ? 0u : kExitMinusOne, r.exitCode) << c.which;
    EXPECT_EQ(c.report, r.report) << c.which;
  }
}

TEST_F(Reports, WarningMessagefIsCutToItsBuffer) {
  std::string arg(1000, 'w');
  for (size_t i = 0; i < arg.size(); ++i) arg[i] = (char)('0' + i % 10);
  BoxRecorder boxes;
  WarningMessagef("%s", arg.c_str());
  WarningMessagef("n=%d %s%%", 5, "x");
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ(arg.substr(0, 263), boxes.boxes[0].text);
  EXPECT_EQ("n=5 x%", boxes.boxes[1].text);
  for (const RecordedBox& b : boxes.boxes) {
    EXPECT_EQ("Warning Message", b.caption);
    EXPECT_EQ((UINT)(MB_OK | MB_ICONINFORMATION), b.style);
    EXPECT_EQ(kFrame, b.owner);
  }
}

TEST_F(Reports, ShowLastErrorShowsTheSystemText) {
  for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}) {
    char expected[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), expected, sizeof expected, nullptr);
    ASSERT_NE('\0', expected[0]) << "the system has a text for " << code;
    BoxRecorder boxes;
    SetLastError(code);
    ShowLastError();
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(BoxLine("GetLastError", expected, MB_OK | MB_ICONINFORMATION, nullptr),
              BoxLine(boxes.boxes[0].caption.c_str(), boxes.boxes[0].text.c_str(),
                      boxes.boxes[0].style, boxes.boxes[0].owner));
  }
}

// ---- texts by number -------------------------------------------------------------------------

TEST_F(Reports, MessageTextsByNumber) {
  BlockHeader* chain = AllocChainHead;
  struct {
    int id;
    const char* text;  // null: no text
  } cases[] = {
      {101, "The disk is full."}, {102, "Only a second text"}, {5000, nullptr},
      {0, nullptr},               {-1, nullptr},               {10000, nullptr},
  };
  for (const auto& c : cases) {
    char* text = GetMessageText(c.id);
    if (c.text) {
      ASSERT_NE(nullptr, text) << c.id;
      EXPECT_STREQ(c.text, text);
    } else {
      EXPECT_EQ(nullptr, text) << c.id;
    }
    Free(text);
  }
  EXPECT_EQ(chain, AllocChainHead);
}

TEST_F(Reports, StringCopyIsCutAndTerminated) {
  struct {
    int id;
    int size;
    const char* text;
    int result;
  } cases[] = {
      {101, 64, "The disk is full.", 17}, {101, 9, "The disk", 8}, {101, 1, "", 0},
      {102, 64, "Only a second text", 18}, {5000, 64, "", 0},
  };
  for (const auto& c : cases) {
    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(c.result, GetStringCopy(c.id, buffer, c.size)) << c.id << " size " << c.size;
    EXPECT_STREQ(c.text, buffer) << c.id << " size " << c.size;
  }
  char untouched = '#';
  EXPECT_EQ(0, GetStringCopy(101, &untouched, 0));
  EXPECT_EQ('#', untouched);
}
