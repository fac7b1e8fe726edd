// Printing the view: the paper's print area for pages, orientations and resolutions, a picture
// fitted to the area, lineout.dac drawn into a memory surface (clipped and not), the view printed
// to the screen (PrintToScreen) as lines and as a picture and read back from the window, and
// the printer dialogs of a machine without a printer: the system's box, then the program's
// message.
// KX_TEST_USES_DISPLAY (the page printed to the screen is read back from a window)
#include "render/render.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "textures/textures.h"
#include "tools/model_lists_service.h"
#include "tests/model/model_test_env.h"
#include "tests/render/render_folder_test.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  s += "9022 \"Printing\"\n9025 \"no printer (error %1)\"\n9014 \"Printing the view...\"\n"
       "9015 \"the view\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

struct AreaCase {
  int width, height, dpiX, dpiY, orientation;
  PrintArea area;
};

TEST(PrintArea, OneInchMarginsTheLeftHalvedUprightAndTheTopHalvedAcross) {
  const AreaCase cases[] = {
      {4800, 6600, 600, 600, 1, {300, 600, 4499, 5999}},   // A portrait page at 600 dpi
      {6600, 4800, 600, 600, 2, {600, 300, 5999, 4499}},   // landscape
      {2550, 3300, 300, 300, -1, {300, 300, 2249, 2999}},  // no device mode: whole margins
      {9600, 6600, 1200, 600, 1, {600, 600, 8999, 5999}},  // unequal resolutions
      {4800, 6600, 601, 601, 1, {300, 601, 4499, 5998}},   // an odd margin rounds down
  };
  for (const AreaCase& c : cases) {
    PrintArea a = PaperPrintArea(c.width, c.height, c.dpiX, c.dpiY, c.orientation);
    EXPECT_EQ(c.area.left, a.left) << c.width << "x" << c.height;
    EXPECT_EQ(c.area.top, a.top) << c.width << "x" << c.height;
    EXPECT_EQ(c.area.right, a.right) << c.width << "x" << c.height;
    EXPECT_EQ(c.area.bottom, a.bottom) << c.width << "x" << c.height;
  }
}

struct FitCase {
  const char* name;
  int width, height, sx, sy, px, py;
  int ok;
  PrintArea area;  // from {300, 600, 4499, 5999}
};

TEST(PrintArea, APictureKeepsItsShapeCentredInTheArea) {
  const FitCase cases[] = {
      // 4199 wide, 5399 high: a picture twice as wide fills the width and is centred vertically
      {"wide", 640, 320, 96, 96, 600, 600, 1, {300, 2249, 4499, 4349}},
      // a tall picture fills the height and is centred horizontally
      {"tall", 300, 600, 96, 96, 600, 600, 1, {1049, 600, 3749, 5999}},
      // a printer with pixels twice as tall as wide: the picture is half as high in pixels
      {"unequal printer", 640, 320, 96, 96, 600, 300, 1, {300, 2774, 4499, 3824}},
      {"no height", 640, 0, 96, 96, 600, 600, 0, {300, 600, 4499, 5999}},
  };
  for (const FitCase& c : cases) {
    PrintArea a = {300, 600, 4499, 5999};
    EXPECT_EQ(c.ok, FitPictureToArea(&a, c.width, c.height, c.sx, c.sy, c.px, c.py)) << c.name;
    EXPECT_EQ(c.area.left, a.left) << c.name;
    EXPECT_EQ(c.area.top, a.top) << c.name;
    EXPECT_EQ(c.area.right, a.right) << c.name;
    EXPECT_EQ(c.area.bottom, a.bottom) << c.name;
  }
}

class Printing : public render_test::RenderFolderTest {
 protected:
  void SetUp() override { SetUpFolder(4, 10, 0, 6); }
  void TearDown() override {
    SetPrintToScreen(0);
    ResetPrintDlg();
    BoxScript = nullptr;
    RenderFolderTest::TearDown();
  }
  void WriteLineOutput(const std::vector<RayLineOutput>& lines) {
    FILE* f = fopen(folder.File("lineout.dac").c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(lines.data(), sizeof lines[0], lines.size(), f);
    fclose(f);
  }
};

const uint32_t kWhite = 0xFFFFFF;

TEST_F(Printing, TheLineOutputIsDrawnRoundedAndClippedToTheArea) {
  // a line across the page, one down it with half-pixel ends, one wholly left of the clip
  WriteLineOutput({{{{10, 20, 5}, {90, 20, 5}}, 0},
                   {{{30.5f, 5.5f, 5}, {30.5f, 55.4f, 5}}, 1},
                   {{{1, 70, 5}, {8, 70, 5}}, 2}});
  {
    DibSurface page(100, 80, 0xFFFFFF);
    ASSERT_EQ(1, DrawHiddenLineOutput(page.dc, nullptr, false));
    std::vector<uint32_t> p = page.Pixels();
    for (int x : {10, 50, 89}) EXPECT_EQ(0u, p[20 * 100 + x]) << x;
    EXPECT_EQ(kWhite, p[20 * 100 + 90]);  // the end pixel is left out as GDI does
    EXPECT_EQ(kWhite, p[21 * 100 + 50]);
    for (int y : {6, 30, 54}) EXPECT_EQ(0u, p[y * 100 + 31]) << y;  // 30.5 rounds to 31
    EXPECT_EQ(kWhite, p[5 * 100 + 31]);                             // 5.5 rounds to 6
    EXPECT_EQ(0u, p[70 * 100 + 4]);
  }
  {
    DibSurface page(100, 80, 0xFFFFFF);
    const RECT clip = {20, 10, 59, 49};
    ASSERT_EQ(1, DrawHiddenLineOutput(page.dc, &clip, false));
    std::vector<uint32_t> p = page.Pixels();
    EXPECT_EQ(kWhite, p[20 * 100 + 15]);
    EXPECT_EQ(0u, p[20 * 100 + 40]);
    EXPECT_EQ(kWhite, p[20 * 100 + 65]);
    EXPECT_EQ(kWhite, p[5 * 100 + 31]);  // above the clip
    EXPECT_EQ(0u, p[30 * 100 + 31]);
    EXPECT_EQ(kWhite, p[52 * 100 + 31]);  // below it
    EXPECT_EQ(kWhite, p[70 * 100 + 4]);   // left of it
  }
  DeleteFileA(folder.File("lineout.dac").c_str());
  DibSurface page(10, 10, 0xFFFFFF);
  EXPECT_EQ(0, DrawHiddenLineOutput(page.dc, nullptr, false));  // no file
}

// The model: a square face standing in the view.
class PrintingToScreen : public Printing {
 protected:
  void SetUp() override {
    Printing::SetUp();
    window = MakePlainWindow("PrintPage", "page", 0, 0, kWidth, kHeight, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window);
    UpdateWindow(window);
    saved = CurView;
    CurView = kInitialView;
    CurView.perspective = 1;
    CurView.zoomOn = 0;
    CurView.eye = {0, -10, 0};
    CurView.target = {0, 0, 0};
    CurView.up = {0, 0, 1};
    CurView.fieldOfView = 50;
    CurView.nearDistance = 0.1;
    CurView.farDistance = 1000;
    AppendDepthList(ShadedFace({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, 0));
    SetPrintToScreen(1);
  }
  void TearDown() override {
    CurView = saved;
    DestroyWindow(window);
    Printing::TearDown();
  }
  // Where the print view shows a model point in the window.
  POINT Shown(Vec3 model) {
    ViewRecord v = CurView;
    SavedViewTransform keep;
    SaveViewTransform(&keep);
    SetViewTransform(&v, 0, 0, kWidth, kHeight);
    Vec3 s;
    ProjectPoint(&s, &model);
    RestoreViewTransform(&keep);
    return {(LONG)floor(s.x + 0.5), (LONG)floor(s.y + 0.5)};
  }
  static const int kWidth = 200, kHeight = 150;
  HWND window = nullptr;
  ViewRecord saved;
};

bool DarkNear(const std::vector<uint32_t>& p, POINT at) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const uint32_t c = p[(size_t)(at.y + dy) * 200 + at.x + dx];
      if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 160) return true;
    }
  return false;
}

TEST_F(PrintingToScreen, TheViewsLinesAreDrawnOnAWhitePageInTheWindow) {
  // the window shows black before: the page makes it white
  HDC dc = GetDC(window);
  RECT all = {0, 0, kWidth, kHeight};
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  ReleaseDC(window, dc);
  static int boxes;
  boxes = 0;
  BoxScript = [](HWND, const char*, const char*, UINT) { return ++boxes, IDOK; };
  EXPECT_EQ(1, PrintView(window, nullptr, nullptr));
  EXPECT_EQ(0, boxes);  // no printer is asked for
  std::vector<uint32_t> p = ClientPixels(window, kWidth, kHeight);
  ASSERT_EQ((size_t)kWidth * kHeight, p.size());
  EXPECT_EQ(kWhite, p[5 * kWidth + 5]);                       // the page's corner
  EXPECT_EQ(kWhite, p[(kHeight / 2) * kWidth + kWidth / 2]);  // the square's middle
  // the square's four edges at their middles
  for (Vec3 m : {Vec3{0, 0, -2}, Vec3{2, 0, 0}, Vec3{0, 0, 2}, Vec3{-2, 0, 0}})
    EXPECT_TRUE(DarkNear(p, Shown(m))) << m.x << " " << m.z;
  // the view transformation is the view's again
  POINT corner = Shown({2, 0, 2});
  EXPECT_GT(corner.x, kWidth / 2);
  EXPECT_LT(corner.y, kHeight / 2);
}

TEST_F(PrintingToScreen, APictureIsStretchedToItsShapeInTheMiddleOfThePage) {
  // a red picture twice as wide as high, rows of 4 x 3 bytes
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> bits(2 * 12);
  for (size_t i = 0; i < bits.size(); i += 3) bits[i] = 0, bits[i + 1] = 0, bits[i + 2] = 255;
  EXPECT_EQ(1, PrintView(window, &info, bits.data()));
  std::vector<uint32_t> p = ClientPixels(window, kWidth, kHeight);
  // the area 199 x 149 narrowed to 199 x 99.5, from row 24 to row 124
  EXPECT_EQ(0xFF0000u, p[75 * kWidth + 100]);
  EXPECT_EQ(0xFF0000u, p[30 * kWidth + 3]);
  EXPECT_EQ(kWhite, p[10 * kWidth + 100]);
  EXPECT_EQ(kWhite, p[140 * kWidth + 100]);
}

// The system's printer dialogs and boxes of this process (caption "Print"), answered from a thread
// of the test while the program's thread runs their loops: a box (its text in the static 0xFFFF)
// with OK, a dialog with Cancel. Each is noted as "box caption|text" or "dialog caption".
struct DialogAnswers {
  std::vector<std::string> seen;
  volatile bool done = false;
  HWND last = nullptr;
};
BOOL CALLBACK AnswerOne(HWND window, LPARAM param) {
  DialogAnswers* a = reinterpret_cast<DialogAnswers*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char cls[32] = "", caption[128] = "", text[512] = "";
  GetClassNameA(window, cls, sizeof cls);
  if (process != GetCurrentProcessId() || strcmp(cls, "#32770") || !IsWindowVisible(window) ||
      !IsWindowEnabled(window) || window == a->last)
    return TRUE;
  GetWindowTextA(window, caption, sizeof caption);
  if (strcmp(caption, "Print")) return TRUE;  // a dialog still being made has no caption yet
  HWND message = GetDlgItem(window, 0xFFFF);
  if (message) {
    GetWindowTextA(message, text, sizeof text);
    a->seen.push_back(std::string("box ") + caption + "|" + text);
  } else {
    a->seen.push_back(std::string("dialog ") + caption);
  }
  a->last = window;
  PostMessageA(window, WM_COMMAND, message ? IDOK : IDCANCEL, 0);
  return FALSE;
}
DWORD WINAPI AnswerDialogs(LPVOID param) {
  DialogAnswers* a = reinterpret_cast<DialogAnswers*>(param);
  for (int i = 0; i < 1500 && !a->done; ++i) {
    Sleep(20);
    EnumWindows(AnswerOne, (LPARAM)a);
  }
  return 0;
}

TEST_F(Printing, WithoutAPrinterThePrintAndSetUpDialogsPrintNothing) {
  static std::vector<std::string> boxes;
  boxes.clear();
  BoxScript = [](HWND, const char* text, const char* caption, UINT) {
    boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
  };
  DialogAnswers answers;
  HANDLE hand = CreateThread(nullptr, 0, AnswerDialogs, &answers, 0, nullptr);
  EXPECT_EQ(0, PrintView(nullptr, nullptr, nullptr));
  PrintSetupCommand();
  answers.done = true;
  WaitForSingleObject(hand, 10000);
  CloseHandle(hand);
  // the system tells of the missing printer in a box of its own; the dialog then fails with
  // PDERR_NODEFAULTPRN, which the program reports by its message
  // (the dialog behind the box may show for a moment and take the Cancel meant for it)
  int systemBoxes = 0;
  for (const std::string& s : answers.seen) {
    systemBoxes += s.find("box Print|") == 0;
    EXPECT_TRUE(s.find("box Print|") == 0 || s == "dialog Print") << s;
  }
  EXPECT_EQ(2, systemBoxes);
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("Printing|no printer (error 4104)", boxes[0]);
  EXPECT_EQ(boxes[0], boxes[1]);
}

}  // namespace
