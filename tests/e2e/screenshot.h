// The screenshot the README shows: a window's picture as the screen has it, written as an
// 8-bit run-length BMP (small enough to keep in the repository), and rewritten only when the
// picture differs from the file's.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace e2e {

// The window's pixels, top row first, 0x00RRGGBB each.
inline std::vector<uint32_t> WindowPixels(HWND window, int* w, int* h) {
  RECT r;
  GetWindowRect(window, &r);
  *w = r.right - r.left;
  *h = r.bottom - r.top;
  std::vector<uint32_t> pixels;
  if (*w <= 0 || *h <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = *w;
  bi.bmiHeader.biHeight = -*h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  HDC windowDC = GetWindowDC(window);
  BitBlt(mem, 0, 0, *w, *h, windowDC, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDC);
  GdiFlush();
  if (bits) {
    const uint32_t* p = (const uint32_t*)bits;
    pixels.assign(p, p + (size_t)*w * (size_t)*h);
    for (uint32_t& c : pixels) c &= 0xFFFFFF;
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// An 8-bit BMP compressed with runs (BI_RLE8): the colours of the picture when there are at
// most 256, else the nearest of a 6 x 7 x 6 colour cube.
inline std::string Rle8Bmp(const std::vector<uint32_t>& pixels, int w, int h) {
  std::map<uint32_t, uint8_t> index;
  std::vector<uint32_t> palette;
  bool cube = false;
  for (uint32_t c : pixels) {
    if (index.count(c)) continue;
    if (palette.size() == 256) {
      cube = true;
      break;
    }
    index[c] = (uint8_t)palette.size();
    palette.push_back(c);
  }
  if (cube) {
    index.clear();
    palette.clear();
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b)
          palette.push_back((uint32_t)(r * 51) << 16 | (uint32_t)(g * 255 / 6) << 8 | (uint32_t)(b * 51));
  }
  auto indexOf = [&](uint32_t c) -> uint8_t {
    if (!cube) return index[c];
    int r = (int)((c >> 16 & 0xFF) + 25) / 51, g = (int)((c >> 8 & 0xFF) * 6 + 127) / 255,
        b = (int)((c & 0xFF) + 25) / 51;
    return (uint8_t)(r * 42 + g * 6 + b);
  };
  std::string body;
  for (int y = h - 1; y >= 0; --y) {  // bottom-up
    const uint32_t* row = &pixels[(size_t)y * (size_t)w];
    for (int x = 0; x < w;) {
      uint8_t i = indexOf(row[x]);
      int run = 1;
      while (x + run < w && run < 255 && indexOf(row[x + run]) == i) ++run;
      body += (char)run;
      body += (char)i;
      x += run;
    }
    body += std::string("\0\0", 2);  // end of line
  }
  body += std::string("\0\1", 2);  // end of picture
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {};
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 8;
  ih.biCompression = BI_RLE8;
  ih.biSizeImage = (DWORD)body.size();
  ih.biClrUsed = (DWORD)palette.size();
  fh.bfType = 0x4D42;
  fh.bfOffBits = (DWORD)(sizeof fh + sizeof ih + palette.size() * 4);
  fh.bfSize = fh.bfOffBits + (DWORD)body.size();
  std::string out((const char*)&fh, sizeof fh);
  out.append((const char*)&ih, sizeof ih);
  for (uint32_t c : palette) {
    RGBQUAD q = {(BYTE)(c & 0xFF), (BYTE)(c >> 8 & 0xFF), (BYTE)(c >> 16 & 0xFF), 0};
    out.append((const char*)&q, sizeof q);
  }
  return out + body;
}

// Writes the window's picture to path unless the file holds the same bytes already: "written",
// "unchanged" or "failed".
inline std::string KeepScreenshot(HWND window, const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = WindowPixels(window, &w, &h);
  if (pixels.empty()) return "failed";
  std::string bytes = Rle8Bmp(pixels, w, h);
  if (ReadWholeFile(path) == bytes) return "unchanged";
  WriteWholeFile(path, bytes);
  return ReadWholeFile(path) == bytes ? "written" : "failed";
}

}  // namespace e2e
