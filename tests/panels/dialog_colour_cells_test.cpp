// KX_TEST_USES_DISPLAY
// The colour cells inside a dialog, driven through real messages: a dialog made from a
// template of owner-drawn buttons with the colour bar's ids (four wire cells, the chosen wire
// and shade, the two paging buttons and two rows of six shade cells). A click on a shade or
// wire cell chooses it for the dialog alone, an unused one chooses none; paging by a row stops
// at both ends, a right click pages by a whole page; unused shades disable their cells; the
// cells are painted in their colours, read back from the dialog's window.
#include "tests/model/model_test_env.h"

#include <string>
#include <vector>

#include "colour/colour.h"
#include "panels/colour_bar.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const double kGammaOne[3] = {1, 1, 1};
const int kPerRow = 6, kCells = 12;

// One control of the template: an owner-drawn button at (x, y) of w by h dialog units.
struct Control {
  int id;
  short x, y, w, h;
};

std::vector<Control> Controls() {
  std::vector<Control> c = {{kItemShadeNow, 4, 4, 40, 14}, {kItemWireNow, 48, 4, 40, 10},
                            {kItemRowBack, 92, 4, 14, 10}, {kItemRowForward, 108, 4, 14, 10}};
  for (int k = 0; k < 4; ++k) c.push_back({kItemWireCells + k, (short)(4 + 12 * k), 22, 10, 8});
  for (int k = 0; k < kCells; ++k)
    c.push_back({kItemShadeCells + k, (short)(4 + 20 * (k % kPerRow)), (short)(34 + 14 * (k / kPerRow)), 18, 12});
  return c;
}

// The dialog template in memory: a DLGTEMPLATE, no menu, the default class, a caption, then one
// DLGITEMTEMPLATE per control (class "Button" by its atom 0x0080), each on a DWORD boundary.
std::vector<WORD> Template() {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  auto align = [&]() {
    if (t.size() % 2) t.push_back(0);
  };
  std::vector<Control> controls = Controls();
  dword(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT);
  dword(0);
  t.push_back((WORD)controls.size());
  t.push_back(0), t.push_back(0), t.push_back(140), t.push_back(70);
  t.push_back(0);  // no menu
  t.push_back(0);  // the default class
  for (char ch : std::string("Colours")) t.push_back((WORD)ch);
  t.push_back(0);
  t.push_back(8);
  for (char ch : std::string("MS Sans Serif")) t.push_back((WORD)ch);
  t.push_back(0);
  for (const Control& c : controls) {
    align();
    dword(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
    dword(0);
    t.push_back((WORD)c.x), t.push_back((WORD)c.y), t.push_back((WORD)c.w), t.push_back((WORD)c.h);
    t.push_back((WORD)c.id);
    t.push_back(0xFFFF), t.push_back(0x0080);  // Button
    t.push_back(0);                            // no title
    t.push_back(0);                            // no creation data
  }
  return t;
}

DialogColourCells Cells;

INT_PTR CALLBACK CellsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    DialogShadeCells(dialog, &Cells);
    return TRUE;
  }
  if (DialogColorCells(dialog, &Cells, message, wParam, lParam)) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return FALSE;
}

class DialogCells : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    AmbientLightColor = PALETTEENTRY{60, 60, 60, 0};
    SunLightColor = PALETTEENTRY{190, 190, 190, 0};
    InitColorTables();
    for (int i = 0; i < 30; ++i)
      SetShadeColor(i, 19 * 400 + 10 * 20 + (i % 20), 0, ShadeTable[0].texture, kColorUsed);
    DefinedShades = 30;
    ShadeTable[9].flags = 0;  // not in use
    InitDialogColourCells(&Cells, 14, 1, kPerRow);
    std::vector<WORD> t = Template();
    dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)t.data(),
                                        nullptr, CellsDialog, 0);
    ASSERT_NE(nullptr, dialog);
    Pump();
  }
  void TearDown() override {
    if (dialog) DestroyWindow(dialog);
    FreeColorTables();
    AmbientLightColor = SunLightColor = PALETTEENTRY{};
  }
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  void Click(int id) {
    SendMessageA(Item(id), BM_CLICK, 0, 0);
    Pump();
  }
  // The right button on a paging button: the system tells the dialog with WM_CONTEXTMENU.
  void RightClick(int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    SendMessageA(dialog, WM_CONTEXTMENU, (WPARAM)Item(id), MAKELPARAM(r.left + 2, r.top + 2));
    Pump();
  }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  // A pixel of a control's client area, as 0x00BBGGRR.
  uint32_t PixelOf(int id, int x, int y) const {
    HWND control = Item(id);
    UpdateWindow(control);
    HDC dc = GetDC(control);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(control, dc);
    return (uint32_t)c;
  }
  static uint32_t Flat(int shade) {
    const SHADE_ENTRY& e = ShadeTable[shade];
    return (uint32_t)RGB(e.rgb[0], e.rgb[1], e.rgb[2]);
  }
  HWND dialog = nullptr;
};

TEST_F(DialogCells, TheDialogOpensOnThePageOfItsShadeAndShowsItsChoice) {
  EXPECT_EQ(12, Cells.first) << "the row of shade 14";
  EXPECT_TRUE(Enabled(kItemRowBack));
  EXPECT_TRUE(Enabled(kItemRowForward)) << "shades 24 to 29 lie after the page";
  for (int k = 0; k < kCells; ++k) EXPECT_TRUE(Enabled(kItemShadeCells + k)) << k;
  RECT r;
  GetClientRect(Item(kItemShadeNow), &r);
  int h = r.bottom - r.top;
  EXPECT_EQ(Flat(14), PixelOf(kItemShadeNow, h / 2, h / 2)) << "the chosen shade's flat square";
  GetClientRect(Item(kItemShadeCells + 3), &r);
  EXPECT_EQ(ShadeRGB(15, 0.0), PixelOf(kItemShadeCells + 3, 3, 3)) << "shade 15, dark at the left";
  const uint8_t* w = WireTable[1].rgb;
  EXPECT_EQ((uint32_t)RGB(w[0], w[1], w[2]), PixelOf(kItemWireNow, 12, 5));
  for (int k = 0; k < 4; ++k) {
    const uint8_t* c = WireTable[k].rgb;
    EXPECT_EQ((uint32_t)RGB(c[0], c[1], c[2]), PixelOf(kItemWireCells + k, 5, 5)) << k;
  }
}

TEST_F(DialogCells, ClicksChooseCellsForTheDialogAlone) {
  int keptShade = CurShadeNumber(), keptWire = CurWireNumber();
  Click(kItemShadeCells + 4);
  EXPECT_EQ(16, Cells.shade);
  RECT r;
  GetClientRect(Item(kItemShadeNow), &r);
  int h = r.bottom - r.top;
  EXPECT_EQ(Flat(16), PixelOf(kItemShadeNow, h / 2, h / 2));
  Click(kItemWireCells + 3);
  EXPECT_EQ(3, Cells.wire);
  const uint8_t* w = WireTable[3].rgb;
  EXPECT_EQ((uint32_t)RGB(w[0], w[1], w[2]), PixelOf(kItemWireNow, 12, 5));
  EXPECT_EQ(keptShade, CurShadeNumber()) << "the program's current colours stay";
  EXPECT_EQ(keptWire, CurWireNumber());
  // the page of shades 0 to 11 holds the unused shade 9: its cell is disabled, and a click
  // that reaches it chooses none
  Click(kItemRowBack);
  Click(kItemRowBack);
  ASSERT_EQ(0, Cells.first);
  EXPECT_FALSE(Enabled(kItemShadeCells + 9));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kItemShadeCells + 9, BN_CLICKED),
               (LPARAM)Item(kItemShadeCells + 9));
  EXPECT_EQ(-1, Cells.shade);
}

TEST_F(DialogCells, PagingStopsAtBothEndsAndARightClickPagesByAWholePage) {
  struct Step {
    int id;
    bool right;
    int before, after;
  } steps[] = {
      {kItemRowForward, false, 0, 6},   {kItemRowForward, false, 24, 24},
      {kItemRowBack, false, 6, 0},      {kItemRowBack, false, 0, 0},
      {kItemRowForward, true, 0, 12},   {kItemRowForward, true, 12, 18},  // the last page
      {kItemRowForward, true, 18, 18},  {kItemRowBack, true, 18, 6},
      {kItemRowBack, true, 6, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.id) + (s.right ? " right" : "") + " from " +
                 std::to_string(s.before));
    Cells.first = s.before;
    DialogShadeCells(dialog, &Cells);
    if (s.right)
      RightClick(s.id);
    else
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(s.id, BN_CLICKED), (LPARAM)Item(s.id));
    EXPECT_EQ(s.after, Cells.first);
  }
  Cells.first = 0;
  DialogShadeCells(dialog, &Cells);
  EXPECT_FALSE(Enabled(kItemRowBack));
  EXPECT_TRUE(Enabled(kItemRowForward));
  Cells.first = 18;
  DialogShadeCells(dialog, &Cells);
  EXPECT_TRUE(Enabled(kItemRowBack));
  EXPECT_FALSE(Enabled(kItemRowForward)) << "no shade after 29";
}

}  // namespace
