// Test helpers: host programs, model file scratch streams, scratch trace folders and windows
// (the helpers that need only core, among them the child scenarios run in a second copy of
// the test program, are in lower_support.cpp).
#include "tests/support/test_support.h"

#include "core/core.h"
#include "modelfile/modelfile.h"
#include "shell/shell.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

bool RunHostShell(const std::string& command, const std::string& output, unsigned long waitMs) {
  std::string line = "/bin/sh -c \"" + command + "\"";
  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // a host program has no Windows process to wait for: its output file tells when it is done
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  const DWORD start = GetTickCount();
  long long size = -1;
  while (GetTickCount() - start < waitMs) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (GetFileAttributesExA(output.c_str(), GetFileExInfoStandard, &a)) {
      long long now = (long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
      if (now == size && now > 0) return true;  // the same size twice: written
      size = now;
    }
    Sleep(100);
  }
  return false;
}

std::string HostPath(const std::string& path) {
  std::string p = path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':'
                      ? path.substr(2)
                      : path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

ModelFileScratch::ModelFileScratch() : path(folder.File("scratch.kxm")) { ClearModelFileErrors(); }

ModelFileScratch::~ModelFileScratch() {
  Close();
  ClearModelFileErrors();
}

void ModelFileScratch::Close() {
  CloseModelFileHandle(GetModelFile());
  SetModelFile(-1);
}

void ModelFileScratch::BeginWrite() {
  Close();
  SetModelFile(CreateModelFileHandle(path.c_str()));
}

std::string ModelFileScratch::EndWrite() {
  Close();
  return ReadWholeFile(path);
}

void ModelFileScratch::BeginRead(const std::string& bytes) {
  Close();
  WriteWholeFile(path, bytes);
  size = (int)bytes.size();
  SetModelFile(OpenModelFileHandle(path.c_str()));
}

int ModelFileScratch::Left() { return size - ModelSeek(0); }

void ScratchTraceEnvironment::SetUp() {
  scratch = new ScratchFolder;
  InitTrace(GetModuleHandleA(nullptr), scratch->path.c_str());
}

void ScratchTraceEnvironment::TearDown() {
  ExitTrace();
  delete scratch;
  scratch = nullptr;
}

namespace {
struct OwnWindowSearch {
  const char* className;
  HWND found;
};
BOOL CALLBACK MatchOwnWindow(HWND window, LPARAM data) {
  OwnWindowSearch* search = reinterpret_cast<OwnWindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[256] = "";
  if (process == GetCurrentProcessId() && GetClassNameA(window, name, sizeof name) &&
      lstrcmpiA(name, search->className) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND FindOwnWindow(const char* className) {
  OwnWindowSearch search = {className, nullptr};
  EnumWindows(MatchOwnWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<uint32_t> ClientPixels(HWND window, int width, int height) {
  GdiFlush();
  std::vector<uint32_t> px((size_t)width * height);
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  EXPECT_EQ(height, GetDIBits(memory, bitmap, 0, (UINT)height, px.data(), &info, DIB_RGB_COLORS));
  for (uint32_t& p : px) p &= 0xffffff;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return px;
}

std::vector<uint32_t> ClientPixels(HWND window, int* width, int* height) {
  RECT client;
  GetClientRect(window, &client);
  *width = client.right;
  *height = client.bottom;
  return ClientPixels(window, *width, *height);
}

HWND MakePlainWindow(const char* className, const char* title, int x, int y, int width,
                     int height, DWORD style, DWORD exStyle) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(exStyle, className, title, style, x, y, width, height, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

uint64_t Fnv1a(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

void WriteWindowShot(HWND window, const std::string& folder, const std::string& name) {
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  HDC windowDC = GetWindowDC(window);
  BitBlt(mem, 0, 0, w, h, windowDC, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDC);
  GdiFlush();
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string path = folder + "/" + name;
  int rowBytes = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + (DWORD)(rowBytes * h);
  if (bits) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
      fwrite(&fh, sizeof fh, 1, f);
      fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
      fwrite(bits, 1, (size_t)rowBytes * h, f);
      fclose(f);
    }
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
}
