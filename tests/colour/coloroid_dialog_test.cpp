// The Coloroid colour dialog driven through real messages while its modal loop runs: OK gives
// back the code it opened with, clicks on the hue ring and in the field choose hue and cell,
// the keys of the message filter page through the hues and move the selection (a refused move
// still takes the key), Escape and Cancel give -1; the field's cells, the ring and the sample
// are read back from the screen and compared with the colours of the codes.
// KX_TEST_USES_DISPLAY
#include "colour/colour.h"

#include "tests/model/model_test_env.h"

#include <math.h>
#include <string.h>

#include <functional>
#include <string>

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const int kField = 2912, kCircle = 2911, kSample = 2910;
const double kPi = 3.14159265358979323846;

std::function<void(HWND)> Driver;
HWND DialogSeen = nullptr;

BOOL CALLBACK FindColourDialog(HWND window, LPARAM found) {
  char name[16] = "", caption[64] = "";
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, caption, sizeof caption);
  if (strcmp(name, "#32770") == 0 && strcmp(caption, "Color Selection Dialog") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindColourDialog, (LPARAM)&dialog);
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  DialogSeen = dialog;
  Driver(dialog);
  if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

int RunDialog(int code, std::function<void(HWND)> driver) {
  Driver = std::move(driver);
  DialogSeen = nullptr;
  SetTimer(nullptr, 0, 50, DriveDialog);
  POINT at = {20, 20};
  return ColorDialog(nullptr, code, &at);
}

// What the dialog's modal loop does with the messages waiting: the message filter first (the
// dialog manager calls it), then the dialog's own keys, then the window procedures.
void Pump(HWND dialog) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (CallMsgFilterA(&m, MSGF_DIALOGBOX)) continue;
    if (IsWindow(dialog) && IsDialogMessageA(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void Key(HWND dialog, int vk) {
  PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, (WPARAM)vk, 1);
  Pump(dialog);
}

// A point of a control in the dialog's client coordinates.
POINT InDialog(HWND dialog, int id, int x, int y) {
  POINT p = {x, y};
  MapWindowPoints(GetDlgItem(dialog, id), dialog, &p, 1);
  return p;
}

void ClickAt(HWND dialog, POINT p) {
  PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  PostMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  Pump(dialog);
}

std::string Text(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

COLORREF PixelOf(HWND dialog, int id, int x, int y) {
  HWND control = GetDlgItem(dialog, id);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetDC(control);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(control, dc);
  return c;
}

COLORREF CodeColour(ColorCode code) {
  double linear[3];
  EXPECT_EQ(1, ColoroidToRGB(code, linear)) << code;
  int rgb[3];
  LinearToRGBArray(linear, rgb);
  return RGB(rgb[0], rgb[1], rgb[2]);
}

bool InGamut(ColorCode code) {
  double linear[3];
  return ColoroidToRGB(code, linear) == 1;
}

// The centre of a cell of the field in the field's client coordinates.
POINT CellCentre(HWND dialog, int gridRow, int column) {
  RECT r;
  GetClientRect(GetDlgItem(dialog, kField), &r);
  int w = r.right / 20, h = r.bottom / 20;
  return POINT{column * w + w / 2, gridRow * h + h / 2};
}

// A point of the ring at the middle of a hue's sector, in the circle's client coordinates.
POINT RingPoint(HWND dialog, int row, double radiusShare = 0.85) {
  RECT r;
  GetClientRect(GetDlgItem(dialog, kCircle), &r);
  int cx = r.right / 2, cy = r.bottom / 2;
  int R = r.right / 2 < r.bottom / 2 ? r.right / 2 : r.bottom / 2;
  double a = (row + 0.5) * 2 * kPi / 48;
  return POINT{(LONG)(cx + radiusShare * R * sin(a)), (LONG)(cy - radiusShare * R * cos(a))};
}

class ColoroidDialog : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    const double gamma[3] = {1.7, 1.7, 1.7};
    ASSERT_EQ(1, InitColoroidSystem(nullptr, nullptr, gamma));
  }
};

TEST_F(ColoroidDialog, OkReturnsTheCodeItOpenedWithAndTheTextsShowIt) {
  int result = RunDialog(380, [](HWND d) {
    EXPECT_EQ("10", Text(d, 2913)) << "hue number";
    EXPECT_EQ("0", Text(d, 2914)) << "saturation";
    EXPECT_EQ("100", Text(d, 2915)) << "lightness";
    EXPECT_EQ("Britghtness:", Text(d, 2918));
    RECT r;
    GetClientRect(GetDlgItem(d, kField), &r);
    EXPECT_GT(r.right, 200);
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  ASSERT_NE(nullptr, DialogSeen);
  EXPECT_EQ(380, result);
  int again = RunDialog(6 * 400 + 9 * 20 + 3, [](HWND d) {
    EXPECT_EQ("16", Text(d, 2913)) << "hue row 6 is hue number 16";
    EXPECT_EQ("15", Text(d, 2914));
    EXPECT_EQ("50", Text(d, 2915));
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(6 * 400 + 9 * 20 + 3, again);
}

TEST_F(ColoroidDialog, EscapeAndCancelReturnNothing) {
  EXPECT_EQ(-1, RunDialog(380, [](HWND d) {
              PostMessageA(GetDlgItem(d, kField), WM_KEYDOWN, VK_ESCAPE, 1);
            }));  // the dialog's own loop takes the key
  EXPECT_EQ(-1, RunDialog(380, [](HWND d) { SendMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }));
  EXPECT_EQ(-1, RunDialog(380, [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }));
}

TEST_F(ColoroidDialog, ClicksInTheRingChooseTheHueAndInTheFieldTheCell) {
  int result = RunDialog(5 * 400 + 10 * 20 + 2, [](HWND d) {
    RECT r;
    GetClientRect(GetDlgItem(d, kCircle), &r);
    int cx = r.right / 2, cy = r.bottom / 2;
    int R = r.right / 2 < r.bottom / 2 ? r.right / 2 : r.bottom / 2, small = R / 2;
    int ringMiddle = (R + (R + small) / 2) / 2;
    // straight above the centre inside the ring: sector 0, hue number 10
    ClickAt(d, InDialog(d, kCircle, cx, cy - ringMiddle));
    EXPECT_EQ("10", Text(d, 2913));
    // left of the centre on its horizontal line: sector 36 (3 pi / 2), hue number 62
    ClickAt(d, InDialog(d, kCircle, cx - ringMiddle, cy));
    EXPECT_EQ("62", Text(d, 2913));
    // inside the inner disc: tested against the field, which is not there
    ClickAt(d, InDialog(d, kCircle, cx + 2, cy + 3));
    EXPECT_EQ("62", Text(d, 2913));
    // a cell of the field: grid row 10 (lightness step 9, V 50), column 1 (T 5)
    POINT cell = CellCentre(d, 10, 1);
    ClickAt(d, InDialog(d, kField, cell.x, cell.y));
    EXPECT_EQ("5", Text(d, 2914));
    EXPECT_EQ("50", Text(d, 2915));
    // the sample shows the chosen colour
    EXPECT_EQ(CodeColour(36 * 400 + 9 * 20 + 1), PixelOf(d, kSample, 10, 10));
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(36 * 400 + 9 * 20 + 1, result);
}

TEST_F(ColoroidDialog, TheFieldRingAndSampleShowTheColoursOfTheCodes) {
  const int row = 14;  // hue number 30
  RunDialog(row * 400 + 19 * 20 + 0, [&](HWND d) {
    RECT r;
    GetClientRect(GetDlgItem(d, kField), &r);
    int checked = 0;
    for (int g : {0, 5, 10, 15, 19}) {
      for (int c : {0, 1, 3, 6}) {
        ColorCode code = row * 400 + (19 - g) * 20 + c;
        if (!InGamut(code)) continue;
        // the cells before it in its grid row hold slots too when it is in the gamut there
        bool run = true;
        for (int k = 0; k < c; ++k) run = run && InGamut(row * 400 + (19 - g) * 20 + k);
        if (!run) continue;
        POINT p = CellCentre(d, g, c);
        EXPECT_EQ(CodeColour(code), PixelOf(d, kField, p.x, p.y)) << g << " " << c;
        ++checked;
      }
    }
    EXPECT_GE(checked, 10);
    // a cell outside the gamut is not painted: the dialog's face shows
    ASSERT_FALSE(InGamut(row * 400 + 0 * 20 + 19));
    POINT outside = CellCentre(d, 19, 19);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelOf(d, kField, outside.x, outside.y));
    // each sector of the ring in its hue's most saturated colour
    for (int ringRow : {0, 14, 36, 47}) {
      int best = -1;
      ColorCode ring = 0;
      for (int l = 19; l >= 0; --l)
        for (int s = 0; s < 20; ++s) {
          ColorCode code = ringRow * 400 + l * 20 + s;
          if (InGamut(code) && s > best && s > 0) {
            best = s;
            ring = code;
          }
        }
      POINT p = RingPoint(d, ringRow);
      EXPECT_EQ(CodeColour(ring), PixelOf(d, kCircle, p.x, p.y)) << ringRow;
    }
    EXPECT_EQ(CodeColour(row * 400 + 19 * 20), PixelOf(d, kSample, 8, 8));
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    WriteWindowShot(d, KX_ARTEFACT_DIR, "colour_coloroid_dialog.bmp");
  });
}

TEST_F(ColoroidDialog, KeysPageThroughTheHuesAndMoveTheSelection) {
  // a cell of row 0 whose upper neighbour lies outside the gamut
  int upGrid = -1, upColumn = -1;
  for (int g = 1; g < 20 && upGrid < 0; ++g)
    for (int c = 0; c < 20; ++c) {
      bool run = true;
      for (int k = 0; k <= c; ++k) run = run && InGamut((19 - g) * 20 + k);
      if (run && !InGamut((19 - (g - 1)) * 20 + c)) {
        upGrid = g;
        upColumn = c;
        break;
      }
    }
  ASSERT_GE(upGrid, 1);
  int result = RunDialog(47 * 400 + 10 * 20, [&](HWND d) {
    EXPECT_EQ("76", Text(d, 2913));
    Key(d, VK_NEXT);  // Page Down on row 47: row 0
    EXPECT_EQ("10", Text(d, 2913));
    Key(d, VK_PRIOR);
    EXPECT_EQ("76", Text(d, 2913));
    Key(d, VK_ADD);
    EXPECT_EQ("10", Text(d, 2913));
    Key(d, VK_RIGHT);
    EXPECT_EQ("5", Text(d, 2914));
    Key(d, VK_LEFT);
    Key(d, VK_LEFT);  // at column 0: refused
    EXPECT_EQ("0", Text(d, 2914));
    Key(d, VK_DOWN);
    EXPECT_EQ("50", Text(d, 2915));
    Key(d, VK_UP);
    EXPECT_EQ("55", Text(d, 2915));
    // Up from a cell whose upper neighbour is outside the gamut does nothing
    POINT p = CellCentre(d, upGrid, upColumn);
    ClickAt(d, InDialog(d, kField, p.x, p.y));
    std::string lightness = Text(d, 2915);
    MSG m = {GetDlgItem(d, IDOK), WM_KEYDOWN, VK_UP, 1, 0, {0, 0}};
    EXPECT_NE(0, CallMsgFilterA(&m, MSGF_DIALOGBOX)) << "the key is taken all the same";
    EXPECT_EQ(lightness, Text(d, 2915));
    MSG other = {GetDlgItem(d, IDOK), WM_KEYDOWN, 'A', 1, 0, {0, 0}};
    EXPECT_EQ(0, CallMsgFilterA(&other, MSGF_DIALOGBOX)) << "other keys go to the dialog";
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ((19 - upGrid) * 20 + upColumn, result);
}

TEST_F(ColoroidDialog, AHueWithFewerCellsInTheRowMovesTheSelectionToItsLastCell) {
  // find a row r and grid row g where r has more in-gamut cells from the left than r + 1
  auto cells = [](int row, int g) {
    int n = 0;
    while (n < 20 && InGamut(row * 400 + (19 - g) * 20 + n)) ++n;
    return n;
  };
  int row = -1, grid = -1;
  for (int r = 0; r < 47 && row < 0; ++r)
    for (int g = 0; g < 20; ++g)
      if (cells(r + 1, g) > 0 && cells(r, g) > cells(r + 1, g) + 1) {
        row = r;
        grid = g;
        break;
      }
  ASSERT_GE(row, 0);
  int last = cells(row, grid) - 1;
  int result = RunDialog(row * 400 + (19 - grid) * 20 + last, [](HWND d) {
    Key(d, VK_NEXT);
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ((row + 1) * 400 + (19 - grid) * 20 + cells(row + 1, grid) - 1, result);
}

}  // namespace
