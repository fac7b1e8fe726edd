// The textures of 100 surfaces, each a 512 x 512 colour picture mixed with its surface colour
// and a 512 x 512 transparency picture, built through the texel cache: with the cache folder
// empty (every array built and written), with every file in it (every array read back), and
// without the cache. The rate is surfaces per second.
#include "benchmarks/bench_harness.h"
#include "core/core.h"
#include "render/render.h"
#include "textures/textures.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const int kSurfaces = 100, kSide = 512;

std::string Folder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "kx_texel_bench\\";
}

void EmptyCache() {
  const std::string cache = Folder() + "Cache\\";
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((cache + "*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((cache + f.cFileName).c_str());
  } while (FindNextFileA(h, &f));
  FindClose(h);
}

}  // namespace

int main() {
  CreateDirectoryA(Folder().c_str(), nullptr);
  SetTextureLibraryPath((Folder() + "Kormanex.tlb").c_str());
  std::vector<RgbImage*> colours, holes;
  std::vector<std::string> names;
  for (int s = 0; s < kSurfaces; ++s) {
    RgbImage* c = NewImage(kSide, kSide, 3);
    RgbImage* t = NewImage(kSide, kSide, 1);
    for (int i = 0; i < kSide * kSide * 3; ++i) c->pixels[i] = (uint8_t)(i * 7 + s);
    for (int i = 0; i < kSide * kSide; ++i) t->pixels[i] = (uint8_t)((i / kSide + s) & 0xFF);
    colours.push_back(c);
    holes.push_back(t);
    names.push_back("surface" + std::to_string(s) + ".bmp");
  }
  const double colour[3] = {0.8, 0.5, 0.2};
  const float weight = 0.3f;
  auto buildAll = [&]() {
    for (int s = 0; s < kSurfaces; ++s) {
      OglTexInput.colourName = names[s].c_str();
      OglTexInput.transparencyName = "holes.bmp";
      TexelRequest r = {0.5f, &weight, kGradientNone, 0, 0, nullptr, 0, 0};
      if (!GetCachedTexels(colours[s], holes[s], colour, 0, &r)) return false;
      Free(r.texels);
    }
    return true;
  };
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.cacheSize = 0x7FFFFFFF;  // every array fits
  oglSetPref(&prefs);
  bench::Measure("textures through the cache, cold", kSurfaces, "surfaces", EmptyCache, buildAll,
                 [] {});
  buildAll();
  bench::Measure("textures through the cache, warm", kSurfaces, "surfaces", [] {}, buildAll,
                 [] {});
  prefs.cacheSize = 0;
  oglSetPref(&prefs);
  bench::Measure("textures without the cache", kSurfaces, "surfaces", [] {}, buildAll, [] {});
  prefs.cacheSize = 50 << 20;  // the largest limit the option gives: about 50 arrays fit
  oglSetPref(&prefs);
  EmptyCache();
  buildAll();
  bench::Measure("textures, cache limited to 50 MB", kSurfaces, "surfaces", [] {}, buildAll,
                 [] {});
  EmptyCache();
  for (int s = 0; s < kSurfaces; ++s) {
    FreeImage(colours[s]);
    FreeImage(holes[s]);
  }
  return 0;
}
