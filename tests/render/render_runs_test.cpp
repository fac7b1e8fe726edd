// KX_TEST_USES_DISPLAY
// The pieces of a ray tracer run that stand without the ray tracer: the wait dialog's progress
// bar drawn in blocks (a value past the end fills it, a smaller one starts it again), the
// elapsed time, the answers to the ray tracer's messages in each state of a run, the picture
// buttons' state pictures, and the picture viewer started from a render folder whose path has
// a blank: its window has the title asked and the picture's size and pixels, and Esc closes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/bitmap_buttons.h"
#include "core/core.h"
#include "core/options.h"
#include "render/render.h"
#include "textures/textures.h"
#include "tests/support/test_support.h"

namespace {

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "2200 \"Please Wait\"\n2213 \"Starting\"\n2214 \"Rendering\"\n"));

// A dialog with a framed static for the bar, the time and the line, made from the program's
// wait dialog template.
HWND MakeWaitDialog() {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "RenderWait", nullptr,
                                   [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; },
                                   0);
  if (dialog) {
    SetWindowPos(dialog, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(dialog);
  }
  return dialog;
}

// The colours along the middle row of the bar's control.
std::vector<uint32_t> BarRow(HWND dialog, int* width) {
  HWND bar = GetDlgItem(dialog, kWaitBar);
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = ClientPixels(bar, &w, &h);
  *width = w;
  return std::vector<uint32_t>(pixels.begin() + (size_t)(h / 2) * w,
                               pixels.begin() + (size_t)(h / 2 + 1) * w);
}

int FilledPixels(const std::vector<uint32_t>& row, uint32_t colour) {
  int n = 0;
  for (uint32_t p : row) n += (p & 0xFFFFFF) == colour;
  return n;
}

uint32_t BlockColour() {
  COLORREF c = GetWindowsVersion() < 395 ? RGB(0, 0, 128) : GetSysColor(COLOR_ACTIVECAPTION);
  return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
}

TEST(ProgressBar, FillsInBlocksToTheValueAndStartsAgainWhenItFalls) {
  HWND dialog = MakeWaitDialog();
  ASSERT_NE(nullptr, dialog);
  ProgressBar bar;
  InitProgressBar(&bar, dialog, kWaitBar);
  int width = 0;
  const int inner = BarRow(dialog, &width).size() - 4;
  const struct {
    int value;
    int drawn;  // the width the blocks reach
  } steps[] = {{0, 0}, {50, inner / 2}, {130, inner}, {20, inner * 20 / 100}, {20, inner * 20 / 100}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    DrawProgress(&bar, s.value);
    EXPECT_EQ(s.value > 100 ? 100 : s.value, bar.lastValue);
    EXPECT_EQ(s.drawn, bar.drawnWidth);
    std::vector<uint32_t> row = BarRow(dialog, &width);
    int filled = FilledPixels(row, BlockColour());
    // blocks with one pixel between them cover most of the drawn width and nothing beyond it
    EXPECT_LE(filled, s.drawn);
    EXPECT_GE(filled, s.drawn * 3 / 4 - 2);
    if (s.drawn + 3 < (int)row.size()) {
      EXPECT_NE(BlockColour(), row[(size_t)s.drawn + 3] & 0xFFFFFF);
    }
  }
  ResetProgressBar(&bar);
  DrawProgress(&bar, 80);  // without a dialog nothing happens
  EXPECT_EQ(0, bar.lastValue);
  DestroyWindow(dialog);
}

TEST(ProgressBar, TheElapsedTimeShowsHoursMinutesAndSecondsWhenTheSecondChanges) {
  HWND dialog = MakeWaitDialog();
  ASSERT_NE(nullptr, dialog);
  const struct {
    DWORD elapsed, previous;
    const char* shown;
  } cases[] = {{999, 0, "0:00:00"},  // the same second: unchanged
               {1000, 999, "0:00:01"},
               {61500, 1000, "0:01:01"},
               {3723000, 61500, "1:02:03"},
               {3723900, 3723000, "1:02:03"}};
  SetDlgItemTextA(dialog, kWaitTime, "0:00:00");
  for (const auto& c : cases) {
    ShowElapsedTime(dialog, kWaitTime, c.elapsed, c.previous);
    char text[32] = "";
    GetDlgItemTextA(dialog, kWaitTime, text, sizeof text);
    EXPECT_STREQ(c.shown, text) << c.elapsed;
  }
  DestroyWindow(dialog);
}

class RenderMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    RenderingPath.Set(folder.path.c_str());
    RefreshRenderFolder();
    kept = RenderRun;
  }
  void TearDown() override { RenderRun = kept; }
  ScratchFolder folder;
  RenderRunState kept;
};

TEST_F(RenderMessages, AreAnsweredOnlyWhileARunIsOn) {
  RenderRun.counter = 0;
  for (UINT m : {WM_RENDERSTART, WM_RENDERQUERYABORT, WM_RENDERDONE, WM_RENDERPROGRESS})
    EXPECT_EQ(0, HandleRenderMessage(m, 1)) << m;
  // a cancelled run: the next question stops the ray tracer, once
  RenderRun.counter = -1;
  RenderRun.background = false;
  EXPECT_EQ(1, HandleRenderMessage(WM_RENDERQUERYABORT, 0));
  EXPECT_EQ(0, RenderRun.counter);
  EXPECT_EQ(0, HandleRenderMessage(WM_RENDERQUERYABORT, 0));
  // a background run is never stopped by the question
  RenderRun.counter = 1;
  RenderRun.background = true;
  EXPECT_EQ(0, HandleRenderMessage(WM_RENDERQUERYABORT, 0));
  EXPECT_EQ(0, HandleRenderMessage(WM_RENDERPROGRESS, 40));
  EXPECT_TRUE(RenderRun.progressSeen);
}

TEST_F(RenderMessages, AFailedBackgroundRunRemovesThePictureAndShowsNothing) {
  WriteWholeFile(folder.File("image.bmp"), "half a picture");
  RenderRun.counter = 1;
  RenderRun.background = true;
  RenderRun.backgroundRuns = 1;
  RenderRun.failed = false;
  EXPECT_EQ(0, HandleRenderMessage(WM_RENDERDONE, 0));
  EXPECT_FALSE(FileExists(folder.File("image.bmp").c_str()));
  EXPECT_EQ(0, RenderRun.counter);
  EXPECT_EQ(0, GetBackgroundRunCount());
  EXPECT_TRUE(RenderRun.failed);
  // a second done message of no run counted changes nothing
  EXPECT_EQ(0, HandleRenderMessage(WM_RENDERDONE, 1));
  EXPECT_EQ(0, GetBackgroundRunCount());
}

TEST_F(RenderMessages, WithoutTheRayTracerNoRunStarts) {
  RenderRun.background = true;
  EXPECT_FALSE(RunRaytracerBackground(nullptr));
  EXPECT_EQ(0, RenderRun.counter);
  EXPECT_EQ(0, GetBackgroundRunCount());
  EXPECT_FALSE(RunRaytracerWithWait(nullptr, nullptr));
  EXPECT_EQ(nullptr, RenderRun.waitDialog) << "the dialog goes with the failed start";
}

TEST(SaveCurrentFolder, GivesANewBlockOrFillsABufferThatIsLargeEnough) {
  char here[MAX_PATH];
  ASSERT_NE(0u, GetCurrentDirectoryA(sizeof here, here));
  char* block = SaveCurrentFolder(nullptr, 0);
  ASSERT_NE(nullptr, block);
  EXPECT_STREQ(here, block);
  Free(block);
  char buffer[MAX_PATH];
  EXPECT_EQ(buffer, SaveCurrentFolder(buffer, sizeof buffer));
  EXPECT_STREQ(here, buffer);
  char small[3];
  EXPECT_EQ(nullptr, SaveCurrentFolder(small, sizeof small));
}

// ---- picture buttons -------------------------------------------------------------------------

TEST(BitmapButton, TheStateLetterPutsDisabledBeforePressedBeforeFocus) {
  const struct {
    UINT state;
    char letter;
  } cases[] = {{0, '0'},
               {ODS_FOCUS, '2'},
               {ODS_SELECTED, '1'},
               {ODS_SELECTED | ODS_FOCUS, '1'},
               {ODS_DISABLED | ODS_FOCUS, 'x'},
               {ODS_DISABLED | ODS_SELECTED | ODS_FOCUS, 'x'}};
  for (const auto& c : cases) EXPECT_EQ(c.letter, BitmapButtonLetter(c.state)) << c.state;
}

// The picture drawn for a state into a 40 x 24 item (not the pictures' own size).
std::vector<uint32_t> DrawnButton(const char* base, UINT state, int* result) {
  HWND window = MakePlainWindow("kxButtonTest", "", 10, 10, 40, 24, WS_POPUP | WS_VISIBLE);
  HDC dc = GetDC(window);
  DRAWITEMSTRUCT d = {};
  d.CtlType = ODT_BUTTON;
  d.itemState = state;
  d.hDC = dc;
  d.rcItem = RECT{0, 0, 40, 24};
  d.hwndItem = window;
  RECT all = {0, 0, 40, 24};
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  *result = DrawBitmapButton(&d, base);
  ReleaseDC(window, dc);
  std::vector<uint32_t> pixels = ClientPixels(window, 40, 24);
  DestroyWindow(window);
  return pixels;
}

TEST(BitmapButton, EachStateHasItsPictureStretchedOverTheItemAndAMissingOneFallsBack) {
  int drawn = 0;
  std::vector<uint32_t> normal = DrawnButton("OpenBtnBmp", 0, &drawn);
  EXPECT_EQ(1, drawn);
  std::vector<uint32_t> pressed = DrawnButton("OpenBtnBmp", ODS_SELECTED, &drawn);
  std::vector<uint32_t> focus = DrawnButton("OpenBtnBmp", ODS_FOCUS, &drawn);
  std::vector<uint32_t> disabled = DrawnButton("openbtnbmp", ODS_DISABLED | ODS_FOCUS, &drawn);
  EXPECT_EQ(1, drawn) << "names are matched without regard to case";
  EXPECT_NE(normal, pressed);
  EXPECT_NE(normal, focus);
  EXPECT_NE(normal, disabled);
  EXPECT_NE(pressed, disabled);
  // stretched: the corners of the item are the picture's corners, not the black underneath
  EXPECT_NE(0u, normal[0] | normal[39] | normal[23 * 40] | normal[23 * 40 + 39]);
  // a set without a focus picture draws its normal one; an unknown set draws nothing
  HBITMAP probe = (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), "OpenBtnBmp_2", IMAGE_BITMAP, 0, 0, 0);
  ASSERT_NE(nullptr, probe);
  DeleteObject(probe);
  std::vector<uint32_t> none = DrawnButton("NoSuchButton", ODS_FOCUS, &drawn);
  EXPECT_EQ(0, drawn);
  EXPECT_EQ(std::vector<uint32_t>(none.size(), 0u), none);
  DRAWITEMSTRUCT list = {};
  list.CtlType = ODT_LISTBOX;
  EXPECT_EQ(0, DrawBitmapButton(&list, "OpenBtnBmp"));
}

// ---- the picture viewer ----------------------------------------------------------------------

struct FoundWindow {
  DWORD process;
  std::string title;
  HWND window;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM param) {
  FoundWindow* f = reinterpret_cast<FoundWindow*>(param);
  char title[128] = "";
  GetWindowTextA(window, title, sizeof title);
  if (f->title == title && IsWindowVisible(window)) {
    f->window = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForTitled(const std::string& title) {
  FoundWindow f = {0, title, nullptr};
  for (int i = 0; i < 200 && !f.window; ++i) {
    EnumWindows(FindTitled, (LPARAM)&f);
    if (!f.window) Sleep(50);
  }
  return f.window;
}

// A 24-bit BMP of w x h: the left half red, the right half blue.
std::string TwoColourBmp(int w, int h) {
  int row = (w * 3 + 3) & ~3;
  std::string bytes(54 + (size_t)row * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, (uint32_t)bytes.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (uint32_t)w);
  put32(22, (uint32_t)h);
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      char* p = &bytes[54 + (size_t)y * row + (size_t)x * 3];
      p[0] = x < w / 2 ? 0 : (char)255;
      p[2] = x < w / 2 ? (char)255 : 0;
    }
  return bytes;
}

TEST(PictureViewer, ShowsARenderResultAtItsSizeWithItsTitleAndClosesWithEscape) {
  UseTestIniFile();
  ScratchFolder scratch;
  std::string render = scratch.path + "render folder\\";
  ASSERT_TRUE(CreateDirectoryA(render.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(KX_PROGRAM_DIR "\\Render\\bmpview.exe", (render + "bmpview.exe").c_str(),
                        FALSE));
  WriteWholeFile(render + "image.bmp", TwoColourBmp(120, 80));
  RenderingPath.Set(render.c_str());
  RefreshRenderFolder();
  char before[MAX_PATH];
  GetCurrentDirectoryA(sizeof before, before);
  ASSERT_TRUE(ShowRenderResult("Raytracing Result", "image.bmp"));
  char after[MAX_PATH];
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(before, after) << "the current folder comes back";
  HWND viewer = WaitForTitled("Raytracing Result");
  ASSERT_NE(nullptr, viewer);
  DWORD process = 0;
  GetWindowThreadProcessId(viewer, &process);
  EXPECT_NE(GetCurrentProcessId(), process) << "the viewer is a program of its own";
  RECT client;
  GetClientRect(viewer, &client);
  EXPECT_EQ(120, client.right);
  EXPECT_EQ(80, client.bottom);
  Sleep(300);
  std::vector<uint32_t> pixels = ClientPixels(viewer, 120, 80);
  EXPECT_EQ(0xFF0000u, pixels[40 * 120 + 10] & 0xFFFFFF);
  EXPECT_EQ(0x0000FFu, pixels[40 * 120 + 110] & 0xFFFFFF);
  WriteWindowShot(viewer, KX_ARTEFACT_DIR, "picture_viewer.bmp");
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  PostMessageA(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handle, 10000)) << "Esc ends the viewer";
  CloseHandle(handle);
}

TEST(PictureViewer, APictureFileIsTitledByItsNameAndAMissingViewerIsAFailedStart) {
  UseTestIniFile();
  ScratchFolder scratch;
  RenderingPath.Set(scratch.path.c_str());
  RefreshRenderFolder();
  WriteWholeFile(scratch.File("shot one.bmp"), TwoColourBmp(30, 20));
  EXPECT_FALSE(ShowPictureFile(scratch.File("shot one.bmp").c_str())) << "no viewer there";
  ASSERT_TRUE(CopyFileA(KX_PROGRAM_DIR "\\Render\\bmpview.exe", scratch.File("bmpview.exe").c_str(),
                        FALSE));
  ASSERT_TRUE(ShowPictureFile(scratch.File("shot one.bmp").c_str()));
  HWND viewer = WaitForTitled("shot one.bmp");
  ASSERT_NE(nullptr, viewer);
  DWORD process = 0;
  GetWindowThreadProcessId(viewer, &process);
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  PostMessageA(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handle, 10000));
  CloseHandle(handle);
}

}  // namespace

namespace {

TEST(VideoServices, HaveTheirVersionOnlyBetweenStartAndEnd) {
  EXPECT_EQ(1, VideoServicesAvailable());
  ExitVideoServices();
  EXPECT_EQ(0u, VideoServicesVersion()) << "before the start: too old for the recorder";
  EXPECT_EQ(0, VideoServicesActive());
  EXPECT_EQ(1, InitVideoServices());
  EXPECT_EQ(1, InitVideoServices()) << "a second start changes nothing";
  EXPECT_EQ(0x010A0000u, VideoServicesVersion());
  EXPECT_EQ(1, VideoServicesActive());
  ReleaseVideoServices();
  EXPECT_EQ(0x010A0000u, VideoServicesVersion());
  ExitVideoServices();
  EXPECT_EQ(0u, VideoServicesVersion());
}

}  // namespace
