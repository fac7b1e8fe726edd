// Shared set-up of the display tests: a display configured as one of the four buffer
// configurations without the display check, the buffer pixel of a window point, and the
// pixels a line must set, computed from the walking rules independently of the walkers.
#pragma once

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <stdio.h>

#include <set>
#include <string>
#include <vector>
#include <utility>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "tests/support/test_support.h"

namespace display_test {

enum BufferConfig { kSpecial, kAux, kBufferOnly, kNoBuffer };
inline const char* ConfigName(int c) {
  static const char* kNames[] = {"special", "aux", "buffer", "nobuffer"};
  return kNames[c];
}

// Sets the switches of a configuration, chooses the line routines and makes the buffers.
inline void ConfigureDisplay(BufferConfig config, int width, int height, bool dib) {
  UseTestIniFile();  // options read by the display and the palette come from the test's ini
  FreeDispBuffers();
  memset(&Disp, 0, sizeof Disp);
  Disp.colourUse = 1;
  DispCfg.initialised = 0;
  DispCfg.paletteSize = 256;
  DispCfg.useDib = dib ? 1 : 0;
  DispCfg.useBuffer = config != kNoBuffer;
  DispCfg.useAuxBuffer = config == kSpecial || config == kAux;
  DispCfg.useSpecBuffer = config == kSpecial;
  DispCfg.useAuxForZBuffer = 0;
  DispCfg.useExtraZBuffer = 1;
  DispCfg.useXorRubber = config != kSpecial;
  DispCfg.useMovieHilight = 1;
  DispCfg.useHandleHilight = 0;
  DispCfg.largeBitmapCaps = 1;
  ChooseLineRoutines();
  AllocPenCache();
  DispCfg.initialised = 1;
  SetDispRect(0, 0, width, height);
  Disp.clp = Disp.view;
  FlushRequest = 0;
  for (ScreenRect* r : {&DrawnRect, &HiliteRect, &RubberRect, &ConstrRect, &AuxRect}) EmptyRect(r);
  DispDC.drawMode = 0;
  DispDC.xorDraw = 0;
  HilightPresent = 0;
}

inline uint8_t& PixelAt(int x, int y) {
  return Disp.drawPixels[BufferRow(y) * Disp.rowBytes + x];
}

typedef std::set<std::pair<int, int>> PixelSet;

inline int RoundAway(double v) { return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5); }

// The pixels of a line inside [0, w) x [0, h) by the walking rules: the points are ordered by
// y, walked along the longer axis (ties along x) from the rounded start up to, not including,
// the rounded end; the minor coordinate is the rounded exact position at each step. Only for
// lines that need no clipping.
inline PixelSet ExpectedLine(double x0, double y0, double x1, double y1) {
  PixelSet s;
  if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
  double dx = x1 - x0, dy = y1 - y0;
  if (fabs(dy) > fabs(dx)) {
    int ys = RoundAway(y0), ye = RoundAway(y1);
    for (int y = ys; y != ye; y += ys < ye ? 1 : -1)
      s.insert({RoundAway(x0 + (y - y0) * dx / dy), y});
  } else {
    int xs = RoundAway(x0), xe = RoundAway(x1);
    for (int x = xs; x != xe; x += xs < xe ? 1 : -1)
      s.insert({x, RoundAway(y0 + (x - x0) * dy / dx)});
  }
  return s;
}

// Pixels of the drawing buffer that differ from the background index.
inline PixelSet BufferPixelsNot(uint8_t background) {
  PixelSet s;
  for (int y = 0; y < Disp.height; ++y)
    for (int x = 0; x < Disp.width; ++x)
      if (PixelAt(x, y) != background) s.insert({x, y});
  return s;
}

// The drawing buffer as an 8-bit BMP file with the current palette: reference pictures are
// kept in this form.
inline std::vector<uint8_t> BufferAsBmp() {
  std::vector<uint8_t> bytes;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = Disp.width;
  info.biHeight = Disp.height;  // the buffer's rows are bottom-up
  info.biPlanes = 1;
  info.biBitCount = 8;
  info.biCompression = BI_RGB;
  info.biClrUsed = 256;
  file.bfType = 0x4d42;
  file.bfOffBits = sizeof file + sizeof info + 4 * 256;
  file.bfSize = file.bfOffBits + (DWORD)Disp.bufferSize;
  auto put = [&](const void* p, size_t n) {
    bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n);
  };
  put(&file, sizeof file);
  put(&info, sizeof info);
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = PaletteEntryRGB(i);
    uint8_t quad[4] = {(uint8_t)(rgb >> 16), (uint8_t)(rgb >> 8), (uint8_t)rgb, 0};
    put(quad, 4);
  }
  put(Disp.drawPixels, (size_t)Disp.bufferSize);
  return bytes;
}

// A drawn picture (the bytes of a BMP file) compared by hash with its reference picture in
// tests/display/data; the picture is written to the artefacts folder for a reviewer.
inline void ExpectReferencePicture(const std::vector<uint8_t>& got, const std::string& name) {
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  std::string shot = std::string(KX_ARTEFACT_DIR) + "/display_" + name + ".bmp";
  if (FILE* f = fopen(shot.c_str(), "wb")) {
    fwrite(got.data(), 1, got.size(), f);
    fclose(f);
  }
  std::string reference =
      ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/display/data/" + name + ".bmp");
  ASSERT_FALSE(reference.empty()) << "reference picture missing; see " << shot;
  EXPECT_EQ(Fnv1a(reference), Fnv1a(got)) << name << ": see " << shot;
}

}  // namespace display_test
