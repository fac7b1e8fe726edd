// KX_TEST_USES_DISPLAY
// The colour bar in real panel windows of a test frame: its toggles open the surface and line
// panels like drop-downs (closed again by a choice) or keep them open; a shade cell and a wire
// cell make their entry current and remembered by the tool group; paging the shade cells by
// rows and pages stops at both ends; unused entries disable their cells; the cells painted
// through the panels' WM_PAINT are read back from the windows pixel by pixel; colours taken
// from the selection and applied to it as one undo step; textured cells show their texture's
// picture (tinted, or its own for an entry whose colour does not apply) or the missing mark;
// the line colour items open the colour dialog and the surface items the surface dialog (a new
// entry from 4683, the entry itself from a double click); missing pictures are counted and
// rendered again by the ray tracer through 4687.
#include "tests/panels/panel_screen_test.h"

#include "colour/colour.h"
#include "core/options.h"
#include "display/redraw_service.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "panels/colour_bar.h"
#include "render/render.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/model/model_test_env.h"
#include "tests/shell/dialog_driver.h"
#include "textures/textures.h"

#include <string>
#include <vector>

using namespace panel_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

// The toggles on a docked panel, the surface panel with the current shade, the paging items,
// two rows of six shade cells and the selection items, the line panel with eight wire cells.
const char kSource[] = R"(config id 43 start 0
# the status item that shows the selection
item 4029 toggle
font value face "Arial" height 14
item 4206 toggle proc Dyn_SetColor
item 4207 toggle proc Dyn_SetColor
item 4608 toggle group 4608 state 0x1000 width 12 height 12 proc Dyn_SetColor
item 4609 toggle group 4608 state 0x1000 width 12 height 12 proc Dyn_SetColor
item 4610 toggle group 4608 state 0x1000 width 12 height 12 proc Dyn_SetColor
item 4611 toggle group 4608 state 0x1000 width 12 height 12 proc Dyn_SetColor
item 4673 button state 0x1000 width 40 height 20 proc Dyn_SetColor
item 4674 button state 0x1000 width 40 height 12 proc Dyn_SetColor
item 4677 button proc Dyn_SetColor
item 4678 button proc Dyn_SetColor
item 4679 button proc Dyn_SetColor
item 4680 button proc Dyn_SetColor
item 4681 button proc Dyn_SetColor
item 4682 button proc Dyn_SetColor
item 4685 button proc Dyn_SetColor
item 4686 button proc Dyn_SetColor
item 4683 button proc Dyn_SetColor
item 4687 button proc Dyn_SetColor
item 4697 toggle group 4697 state 0x4000
item 4698 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4699 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4700 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4701 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4702 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4703 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4704 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4705 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4706 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4707 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4708 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
item 4709 toggle group 4697 state 0x1000 width 28 height 20 proc Dyn_SetColor
set main style 5 0x00C0C0C0
  panel colorbar id 7007 dock 4
    row
      button 4206
      button 4207
  panel surfacesel id 7008 hidden
    row
      button 4673
      button 4677
      button 4678
      button 4679
      button 4680
      button 4698
      button 4699
      button 4700
      button 4701
      button 4702
      button 4703
      button 4704
      button 4705
      button 4706
      button 4707
      button 4708
      button 4709
      button 4697
      button 4681
      button 4682
      button 4683
      button 4687
  panel colorsel id 7009 hidden
    row
      button 4674
      button 4685
      button 4686
      button 4608
      button 4609
      button 4610
      button 4611
  attach panel:colorbar:3 client:0:3
  attach panel:surfacesel:11 client:1:11
  attach panel:colorsel:11 client:1:11
)";

const double kGammaOne[3] = {1, 1, 1};
const uint32_t kBackground = 0x00C0C0C0;  // style word 5 (0x00BBGGRR)

void Click(int32_t id, int32_t notification = kNotifyPressed) {
  PanelItem* item = FindItem(id);
  ASSERT_NE(nullptr, item) << id;
  CallItem(item, notification, 0);
}

bool Disabled(int32_t id) { return (GetItemState(id) & kItemDisabled) != 0; }

class ColourBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    // a sky and a sun, so that the lit swatches run from dark to light
    AmbientLightColor = PALETTEENTRY{60, 60, 60, 0};
    SunLightColor = PALETTEENTRY{190, 190, 190, 0};
    InitColorTables();
    ResetColourSlots();
    SetCurShadeNumber(0);
    SetCurWire(0);
    CurMainTool = 4392;  // walls
    windows.Open("ColourBarTestFrame", 800, 600);
    frame = windows.frame;
    view = windows.view;
    ShowWindow(frame, SW_SHOW);
    TestFrame::StartPanels();
    surface = PanelNamed("surfacesel");
    line = PanelNamed("colorsel");
    ColourBar.surfaceStays = ColourBar.lineStays = 0;
    ColourBar.selectOn = 1;
    ResetColorBar();
  }
  void TearDown() override {
    ColourItems = ColourItemHookTable{};
    windows.Close();
    CurMainTool = 0;
    FreeColorTables();
    AmbientLightColor = SunLightColor = PALETTEENTRY{};
    SetCurShadeNumber(0);
    SetCurWire(0);
  }
  // The pixel of the button's window at (dx, dy) from the button's top left, as 0x00BBGGRR.
  uint32_t PixelOf(int32_t id, int dx, int dy) {
    PanelButton* b = ButtonOf(id);
    if (!b) return 0xFFFFFFFF;
    HWND w = b->panel->window;
    UpdateWindow(w);
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, b->left + dx, b->top + dy);
    ReleaseDC(w, dc);
    return (uint32_t)c;
  }
  PanelButton* ButtonOf(int32_t id) {
    for (PanelWindow* p : {surface, line})
      for (PanelButton* b = p->currentRow->buttons; b; b = b->next)
        if (b->item && b->item->id == id) {
          b->panel = p;
          return b;
        }
    return nullptr;
  }
  PanelScratch scratch{kSource};
  TestFrame windows;
  HWND frame = nullptr, view = nullptr;
  PanelWindow* surface = nullptr;
  PanelWindow* line = nullptr;
};

TEST_F(ColourBarTest, AToggleOpensAPanelThatAChoiceClosesUnlessItWasOpen) {
  ASSERT_TRUE(surface && line);
  ASSERT_FALSE(IsPanelVisible(surface));
  Click(kItemSurfaceToggle);
  EXPECT_TRUE(IsPanelVisible(surface));
  EXPECT_TRUE(IsWindowVisible(surface->window));
  Click(kItemShadeCells + 3);
  EXPECT_EQ(3, CurShadeNumber());
  EXPECT_EQ(3, BuildDefaults.wallShade);  // the wall group remembers it
  EXPECT_FALSE(IsPanelVisible(surface));
  // opened, then pressed again while open: it stays after a choice
  Click(kItemSurfaceToggle);
  Click(kItemSurfaceToggle);
  Click(kItemShadeCells + 5);
  EXPECT_EQ(5, CurShadeNumber());
  EXPECT_TRUE(IsPanelVisible(surface));
  // the line panel the same way; a wire cell makes its wire current, both copies
  Click(kItemLineToggle);
  EXPECT_TRUE(IsPanelVisible(line));
  Click(kItemWireCells + 2);
  EXPECT_EQ(2, CurWireNumber());
  EXPECT_EQ(2, BuildDefaults.wire);
  EXPECT_FALSE(IsPanelVisible(line));
  // a closed panel releases its toggle at the periodic tick
  SetItemStateBits(kItemLineToggle, kItemPressed, kItemPressed);  // left down by a close box
  ASSERT_TRUE(IsItemDown(kItemLineToggle));
  ReleaseColorBarToggles();
  EXPECT_FALSE(IsItemDown(kItemLineToggle));
  SetItemStateBits(kItemLineToggle, kItemPressed, kItemPressed);
  PeriodicTick();
  EXPECT_FALSE(IsItemDown(kItemLineToggle)) << "every periodic tick releases it";
}

TEST_F(ColourBarTest, PagingStopsAtBothEnds) {
  for (int i = 0; i < 30; ++i) SetShadeColor(i, 19 * 400 + 10 * 20 + (i % 20), 0, ShadeTable[0].texture, 1);
  DefinedShades = 30;
  struct Step {
    int32_t item;
    int32_t notification;
    int firstBefore, firstAfter;
  };
  const Step steps[] = {{kItemRowForward, kNotifyPressed, 0, 6},
                        {kItemPageForward, kNotifyPressed, 12, 24},
                        {kItemPageForward, kNotifyPressed, 24, 24},  // 6 * (30 / 6 - 1) = 24
                        {kItemPageBack, kNotifyPressed, 6, 0},
                        {kItemPageBack, kNotifyPressed, 0, 0},
                        {kItemRowBack, kNotifyPressed, 0, 0},
                        {kItemRowBack, kNotifyPressed, 12, 6},
                        {kItemRowForward, kNotifyRightClick, 6, 18},  // a right click: a page
                        {kItemRowBack, kNotifyRightClick, 18, 6}};
  for (const Step& s : steps) {
    SCOPED_TRACE("item " + std::to_string(s.item) + " from " + std::to_string(s.firstBefore));
    ColourBar.first = s.firstBefore;
    RefreshShadeCells(0);
    Click(s.item, s.notification);
    EXPECT_EQ(s.firstAfter, ColourBar.first);
  }
  // the scroll items follow the page
  ColourBar.first = 0;
  RefreshShadeCells(0);
  EXPECT_TRUE(Disabled(kItemRowBack));
  EXPECT_TRUE(Disabled(kItemPageBack));
  EXPECT_FALSE(Disabled(kItemRowForward));
  EXPECT_FALSE(Disabled(kItemPageForward));
  ColourBar.first = 24;
  RefreshShadeCells(0);
  EXPECT_FALSE(Disabled(kItemRowBack));
  EXPECT_TRUE(Disabled(kItemPageForward));
  // shades 30 and 31 are not in use: their cells are disabled; the current shade's cell is
  // pressed, or the hidden cell when it is off the page
  EXPECT_FALSE(Disabled(kItemShadeCells + 5));
  EXPECT_TRUE(Disabled(kItemShadeCells + 6));
  SetCurShadeNumber(26);
  RefreshShadeCells(0);
  EXPECT_TRUE(IsItemDown(kItemShadeCells + 2));
  SetCurShadeNumber(3);
  RefreshShadeCells(0);
  EXPECT_TRUE(IsItemDown(kItemNoShadeCell));
  RefreshShadeCells(1);  // brought into view: its row
  EXPECT_EQ(0, ColourBar.first);
  EXPECT_TRUE(IsItemDown(kItemShadeCells + 3));
}

TEST_F(ColourBarTest, TheCellsArePaintedInTheirColours) {
  // the pixels are read from the screen: one panel at a time (both float at one place)
  Click(kItemSurfaceToggle);
  ASSERT_TRUE(IsWindowVisible(surface->window));
  // shade 2 current: the cell of the current shade and shade cell 2 show its colours
  SetCurShadeNumber(2);
  RefreshColorBar();
  const SHADE_ENTRY& e = ShadeTable[2];
  const uint32_t flat = (uint32_t)RGB(e.rgb[0], e.rgb[1], e.rgb[2]);
  PanelButton* now = ButtonOf(kItemShadeNow);
  ASSERT_NE(nullptr, now);
  int h = now->bottom - now->top + 1;
  // the flat square is centred h / 2 from the left edge
  EXPECT_EQ(flat, PixelOf(kItemShadeNow, h / 2, h / 2));
  // the lit swatch runs from dark at the left to fully lit at the right
  PanelButton* cell = ButtonOf(kItemShadeCells + 2);
  ASSERT_NE(nullptr, cell);
  int w = cell->right - cell->left + 1;
  EXPECT_EQ(ShadeRGB(2, 0.0), PixelOf(kItemShadeCells + 2, 2, 2));
  EXPECT_EQ(ShadeRGB(2, 1.0), PixelOf(kItemShadeCells + 2, w - 3, 2));
  EXPECT_NE(PixelOf(kItemShadeCells + 2, 2, 2), PixelOf(kItemShadeCells + 2, w - 3, 2));
  // a cell of an unused entry shows the panel background
  SetShadeColor(4, ShadeTable[4].code, 0, ShadeTable[4].texture, 0);
  ShadeTable[4].flags = 0;
  RefreshShadeCells(0);
  EXPECT_TRUE(Disabled(kItemShadeCells + 4));
  InvalidateRect(surface->window, nullptr, TRUE);
  // disabled: the background under the stipple, nothing of the entry's colours
  int background = 0, coloured = 0;
  const SHADE_ENTRY& unused = ShadeTable[4];
  const uint32_t unusedFlat = (uint32_t)RGB(unused.rgb[0], unused.rgb[1], unused.rgb[2]);
  for (int y = 2; y < cell->bottom - cell->top - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      uint32_t p = PixelOf(kItemShadeCells + 4, x, y);
      background += p == kBackground;
      coloured += p == unusedFlat || p == ShadeRGB(4, 1.0);
    }
  EXPECT_GT(background, 0);
  EXPECT_EQ(0, coloured);
  // wire cells in their line colours; the current wire's cell too
  HidePanel(surface);
  Click(kItemLineToggle);
  ASSERT_TRUE(IsWindowVisible(line->window));
  for (int k = 0; k < 4; ++k) {
    const uint8_t* c = WireTable[k].rgb;
    EXPECT_EQ((uint32_t)RGB(c[0], c[1], c[2]), PixelOf(kItemWireCells + k, 5, 5)) << k;
  }
  SetCurWire(3);
  RedrawItem(kItemWireNow);
  const uint8_t* c3 = WireTable[3].rgb;
  EXPECT_EQ((uint32_t)RGB(c3[0], c3[1], c3[2]), PixelOf(kItemWireNow, 20, 5));
}

// ---- textured cells --------------------------------------------------------------------------------

const COLORREF kRed = RGB(200, 30, 30), kBlue = RGB(30, 30, 200), kGreen = RGB(30, 160, 30);

// A 24-bit picture file of 16 by 8 pixels, stored bottom row first: the top half in one
// colour, the bottom half in another; cut short when asked.
void WritePicture(const std::string& path, COLORREF top, COLORREF bottom, size_t cut = 0) {
  const int w = 16, h = 8, row = w * 3;
  std::string bytes;
  auto put = [&](const void* p, size_t n) { bytes.append((const char*)p, n); };
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4d42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + row * h;
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  put(&file, sizeof file);
  put(&info, sizeof info);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = y < h / 2 ? top : bottom;
      uint8_t bgr[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
      put(bgr, 3);
    }
  bytes.resize(bytes.size() - cut);
  WriteWholeFile(path, bytes);
}

class TexturedCells : public ColourBarTest {
 protected:
  void SetUp() override {
    ColourBarTest::SetUp();
    ASSERT_TRUE(SetTextureLibraryPath(folder.path.c_str()));
    ASSERT_NE(kTexture, GetDefSurfaceIndex());
    // shade 3 tinted with its colour, shade 5 with a colour that does not apply
    SetShadeColor(3, ShadeTable[3].code, 0, kTexture, kColorUsed);
    SetShadeColor(5, ShadeTable[5].code, 0, kTexture, kColorUsed | kShadeNoApply);
    char name[kBitmapNameSize];
    MakeBitmapFileName(kTexture, ShadeTable[3].code, name);
    tinted = folder.File(name);
    MakeTextureFileName(kTexture, kTexture, name);
    own = folder.File(name);
    WritePicture(tinted, kRed, kBlue);
    WritePicture(own, kGreen, kGreen);
  }
  void TearDown() override {
    ResetTextureLibrary();
    ColourBarTest::TearDown();
  }
  // A cell of 80 by 20 drawn into a memory picture; the pixels as 0x00BBGGRR.
  std::vector<uint32_t> Cell(int shade) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kCellW, kCellH);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {0, 0, kCellW, kCellH};
    DrawShadeCell(dc, &r, shade, 0);
    std::vector<uint32_t> px;
    for (int y = 0; y < kCellH; ++y)
      for (int x = 0; x < kCellW; ++x) px.push_back((uint32_t)GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[y * kCellW + x]; }
  // The picture's 16 by 8 pixels sit in the middle of the cell, clear of the flat square.
  static bool ShowsPicture(const std::vector<uint32_t>& px, COLORREF top, COLORREF bottom) {
    for (int y = 0; y < kCellH; ++y)
      for (int x = 20; x < kCellW; ++x) {
        bool inside = x >= 32 && x < 48 && y >= 6 && y < 14;
        uint32_t want = inside ? (uint32_t)(y < 10 ? top : bottom) : kBackground;
        if (At(px, x, y) != want) return false;
      }
    return true;
  }
  // The pixels of the lower-left corner below and left of the flat square that are not
  // background: there the cross of a missing picture lies.
  static int CrossPixels(const std::vector<uint32_t>& px) {
    int n = 0;
    for (int y = 16; y < kCellH; ++y)
      for (int x = 0; x < 4; ++x) n += At(px, x, y) != kBackground;
    return n;
  }
  static constexpr int kCellW = 80, kCellH = 20, kTexture = 7;
  ScratchFolder folder;
  std::string tinted, own;
};

TEST_F(TexturedCells, ACellShowsItsTexturesPictureTintedWithItsColour) {
  std::vector<uint32_t> px = Cell(3);
  EXPECT_TRUE(ShowsPicture(px, kRed, kBlue)) << "the picture made for the entry's colour";
  const SHADE_ENTRY& e = ShadeTable[3];
  EXPECT_EQ((uint32_t)RGB(e.rgb[0], e.rgb[1], e.rgb[2]), At(px, 10, 10)) << "the flat square";
  // no cross at the lower left: the picture was drawn
  EXPECT_EQ(0, CrossPixels(px));
  // an entry whose colour does not apply shows the texture's own picture
  EXPECT_TRUE(ShowsPicture(Cell(5), kGreen, kGreen));
}

TEST_F(TexturedCells, AMissingOrDamagedPictureLeavesTheBackgroundAndTheCross) {
  struct Case {
    const char* what;
    size_t cut;  // bytes cut off the tinted picture; all of them: no file
  } cases[] = {{"no picture for the colour (the own one is not taken)", 0},
               {"a picture cut short", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.cut)
      WritePicture(tinted, kRed, kBlue, c.cut);
    else
      DeleteFileA(tinted.c_str());
    std::vector<uint32_t> px = Cell(3);
    EXPECT_TRUE(ShowsPicture(px, kBackground, kBackground));
    EXPECT_GE(CrossPixels(px), 3) << "the cross of the missing picture";
  }
  // without the cross for an entry whose colour does not apply
  DeleteFileA(own.c_str());
  std::vector<uint32_t> px = Cell(5);
  EXPECT_TRUE(ShowsPicture(px, kBackground, kBackground));
  EXPECT_EQ(0, CrossPixels(px));
}

TEST_F(TexturedCells, TheShadeCellOfThePanelShowsThePicture) {
  Click(kItemSurfaceToggle);
  ASSERT_TRUE(IsWindowVisible(surface->window));
  InvalidateRect(surface->window, nullptr, TRUE);
  PanelButton* cell = ButtonOf(kItemShadeCells + 3);
  ASSERT_NE(nullptr, cell);
  int red = 0, blue = 0, lowestRed = -1, highestBlue = 1000;
  for (int y = 0; y < cell->bottom - cell->top; ++y)
    for (int x = 0; x < cell->right - cell->left; ++x) {
      uint32_t p = PixelOf(kItemShadeCells + 3, x, y);
      if (p == (uint32_t)kRed) ++red, lowestRed = y;
      if (p == (uint32_t)kBlue && y < highestBlue) highestBlue = y;
      blue += p == (uint32_t)kBlue;
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  EXPECT_LT(lowestRed, highestBlue) << "the top half of the picture above its bottom half";
}

// The frame passes the ray tracer's messages on as the program's frame does.
WNDPROC FrameBefore = nullptr;
LRESULT CALLBACK RenderingFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 1227 && message <= 1230) return HandleRenderMessage(message, wParam);
  return CallWindowProcA(FrameBefore, window, message, wParam, lParam);
}

TEST_F(TexturedCells, MissingPicturesAreCountedAndRenderedAgain) {
  // the surface records the pictures are rendered from: a copy of the seed library in the folder
  ASSERT_GT(InitTextureLibrary(nullptr, KX_PROGRAM_DIR "\\Texture", nullptr, 0, 0), 0);
  ASSERT_EQ(1, SaveTextureLibraryCopy(folder.File(kTextureLibraryName).c_str()));
  FreeTextureTree();
  ResetTextureLibrary();
  ASSERT_GT(InitTextureLibrary(nullptr, folder.File(kTextureLibraryName).c_str(), nullptr, 0, 0), 0);
  FreeTextureTree();
  ASSERT_NE(kTexture, GetDefSurfaceIndex());
  // a render folder with the ray tracer
  ScratchFolder render;
  std::string tracer = std::string(KX_PROGRAM_DIR) + "\\Render\\raytrace.exe";
  ASSERT_TRUE(CopyFileA(tracer.c_str(), render.File("raytrace.exe").c_str(), FALSE));
  RenderingPath.Set(render.path.c_str());
  RefreshRenderFolder();
  FrameBefore = (WNDPROC)SetWindowLongPtrA(frame, GWLP_WNDPROC, (LONG_PTR)RenderingFrame);
  ASSERT_TRUE(DeleteFileA(tinted.c_str()));
  ResetColorBar();
  EXPECT_EQ(1, MissingTextures);
  EXPECT_EQ(1, ShadeTable[3].usage) << "the entry of the missing picture is marked";
  EXPECT_FALSE(Disabled(kItemRebuildTextures));
  Click(kItemRebuildTextures);
  EXPECT_EQ(0, MissingTextures);
  EXPECT_TRUE(Disabled(kItemRebuildTextures));
  ASSERT_TRUE(FileExists(tinted.c_str()));
  RgbImage* made = ReadBmpImage(tinted.c_str());
  ASSERT_TRUE(made);
  EXPECT_EQ(128, made->width);
  EXPECT_EQ(128, made->height);
  FreeImage(made);
  // the rendered picture fills the cell, over the corner where a missing one's cross lies
  std::vector<uint32_t> px = Cell(3);
  EXPECT_NE(kBackground, At(px, 60, 10));
  EXPECT_EQ(16, CrossPixels(px));
  // without a ray tracer in the render folder nothing is made: still missing, and no box
  ASSERT_TRUE(DeleteFileA(render.File("raytrace.exe").c_str()));
  ASSERT_TRUE(DeleteFileA(tinted.c_str()));
  EXPECT_EQ(0, RebuildMissingTextures());
  EXPECT_EQ(1, MissingTextures);
  EXPECT_FALSE(FileExists(tinted.c_str()));
  EXPECT_FALSE(Disabled(kItemRebuildTextures));
  SetWindowLongPtrA(frame, GWLP_WNDPROC, (LONG_PTR)FrameBefore);
}

// ---- the colour dialog and the surface dialog ------------------------------------------------

// Answers the colour dialog once it is up: one hue on (Page Down) and OK, or Cancel.
bool ColourAnswerOk = true;
int ColourDialogsSeen = 0;
void CALLBACK AnswerColourDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND colour = dialog_test::FindDialog("Color Selection Dialog");
  if (!colour) return;
  KillTimer(nullptr, id);
  ++ColourDialogsSeen;
  MSG m = {GetDlgItem(colour, IDOK), WM_KEYDOWN, VK_NEXT, 1, 0, {0, 0}};
  CallMsgFilterA(&m, MSGF_DIALOGBOX);
  SendMessageA(colour, WM_COMMAND, ColourAnswerOk ? IDOK : IDCANCEL, 0);
}

void ClickWithColourDialog(int32_t id, bool ok, int32_t notification = kNotifyPressed) {
  ColourAnswerOk = ok;
  SetTimer(nullptr, 0, 50, AnswerColourDialog);
  Click(id, notification);
}

TEST_F(ColourBarTest, TheLineColourItemsOpenTheColourDialog) {
  SetWireColor(1, 380, kColorUsed);
  SetWireColor(2, 380, kColorUsed);
  SetCurWire(1);
  ColourDialogsSeen = 0;
  struct Case {
    int32_t id, notification;
    bool ok;
    int wire, code;
  } cases[] = {
      {kItemWireNow, kNotifyPressed, false, 1, 380},      // cancelled: unchanged
      {kItemWireNow, kNotifyPressed, true, 1, 780},       // the current wire takes the code
      {kItemWireCells + 2, kNotifyDoubleClick, true, 2, 780},  // a wire cell its own entry
  };
  int seen = 0;
  for (const Case& c : cases) {
    ClickWithColourDialog(c.id, c.ok, c.notification);
    EXPECT_EQ(++seen, ColourDialogsSeen) << c.id;
    EXPECT_EQ(c.code, WireCode(c.wire)) << c.id;
  }
  EXPECT_EQ(1, CurWireNumber());
}

// The surface dialog on a copy of the seed library.
class SurfaceItems : public ColourBarTest {
 protected:
  void SetUp() override {
    ColourBarTest::SetUp();
    ASSERT_GT(InitTextureLibrary(nullptr, KX_PROGRAM_DIR "\\Texture", nullptr, 0, 0), 0);
    ASSERT_EQ(1, SaveTextureLibraryCopy(folder.File(kTextureLibraryName).c_str()));
    FreeTextureTree();
    ResetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, folder.File(kTextureLibraryName).c_str(), nullptr, 0, 0), 0);
    FreeTextureTree();
    ResetSurfSelState();
    SetShadeColor(2, 380, 0, GetDefSurfaceIndex(), kColorUsed);
    SetCurShadeNumber(2);
  }
  void TearDown() override {
    ResetSurfSelState();
    FreeTextureTree();
    ResetTextureLibrary();
    ColourBarTest::TearDown();
  }
  // Runs the item with the surface dialog answered: the row of the group, then the texture
  // row and OK (no texture: Cancel).
  void Choose(int32_t id, int32_t notification, const char* group, const char* texture) {
    std::string g = group ? group : "", t = texture ? texture : "";
    dialog_test::RunDialog(
        "Surface Texture Selection",
        [g, t](HWND d) {
          HWND list = GetDlgItem(d, kItemSurfList);
          auto pick = [&](const std::string& row, WORD notify) {
            int r = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)row.c_str());
            ASSERT_GE(r, 0) << row;
            SendMessageA(list, LB_SETCURSEL, (WPARAM)r, 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(kItemSurfList, LBN_SELCHANGE), (LPARAM)list);
            if (notify != LBN_SELCHANGE)
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(kItemSurfList, notify), (LPARAM)list);
          };
          if (!g.empty()) pick(g, LBN_DBLCLK);
          if (t.empty()) return dialog_test::Click(d, IDCANCEL);
          pick(t, LBN_SELCHANGE);
          dialog_test::Click(d, IDOK);
        },
        [&] {
          Click(id, notification);
          return 0;
        });
    EXPECT_NE(nullptr, dialog_test::DialogSeen()) << "the surface dialog was shown";
  }
  ScratchFolder folder;
};

TEST_F(SurfaceItems, TheSurfaceItemPutsAChangedSurfaceIntoANewEntry) {
  int defined = DefinedShades;
  Choose(kItemSurfaceDialog, kNotifyPressed, "[GROUND AND WATER]", "Grass");
  int fresh = CurShadeNumber();
  EXPECT_NE(2, fresh);
  EXPECT_EQ(13, ShadeTable[fresh].texture);
  EXPECT_EQ(380, ShadeTable[fresh].code);
  EXPECT_EQ(kColorUsed | kShadeNotUsed, ShadeTable[fresh].flags)
      << "the seed's textures take no colour: the colour is not used";
  EXPECT_EQ(GetDefSurfaceIndex(), ShadeTable[2].texture) << "the old entry is kept";
  EXPECT_EQ(fresh, *CurColorSlot(CurMainTool));
  EXPECT_GE(DefinedShades, defined);
  // 4673 does the same; cancelled, nothing changes
  Choose(kItemShadeNow, kNotifyPressed, nullptr, nullptr);
  EXPECT_EQ(fresh, CurShadeNumber());
  EXPECT_EQ(13, ShadeTable[fresh].texture);
}

TEST_F(SurfaceItems, ADoubleClickedShadeCellChangesItsEntryItself) {
  int defined = DefinedShades;
  Choose(kItemShadeCells + 2, kNotifyDoubleClick, "[GROUND AND WATER]", "Sand");
  EXPECT_EQ(2, CurShadeNumber());
  EXPECT_EQ(14, ShadeTable[2].texture);
  EXPECT_EQ(defined, DefinedShades) << "no new entry";
}

class ColourBarSelection : public ColourBarTest {
 protected:
  void SetUp() override {
    ColourBarTest::SetUp();
    model_test::ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    PressPanelItem(kItemShowSelected);
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    SetPtrProbing(0);
  }
  void TearDown() override {
    SetPtrProbing(1);
    ReleasePanelItem(kItemShowSelected);
    model_test::ResetModel();
    ColourBarTest::TearDown();
  }
  // A wall face and a roof face under ModelHead, both selected.
  void TwoSelectedFaces() {
    a = model_test::MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}});
    b = model_test::MakePoly({{0, 0, 5}, {4, 0, 5}, {4, 3, 5}, {0, 3, 5}});
    for (POLY* p : {a, b}) {
      ASSERT_EQ(0, FitPolyPlane(p, 0));
      AppendDepthList(p);
    }
    WALL* w = NewWall();
    AdoptPolys(w, a);
    LinkChild(&ModelHead, w);
    ROOF* r = NewRoof();
    AdoptPolys(r, b);
    LinkChild(&ModelHead, r);
    a->shade = 6;
    a->wire = 2;
    b->shade = 7;
    b->wire = 3;
    for (Node* n : std::initializer_list<Node*>{a, b, w, r}) n->state |= kStateSelected;
    SetSelDirty();
    CloseUndoStep();
  }
  POLY* a = nullptr;
  POLY* b = nullptr;
};

TEST_F(ColourBarSelection, ColoursAreTakenFromTheSelectionAndAppliedToItAsOneStep) {
  TwoSelectedFaces();
  ASSERT_GT(CountSelFaces(), 0);
  // take: the first selected face in model order gives the shade; the line panel is shut, so
  // the wire stays
  const POLY* first = static_cast<ChainNode*>(ModelHead.child)->chain;
  SetCurWire(1);
  Click(kItemTakeSurface);
  EXPECT_EQ(first->shade, CurShadeNumber());
  EXPECT_EQ(1, CurWireNumber());
  // with the line panel open the wire is taken as well, and the panel stays open
  Click(kItemLineToggle);
  Click(kItemTakeSurface);
  EXPECT_EQ(first->wire, CurWireNumber());
  EXPECT_TRUE(IsItemDown(kItemWireCells + first->wire));
  EXPECT_TRUE(IsPanelVisible(line));
  // apply shade 4 and wire 5: both faces, one undo step
  SetCurShadeNumber(4);
  SetCurWire(5);
  int steps = Undo.steps;
  Click(kItemApplySurface);
  EXPECT_EQ(steps + 1, Undo.steps);
  EXPECT_EQ(4, a->shade);
  EXPECT_EQ(4, b->shade);
  EXPECT_EQ(5, a->wire);
  EXPECT_EQ(5, b->wire);
  UndoStep();
  EXPECT_EQ(6, a->shade);
  EXPECT_EQ(7, b->shade);
  EXPECT_EQ(2, a->wire);
  EXPECT_EQ(3, b->wire);
  // while "&Select" is greyed nothing is taken or applied
  EnableSelColorItems(0);
  EXPECT_TRUE(Disabled(kItemApplySurface));
  Click(kItemApplySurface);
  EXPECT_EQ(6, a->shade);
  EnableSelColorItems(1);
  EXPECT_FALSE(Disabled(kItemApplySurface));
  // they follow the Select menu: greyed for tool 4388 while the picture does not mark the
  // selection, back when the display says it does
  CurMainTool = 4388;
  SetSelectionMarked(0);
  EnableSelectMenu(1);
  EXPECT_TRUE(Disabled(kItemApplySurface));
  EXPECT_TRUE(Disabled(kItemTakeLine));
  SetSelectionMarked(1);
  EXPECT_FALSE(Disabled(kItemApplySurface));
  EXPECT_FALSE(Disabled(kItemTakeLine));
  CurMainTool = 0;
  // faces whose shade entries are not in use leave the current shade as it is
  ShadeTable[6].flags = 0;
  ShadeTable[7].flags = 0;
  SetCurShadeNumber(1);
  Click(kItemTakeSurface);
  EXPECT_EQ(1, CurShadeNumber());
}

}  // namespace
