// Animation output of 1280 x 720 frames: frames written as a numbered BMP sequence and as an
// uncompressed AVI file through the system's AVI library (frames a second from the minimum
// time of a run of 30 frames), and one OpenGL frame of the benchmarks' wall model drawn in a
// window and read back into the frame picture, beside the read-back alone.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_record.h"
#include "render/render.h"
#include "textures/textures.h"

#include <GL/gl.h>

namespace {

const int kWidth = 1280, kHeight = 720, kFrames = 30;

DrawBitmap* PatternFrame(int seed) {
  DrawBitmap* frame = CreateDrawBitmap(kWidth, kHeight, 24, 0, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < frame->rowBytes; ++x)
      frame->pixels[y * frame->rowBytes + x] = (uint8_t)(x + y * 3 + seed * 17);
  frame->info->bmiHeader.biSizeImage = (DWORD)(frame->rowBytes * kHeight);
  return frame;
}

}  // namespace

int main() {
  BoxScript = bench::BenchBox;
  AllocChecking = 0;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp - 40, temp);
  std::string ini = std::string(temp) + "kxbench.ini";
  SetIniFile(ini.c_str());
  std::string folder = std::string(temp) + "kxanimbench\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  DrawBitmap* frames[4];
  for (int i = 0; i < 4; ++i) frames[i] = PatternFrame(i);
  const size_t frameBytes = (size_t)frames[0]->rowBytes * kHeight;

  bench::Measure("BMP sequence, 1280 x 720 frames", kFrames, "frames", [&] {
    for (int f = 0; f < kFrames; ++f) {
      char name[16];
      snprintf(name, sizeof name, kFrameNameFormat, f);
      if (!WriteFrameBmp((folder + name).c_str(), frames[f % 4])) return false;
    }
    return true;
  });
  for (int f = 0; f < kFrames; ++f) {
    char name[16];
    snprintf(name, sizeof name, kFrameNameFormat, f);
    DeleteFileA((folder + name).c_str());
  }

  // the compressors the system offers for these frames and for 8-bit ones
  for (int bits : {24, 8}) {
    BITMAPINFOHEADER header = frames[0]->info->bmiHeader;
    header.biBitCount = (WORD)bits;
    header.biClrUsed = bits == 8 ? 256 : 0;
    uint32_t handlers[16];
    int count = ListFrameCompressors(&header, handlers, 16);
    for (int h = 0; h < count; ++h) {
      uint8_t record[13] = {'V', 'I', 'D', 'C'};
      memcpy(record + 4, &handlers[h], 4);
      int32_t quality = 7500;
      memcpy(record + 8, &quality, 4);
      printf("%2d-bit frames: %.4s  %s\n", bits, (const char*)&handlers[h],
             DescribeCompressor(nullptr, record));
    }
  }

  AVIFileInit();
  InitAnimSetup();
  memcpy(AnimSetup.compressor + 4, "DIB ", 4);
  float rate = 25;
  memcpy(AnimSetup.record + 259, &rate, 4);
  const std::string avi = folder + "bench.avi";
  bench::Measure("uncompressed AVI, 1280 x 720 frames", kFrames, "frames",
                 [&] { DeleteFileA(avi.c_str()); },
                 [&] {
                   PAVIFILE file;
                   PAVISTREAM stream, compressed;
                   if (!OpenAviOutput(avi.c_str(), &frames[0]->info->bmiHeader, &file, &stream,
                                      &compressed, -1))
                     return false;
                   bool ok = true;
                   for (int f = 0; f < kFrames && ok; ++f)
                     ok = WriteAviFrame(compressed, frames[f % 4]->pixels, (int32_t)frameBytes, f);
                   CloseAviOutput(file, stream, compressed);
                   return ok;
                 },
                 [] {});
  DeleteFileA(avi.c_str());
  AVIFileExit();

  // one OpenGL frame of the wall model
  if (!bench::ResetWithSeedTextures()) return 1;
  InitModel();
  if (!bench::BuildWallModel(bench::WallModelShape(10000))) return 1;
  for (LINK* cell = DepthListHead; cell; cell = cell->next)
    static_cast<POLY*>(cell->item)->shade = 0;  // the seed library's default surface
  WNDCLASSA c = {};
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = "kxAnimBench";
  RegisterClassA(&c);
  RECT r = {0, 0, kWidth, kHeight};
  AdjustWindowRect(&r, WS_POPUP, FALSE);
  HWND window = CreateWindowExA(0, "kxAnimBench", "frames", WS_POPUP | WS_VISIBLE, 0, 0,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                c.hInstance, nullptr);
  if (!window || !BeginOglFrames(window, 2)) {
    printf("no OpenGL frames\n");
    return 1;
  }
  CurView.eye = Vec3{-20, -30, 15};
  CurView.target = Vec3{10, 10, 0};
  CurView.up = Vec3{0, 0, 1};
  CurView.fieldOfView = 60;
  DrawBitmap* picture = CreateDrawBitmap(kWidth, kHeight, 24, 0, 0);
  bench::Measure("OpenGL frame drawn and read back", 1, "frames", [&] {
    DrawOglFrame(picture);
    return true;
  });
  bench::Measure("OpenGL read-back alone, 1280 x 720", 1, "frames", [&] {
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, 0x80E0, GL_UNSIGNED_BYTE, picture->pixels);
    glFinish();
    return true;
  });
  EndOglFrames();
  DestroyWindow(window);
  Free(picture);
  for (DrawBitmap* f : frames) Free(f);
  RemoveDirectoryA(folder.c_str());
  return 0;
}
