// KX_TEST_USES_DISPLAY
// The Animation Setup dialog on its working copies: the rate rules (a whole number or the
// reciprocal of one, fractions n/d), the limits of every field at and beyond their bounds, the
// size modes keeping the defined size, Close committing a pending edit first, Cancel leaving the
// settings, the view-mode switches that follow "Use OpenGL" and the output kind, the view
// mode the navigator hands back, the compressor's description painted by the dialog (in a
// sunken frame, greyed for the quick preview) even when its control is asked to paint, and a
// key left in the queue at its end taken by the frame's accelerators. The dialog runs modally; a timer of the test's thread fills
// its fields and presses its buttons as the user would.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "render/navigator.h"
#include "render/render.h"
#include "shell/startup.h"
#include "tests/support/test_support.h"

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "@header \"^<>|~\"\n9490 \"m9490\"\n9491 \"m9491\"\n9492 \"m9492\"\n"));

TEST(AnimRate, ShownAsAWholeNumberOrTheReciprocalOfOne) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {{25, "25"}, {15, "15"}, {2.4, "2"}, {0.7, "1"}, {2.0 / 3.0, "1/2"},
               {0.4, "1/3"}, {0.5, "1/2"}, {0.0001, "1/10000"}};
  for (const auto& c : cases) {
    char text[32];
    FormatAnimRate(c.value, text, sizeof text);
    EXPECT_STREQ(c.shown, text) << c.value;
  }
}

TEST(AnimRate, ReadAsAFractionOrANumberWithinItsBounds) {
  const struct {
    const char* text;
    double low, high;
    bool taken;
    double value;
  } cases[] = {{"25", 0.0001, 50, true, 25},       {"30/2", 0.0001, 50, true, 15},
               {"25/2", 0.0001, 50, true, 12.5},   {"0.4", 0.0001, 50, true, 0.4},
               {"50", 0.0001, 50, true, 50},       {"60", 0.0001, 50, false, 0},
               {"1/0", 0.0001, 50, false, 0},      {"3/-1", 0.0001, 50, false, 0},
               {"frames", 0.0001, 50, false, 0},   {"", 0.0001, 50, false, 0},
               {"0.0005", 0.001, 86400, false, 0}, {"0.001", 0.001, 86400, true, 0.001},
               {"86400", 0.001, 86400, true, 86400}, {"86401", 0.001, 86400, false, 0}};
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(c.taken, ReadAnimRate(c.text, c.low, c.high, &value)) << c.text;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(c.value, value) << c.text;
    }
  }
}

// ---- the dialog driven -------------------------------------------------------------------------

std::function<void(HWND)>& Script() {
  static std::function<void(HWND)> script;
  return script;
}

void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetAnimSetupDialog();
  if (!dialog) return;
  Script()(dialog);
}

// The dialog run with the script; its answer.
int RunDialog(std::function<void(HWND)> script) {
  Script() = std::move(script);
  SetTimer(nullptr, 0, 20, RunScript);
  return RunAnimSetupDialog(0);
}

// A field typed into and left, as the user's Tab does.
void Type(HWND dialog, int id, const char* text) {
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  SetWindowTextA(field, text);
  SetFocus(GetDlgItem(dialog, 2));
}

std::string Text(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void Press(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id)); }

class AnimSetupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    kept = AnimSetup;
    InitAnimSetup();
    folder = std::make_unique<ScratchFolder>();
  }
  void TearDown() override { AnimSetup = kept; }
  template <class T>
  T Stored(int at) {
    T v;
    memcpy(&v, AnimSetup.record + at, sizeof v);
    return v;
  }
  AnimSetupRecord kept;
  std::unique_ptr<ScratchFolder> folder;
};

TEST_F(AnimSetupDialog, FieldsTakeValuesWithinTheirBoundsAndShowTheStoredOneOtherwise) {
  const struct {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {kItemAnimRate, "25", "25"},       {kItemAnimRate, "2.4", "2"},
      {kItemAnimRate, "0.4", "1/3"},     {kItemAnimRate, "30/2", "15"},
      {kItemAnimRate, "1/0", "15"},      {kItemAnimRate, "fast", "15"},
      {kItemAnimRate, "60", "15"},       {kItemAnimTimeScale, "0.0005", "1"},
      {kItemAnimTimeScale, "86400", "86400"}, {kItemAnimTime, "0", "5"},
      {kItemAnimTime, "7200", "5"},      {kItemAnimTime, "-3", "5"},
      {kItemAnimTime, "1", "1"},         {kItemAnimTime, "7199", "7199"},
      {kItemAnimWidth, "10", "400"},     {kItemAnimWidth, "4096", "400"},
      {kItemAnimWidth, "11", "11"},      {kItemAnimHeight, "4095", "4095"},
      {kItemAnimHeight, "x", "300"},
  };
  for (const auto& c : cases) {
    InitAnimSetup();
    std::string shown;
    int answer = RunDialog([&](HWND d) {
      if (c.id == kItemAnimTimeScale) Press(d, kItemAnimMovingSun);
      Type(d, c.id, c.typed);
      shown = Text(d, c.id);
      Press(d, IDOK);
    });
    EXPECT_EQ(1, answer);
    EXPECT_EQ(c.shown, shown) << c.id << " " << c.typed;
  }
  // the stored values of the last kinds: a third, and a width that is also the defined one
  InitAnimSetup();
  RunDialog([](HWND d) {
    Type(d, kItemAnimRate, "0.4");
    Type(d, kItemAnimWidth, "11");
    Press(d, IDOK);
  });
  EXPECT_FLOAT_EQ(1.0f / 3, Stored<float>(259));
  EXPECT_EQ(11, Stored<int32_t>(275));
  EXPECT_EQ(11, Stored<int32_t>(283));
}

TEST_F(AnimSetupDialog, DefinedSizeComesBackAfterFullScreen) {
  std::string afterFull, afterDefined;
  BOOL enabledFull = TRUE;
  RunDialog([&](HWND d) {
    Type(d, kItemAnimWidth, "123");
    Press(d, kItemAnimFullScreen);
    afterFull = Text(d, kItemAnimWidth);
    enabledFull = IsWindowEnabled(GetDlgItem(d, kItemAnimWidth));
    Press(d, kItemAnimDefinedSize);
    afterDefined = Text(d, kItemAnimWidth);
    Press(d, IDOK);
  });
  EXPECT_EQ(std::to_string(GetSystemMetrics(SM_CXSCREEN)), afterFull);
  EXPECT_FALSE(enabledFull);
  EXPECT_EQ("123", afterDefined);
  EXPECT_EQ(0, AnimSetup.record[274]);
}

TEST_F(AnimSetupDialog, CloseWithAFieldInEditCommitsItAndStaysOpen) {
  int stillOpen = 0;
  int answer = RunDialog([&](HWND d) {
    HWND field = GetDlgItem(d, kItemAnimTime);
    SetFocus(field);
    SetWindowTextA(field, "9");
    Press(d, IDOK);  // Enter in the field
    stillOpen = IsWindow(d) && GetAnimSetupDialog() == d;
    Press(d, IDOK);
  });
  EXPECT_EQ(1, answer);
  EXPECT_EQ(1, stillOpen);
  EXPECT_EQ(9, Stored<int32_t>(255));
}

TEST_F(AnimSetupDialog, CancelLeavesTheSettingsAsTheyWere) {
  const AnimSetupRecord before = AnimSetup;
  int answer = RunDialog([](HWND d) {
    Type(d, kItemAnimTime, "42");
    Press(d, kItemAnimAvi);
    Press(d, kItemAnimUseOgl);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(2, answer);
  EXPECT_EQ(0, memcmp(&before, &AnimSetup, sizeof before));
}

TEST_F(AnimSetupDialog, AnimateAndTheNameTakenWithoutItsTrailingDot) {
  bool nameEnabled = true;
  int answer = RunDialog([&](HWND d) {
    nameEnabled = IsWindowEnabled(GetDlgItem(d, kItemAnimName));  // not with Quick Preview
    Press(d, kItemAnimAvi);
    Type(d, kItemAnimName, "Anim\\Tour.");
    Press(d, kItemAnimAnimate);
  });
  EXPECT_FALSE(nameEnabled);
  EXPECT_EQ(kAnimRunFrames, answer);
  EXPECT_STREQ("Anim\\Tour", (const char*)AnimSetup.record);
}

TEST_F(AnimSetupDialog, ViewModesFollowTheOpenGLSwitchAndTheOutputKind) {
  // OpenGL on with Quick Preview and Rendered; switched off, Rendered falls back to Shaded
  AnimSetup.record[271] |= kAnimOglBit;
  AnimSetup.record[268] = 0;
  AnimSetup.record[273] = 4;
  bool renderedEnabled = true, shadedChecked = false, shadowedEnabled = true;
  RunDialog([&](HWND d) {
    shadowedEnabled = IsWindowEnabled(GetDlgItem(d, kItemAnimShadowed));
    Press(d, kItemAnimUseOgl);
    renderedEnabled = IsWindowEnabled(GetDlgItem(d, kItemAnimRendered));
    shadedChecked = IsDlgButtonChecked(d, kItemAnimShaded) == BST_CHECKED;
    Press(d, IDOK);
  });
  EXPECT_FALSE(shadowedEnabled) << "no shadowed frames with OpenGL";
  EXPECT_FALSE(renderedEnabled);
  EXPECT_TRUE(shadedChecked);
  EXPECT_EQ(2, AnimSetup.record[273]);
  EXPECT_EQ(0, AnimSetup.record[271] & kAnimOglBit);
  // opened with OpenGL and Shadowed: it starts with Shaded
  AnimSetup.record[271] |= kAnimOglBit;
  AnimSetup.record[273] = 3;
  RunDialog([&](HWND d) {
    shadedChecked = IsDlgButtonChecked(d, kItemAnimShaded) == BST_CHECKED;
    Press(d, IDOK);
  });
  EXPECT_TRUE(shadedChecked);
  EXPECT_EQ(2, AnimSetup.record[273]);
}

TEST_F(AnimSetupDialog, TheNavigatorsSwitchesSetTheViewMode) {
  const struct {
    uint32_t word;
    int mode;
  } cases[] = {{0x0003, 1}, {0x0001, 0}, {0x0004, 4}, {0x0005, 0}, {0x0000, 2}, {0x4100, 2}};
  for (const auto& c : cases) {
    int checked = -1;
    RunDialog([&](HWND d) {
      SetAnimDialogViewMode(c.word);
      for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(d, kItemAnimWire + i) == BST_CHECKED) checked = i;
      Press(d, IDOK);
    });
    EXPECT_EQ(c.mode, checked) << c.word;
    EXPECT_EQ(c.mode, AnimSetup.record[273]) << c.word;
  }
  SetAnimDialogViewMode(0x0001);  // closed: nothing happens
  EXPECT_EQ(2, AnimSetup.record[273]);
}

// The system's compressor choice, answered from a timer while it runs: its list read, the entry
// of the system's "Microsoft Video 1" compressor chosen (or else the last one) and OK pressed.
std::vector<std::string> OfferedCompressors;
std::string ChosenCompressor;
void CALLBACK ChooseInTheSystemDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND chooser = nullptr;
  for (HWND w = FindWindowA("#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr))
    if (w != GetAnimSetupDialog() && IsWindowVisible(w)) chooser = w;
  if (!chooser) return;
  KillTimer(nullptr, id);
  HWND list = FindWindowExA(chooser, nullptr, "ComboBox", nullptr);
  const int n = list ? (int)SendMessageA(list, CB_GETCOUNT, 0, 0) : 0;
  int chosen = n - 1;
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    if (SendMessageA(list, CB_GETLBTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof text)
      SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    OfferedCompressors.push_back(text);
    if (strstr(text, "Video 1")) chosen = i;
  }
  if (chosen >= 0) {
    ChosenCompressor = OfferedCompressors[(size_t)chosen];
    SendMessageA(list, CB_SETCURSEL, (WPARAM)chosen, 0);
    SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), (LPARAM)list);
  }
  SendMessageA(chooser, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(chooser, IDOK));
}

TEST_F(AnimSetupDialog, TheCompressorIsChosenFromWhatTheSystemOffers) {
  OfferedCompressors.clear();
  ChosenCompressor.clear();
  std::string shown;
  RunDialog([&](HWND d) {
    Press(d, kItemAnimAvi);
    SetTimer(nullptr, 0, 50, ChooseInTheSystemDialog);
    Press(d, kItemAnimCompressor);
    shown = Text(d, kItemAnimCompressorText);
    Press(d, IDOK);
  });
  std::string offered;
  for (const std::string& c : OfferedCompressors) offered += c + "; ";
  ASSERT_GE(OfferedCompressors.size(), 2u) << offered;
  EXPECT_EQ("Full Frames (Uncompressed)", OfferedCompressors[0]) << offered;
  // the chosen one is stored with its description and quality
  ASSERT_FALSE(ChosenCompressor.empty());
  EXPECT_EQ(0u, shown.find(ChosenCompressor)) << shown << " / " << offered;
  EXPECT_NE(std::string::npos, shown.find(", quality=")) << shown;
  EXPECT_NE(0, memcmp(AnimSetup.compressor + 4, "DIB ", 4));
  EXPECT_EQ(0, memcmp(AnimSetup.compressor, "VIDC", 4));
}

// The description's control, asked to paint itself, as the screen shows it once the dialog's
// loop has carried out what waits: for AVI output, then for the quick preview.
std::vector<uint32_t> ShownDescription;
std::vector<uint32_t> ShownGreyed;
int DescriptionWidth = 0;
void CALLBACK LookAtTheDescription(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND d = GetAnimSetupDialog();
  if (!d) return;
  int h = 0;
  std::vector<uint32_t> pixels = ClientPixels(GetDlgItem(d, kItemAnimCompressorText), &DescriptionWidth, &h);
  if (ShownDescription.empty()) {
    ShownDescription = pixels;
    Press(d, kItemAnimPreview);
    InvalidateRect(GetDlgItem(d, kItemAnimCompressorText), nullptr, TRUE);
    SetTimer(nullptr, 0, 100, LookAtTheDescription);
    return;
  }
  ShownGreyed = pixels;
  Press(d, IDOK);
}

TEST_F(AnimSetupDialog, TheCompressorsDescriptionIsPaintedByTheDialog) {
  ShownDescription.clear();
  ShownGreyed.clear();
  RunDialog([&](HWND d) {
    Press(d, kItemAnimAvi);
    InvalidateRect(GetDlgItem(d, kItemAnimCompressorText), nullptr, TRUE);
    SetTimer(nullptr, 0, 100, LookAtTheDescription);
  });
  ASSERT_FALSE(ShownDescription.empty());
  ASSERT_EQ(ShownDescription.size(), ShownGreyed.size());
  // the sunken frame: dark at the top left corner, light at the bottom right, not the
  // dialog's face colour
  const uint32_t face = GetSysColor(COLOR_BTNFACE);
  const uint32_t faceRgb = (face & 0xff) << 16 | (face & 0xff00) | (face >> 16 & 0xff);
  const uint32_t topLeft = ShownDescription.front(), bottomRight = ShownDescription.back();
  EXPECT_NE(faceRgb, topLeft);
  EXPECT_NE(topLeft, bottomRight);
  // the text drawn: more than the background colour inside the frame, in other colours when
  // greyed
  const size_t inside = (size_t)(DescriptionWidth * 6 + 6);
  int differing = 0, colours = 0;
  for (size_t i = inside; i + 1 < ShownDescription.size(); ++i) {
    if (ShownDescription[i] != ShownDescription[inside]) ++colours;
    if (ShownDescription[i] != ShownGreyed[i]) ++differing;
  }
  EXPECT_GT(colours, 20) << "the description's text";
  EXPECT_GT(differing, 20) << "greyed for the quick preview";
  EXPECT_EQ(topLeft, ShownGreyed.front()) << "the same frame";
}

// A key that still waits in the queue when the dialog ends goes through the frame's accelerators
// first: F1 reaches the frame as its command (436, help topics).
UINT FrameCommandSeen = 0;
LRESULT CALLBACK FrameOfTheTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) FrameCommandSeen = LOWORD(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(AnimSetupDialog, AKeyLeftInTheQueueReachesTheFrameThroughItsAccelerators) {
  const HWND keptFrame = MainFrameWindow;
  const HACCEL keptAccelerators = FrameAccelerators;
  WNDCLASSA c = {};
  c.lpfnWndProc = FrameOfTheTest;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = "kxTestFrame";
  RegisterClassA(&c);
  MainFrameWindow = CreateWindowA("kxTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                  nullptr, nullptr, c.hInstance, nullptr);
  ASSERT_NE(nullptr, MainFrameWindow);
  FrameAccelerators = LoadAcceleratorsA(c.hInstance, "FrameMenu");
  ASSERT_NE(nullptr, FrameAccelerators);
  FrameCommandSeen = 0;
  const int answer = RunDialog([&](HWND d) {
    PostMessageA(MainFrameWindow, WM_KEYDOWN, VK_F1, 0x003B0001);
    Press(d, 2);  // the dialog ends before its loop takes the key
  });
  EXPECT_EQ(2, answer);
  EXPECT_EQ(436u, FrameCommandSeen);
  DestroyWindow(MainFrameWindow);
  MainFrameWindow = keptFrame;
  FrameAccelerators = keptAccelerators;
}

// The navigator opened from the dialog as the preview of the OpenGL look: the dialog's buttons
// only beep while it is open; closing it hands its display switches back as the view mode.
TEST_F(AnimSetupDialog, TheNavigatorPreviewHandsItsViewModeBack) {
  const OglSceneSwitches keptSwitches = OglScene;
  const int32_t keptTimer = NavUseTimer;
  NavUseTimer = 0;
  AnimSetup.record[271] |= kAnimOglBit;
  AnimSetup.record[273] = 2;
  bool opened = false, stayedOpen = false, forAnimation = false;
  int modeAfter = -1;
  int answer = RunDialog([&](HWND d) {
    Press(d, kItemAnimOpenGL);
    opened = GetViewNavigatorWindow() != nullptr;
    forAnimation = IsNavigatorForAnimation() != 0;
    Press(d, IDOK);  // refused while the preview is open
    stayedOpen = GetAnimSetupDialog() == d;
    // lines in the navigator, then closed
    SendMessageA(GetViewNavigatorWindow(), WM_COMMAND, kNavLines, 0);
    SendMessageA(GetViewNavigatorWindow(), WM_CLOSE, 0, 0);
    for (int i = 0; i < 5; ++i)
      if (IsDlgButtonChecked(d, kItemAnimWire + i) == BST_CHECKED) modeAfter = i;
    Press(d, IDOK);
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(forAnimation);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(0, modeAfter) << "lines: wire-frame";
  EXPECT_EQ(1, answer);
  EXPECT_EQ(0, AnimSetup.record[273]);
  EXPECT_EQ(0, IsNavigatorForAnimation());
  EXPECT_EQ(nullptr, GetViewNavigatorWindow());
  OglScene = keptSwitches;
  NavUseTimer = keptTimer;
}

}  // namespace
