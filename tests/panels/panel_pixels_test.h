// Pixels of the panel tests on screen: a window's client area read back into 32-bit pixels,
// written as a 24-bit BMP artefact for a reviewer and compared by hash with the reference BMP
// of the same name in tests/panels/data.
#pragma once

#include <windows.h>

#include "tests/support/test_support.h"

#include <string.h>

#include <string>
#include <vector>

namespace panel_test {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> px;  // 0x00RRGGBB, top row first
  uint32_t At(int x, int y) const { return px[(size_t)y * width + x]; }
};

// The rectangle of the window's client area as the screen shows it.
inline Pixels Grab(HWND window, RECT r) {
  Pixels out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = out.width;
  info.bmiHeader.biHeight = -out.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  uint32_t* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(mem, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  GdiFlush();
  HDC dc = GetDC(window);
  BitBlt(mem, 0, 0, out.width, out.height, dc, r.left, r.top, SRCCOPY);
  ReleaseDC(window, dc);
  GdiFlush();
  out.px.assign(bits, bits + (size_t)out.width * out.height);
  for (uint32_t& v : out.px) v &= 0xFFFFFF;
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  return out;
}

inline Pixels GrabClient(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return Grab(window, r);
}

inline uint64_t PixelHash(const Pixels& p) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t v : p.px)
    for (int i = 0; i < 3; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  return h;
}

inline std::string BmpOf(const Pixels& p) {
  int rowBytes = (p.width * 3 + 3) & ~3;
  std::string out(54 + (size_t)rowBytes * p.height, '\0');
  auto put32 = [&](size_t at, uint32_t v) { memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { memcpy(&out[at], &v, 2); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, (uint32_t)out.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (uint32_t)p.width);
  put32(22, (uint32_t)p.height);
  put16(26, 1);
  put16(28, 24);
  put32(34, (uint32_t)(rowBytes * p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t v = p.At(x, y);
      size_t at = 54 + (size_t)(p.height - 1 - y) * rowBytes + 3 * (size_t)x;
      out[at] = (char)(v & 0xFF);
      out[at + 1] = (char)((v >> 8) & 0xFF);
      out[at + 2] = (char)((v >> 16) & 0xFF);
    }
  return out;
}

inline Pixels PixelsOfBmp(const std::string& bytes) {
  Pixels p;
  if (bytes.size() < 54) return p;
  int32_t w, h;
  memcpy(&w, &bytes[18], 4);
  memcpy(&h, &bytes[22], 4);
  int rowBytes = (w * 3 + 3) & ~3;
  if (w <= 0 || h <= 0 || bytes.size() != 54 + (size_t)rowBytes * h) return p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = 54 + (size_t)(h - 1 - y) * rowBytes + 3 * (size_t)x;
      p.px.push_back((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8 |
                     (uint32_t)(uint8_t)bytes[at + 2] << 16);
    }
  return p;
}

// Writes the pixels as <artefacts>/<name>.bmp and compares them with the reference picture
// tests/panels/data/<name>.bmp by hash.
inline void ExpectPicture(const Pixels& got, const std::string& name) {
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  std::string shot = std::string(KX_ARTEFACT_DIR) + "/" + name + ".bmp";
  WriteWholeFile(shot, BmpOf(got));
  std::string reference =
      ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/panels/data/" + name + ".bmp");
  ASSERT_FALSE(reference.empty()) << "reference picture missing; see " << shot;
  Pixels want = PixelsOfBmp(reference);
  EXPECT_EQ(want.width, got.width) << name;
  EXPECT_EQ(want.height, got.height) << name;
  EXPECT_EQ(PixelHash(want), PixelHash(got)) << name << ": see " << shot;
}

// Lets the windows of this thread handle what is queued.
inline void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace panel_test
