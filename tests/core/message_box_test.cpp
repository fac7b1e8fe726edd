// KX_TEST_USES_DISPLAY
// The message-box layer: the box style, beep or nothing that each flag word gives, the trace
// line of flag 0x100, texts by number, the fixed-flag wrappers (the fatal ones in child
// processes), and one real system box answered by a helper thread.
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kStringSource[] =
    "@header \"^<>|~\"\n"
    "100 \"Saving\"\n"
    "101 \"The disk is full.\"\n"
    "102 \"\" \"Only a second text\"\n"
    "110 \"Value %1 of %2\"\n"
    "9363 \"Error code %1\"\n";

const DWORD kExitMinusOne = 0xFFFFFFFFu;

::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(kStringSource));

const UINT kModal = MB_TASKMODAL;

}  // namespace

// ---- MessageBoxByFlags -----------------------------------------------------------------------

TEST(MessageBoxByFlags, StyleOfEachFlagWord) {
  struct {
    MsgFlags flags;
    UINT style;
  } cases[] = {
      {0x000, kModal | MB_ICONINFORMATION | MB_OK},
      {0x001, kModal | MB_ICONINFORMATION | MB_OKCANCEL},
      {0x002, kModal | MB_ICONINFORMATION | MB_ABORTRETRYIGNORE},
      {0x003, kModal | MB_ICONINFORMATION | MB_YESNOCANCEL},
      {0x004, kModal | MB_ICONINFORMATION | MB_YESNO},
      {0x005, kModal | MB_ICONINFORMATION | MB_RETRYCANCEL},
      {0x006, kModal | MB_ICONINFORMATION | MB_OK},
      {0x007, kModal | MB_ICONINFORMATION | MB_OK},
      {0x010, kModal | MB_ICONSTOP | MB_OK},
      {0x024, kModal | MB_ICONQUESTION | MB_YESNO},
      {0x030, kModal | MB_ICONINFORMATION | MB_OK},  // icon 3 names no icon
      {0x040, kModal | MB_ICONEXCLAMATION | MB_OK},
      {0x042, kModal | MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE},
      {0x080, kModal | MB_ICONINFORMATION | MB_OK},
      {0x0F5, kModal | MB_ICONINFORMATION | MB_RETRYCANCEL},
      {0x110, kModal | MB_ICONSTOP | MB_OK},
      {0x111, kModal | MB_ICONSTOP | MB_OKCANCEL},
      {0x115, kModal | MB_ICONSTOP | MB_RETRYCANCEL},
      {0x123, kModal | MB_ICONQUESTION | MB_YESNOCANCEL},
      {0x124, kModal | MB_ICONQUESTION | MB_YESNO},
      {0x140, kModal | MB_ICONEXCLAMATION | MB_OK},
  };
  for (const auto& c : cases) {
    BoxRecorder boxes({IDRETRY});
    EXPECT_EQ(IDRETRY, MessageBoxByFlags(c.flags, "Caption", "Text\nsecond line"))
        << std::hex << c.flags;
    ASSERT_EQ(1u, boxes.boxes.size()) << std::hex << c.flags;
    const RecordedBox& b = boxes.boxes[0];
    EXPECT_EQ(c.style, b.style) << std::hex << c.flags;
    EXPECT_FALSE(b.beep);
    EXPECT_EQ(nullptr, b.owner);
    EXPECT_EQ("Caption", b.caption);
    EXPECT_EQ("Text\nsecond line", b.text);
  }
  TakeTraceText();
}

// The named buttons and icons make the flag words the wrappers use, and the box styles each
// names.
TEST(MessageBoxByFlags, NamedButtonsAndIconsGiveTheirStyles) {
  struct {
    MsgFlags flags;
    MsgFlags word;
    UINT style;
  } cases[] = {
      {kMsgOk, 0x000, kModal | MB_ICONINFORMATION | MB_OK},
      {kMsgIconStop | kMsgOkCancel, 0x011, kModal | MB_ICONSTOP | MB_OKCANCEL},
      {kMsgIconWarning | kMsgAbortRetryIgnore, 0x042,
       kModal | MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE},
      {kMsgIconQuestion | kMsgYesNoCancel, 0x023, kModal | MB_ICONQUESTION | MB_YESNOCANCEL},
      {kMsgIconQuestion | kMsgYesNo, 0x024, kModal | MB_ICONQUESTION | MB_YESNO},
      {kMsgIconInfo | kMsgRetryCancel, 0x085, kModal | MB_ICONINFORMATION | MB_RETRYCANCEL},
      {kMsgTrace | kMsgIconWarning, 0x140, kModal | MB_ICONEXCLAMATION | MB_OK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.word, c.flags);
    BoxRecorder boxes({IDOK});
    MessageBoxByFlags(c.flags, "Caption", "Text");
    ASSERT_EQ(1u, boxes.boxes.size()) << std::hex << c.word;
    EXPECT_EQ(c.style, boxes.boxes[0].style) << std::hex << c.word;
  }
  TakeTraceText();
}

TEST(MessageBoxByFlags, NoBoxFlagShowsNothing) {
  for (MsgFlags flags : {0x200u, 0x208u, 0x210u, 0x2FFu, 0x340u, 0xFFFFFFFFu}) {
    BoxRecorder boxes({IDNO});
    EXPECT_EQ(1, MessageBoxByFlags(flags, "Caption", "Text")) << std::hex << flags;
    EXPECT_EQ(0u, boxes.boxes.size()) << std::hex << flags;
  }
  TakeTraceText();
}

TEST(MessageBoxByFlags, BeepFlagBeepsWithTheIconsSound) {
  struct {
    MsgFlags flags;
    UINT sound;
  } cases[] = {
      {0x008, MB_OK},           {0x00F, MB_OK},
      {0x018, MB_ICONSTOP},     {0x028, MB_ICONQUESTION},
      {0x04B, MB_ICONEXCLAMATION}, {0x088, MB_ICONINFORMATION},
      {0x038, MB_OK},           {0x148, MB_ICONEXCLAMATION},
  };
  for (const auto& c : cases) {
    BoxRecorder boxes({IDNO});
    EXPECT_EQ(1, MessageBoxByFlags(c.flags, "Caption", "Text")) << std::hex << c.flags;
    ASSERT_EQ(1u, boxes.boxes.size()) << std::hex << c.flags;
    EXPECT_TRUE(boxes.boxes[0].beep) << std::hex << c.flags;
    EXPECT_EQ(c.sound, boxes.boxes[0].style) << std::hex << c.flags;
  }
  TakeTraceText();
}

TEST(MessageBoxByFlags, TraceFlagWritesItsLineWhateverTheFileTraceState) {
  struct {
    MsgFlags flags;
    const char* line;
  } cases[] = {
      {0x110, "ABORT from: Place\r\nWhat happened\r\n"},
      {0x310, "ABORT from: Place\r\nWhat happened\r\n"},  // no box, the line all the same
      {0x114, "ERROR from: Place\r\nWhat happened\r\n"},
      {0x140, "WARNING from: Place\r\nWhat happened\r\n"},
      {0x142, "WARNING from: Place\r\nWhat happened\r\n"},
      {0x148, "WARNING from: Place\r\nWhat happened\r\n"},  // and a beep
      {0x111, ""},
      {0x113, ""},
      {0x124, ""},
      {0x123, ""},
      {0x180, ""},
      {0x100, ""},
      {0xFFFFFFFF, ""},
      {0x010, ""},  // without 0x100: no line even with file tracing on
      {0x040, ""},
  };
  for (int fileTrace : {0, 1}) {
    for (const auto& c : cases) {
      SetFileTrace(fileTrace);
      TakeTraceText();
      BoxRecorder boxes;
      MessageBoxByFlags(c.flags, "Place", "What happened");
      EXPECT_EQ(fileTrace, SetFileTrace(0)) << "file tracing is put back, " << std::hex << c.flags;
      EXPECT_EQ(c.line, TakeTraceText()) << std::hex << c.flags << " file trace " << fileTrace;
    }
  }
  SetFileTrace(1);
}

TEST(MessageBoxByFlags, NullTextsShowAsEmpty) {
  BoxRecorder boxes;
  MessageBoxByFlags(0, nullptr, nullptr);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_FALSE(boxes.boxes[0].beep);
  EXPECT_EQ("", boxes.boxes[0].caption);
  EXPECT_EQ("", boxes.boxes[0].text);
}

// A real system box: a helper thread finds it by its caption and presses No.
TEST(MessageBoxByFlags, RealBoxIsAnsweredByItsButton) {
  const char caption[] = "Kormanex real box test";
  ASSERT_EQ(nullptr, BoxScript);
  std::atomic<bool> answered(false), boxSeen(false);
  std::thread answerer([&] {
    DWORD start = GetTickCount();
    while (!answered) {
      HWND box = FindWindowA("#32770", caption);
      if (box) {
        boxSeen = true;
        HWND no = GetDlgItem(box, IDNO);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), (LPARAM)no);
      }
      if (GetTickCount() - start > 60000) {
        // the box could not be answered: end here rather than hang the test run
        fprintf(stderr, "the message box was not answered within 60 s\n");
        fflush(stderr);
        ExitProcess(3);
      }
      Sleep(50);
    }
  });
  int answer = MessageBoxByFlags(0x124, caption, "Answer No, please.");
  answered = true;
  answerer.join();
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(IDNO, answer);
  EXPECT_EQ(nullptr, FindWindowA("#32770", caption));
}

// ---- texts by number -------------------------------------------------------------------------

TEST(MessageById, LooksBothTextsUp) {
  struct {
    int captionId, textId;
    const char* caption;
    const char* text;
  } cases[] = {
      {100, 101, "Saving", "The disk is full."},
      {100, 102, "Saving", "Only a second text"},
      {0, 101, "", "The disk is full."},
      {-4, 5000, "", ""},
      {5000, 0, "", ""},
      {10000, 100, "", "Saving"},
  };
  BlockHeader* chain = AllocChainHead;
  for (const auto& c : cases) {
    BoxRecorder boxes({IDCANCEL});
    EXPECT_EQ(IDCANCEL, MessageById(0x111, c.captionId, c.textId));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.caption, boxes.boxes[0].caption) << c.captionId;
    EXPECT_EQ(c.text, boxes.boxes[0].text) << c.textId;
    EXPECT_EQ(kModal | MB_ICONSTOP | MB_OKCANCEL, boxes.boxes[0].style);
  }
  EXPECT_EQ(chain, AllocChainHead) << "the texts are freed";
}

TEST(MessageById, FormatsTheTextByPosition) {
  BlockHeader* chain = AllocChainHead;
  BoxRecorder boxes({IDOK, IDOK, IDOK});
  MessageByIdf(0x40, 100, 110, 'ds', 3, "ten");
  MessageByIdf(0x40, 100, 5000, 'd', 3);  // no format: an empty text
  MessageByIdf(0x40, 101, 101, 'd', 3);   // nothing to fill in
  ASSERT_EQ(3u, boxes.boxes.size());
  EXPECT_EQ("Value 3 of ten", boxes.boxes[0].text);
  EXPECT_EQ("Saving", boxes.boxes[0].caption);
  EXPECT_EQ("", boxes.boxes[1].text);
  EXPECT_EQ("The disk is full.", boxes.boxes[2].text);
  EXPECT_EQ("The disk is full.", boxes.boxes[2].caption);
  EXPECT_EQ(chain, AllocChainHead) << "the texts are freed";
}

// ---- wrappers --------------------------------------------------------------------------------

TEST(MessageWrappers, AnswersAndFlagWords) {
  SetFileTrace(0);
  TakeTraceText();
  BoxRecorder boxes({IDOK, IDYES, IDNO, IDCANCEL, IDYES, IDNO, IDCANCEL, IDCANCEL, IDOK});
  EXPECT_EQ(IDOK, WarningBox(100, 101));
  EXPECT_TRUE(AskYesNo(100, 101));
  EXPECT_FALSE(AskYesNo(100, 101));
  EXPECT_FALSE(AskYesNo(100, 101));
  EXPECT_EQ(IDYES, AskYesNoCancel(100, 101));
  EXPECT_EQ(IDNO, AskYesNoCancel(100, 101));
  EXPECT_EQ(IDCANCEL, AskYesNoCancel(100, 101));
  EXPECT_EQ(IDCANCEL, FatalOkCancel(100, 101));
  EXPECT_EQ(IDOK, WarningNumber(100, 42));
  const UINT styles[] = {
      kModal | MB_ICONEXCLAMATION | MB_OK,       kModal | MB_ICONQUESTION | MB_YESNO,
      kModal | MB_ICONQUESTION | MB_YESNO,       kModal | MB_ICONQUESTION | MB_YESNO,
      kModal | MB_ICONQUESTION | MB_YESNOCANCEL, kModal | MB_ICONQUESTION | MB_YESNOCANCEL,
      kModal | MB_ICONQUESTION | MB_YESNOCANCEL, kModal | MB_ICONSTOP | MB_OKCANCEL,
      kModal | MB_ICONEXCLAMATION | MB_OK,
  };
  ASSERT_EQ(9u, boxes.boxes.size());
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(styles[i], boxes.boxes[i].style) << "box " << i;
    EXPECT_EQ("Saving", boxes.boxes[i].caption) << "box " << i;
  }
  EXPECT_EQ("The disk is full.", boxes.boxes[0].text);
  EXPECT_EQ("Error code 42", boxes.boxes[8].text);
  EXPECT_EQ(
      "WARNING from: Saving\r\nThe disk is full.\r\n"
      "WARNING from: Saving\r\nError code 42\r\n",
      TakeTraceText());
  EXPECT_EQ(0, SetFileTrace(1));
}

CHILD_SCENARIO(FatalWrapper) {
  BoxScript = ReportBoxToParent;
  char which[32] = "";
  GetEnvironmentVariableA("KX_WRAPPER", which, sizeof which);
  std::string w = which;
  if (w == "FatalError") FatalError(100, 101);
  if (w == "FatalNumber") FatalNumber(100, -5);
  if (w == "FatalOkCancel") ChildReport("returned " + std::to_string(FatalOkCancel(100, 101)));
}

TEST(MessageWrappers, FatalWrappersEndTheProgram) {
  struct {
    const char* wrapper;
    int answer;
    DWORD exitCode;
    std::string report;
  } cases[] = {
      {"FatalError", IDOK, kExitMinusOne,
       BoxLine("Saving", "The disk is full.", kModal | MB_ICONSTOP | MB_OK, nullptr)},
      {"FatalError", IDCANCEL, kExitMinusOne,
       BoxLine("Saving", "The disk is full.", kModal | MB_ICONSTOP | MB_OK, nullptr)},
      {"FatalNumber", IDOK, kExitMinusOne,
       BoxLine("Saving", "Error code -5", kModal | MB_ICONSTOP | MB_OK, nullptr)},
      {"FatalOkCancel", IDOK, kExitMinusOne,
       BoxLine("Saving", "The disk is full.", kModal | MB_ICONSTOP | MB_OKCANCEL, nullptr)},
      {"FatalOkCancel", IDCANCEL, 0,
       BoxLine("Saving", "The disk is full.", kModal | MB_ICONSTOP | MB_OKCANCEL, nullptr) +
           "\nreturned 2"},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableA("KX_WRAPPER", c.wrapper);
    ChildResult r = RunChildAnswering("FatalWrapper", c.answer);
    SetEnvironmentVariableA("KX_WRAPPER", nullptr);
    EXPECT_EQ(c.exitCode, r.exitCode) << c.wrapper << " answered " << c.answer;
    EXPECT_EQ(c.report + "\n", r.report) << c.wrapper << " answered " << c.answer;
  }
}
