// The steps of the model's walks counted around the parts of a benchmark (core/work_counts.h):
// chain nodes passed, table slots probed, bucket steps, list cells passed. A benchmark built
// with KX_WORK_COUNTS (the *_work_counts programs, which compile the model code once more with
// the counts) takes a Moment before and after each part; the fewest steps of a part's runs are
// kept and printed at the end, a unit (a polygon, a deletion), with their growth from the size
// before. Work that grows faster than log n a unit is the algorithm's; time that grows where the
// steps do not is the memory's. In the plain build the steps are all 0 and nothing is printed.
// Included by a benchmark's one source file (it defines the counts of the counting build).
#pragma once

#include "benchmarks/bench_harness.h"
#include "core/work_counts.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#ifdef KX_WORK_COUNTS
uint64_t WorkCounts[kWorkCountKinds];
#endif

namespace bench {

// A moment of a run: the time, and the steps counted so far.
struct Moment {
  double time;
  uint64_t steps[kWorkCountKinds];
};

inline Moment CountedNow() {
  Moment m = {Now(), {}};
#ifdef KX_WORK_COUNTS
  for (int k = 0; k < kWorkCountKinds; ++k) m.steps[k] = WorkCounts[k];
#endif
  return m;
}

// The steps of one part at one size, the fewest of its runs, and what the size counts.
struct Steps {
  uint64_t of[kWorkCountKinds];
  std::string unit;
};

// Every part's steps by name and size, in the order the names were first recorded.
struct PartStepTable {
  std::vector<std::string> names;
  std::map<std::string, std::map<long long, Steps>> bySize;
};
inline PartStepTable& PartSteps() {
  static PartStepTable table;
  return table;
}

// A part: its run times, and the fewest steps between the moments it began and ended.
struct Part {
  std::vector<double> times;
  Steps fewest = {};
  bool counted = false;
  void Add(const Moment& from, const Moment& to) {
    times.push_back(to.time - from.time);
    for (int k = 0; k < kWorkCountKinds; ++k) {
      uint64_t n = to.steps[k] - from.steps[k];
      if (!counted || n < fewest.of[k]) fewest.of[k] = n;
    }
    counted = true;
  }
  // Keeps the steps for PrintStepTable.
  void KeepSteps(const std::string& name, long long n, const char* unit) {
    PartStepTable& table = PartSteps();
    if (!table.bySize.count(name)) table.names.push_back(name);
    fewest.unit = unit;
    table.bySize[name][n] = fewest;
  }
  // Prints and keeps the figure of the times, and keeps the steps.
  void Record(const std::string& name, long long n, const char* unit = "polygons") {
    bench::Record(name.c_str(), n, unit, times);
    KeepSteps(name, n, unit);
  }
};

// As Measure (bench_harness.h), with the steps of `work` kept too.
template <class Setup, class Work, class Teardown>
bool MeasureSteps(const char* name, long long size, const char* unit, Setup setup, Work work,
                  Teardown teardown) {
  Part part;
  bool ok = Measure(
      name, size, unit, setup,
      [&] {
        Moment t0 = CountedNow();
        bool done = work();
        part.Add(t0, CountedNow());
        return done;
      },
      teardown);
  if (ok) part.KeepSteps(name, size, unit);
  return ok;
}

// The steps a unit of every part at every size, with the growth of the steps a unit from the
// size before (log of the ratio over log of the sizes' ratio: 0 for constant work a unit, 0.1
// or less for a log n); the part's name is followed by what its sizes count.
inline void PrintStepTable() {
#ifdef KX_WORK_COUNTS
  static const char* const kKinds[kWorkCountKinds] = {"chain nodes", "table probes",
                                                      "bucket steps", "list cells"};
  const PartStepTable& table = PartSteps();
  printf("\nsteps a unit (growth of the steps a unit from the size before)\n");
  for (const std::string& name : table.names) {
    const std::map<long long, Steps>& sizes = table.bySize.at(name);
    printf("%s [%s]\n", name.c_str(), sizes.begin()->second.unit.c_str());
    const Steps* before = nullptr;
    long long beforeSize = 0;
    for (const auto& size : sizes) {
      printf("  %10lld", size.first);
      for (int k = 0; k < kWorkCountKinds; ++k) {
        double per = (double)size.second.of[k] / (double)size.first;
        printf("  %s %9.2f", kKinds[k], per);
        if (before && before->of[k] > 0 && size.second.of[k] > 0) {
          double was = (double)before->of[k] / (double)beforeSize;
          printf(" (%+.2f)", log(per / was) / log((double)size.first / (double)beforeSize));
        } else {
          printf("        ");
        }
      }
      printf("\n");
      before = &size.second;
      beforeSize = size.first;
    }
  }
  fflush(stdout);
#endif
}

}  // namespace bench
