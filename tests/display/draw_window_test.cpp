// KX_TEST_USES_DISPLAY
// Lines reach the window: in each buffer configuration and draw mode a table of lines is drawn
// through the display layer into a real window, read back with GetDIBits and compared as exact
// pixel sets; XOR drawing twice restores the picture bit for bit; a non-DIB flush of a tall
// view goes in 64 KB bands; a picture of every mode is kept as a reference BMP beside the tests
// and written into the build's artefacts.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "tests/display/display_test_env.h"

using namespace display_test;

namespace {

const int kW = 97, kH = 61;  // odd: the view rounds to 98 x 62, rows of 100 bytes

struct Capture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0x00RRGGBB, top-down
  uint32_t At(int x, int y) const { return px[(size_t)y * w + x]; }
  bool operator==(const Capture& o) const { return w == o.w && h == o.h && px == o.px; }
};

Capture CaptureWindow(HWND window, int, int) {
  Capture c;  // the view may reach past the window by a pixel: the window's size counts
  c.px = ClientPixels(window, &c.w, &c.h);
  return c;
}

uint32_t ScreenColour(int index) {  // 0x00RRGGBB of a palette entry
  uint32_t rgb = PaletteEntryRGB(index);
  return (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
}

PixelSet PixelsNot(const Capture& c, uint32_t background) {
  PixelSet s;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.At(x, y) != background) s.insert({x, y});
  return s;
}

PixelSet Shifted(const PixelSet& s, int d) {
  PixelSet t;
  for (auto p : s) t.insert({p.first + d, p.second + d});
  return t;
}

void WriteBmp(const std::string& path, const Capture& c) {
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = c.w;
  info.biHeight = -c.h;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  file.bfType = 0x4d42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + (DWORD)(4 * c.px.size());
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(&file, sizeof file, 1, f);
  fwrite(&info, sizeof info, 1, f);
  fwrite(c.px.data(), 4, c.px.size(), f);
  fclose(f);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return bytes;
}

class DrawWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = MakePlainWindow("kxDrawWindowTest", "lines", 200, 200, kW, kH, WS_POPUP | WS_VISIBLE,
                             WS_EX_TOPMOST);
    ASSERT_NE(nullptr, window);
    UpdateWindow(window);
    CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  }
  void TearDown() override {
    if (DispDC.dc) ReleaseDispDC(window, DispDC.dc);
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    DestroyWindow(window);
  }
  // The display in one configuration with a cleared, flushed picture; the DC is taken.
  void Begin(BufferConfig config, bool dib, int w = kW, int h = kH) {
    if (DispDC.dc) ReleaseDispDC(window, DispDC.dc);
    FreePalette();
    ConfigureDisplay(config, w, h, dib);
    InitColors(1);
    ASSERT_NE(nullptr, GetDispDC(window));
    Repaint();
  }
  void Repaint() {
    if (Disp.drawPixels) {
      Disp.clp = Disp.view;
      ClearBuffer(BgIndex);
      StoreBuffer();
      FlushBuffer();
    } else {
      RECT r = {0, 0, Disp.width, Disp.height};
      HBRUSH brush = CreateSolidBrush(PALETTEINDEX(BgIndex));
      FillRect(DispDC.dc, &r, brush);
      DeleteObject(brush);
    }
    EmptyRect(&DrawnRect);
  }
  // Draws a line in a mode; the buffer is copied to the window only when the line changed it.
  void Draw(int mode, int colour, int xorDraw, int x0, int y0, int x1, int y1) {
    SetDrawMode(mode);
    SetDrawColor(colour);
    SetXorDraw(xorDraw);
    std::vector<uint8_t> before;
    if (Disp.drawPixels) before.assign(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
    DrawLine2D(x0, y0, x1, y1);
    if (Disp.drawPixels &&
        memcmp(before.data(), Disp.drawPixels, (size_t)Disp.bufferSize) != 0) {
      Disp.clp = Disp.view;
      FlushBuffer();
    }
    SetXorDraw(0);
    GdiFlush();
  }
  HWND window = nullptr;
};

struct WindowLine {
  const char* name;
  int x0, y0, x1, y1;
  bool axisOrDiagonal;  // GDI pens draw these exactly as the walkers do
};

const WindowLine kLines[] = {
    {"horizontal", 3, 5, 60, 5, true},
    {"vertical", 7, 2, 7, 50, true},
    {"diagonal", 10, 10, 40, 40, true},
    {"shallow", 2, 20, 81, 37, false},
    {"steep", 50, 1, 61, 58, false},
    {"one pixel", 30, 30, 31, 30, true},
    {"clipped left", -20, 12, 9, 12, true},
    {"clipped top", 20, -9, 20, 8, true},
    {"clipped right", 80, 14, 140, 14, true},
    {"clipped bottom", 33, 50, 33, 90, true},
};

// The pixels a walked line sets in the 98 x 62 view (clipped ends are end points).
PixelSet WalkedPixels(const WindowLine& l) {
  double x0 = l.x0, y0 = l.y0, x1 = l.x1, y1 = l.y1;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > 97) x1 = 97;
  if (y1 > 61) y1 = 61;
  return ExpectedLine(x0, y0, x1, y1);
}

// Which lines land exactly where the walkers put them, and where the GDI rubber pen puts them.
enum Lands { kWalked, kGdiExact, kGdiShifted };

struct ModeRoute {
  int config;
  int mode;
  int colour;
  Lands lands;
};

TEST_F(DrawWindow, LinesOfEveryModeAndConfigurationReachTheWindow) {
  const ModeRoute routes[] = {
      {kSpecial, 0, 34, kWalked},   {kSpecial, 1, 12, kWalked},    {kSpecial, 2, 10, kWalked},
      {kSpecial, 3, 25, kWalked},   {kSpecial, 4, 36, kWalked},    {kAux, 0, 34, kWalked},
      {kAux, 1, 16, kWalked},       {kAux, 2, 10, kGdiShifted},    {kAux, 3, 25, kWalked},
      {kAux, 4, 36, kWalked},       {kBufferOnly, 0, 34, kWalked}, {kBufferOnly, 1, 20, kWalked},
      {kBufferOnly, 2, 10, kGdiShifted}, {kBufferOnly, 3, 25, kGdiExact},
      {kBufferOnly, 4, 36, kWalked}, {kNoBuffer, 0, 34, kGdiExact}, {kNoBuffer, 2, 10, kGdiShifted},
      {kNoBuffer, 3, 25, kGdiExact},
  };
  for (bool dib : {true, false}) {
    for (const ModeRoute& r : routes) {
      Begin((BufferConfig)r.config, dib);
      uint32_t bg = ScreenColour(BgIndex);
      for (const WindowLine& l : kLines) {
        if (r.lands != kWalked && !l.axisOrDiagonal) continue;
        Repaint();
        Capture before = CaptureWindow(window, Disp.width, Disp.height);
        ASSERT_TRUE(PixelsNot(before, bg).empty()) << ConfigName(r.config);
        Draw(r.mode, r.colour, 0, l.x0, l.y0, l.x1, l.y1);
        PixelSet want = WalkedPixels(l);
        if (r.lands == kGdiShifted) {
          // the rubber pen: both ends moved by one pixel, then cut to the window
          PixelSet cut;
          for (auto p : Shifted(want, 1))
            if (p.first < Disp.width && p.second < Disp.height) cut.insert(p);
          want = cut;
        }
        Capture after = CaptureWindow(window, Disp.width, Disp.height);
        PixelSet visible;
        for (auto p : want)
          if (p.first < after.w && p.second < after.h) visible.insert(p);
        EXPECT_EQ(visible, PixelsNot(after, bg))
            << ConfigName(r.config) << " mode " << r.mode << " " << l.name
            << (dib ? " dib" : " device bitmap");
      }
    }
  }
}

TEST_F(DrawWindow, XorDrawnTwiceRestoresThePictureBitForBit) {
  const struct {
    int config, mode, colour;
  } cases[] = {{kSpecial, 1, 12}, {kSpecial, 2, 10}, {kSpecial, 3, 25}, {kSpecial, 0, 16},
               {kSpecial, 4, 36}, {kAux, 1, 12},     {kAux, 2, 10},     {kAux, 3, 25},
               {kAux, 0, 20},     {kAux, 4, 36},     {kBufferOnly, 2, 10}, {kBufferOnly, 4, 36},
               {kNoBuffer, 2, 10}, {kNoBuffer, 4, 36}};
  for (const auto& c : cases) {
    Begin((BufferConfig)c.config, true);
    // a model picture: a few normal lines stored as the model image
    for (int i = 0; i < 6; ++i) Draw(0, 34, 0, 0, 3 + 9 * i, 90, 8 + 7 * i);
    if (Disp.drawPixels) {
      Disp.clp = Disp.view;
      StoreBuffer();
    }
    Capture model = CaptureWindow(window, Disp.width, Disp.height);
    for (const WindowLine& l : kLines) {
      bool twiceXor = c.mode == 2 && c.config != kSpecial;  // the rubber pen is XOR itself
      bool auxXorPen = c.mode == 4 && c.config == kNoBuffer;
      Draw(c.mode, c.colour, (twiceXor || auxXorPen) ? 1 : 0, l.x0, l.y0, l.x1, l.y1);
      Draw(c.mode, c.colour, 1, l.x0, l.y0, l.x1, l.y1);
    }
    EXPECT_TRUE(model == CaptureWindow(window, Disp.width, Disp.height))
        << ConfigName(c.config) << " mode " << c.mode;
  }
}

TEST_F(DrawWindow, DeviceBitmapFlushOfATallViewGoesInBands) {
  SetWindowPos(window, nullptr, 0, 0, kW, 700, SWP_NOMOVE | SWP_NOZORDER);
  UpdateWindow(window);
  Begin(kAux, false, kW, 700);
  DispCfg.largeBitmapCaps = 0;
  Repaint();
  EXPECT_EQ(100, Disp.rowBytes);
  EXPECT_EQ(2, LastFlushBands.bands);
  EXPECT_EQ(655, LastFlushBands.bandHeight);  // 65536 / 100
  EXPECT_EQ(45, LastFlushBands.lastHeight);
  Draw(0, 34, 0, 5, 640, 5, 690);  // across the band border
  Capture c = CaptureWindow(window, Disp.width, Disp.height);
  EXPECT_EQ(ExpectedLine(5, 640, 5, 690), PixelsNot(c, ScreenColour(BgIndex)));
  // a part flush: its own rows are banded
  Disp.clp = ScreenRect{0, 10, 50, 700};
  FlushBuffer();
  EXPECT_EQ(2, LastFlushBands.bands);
  EXPECT_EQ(35, LastFlushBands.lastHeight);
  // the band table for wide rows
  EXPECT_EQ(65, FlushBandHeight(1000, 300));
  EXPECT_EQ(300, FlushBandHeight(100, 300));
  EXPECT_EQ(1, FlushBandHeight(70000, 5));
}

TEST_F(DrawWindow, ClearingTopRowsChangesTheLastBufferRows) {
  Begin(kAux, true);
  Disp.clp = ScreenRect{0, 0, Disp.width, 10};
  ClearBuffer(7);
  for (int r = 0; r < Disp.height; ++r)
    EXPECT_EQ(r >= Disp.height - 10 ? 7 : BgIndex, Disp.drawPixels[r * Disp.rowBytes + 3]) << r;
  EXPECT_EQ(1, IsEmptyRect(&HiliteRect));
}

TEST_F(DrawWindow, PictureOfAllModesMatchesTheReference) {
  Begin(kSpecial, true);
  const int colours[5] = {34, 12, 10, 25, 36};
  for (int mode = 0; mode < 5; ++mode)
    for (const WindowLine& l : kLines)
      Draw(mode, colours[mode], 0, l.x0 + 3 * mode, l.y0 + 2 * mode, l.x1 + 3 * mode,
           l.y1 + 2 * mode);
  Capture c = CaptureWindow(window, Disp.width, Disp.height);
  std::string shot = std::string(KX_ARTEFACT_DIR) + "/display_lines_all_modes.bmp";
  WriteBmp(shot, c);
  std::vector<uint8_t> got = ReadFileBytes(shot);
  std::vector<uint8_t> reference =
      ReadFileBytes(std::string(KX_TEST_DATA_DIR) + "/display/data/lines_all_modes.bmp");
  ASSERT_FALSE(reference.empty()) << "reference picture missing";
  EXPECT_EQ(Fnv1a(reference), Fnv1a(got)) << "see " << shot;
}

}  // namespace
