// The LZW codec of stored pictures on a 1024 x 1024 24-bit picture (3 MB): a picture of
// gradients and stripes as texture bitmaps look, and one of noise that does not shrink. The
// figures' rates are bytes of the picture per second.
#include "benchmarks/bench_harness.h"
#include "textures/textures.h"

#include <stdio.h>

#include <random>
#include <vector>

int main() {
  const int width = 1024, height = 1024;
  const size_t n = (size_t)width * height * 3;
  std::vector<uint8_t> picture(n), noise(n);
  std::mt19937 random(5);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &picture[((size_t)y * width + x) * 3];
      p[0] = (uint8_t)(x / 4 + random() % 3);
      p[1] = (uint8_t)(((y / 16) % 2) ? 180 : 70);
      p[2] = (uint8_t)((x + y) & 0xE0);
    }
  for (uint8_t& b : noise) b = (uint8_t)random();
  struct Input {
    const char* pack;
    const char* unpack;
    std::vector<uint8_t>* bytes;
  } inputs[] = {{"LZW compress, picture", "LZW decompress, picture", &picture},
                {"LZW compress, noise", "LZW decompress, noise", &noise}};
  for (const Input& in : inputs) {
    std::vector<uint8_t> packed(n * 2), back(n);
    uint32_t size = 0;
    std::vector<double> times;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      double t0 = bench::Now();
      size = LzwCompress(in.bytes->data(), (uint32_t)n, packed.data(), (uint32_t)packed.size());
      times.push_back(bench::Now() - t0);
    }
    bench::Record(in.pack, (long long)n, "bytes", times);
    printf("  packed to %u bytes (%.1f %%)\n", size, 100.0 * size / n);
    times.clear();
    uint32_t got = 0;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      double t0 = bench::Now();
      got = LzwDecompress(packed.data(), size, back.data(), (uint32_t)n);
      times.push_back(bench::Now() - t0);
    }
    bench::Record(in.unpack, (long long)n, "bytes", times);
    if (got != n || back != *in.bytes) {
      printf("  the picture did not come back\n");
      return 1;
    }
  }
  return 0;
}
