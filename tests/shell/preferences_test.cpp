// The Preferences sheet driven as a user would: each page from the ini values in to the controls
// shown, values typed and clamped, colours chosen, OK or Cancel, and the ini values written; the
// trackbar steps; the Path page's refusal of a missing import file. Every page's picture is
// written as an artefact and its controls checked to fit.
// KX_TEST_USES_DISPLAY
#include "tests/model/model_test_env.h"
#include "tests/shell/dialog_driver.h"
#include "tests/support/program_items.h"

#include <commctrl.h>
#include <math.h>
#include <shlobj.h>

#include "colour/colour.h"
#include "display/redraw_service.h"
#include "interaction/interaction.h"
#include "render/render.h"
#include "reslib/reslib.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "tools/tools.h"

using namespace model_test;
using namespace dialog_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(
    StringSource() + "9714 \"Import for Texture Library\"\n9721 \"The import file %1 does not exist.\"\n"));

const char kCaption[] = "Preferences";
const int kGeneral = 0, kDisplay = 1, kView = 2, kOpengl = 3, kPath = 4;

HWND Page(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)index, 0);
  return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// A field typed into and left for the control away, as a user tabbing on.
void TypeOn(HWND page, int id, const char* text, int away) { Type(page, id, text, away); }

uint32_t ChooserColour = 0;
void TypeChooserColour(HWND chooser) {
  SetDlgItemInt(chooser, 706, GetRValue(ChooserColour), FALSE);
  SetDlgItemInt(chooser, 707, GetGValue(ChooserColour), FALSE);
  SetDlgItemInt(chooser, 708, GetBValue(ChooserColour), FALSE);
  PostMessageA(chooser, WM_COMMAND, IDOK, 0);
}

double IniReal(const char* section, const char* key) {
  return atof(IniValue(section, key).c_str());
}

class PreferencesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitColors(1);
    ColourChooserAnswerHook = TypeChooserColour;
    keptRecent = RecentFiles;
    keptZone = GetTimeZone();
    keptStyle = SetPolyDrawStyle(-1);
    keptTolerance = GetTextTolerance();
    oglGetPref(&keptPrefs);
    Repaints = RepaintCounts{};
  }
  void TearDown() override {
    ColourChooserAnswerHook = nullptr;
    RecentFiles = keptRecent;
    SetTimeZone(keptZone);
    SetPolyDrawStyle(keptStyle);
    SetTextTolerance(keptTolerance);
    oglSetPref(&keptPrefs);
    FreePalette();
    ModelTest::TearDown();
  }
  int Run(std::function<void(HWND)> driver) {
    return RunDialog(kCaption, std::move(driver), ShowPreferences);
  }
  RecentFileState keptRecent;
  int keptZone;
  int keptStyle;
  double keptTolerance;
  OglPrefs keptPrefs;
  TestUnits units;
};

// ---- the sheet and its pages -------------------------------------------------------------------

TEST_F(PreferencesTest, EveryPageShowsItsControlsWithinThePageAndCancelWritesNothing) {
  const std::string ini = "[view]\r\nGamma=1.0\r\n[Preferences]\r\nAnimTime=50\r\n";
  WriteIni(ini);
  const char* shots[5] = {"shell_preferences_general.bmp", "shell_preferences_display.bmp",
                          "shell_preferences_view.bmp", "shell_preferences_opengl.bmp",
                          "shell_preferences_path.bmp"};
  int result = Run([&](HWND sheet) {
    EXPECT_EQ(5, TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet)));
    for (int i = 0; i < 5; ++i) {
      HWND page = Page(sheet, i);
      ASSERT_NE(nullptr, page) << i;
      EXPECT_TRUE(ControlsFit(page)) << shots[i];
      Shoot(sheet, shots[i]);
    }
    HWND display = Page(sheet, kDisplay);
    ChooserColour = RGB(1, 2, 3);
    Click(display, 3814);  // a new background colour, then Cancel
    Click(sheet, IDCANCEL);
  });
  EXPECT_EQ(0, result);
  EXPECT_EQ(ini, ReadWholeFile(GetIniFileName()));
  EXPECT_NE((uint32_t)RGB(1, 2, 3), PaletteEntryRGB(BgIndex));
}

// The unit combos of the General page list the units of the program's configuration: each
// unit type's units in their order, and the formats of the chosen unit.
TEST_F(PreferencesTest, GeneralPageUnitCombosListTheConfiguredUnits) {
  WriteIni("[view]\r\nGamma=1.0\r\n");
  LoadProgramItems();
  struct Combo {
    int id;
    int count;
    const char* first;
  };
  const Combo combos[] = {{3711, 10, "m"}, {3717, 4, "deg"}, {3723, 2, "m2"}};
  std::string seen, expected;
  int result = Run([&](HWND sheet) {
    HWND g = Page(sheet, kGeneral);
    for (const Combo& c : combos) {
      int n = (int)SendDlgItemMessageA(g, c.id, CB_GETCOUNT, 0, 0);
      char first[64] = "";
      if (n > 0) SendDlgItemMessageA(g, c.id, CB_GETLBTEXT, 0, (LPARAM)first);
      seen += std::to_string(c.id) + ": " + std::to_string(n) + " " + first + "\n";
      expected += std::to_string(c.id) + ": " + std::to_string(c.count) + " " + c.first + "\n";
    }
    // the length unit's precisions: a decimal unit offers four
    seen += "3713: " + std::to_string((int)SendDlgItemMessageA(g, 3713, CB_GETCOUNT, 0, 0)) + "\n";
    expected += "3713: 4\n";
    Click(sheet, IDCANCEL);
  });
  InitPanelSystem();
  EXPECT_EQ(0, result);
  EXPECT_EQ(expected, seen);
}

TEST_F(PreferencesTest, GeneralPageFieldsAreClampedAndWrittenAsTheyAre) {
  WriteIni("[view]\r\nGamma=1.25\r\n[Config]\r\nConversionSTK=Old\r\n"
           "[Preferences]\r\nTextTolerance=1.0%\r\nObjectRubberTolerance=3.0%\r\n");
  SetTimeZone(60);
  RecentFiles = RecentFileState{3, 5};
  int result = Run([&](HWND sheet) {
    HWND g = Page(sheet, kGeneral);
    EXPECT_EQ(12, (int)SendDlgItemMessageA(g, 3689, TBM_GETPOS, 0, 0)) << "1.25: 13, lowest bit off";
    EXPECT_FALSE(Checked(g, 3680));
    EXPECT_EQ("60", Text(g, 3697));
    EXPECT_EQ("5", Text(g, 3694));
    EXPECT_EQ("3", Text(g, 3692));
    EXPECT_EQ("1.0", Text(g, 3704));
    TypeOn(g, 3704, "30", 3701);
    EXPECT_EQ("25.0", Text(g, 3704));
    TypeOn(g, 3701, "-5", 3704);
    EXPECT_EQ("0.0", Text(g, 3701));
    TypeOn(g, 3697, "900", 3701);
    EXPECT_EQ("720", Text(g, 3697));
    TypeOn(g, 3694, "0", 3701);
    EXPECT_EQ("4", Text(g, 3694)) << "fewer than four recent files make no list";
    TypeOn(g, 3694, "12", 3701);
    EXPECT_EQ("9", Text(g, 3694)) << "the File menu holds nine recent-file commands";
    TypeOn(g, 3692, "11", 3701);
    EXPECT_EQ("10", Text(g, 3692));
    TypeOn(g, 3701, "abc", 3704);
    EXPECT_EQ("0.0", Text(g, 3701)) << "no number: the old value";
    Click(g, 3680);
    Click(g, 3684);  // the polygon drawing style with the closing line
    Click(sheet, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(361, SetPolyDrawStyle(-1));
  EXPECT_DOUBLE_EQ(1.2, IniReal("view", "Gamma")) << "OK without moving the trackbar";
  EXPECT_EQ("GMT+720", IniValue("Preferences", "TimeZone"));
  EXPECT_EQ(720, GetTimeZone());
  EXPECT_EQ("new", IniValue("Config", "ConversionSTK"));
  EXPECT_DOUBLE_EQ(25.0, IniReal("Preferences", "TextTolerance"));
  EXPECT_DOUBLE_EQ(25.0, GetTextTolerance()) << "the running tolerance follows";
  EXPECT_DOUBLE_EQ(0.0, IniReal("Preferences", "ObjectRubberTolerance"));
  EXPECT_EQ(9, RecentFiles.maxFiles);
  EXPECT_EQ(10, RecentFiles.backups);
}

TEST_F(PreferencesTest, GeneralPageGammaTrackbarAndNegativeTimeZone) {
  WriteIni("[view]\r\nGamma=1.0\r\n");
  SetTimeZone(0);
  oglFreeGammaTables();
  Run([&](HWND sheet) {
    HWND g = Page(sheet, kGeneral);
    HWND bar = GetDlgItem(g, 3689);
    EXPECT_EQ(10, (int)SendMessageA(bar, TBM_GETPOS, 0, 0));
    SendMessageA(g, WM_HSCROLL, TB_LINEDOWN, (LPARAM)bar);
    SendMessageA(g, WM_HSCROLL, TB_LINEDOWN, (LPARAM)bar);
    EXPECT_EQ(14, (int)SendMessageA(bar, TBM_GETPOS, 0, 0));
    TypeOn(g, 3697, "-60", 3701);
    Click(sheet, IDOK);
  });
  EXPECT_DOUBLE_EQ(1.4, IniReal("view", "Gamma"));
  EXPECT_NEAR(1.4, RenderGamma, 1e-12) << "the renderer's gamma table follows";
  ASSERT_NE(nullptr, OglGammaWords) << "the OpenGL tables are built again";
  EXPECT_EQ((int)(255 * pow(128 / 255.0, 1 / 1.4) + 0.5), OglGammaBytes[128]) << "gamma 1.4";
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(1.4, Coloroid.gamma[c]) << "channel " << c;
  const double standard[3] = {1.7, 1.7, 1.7};
  InitColoroidSystem(nullptr, nullptr, standard);
  oglFreeGammaTables();
  EXPECT_EQ("GMT-60", IniValue("Preferences", "TimeZone"));
}

TEST_F(PreferencesTest, EnterInAFieldReadsItAndKeepsTheSheetOpen) {
  WriteIni("[Preferences]\r\nTextTolerance=1.0%\r\n");
  bool stayedOpen = false;
  Run([&](HWND sheet) {
    HWND g = Page(sheet, kGeneral);
    SetFocus(GetDlgItem(g, 3704));
    SetDlgItemTextA(g, 3704, "7");
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);  // Enter: the sheet's default button
    stayedOpen = IsWindowVisible(sheet) != 0;
    EXPECT_EQ("7.0", Text(g, 3704)) << "the field was read";
    Click(sheet, IDOK);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_DOUBLE_EQ(7.0, IniReal("Preferences", "TextTolerance"));
}

struct StepCase {
  int code;
  int32_t stored;
  int want;
  int32_t stored2;
};

TEST_F(PreferencesTest, TrackbarStepsStayWithinTheRange) {
  HWND bar = CreateWindowA(TRACKBAR_CLASSA, "", WS_CHILD, 0, 0, 100, 20, GetDesktopWindow(),
                           nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, bar);
  SendMessageA(bar, TBM_SETRANGE, FALSE, MAKELPARAM(6, 30));
  SendMessageA(bar, TBM_SETLINESIZE, 0, 2);
  SendMessageA(bar, TBM_SETPAGESIZE, 0, 4);
  const StepCase cases[] = {{TB_LINEDOWN, 10, 1, 12}, {TB_LINEUP, 6, -1, 6},
                            {TB_PAGEDOWN, 28, 1, 30}, {TB_PAGEUP, 12, 1, 8},
                            {TB_TOP, 20, 1, 6},       {TB_BOTTOM, 20, 1, 30},
                            {TB_ENDTRACK, 20, 0, 20}};
  for (const StepCase& c : cases) {
    int32_t stored = c.stored;
    SendMessageA(bar, TBM_SETPOS, TRUE, stored);
    EXPECT_EQ(c.want, StepTrackbar(c.code, bar, &stored)) << c.code;
    EXPECT_EQ(c.stored2, stored) << c.code;
  }
  DestroyWindow(bar);
}

// ---- the pictures of the pages -----------------------------------------------------------------

// The library's picture as a picture control of a page shows it: its own size, the colour of its
// top-left pixel shown as the button face. Empty when the library has no such picture.
std::vector<uint32_t> LibraryPicture(int id, int* width, int* height) {
  HBITMAP bitmap = dllLoadBitmap(nullptr, MAKEINTRESOURCEA(id));
  if (!bitmap) return {};
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  *width = info.bmWidth;
  *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  std::vector<uint32_t> pixels((size_t)*width * *height);
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = *width;
  header.bmiHeader.biHeight = -*height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, (UINT)*height, pixels.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  COLORREF f = GetSysColor(COLOR_BTNFACE);
  uint32_t face = ((uint32_t)GetRValue(f) << 16) | ((uint32_t)GetGValue(f) << 8) | GetBValue(f);
  uint32_t transparent = pixels[0] & 0xFFFFFF;
  for (uint32_t& p : pixels) {
    p &= 0xFFFFFF;
    if (p == transparent) p = face;
  }
  return pixels;
}

// The picture control of the page shows the library's picture (number picture) pixel for pixel.
::testing::AssertionResult ShowsPicture(HWND page, int control, int picture) {
  int w = 0, h = 0;
  std::vector<uint32_t> want = LibraryPicture(picture, &w, &h);
  if (want.empty()) return ::testing::AssertionFailure() << "no picture " << picture;
  HWND item = GetDlgItem(page, control);
  RedrawWindow(item, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  int cw = 0, ch = 0;
  std::vector<uint32_t> shown = ClientPixels(item, &cw, &ch);
  if (cw != w || ch != h)
    return ::testing::AssertionFailure() << "control " << control << " is " << cw << "x" << ch
                                         << ", its picture " << w << "x" << h;
  for (size_t i = 0; i < want.size(); ++i)
    if (shown[i] != want[i])
      return ::testing::AssertionFailure()
             << "control " << control << " pixel " << i % w << "," << i / w << ": " << std::hex
             << shown[i] << " instead of " << want[i];
  return ::testing::AssertionSuccess();
}

TEST_F(PreferencesTest, ThePagesShowTheirPicturesFromTheLibrary) {
  WriteIni("[view]\r\nGamma=1.0\r\n");
  const int display[] = {3812, 3816, 3820, 3824, 3829, 3835, 3841, 3852,
                         3856, 3861, 3865, 3870, 3874, 3847, 3848};
  const int view[] = {3752, 3755, 3763, 3765, 3766, 3768, 3769, 3771, 3773, 3774,
                      3776, 3778, 3779, 3782, 3783, 3785, 3786, 3788, 3790, 3791};
  Run([&](HWND sheet) {
    HWND g = Page(sheet, kGeneral);
    EXPECT_TRUE(ShowsPicture(g, 3688, 3922)) << "gamma 1.0: position 10";
    HWND bar = GetDlgItem(g, 3689);
    RECT picture, track;
    GetWindowRect(GetDlgItem(g, 3688), &picture);
    GetWindowRect(bar, &track);
    EXPECT_EQ(picture.right - picture.left, track.right - track.left)
        << "the trackbar takes the picture's width";
    SendMessageA(bar, TBM_SETPOS, TRUE, 30);
    SendMessageA(g, WM_HSCROLL, TB_THUMBPOSITION, (LPARAM)bar);
    EXPECT_TRUE(ShowsPicture(g, 3688, 3932)) << "gamma 3.0";
    SendMessageA(g, WM_HSCROLL, TB_TOP, (LPARAM)bar);
    EXPECT_TRUE(ShowsPicture(g, 3688, 3920)) << "gamma 0.6";
    HWND d = Page(sheet, kDisplay);
    for (int id : display) EXPECT_TRUE(ShowsPicture(d, id, id));
    EXPECT_TRUE(ControlsFit(d));
    HWND v = Page(sheet, kView);
    for (int id : view) EXPECT_TRUE(ShowsPicture(v, id, id));
    EXPECT_TRUE(ControlsFit(v));
    g = Page(sheet, kGeneral);
    EXPECT_TRUE(ControlsFit(g));
    Click(sheet, IDCANCEL);
  });
}

// ---- the Display page --------------------------------------------------------------------------

TEST_F(PreferencesTest, DisplayPageTakesTheAnimationPeriodAndTheChangedColours) {
  WriteIni("[Preferences]\r\nAnimTime=200\r\nHi3Color=255 0 0  0 0 255\r\n"
           "InvDrawColor=255 255 255\r\nCursorColor=192 0 0\r\n");
  uint32_t cursor = PaletteEntryRGB(CursorIndex);
  Run([&](HWND sheet) {
    HWND d = Page(sheet, kDisplay);
    EXPECT_EQ(2, (int)SendDlgItemMessageA(d, 3849, TBM_GETPOS, 0, 0)) << "200 ms";
    ChooserColour = RGB(10, 20, 30);
    Click(d, 3839);  // the second colour of Active
    EXPECT_EQ(ChooserColour, SwatchColour(d, 3838));
    ChooserColour = RGB(40, 50, 60);
    Click(d, 3867);  // the inverted cursor colour
    Click(sheet, IDOK);
  });
  EXPECT_EQ("300", IniValue("Preferences", "AnimTime")) << "written without moving the trackbar";
  uint32_t main = PaletteEntryRGB(20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(main, PaletteEntryRGB(20 + i)) << i;
  EXPECT_EQ((uint32_t)RGB(10, 20, 30), PaletteEntryRGB(23));
  EXPECT_EQ((uint32_t)RGB(10, 20, 30), Hi3Color.second.GetRGB());
  EXPECT_EQ(main, Hi3Color.first.GetRGB());
  EXPECT_NE("-", IniValue("Preferences", "Hi3Color"));
  EXPECT_EQ((uint32_t)RGB(40, 50, 60), PaletteEntryRGB(InvDrawIndex));
  EXPECT_EQ(cursor, PaletteEntryRGB(CursorIndex)) << "the main cursor colour is left alone";
  EXPECT_EQ((uint32_t)RGB(40, 50, 60), InvDrawColor.color.GetRGB());
  EXPECT_EQ(1, Repaints.fullPictures);
}

// ---- the View page -----------------------------------------------------------------------------

TEST_F(PreferencesTest, ViewPageClampsTheStepsAndWritesOnlyWhatChanged) {
  WriteIni("[Preferences]\r\nBirdHeight=30\r\n");
  NavSteps kept;
  GetNavSteps(&kept);
  ViewRecord home;
  GetHomeView(&home);
  Run([&](HWND sheet) {
    HWND v = Page(sheet, kView);
    TypeOn(v, 3767, "100", 3753);
    EXPECT_EQ("90.00 deg", Text(v, 3767));
    TypeOn(v, 3770, "120", 3753);
    EXPECT_EQ("90.00 deg", Text(v, 3770)) << "a small step stays within its large one";
    TypeOn(v, 3777, "0.5", 3753);
    EXPECT_EQ("1.000", Text(v, 3777));
    TypeOn(v, 3777, "3", 3753);
    EXPECT_EQ("2.000", Text(v, 3777));
    char moved[64];
    snprintf(moved, sizeof moved, "%.9f", home.eye.x + 1e-7);
    TypeOn(v, 3757, moved, 3753);
    Click(sheet, IDOK);
  });
  NavSteps now;
  GetNavSteps(&now);
  EXPECT_DOUBLE_EQ(90, now.rotate);
  EXPECT_DOUBLE_EQ(90, now.smallRotate);
  EXPECT_DOUBLE_EQ(2, now.zoomNearer);
  EXPECT_DOUBLE_EQ(2, now.zoomFarther);
  EXPECT_NEAR(90, IniReal("Preferences", "RotateAngle"), 1e-9);
  EXPECT_NEAR(2, IniReal("Preferences", "ZoomFactor"), 1e-9);
  EXPECT_EQ("-", IniValue("Preferences", "ViewPos")) << "moved by less than 1e-5";
  EXPECT_EQ("-", IniValue("Preferences", "LiftAngle")) << "unchanged";
  SetNavSteps(&kept);
}

// ---- the OpenGL page ---------------------------------------------------------------------------

TEST_F(PreferencesTest, OpenglPageWritesTheCacheSizeInKilobytesAndTheSwitchesThatChanged) {
  WriteIni("[Opengl]\r\nglCacheSize=10M\r\nglMipmapping=no\r\nglIOD=0.063\r\n"
           "glLineColor=200 200 200\r\n");
  ReadOglPrefs();
  Run([&](HWND sheet) {
    HWND o = Page(sheet, kOpengl);
    EXPECT_EQ("10240", Text(o, 3909));
    EXPECT_EQ("0.063", Text(o, 3906));
    EXPECT_FALSE(Checked(o, 3901));
    SetDlgItemTextA(o, 3909, "8192");
    SetDlgItemTextA(o, 3906, "0.07");
    Click(o, 3901);
    ChooserColour = RGB(5, 6, 7);
    Click(o, 3894);
    Click(sheet, IDOK);
  });
  EXPECT_EQ("8192K", IniValue("Opengl", "glCacheSize"));
  EXPECT_EQ("yes", IniValue("Opengl", "glMipmapping"));
  EXPECT_NEAR(0.07, IniReal("Opengl", "glIOD"), 1e-9);
  EXPECT_EQ("-", IniValue("Opengl", "glLinearTexel")) << "unchanged";
  EXPECT_EQ((uint32_t)RGB(5, 6, 7), glLineColor.color.GetRGB());
  EXPECT_NE("200 200 200", IniValue("Opengl", "glLineColor"));
  OglPrefs p;
  oglGetPref(&p);
  EXPECT_EQ(8388608, p.cacheSize) << "the OpenGL layer takes the record";
  EXPECT_EQ(1, p.mipmapping);
  EXPECT_EQ(1, p.linearTexel);
  EXPECT_DOUBLE_EQ(0.07, p.eyeDistance);
  EXPECT_FLOAT_EQ(5 / 255.0f, p.lineColor[0]);
  EXPECT_FLOAT_EQ(7 / 255.0f, p.lineColor[2]);
}

TEST_F(PreferencesTest, OpenglPageShowsTheRunningPreferencesAndCancelKeepsThem) {
  WriteIni("[Opengl]\r\nglCacheSize=10M\r\nglMipmapping=no\r\n");
  OglPrefs running;
  oglGetPref(&running);
  running.cacheSize = 3 << 20;
  running.mipmapping = 1;
  running.eyeDistance = 0.05;
  oglSetPref(&running);
  Run([&](HWND sheet) {
    HWND o = Page(sheet, kOpengl);
    EXPECT_EQ("3072", Text(o, 3909)) << "kilobytes of the running record, not the option";
    EXPECT_EQ("0.050", Text(o, 3906));
    EXPECT_TRUE(Checked(o, 3901));
    SetDlgItemTextA(o, 3909, "1");
    Click(sheet, IDCANCEL);
  });
  OglPrefs after;
  oglGetPref(&after);
  EXPECT_EQ(0, memcmp(&running, &after, sizeof after));
  EXPECT_EQ("10M", IniValue("Opengl", "glCacheSize"));
}

// ---- the Path page -----------------------------------------------------------------------------

TEST_F(PreferencesTest, PathPageWritesChangedFoldersAndRefusesAMissingImportFile) {
  WriteIni("[Config]\r\nModelPath=.\\Models\r\n[textures]\r\nTexturePath=Texture\r\n");
  BoxRecorder boxes;
  bool stayedOpen = false;
  Run([&](HWND sheet) {
    HWND p = Page(sheet, kPath);
    EXPECT_EQ(".\\Models", Text(p, 3651));
    SetDlgItemTextA(p, 3651, "Projects");
    SetDlgItemTextA(p, 3657, "hBrender");
    SetDlgItemTextA(p, 3663, "Z:\\no\\such\\import.srf");
    Click(sheet, IDOK);
    stayedOpen = IsWindowVisible(sheet) != 0;
    EXPECT_EQ(p, (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SetDlgItemTextA(p, 3663, "");
    Click(sheet, IDOK);
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_GE(boxes.boxes.size(), 1u);
  EXPECT_EQ("The import file Z:\\no\\such\\import.srf does not exist.", boxes.boxes[0].text);
  EXPECT_EQ("Import for Texture Library", boxes.boxes[0].caption);
  EXPECT_EQ("Projects", IniValue("Config", "ModelPath"));
  EXPECT_EQ("hBrender", IniValue("Config", "RenderingPath"));
  ASSERT_NE(nullptr, GetRenderFolder());
  EXPECT_EQ(std::string(GetProgramFolder()) + "hBrender\\", GetRenderFolder())
      << "the renderer takes its folder again";
  EXPECT_EQ("-", IniValue("textures", "DefaultImport"));
}

TEST(FolderNames, LongPathsAreShortenedToTheirLast40Characters) {
  char out[64];
  ShortenPath("C:\\short", out, sizeof out);
  EXPECT_STREQ("C:\\short", out);
  std::string longPath = "C:\\" + std::string(50, 'a');
  ShortenPath(longPath.c_str(), out, sizeof out);
  EXPECT_EQ("..." + longPath.substr(longPath.size() - 40), std::string(out));
}

}  // namespace

namespace {

// The folder browser answered by choosing the folder and pressing OK.
std::string BrowserChoice;
std::string BrowserStart;
void ChooseInBrowser(HWND browser, FolderDlg* dialog) {
  BrowserStart = dialog->start;
  SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, (LPARAM)BrowserChoice.c_str());
  PostMessageA(browser, WM_COMMAND, IDOK, 0);
}

struct FolderCase {
  std::string chosen;  // the folder chosen in the browser
  std::string shown;   // the field afterwards
};

TEST_F(PreferencesTest, TheFolderChooserShowsAFolderOfTheProgramRelativeAndOthersInFull) {
  WriteIni("[Config]\r\nImagePath=.\\Images\r\n");
  std::string inside = std::string(GetProgramFolder()) + "hDfolder";
  CreateDirectoryA(inside.c_str(), nullptr);
  char windows[MAX_PATH] = "";
  GetWindowsDirectoryA(windows, sizeof windows);
  std::string outside = windows;
  const FolderCase cases[] = {{inside, "hDfolder"}, {outside, outside}};
  FolderBrowserAnswerHook = ChooseInBrowser;
  BoxRecorder boxes;  // a question would mean the folder was not found
  for (const FolderCase& c : cases) {
    BrowserChoice = c.chosen;
    Run([&](HWND sheet) {
      HWND p = Page(sheet, kPath);
      Click(p, 3655);  // the images folder's chooser
      EXPECT_EQ(c.shown, Text(p, 3654));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, 0x3021))) << "Apply is available";
      Click(sheet, IDOK);
    });
    EXPECT_EQ(c.shown, IniValue("Config", "ImagePath"));
  }
  FolderBrowserAnswerHook = nullptr;
  RemoveDirectoryA(inside.c_str());
  EXPECT_EQ(0u, boxes.boxes.size()) << "both folders exist";
  EXPECT_EQ(std::string(GetProgramFolder()) + "hDfolder", BrowserStart.substr(0, BrowserStart.size()))
      << "the browser starts at the field's folder";
}

}  // namespace
