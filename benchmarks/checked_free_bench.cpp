// The allocator's checking mode: 2,500, 10,000 and 40,000 blocks (or up to the count given as
// the argument) made and then freed oldest first, newest first and in a shuffled order, the way
// a model of that many records is made and cleared. Every block operation also exercises the
// heap, a fixed cost per call; the growth table shows what the chain of live blocks adds.
#include "benchmarks/bench_harness.h"
#include "core/core.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <vector>

int main(int argc, char** argv) {
  SetDebugAlloc(1);
  long long most = argc > 1 && atoll(argv[1]) > 0 ? atoll(argv[1]) : 40000;
  for (long long n = 2500; n <= most; n *= 4) {
    std::vector<void*> blocks((size_t)n);
    std::vector<size_t> order((size_t)n);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    struct Way {
      const char* name;
      int kind;  // 0 oldest first, 1 newest first, 2 shuffled
    } ways[] = {{"checked free, oldest first", 0},
                {"checked free, newest first", 1},
                {"checked free, shuffled", 2}};
    for (const Way& way : ways) {
      std::vector<double> times;
      for (int run = 0; run < bench::kMinRuns; ++run) {
        BlockHeader* before = AllocChainHead;
        for (long long i = 0; i < n; ++i) blocks[(size_t)i] = Allocate(48);
        double t0 = bench::Now();
        for (long long i = 0; i < n; ++i) {
          size_t k = way.kind == 0   ? (size_t)i
                     : way.kind == 1 ? (size_t)(n - 1 - i)
                                     : order[(size_t)i];
          Free(blocks[k]);
        }
        double t1 = bench::Now();
        if (AllocChainHead != before) {
          printf("blocks left over\n");
          return 1;
        }
        times.push_back(t1 - t0);
      }
      bench::Record(way.name, n, "blocks", times);
    }
    bench::Measure("checked allocate", n, "blocks", [] {}, [&] {
      for (long long i = 0; i < n; ++i) blocks[(size_t)i] = Allocate(48);
      return true;
    }, [&] {
      for (long long i = n - 1; i >= 0; --i) Free(blocks[(size_t)i]);
    });
  }
  bench::PrintGrowthTable();
  return 0;
}
