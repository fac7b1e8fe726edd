// Reading a large drawing through dxf.dll: the drawings of 10,000 and 100,000 entities (half
// 3DFACE, half LINE, a tenth of them in a block inserted ten times) that the test drawing
// generator writes, each read whole into the face and line arrays and released again.
// Measured: the read time with its growth, and the memory the process holds with the arrays
// and at its peak. Make the drawings first, beside the benchmark:
//   /usr/bin/python3 tests/exchange/data/make_dxf_drawings.py --big 100000 build/bench/dxf_100000.dxf
//   /usr/bin/python3 tests/exchange/data/make_dxf_drawings.py --big 10000 build/bench/dxf_10000.dxf
#define PSAPI_VERSION 2
#include "benchmarks/bench_harness.h"
#include "exchange/dxf/library/dxf_library.h"

#include <psapi.h>
#include <stdio.h>

static PROCESS_MEMORY_COUNTERS_EX Memory() {
  PROCESS_MEMORY_COUNTERS_EX m = {};
  m.cb = sizeof m;
  GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&m, sizeof m);
  return m;
}

int main() {
  const int sizes[] = {10000, 100000};
  int measured = 0;
  for (int entities : sizes) {
    char path[64];
    snprintf(path, sizeof path, "dxf_%d.dxf", entities);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
      printf("%s is missing: make it with tests/exchange/data/make_dxf_drawings.py --big %d\n",
             path, entities);
      continue;
    }
    int32_t faces = 0, lines = 0;
    bool shown = false;
    PROCESS_MEMORY_COUNTERS_EX before = Memory();
    bench::Measure(
        "read a drawing through dxf.dll", entities, "entities", [] {},
        [&] {
          DxfLineRecord* l;
          DxfFaceRecord* f;
          DxfSurfaceName* s;
          DxfColourEntry* c;
          DxfIdeatorParams(nullptr, 0);
          return DxfReadIdeator(path, 0, nullptr, &lines, &l, &faces, &f, &s, &c) != 0;
        },
        [&] {
          PROCESS_MEMORY_COUNTERS_EX held = Memory();
          if (!shown) {  // the memory of the first run
            printf("    %d faces, %d lines; arrays %.1f MB; working set with them %+.1f MB, "
                   "peak working set %.1f MB\n",
                   faces, lines, (faces * 92.0 + lines * 60.0) / 1048576,
                   ((double)held.WorkingSetSize - (double)before.WorkingSetSize) / 1048576,
                   held.PeakWorkingSetSize / 1048576.0);
            shown = true;
          }
          DxfReadIdeatorEnd();
        });
    ++measured;
  }
  bench::PrintGrowthTable();
  return measured ? 0 : 1;
}
