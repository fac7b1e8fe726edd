// The roof generator over outlines of 10, 100 and 1,000 corners of two kinds: a star of random
// radii (general corners, about half of them reflex) and a skyline of whole-number steps
// (right angles with many equal event heights), every edge at 45 degrees, with the growth of
// one call over the sizes. The faces made are deleted after each run, untimed.
#include "benchmarks/wall_model.h"
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include <vector>

namespace {

unsigned Seed = 12345;
unsigned Next() {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

POLY* Outline(const std::vector<Vec3>& corners) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : corners) {
    EDGE* e = AppendNewVertex(&cells);
    e->point->pos = v;
    e->roof = 45;
  }
  p->attr |= kPolyClosed;
  return p;
}

std::vector<Vec3> Star(int n) {
  std::vector<Vec3> out;
  for (int i = 0; i < n; ++i) {
    double angle = 2 * 3.14159265358979 * (i + 0.8 * (Next() % 1000) / 1000.0) / n;
    double r = 20 + (Next() % 1000) / 1000.0 * 30;
    out.push_back(Vec3{r * cos(angle), r * sin(angle), 0});
  }
  return out;
}

// A skyline of about n corners: a flat bottom and a top of unit steps up and down.
std::vector<Vec3> Skyline(int n) {
  int steps = (n - 2) / 2;
  std::vector<int> h((size_t)steps);
  for (int i = 0; i < steps; ++i) {
    h[(size_t)i] = 3 + (int)(Next() % 4);
    if (i > 0 && h[(size_t)i] == h[(size_t)i - 1]) h[(size_t)i] = h[(size_t)i - 1] == 3 ? 4 : 3;
  }
  std::vector<Vec3> out = {Vec3{0, 0, 0}, Vec3{(double)steps, 0, 0}};
  out.push_back(Vec3{(double)steps, (double)h[(size_t)steps - 1], 0});
  for (int i = steps - 1; i > 0; --i) {
    out.push_back(Vec3{(double)i, (double)h[(size_t)i], 0});
    out.push_back(Vec3{(double)i, (double)h[(size_t)i - 1], 0});
  }
  out.push_back(Vec3{0, (double)h[0], 0});
  return out;
}

}  // namespace

int main() {
  bench::StartBenchModel();
  for (int n : {10, 100, 1000}) {
    for (int kind = 0; kind < 2; ++kind) {
      std::vector<Vec3> corners = kind == 0 ? Star(n) : Skyline(n);
      POLY* outline = Outline(corners);
      POLY* roof = nullptr;
      bench::Measure(
          kind == 0 ? "roof over a star" : "roof over a skyline", (long long)corners.size(),
          "corners", [] {}, [&] { return (roof = MakeRoof(outline)) != nullptr; },
          [&] {
            if (roof) DeletePoly(roof);
            roof = nullptr;
          });
      DeletePoly(outline);
    }
  }
  bench::PrintGrowthTable();
  return 0;
}
