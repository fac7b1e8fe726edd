// The one harness of the benchmark programs: every figure is run at least five times and
// printed as one line with its workload size, its minimum and its median; figures measured
// over several sizes are gathered into a growth table that shows how each one grows (the
// exponent between neighbouring sizes: about 1 for linear work, 2 for quadratic).
#pragma once

#include <windows.h>

#include <algorithm>
#include <math.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace bench {

inline double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

const int kMinRuns = 5;

struct Figure {
  std::string name;  // what was measured ("save to a file")
  long long size;    // the workload size (polygons, corners, lookups ...)
  std::string unit;  // what size counts ("polygons")
  double min;        // seconds
  double median;     // seconds
  int runs;
};

inline std::vector<Figure>& Figures() {
  static std::vector<Figure> all;
  return all;
}

// Prints one figure: name, size, runs, minimum and median time, and the rate per second of
// the minimum.
inline void PrintFigure(const Figure& f) {
  double rate = f.min > 0 ? (double)f.size / f.min : 0;
  printf("%-40s %12lld %-10s runs %2d  min %10.6f s  median %10.6f s  %14.0f %s/s\n",
         f.name.c_str(), f.size, f.unit.c_str(), f.runs, f.min, f.median, rate, f.unit.c_str());
  fflush(stdout);
}

// Records a figure from run times already taken (at least one), prints it and keeps it for
// the growth table.
inline Figure Record(const char* name, long long size, const char* unit,
                     std::vector<double> times) {
  std::sort(times.begin(), times.end());
  Figure f{name, size, unit, times.empty() ? 0 : times.front(),
           times.empty() ? 0 : times[times.size() / 2], (int)times.size()};
  PrintFigure(f);
  Figures().push_back(f);
  return f;
}

// Runs `work` `runs` times (at least kMinRuns); `setup` and `teardown` run before and after
// every run and are not timed. `work` returns false when it failed: the figure is then not
// recorded and Measure returns false.
template <class Setup, class Work, class Teardown>
bool Measure(const char* name, long long size, const char* unit, Setup setup, Work work,
             Teardown teardown, int runs = kMinRuns) {
  std::vector<double> times;
  if (runs < kMinRuns) runs = kMinRuns;
  for (int i = 0; i < runs; ++i) {
    setup();
    double t0 = Now();
    bool ok = work();
    double t1 = Now();
    teardown();
    if (!ok) {
      printf("%-40s %12lld %-10s FAILED in run %d\n", name, size, unit, i + 1);
      fflush(stdout);
      return false;
    }
    times.push_back(t1 - t0);
  }
  Record(name, size, unit, times);
  return true;
}

template <class Work>
bool Measure(const char* name, long long size, const char* unit, Work work,
             int runs = kMinRuns) {
  return Measure(name, size, unit, [] {}, work, [] {}, runs);
}

// Prints, for every figure name measured at more than one size, the sizes in increasing order
// with the minimum time, the time per unit and the growth exponent from the size before:
// log(t2 / t1) / log(n2 / n1).
inline void PrintGrowthTable() {
  std::vector<std::string> names;
  for (const Figure& f : Figures())
    if (std::find(names.begin(), names.end(), f.name) == names.end()) names.push_back(f.name);
  printf("\ngrowth (exponent between neighbouring sizes: 1 linear, 2 quadratic)\n");
  for (const std::string& name : names) {
    std::vector<Figure> rows;
    for (const Figure& f : Figures())
      if (f.name == name) rows.push_back(f);
    if (rows.size() < 2) continue;
    std::sort(rows.begin(), rows.end(),
              [](const Figure& a, const Figure& b) { return a.size < b.size; });
    printf("%s\n", name.c_str());
    for (size_t i = 0; i < rows.size(); ++i) {
      const Figure& r = rows[i];
      double per = r.size > 0 ? r.min / (double)r.size * 1e9 : 0;
      if (i == 0 || rows[i - 1].min <= 0 || rows[i - 1].size == r.size) {
        printf("  %12lld %-10s min %10.6f s  %10.1f ns/%s\n", r.size, r.unit.c_str(), r.min, per,
               r.unit.c_str());
      } else {
        double g = log(r.min / rows[i - 1].min) / log((double)r.size / (double)rows[i - 1].size);
        printf("  %12lld %-10s min %10.6f s  %10.1f ns/%s  growth %.2f\n", r.size,
               r.unit.c_str(), r.min, per, r.unit.c_str(), g);
      }
    }
  }
  fflush(stdout);
}

}  // namespace bench
