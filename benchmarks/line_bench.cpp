// Drawing lines into the view's drawing bitmap: one million random lines of 10 to 200 pixels
// drawn in the normal mode into a 1024 x 768 bitmap (the special-buffer configuration), and
// the same lines drawn as XOR rubbers (toggled in the special buffer), reported as lines and
// pixels per second. Beside them the memory bandwidth of the same run: a plain memset of a
// buffer the size of the view, so the ratio of the line figures to that limit shows.
#include "display/disp_device.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "benchmarks/bench_harness.h"
#include "core/core.h"

const int kWidth = 1024, kHeight = 768;
const int kLines = 1000000;

struct Segment {
  int x0, y0, x1, y1;
};

static uint32_t Seed = 4711;
static uint32_t NextRandom() {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

// Lines of 10 to 200 pixels in random directions, their start inside the view.
static std::vector<Segment> MakeLines(long long* pixels) {
  std::vector<Segment> lines(kLines);
  *pixels = 0;
  for (Segment& s : lines) {
    double length = 10 + NextRandom() % 191;
    double angle = (NextRandom() % 36000) * M_PI / 18000.0;
    s.x0 = (int)(NextRandom() % kWidth);
    s.y0 = (int)(NextRandom() % kHeight);
    s.x1 = s.x0 + (int)lrint(length * cos(angle));
    s.y1 = s.y0 + (int)lrint(length * sin(angle));
    int dx = abs(s.x1 - s.x0), dy = abs(s.y1 - s.y0);
    *pixels += dx > dy ? dx : dy;  // before clipping: an upper bound of the pixels set
  }
  return lines;
}

static void Configure() {
  DispCfg.initialised = 0;
  DispCfg.paletteSize = 256;
  DispCfg.useDib = 1;
  DispCfg.useBuffer = 1;
  DispCfg.useAuxBuffer = 1;
  DispCfg.useSpecBuffer = 1;
  DispCfg.useMovieHilight = 1;
  ChooseLineRoutines();
  DispCfg.initialised = 1;
  Disp.colourUse = 1;
  SetDispRect(0, 0, kWidth, kHeight);
  Disp.clp = Disp.view;
}

int main() {
  Configure();
  long long pixels = 0;
  std::vector<Segment> lines = MakeLines(&pixels);
  printf("view %d x %d, %d lines, %lld pixels (major-axis lengths)\n", kWidth, kHeight, kLines,
         pixels);

  std::vector<uint8_t> block((size_t)Disp.bufferSize);
  int fill = 0;
  bench::Measure("memset of a view-sized buffer", Disp.bufferSize, "bytes", [&] {
    memset(block.data(), ++fill, block.size());
    return block[block.size() / 2] == (uint8_t)fill;
  }, 50);

  auto drawAll = [&] {
    for (const Segment& s : lines) DrawLine2D(s.x0, s.y0, s.x1, s.y1);
    return true;
  };
  SetDrawMode(kModeNormal);
  SetDrawColor(34);
  bench::Measure("normal lines into the DIB buffer", kLines, "lines", drawAll);
  bench::Measure("normal lines into the DIB buffer (pixels)", pixels, "pixels", drawAll);

  SetDrawMode(kModeRubber);
  SetDrawColor(10);
  SetXorDraw(1);  // the XOR rubber: taken out of the special layer
  auto xorAll = [&] {
    SetXorDraw(0);
    for (const Segment& s : lines) DrawLine2D(s.x0, s.y0, s.x1, s.y1);
    SetXorDraw(1);
    for (const Segment& s : lines) DrawLine2D(s.x0, s.y0, s.x1, s.y1);
    return true;
  };
  bench::Measure("rubber lines drawn and XOR-erased", 2LL * kLines, "lines", xorAll);
  bench::Measure("rubber lines drawn and XOR-erased (pixels)", 2 * pixels, "pixels", xorAll);
  SetXorDraw(0);

  const std::vector<bench::Figure>& f = bench::Figures();
  if (f.size() >= 5) {
    double bandwidth = f[0].size / f[0].min;
    printf("\nmemory bandwidth (memset): %.0f MB/s\n", bandwidth / 1e6);
    printf("normal lines: %.0f pixels/s = %.4f of the memset byte rate\n", f[2].size / f[2].min,
           f[2].size / f[2].min / bandwidth);
    printf("XOR rubber lines: %.0f pixels/s = %.4f of the memset byte rate\n",
           f[4].size / f[4].min, f[4].size / f[4].min / bandwidth);
  }
  FreeDispBuffers();
  return 0;
}
