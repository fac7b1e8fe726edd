// The owner-drawn buttons of the dialogs: controls sized to their pictures about their centre,
// the frame states of owner-draw items, swatches, chooser buttons drawn plain, pressed and
// disabled (pixels read back), and the colour chooser with the custom colours of the run.
// KX_TEST_USES_DISPLAY
#include "tests/model/model_test_env.h"
#include "tests/shell/dialog_driver.h"

#include "shell/shell.h"

using namespace model_test;
using namespace dialog_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

struct Parent {
  HWND window;
  Parent() {
    window = CreateWindowA("STATIC", "parent", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                           nullptr, nullptr);
  }
  ~Parent() { DestroyWindow(window); }
  HWND Child(int id, int x, int y, int w, int h) {
    return CreateWindowA("BUTTON", "", WS_CHILD | BS_OWNERDRAW, x, y, w, h, window,
                         (HMENU)(INT_PTR)id, nullptr, nullptr);
  }
};

RECT Placed(HWND parent, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(parent, id), &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(DialogButtons, AChooserButtonTakesTheSizeOfItsPictureAboutItsCentre) {
  MeasureOpenButton(GetModuleHandleA(nullptr));
  ASSERT_EQ(20, OpenButtonWidth);
  ASSERT_EQ(16, OpenButtonHeight);
  Parent p;
  p.Child(100, 10, 10, 40, 40);
  FitOpenButton(p.window, 100);
  RECT r = Placed(p.window, 100);
  EXPECT_EQ(20, r.left);
  EXPECT_EQ(22, r.top);
  EXPECT_EQ(20, r.right - r.left);
  EXPECT_EQ(16, r.bottom - r.top);
}

TEST(DialogButtons, APictureButtonWithoutItsBitmapKeepsItsSize) {
  Parent p;
  p.Child(9999, 10, 10, 30, 24);
  FitBitmapButton(p.window, 9999);
  RECT r = Placed(p.window, 9999);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(30, r.right - r.left);
  FitControl(p.window, 9999, 10, 0);
  r = Placed(p.window, 9999);
  EXPECT_EQ(20, r.left) << "centred";
  EXPECT_EQ(24, r.bottom - r.top) << "0 keeps the height";
}

struct StateCase {
  UINT itemState;
  int checked;
  UINT want;
};

TEST(DialogButtons, OwnerDrawStatesBecomeFrameStates) {
  const StateCase cases[] = {{ODS_DISABLED, 0, kDrawInactive},
                             {ODS_DISABLED, 1, kDrawInactive | kDrawPushed},
                             {ODS_SELECTED, 0, kDrawPushed},
                             {ODS_SELECTED, 1, kDrawPushed},
                             {0, 1, kDrawChecked},
                             {ODS_FOCUS, 0, 0}};
  for (const StateCase& c : cases) {
    DRAWITEMSTRUCT d = {};
    d.itemState = c.itemState;
    EXPECT_EQ(c.want, ButtonDrawState(&d, c.checked)) << c.itemState << " " << c.checked;
  }
  DRAWITEMSTRUCT d = {};
  d.itemState = ODS_FOCUS;
  EXPECT_EQ(1, ItemHasFocus(&d));
}

// A 24-bit picture to draw into, cleared to the button face.
struct Canvas {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint8_t* bits = nullptr;
  int w, h;
  Canvas(int w, int h) : w(w), h(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) {
    GdiFlush();
    return GetPixel(dc, x, y);
  }
};

TEST(DialogButtons, ASwatchIsFilledTwoPixelsInsideItsFrame) {
  Canvas c(30, 20);
  RECT r = {0, 0, 30, 20};
  DrawSwatchButton(c.dc, &r, RGB(10, 200, 30), 0);
  EXPECT_EQ((COLORREF)RGB(10, 200, 30), c.At(2, 2));
  EXPECT_EQ((COLORREF)RGB(10, 200, 30), c.At(27, 17));
  EXPECT_NE((COLORREF)RGB(10, 200, 30), c.At(1, 1));
}

TEST(DialogButtons, APressedChooserShowsItsPictureOnePixelDownAndRight) {
  // the picture's dots: black 2 x 2 squares at (4, 10), (9, 10) and (14, 10)
  Canvas up(20, 16), pressed(20, 16), disabled(20, 16);
  RECT r = {0, 0, 20, 16};
  DrawTransparentButton(up.dc, &r, "OpenBtnBmp", 0, 0);
  DrawTransparentButton(pressed.dc, &r, "OpenBtnBmp", kDrawPushed, 0);
  DrawTransparentButton(disabled.dc, &r, "OpenBtnBmp", kDrawInactive, 0);
  const COLORREF black = RGB(0, 0, 0);
  EXPECT_EQ(black, up.At(4, 10));
  EXPECT_EQ(black, up.At(5, 11));
  EXPECT_NE(black, up.At(6, 12));
  EXPECT_NE(black, pressed.At(4, 10));
  EXPECT_EQ(black, pressed.At(5, 11));
  EXPECT_EQ(black, pressed.At(6, 12));
  int shadow = 0, blacks = 0;
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 18; ++x) {
      if (disabled.At(x, y) == GetSysColor(COLOR_BTNSHADOW)) ++shadow;
      if (disabled.At(x, y) == black) ++blacks;
    }
  EXPECT_GT(shadow, 0) << "an embossed grey picture";
  EXPECT_EQ(0, blacks);
}

uint32_t Typed = 0;
void TypeAndAddToCustom(HWND chooser) {
  SetDlgItemInt(chooser, 706, GetRValue(Typed), FALSE);
  SetDlgItemInt(chooser, 707, GetGValue(Typed), FALSE);
  SetDlgItemInt(chooser, 708, GetBValue(Typed), FALSE);
  SendMessageA(chooser, WM_COMMAND, 712, (LPARAM)GetDlgItem(chooser, 712));  // Add to Custom
  PostMessageA(chooser, WM_COMMAND, IDOK, 0);
}
void Cancel(HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0); }

TEST(DialogButtons, TheChooserGivesTheChosenColourOrOnCancelTheOneItWasGiven) {
  Typed = RGB(12, 34, 56);
  ColourChooserAnswerHook = TypeAndAddToCustom;
  EXPECT_EQ((uint32_t)RGB(12, 34, 56), ChooseColour(nullptr, RGB(1, 1, 1), nullptr));
  bool kept = false;
  for (COLORREF c : CustomColours) kept = kept || c == RGB(12, 34, 56);
  EXPECT_TRUE(kept) << "a custom colour lasts for the next chooser";
  ColourChooserAnswerHook = Cancel;
  EXPECT_EQ((uint32_t)RGB(200, 100, 50), ChooseColour(nullptr, RGB(200, 100, 50), nullptr));
  ColourChooserAnswerHook = nullptr;
}

}  // namespace
