// The painter's ordering of the depth list while a view orbits: the wall model of the
// benchmarks (benchmarks/wall_model.h) of 100,000 polygons (or as many as the first argument
// gives) seen as the orbit benchmark sees it, fitted, then orbit steps of the observer, each
// followed by a new transformation, every polygon projected anew (not timed) and the whole
// list ordered for the shaded picture without depth buffer (timed: the sort by maximum depth
// and the repair of the overlaps). Reported in milliseconds a frame. The second argument gives
// the steps a run (5), the third and fourth the view's width and height (1280 x 720). With a
// fifth argument "check", every ordering is compared with the plain walk over the list sorted
// anew (the stable sort by maximum depth, then OrderDepthList): the cells, their marks and the
// error count must be the same.
#include "benchmarks/orbit_view.h"
#include "benchmarks/wall_model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "display/disp_device.h"
#include "shell/shell.h"

static int kWidth = 1280, kHeight = 720;

static std::vector<POLY*> Listed() {
  std::vector<POLY*> listed;
  for (LINK* c = DepthListHead; c; c = c->next) listed.push_back(static_cast<POLY*>(c->item));
  return listed;
}

// The next orbit step with every listed polygon projected for it.
static void NextStep() {
  MoveObserverRight();
  SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
  std::vector<POLY*> listed = Listed();
  UpdatePolyViews(listed.data(), listed.size());
  for (POLY* p : listed) UpdatePolyView(p);
}

// The plain walk over the list as it stands: the stable sort by maximum depth, then
// OrderDepthList. Returns the error count; the list is left in the walk's order.
static int WalkOrder() {
  std::vector<LINK*> cells;
  for (LINK* c = DepthListHead; c; c = c->next) {
    c->value = 0;
    cells.push_back(c);
  }
  std::stable_sort(cells.begin(), cells.end(), [](const LINK* a, const LINK* b) {
    return static_cast<POLY*>(a->item)->screenMax.z > static_cast<POLY*>(b->item)->screenMax.z;
  });
  LINK** at = &DepthListHead;
  for (LINK* c : cells) *at = c, at = &c->next;
  *at = nullptr;
  return OrderDepthList(&DepthListHead);
}

static void Relink(const std::vector<LINK*>& cells) {
  LINK** at = &DepthListHead;
  for (LINK* c : cells) *at = c, at = &c->next;
  *at = nullptr;
}

int main(int argc, char** argv) {
  long long polygons = argc > 1 ? atoll(argv[1]) : 100000;
  int steps = argc > 2 ? atoi(argv[2]) : 5;
  if (steps <= 0) steps = 5;
  if (argc > 4 && atoi(argv[3]) > 0 && atoi(argv[4]) > 0) {
    kWidth = atoi(argv[3]);
    kHeight = atoi(argv[4]);
  }
  const bool check = argc > 5 && !strcmp(argv[5], "check");
  bench::StartBenchModel();
  if (!bench::RebuildWallModel(bench::WallModelShape(polygons))) return 1;
  const long long polys = CountLinks(DepthListHead);
  SetDisplayMode(1, 0, 0, 0);
  SetDepthOrdering(1);
  ComputeModelBox(kFitDepthList, nullptr);
  printf("painter's ordering after orbit steps of %d on %lld polygons (%dx%d)\n", steps, polys,
         kWidth, kHeight);
  StartOrbitView(kWidth, kHeight);
  NextStep();
  DepthListOrdered = 0;
  ReorderDepthList();  // the order the orbit starts from
  int errors = 0, mismatches = 0;
  std::vector<double> frames;
  bool ok = bench::Measure(
      "order the depth list after a step", (long long)steps * polys, "polygons",
      [] {},
      [&] {
        for (int i = 0; i < steps; ++i) {
          NextStep();
          std::vector<LINK*> before;
          if (check)
            for (LINK* c = DepthListHead; c; c = c->next) before.push_back(c);
          DepthListOrdered = 0;
          double t0 = bench::Now();
          errors = ReorderDepthList();
          double t1 = bench::Now();
          frames.push_back(t1 - t0);
          if (!check) continue;
          std::vector<LINK*> own;
          std::vector<int32_t> ownMarks;
          for (LINK* c = DepthListHead; c; c = c->next)
            own.push_back(c), ownMarks.push_back(c->value);
          Relink(before);
          int walkErrors = WalkOrder();
          std::vector<LINK*> walked;
          std::vector<int32_t> walkMarks;
          for (LINK* c = DepthListHead; c; c = c->next)
            walked.push_back(c), walkMarks.push_back(c->value);
          if (walked != own || walkMarks != ownMarks || walkErrors != errors) ++mismatches;
        }
        return DepthListOrdered == 1 && CountLinks(DepthListHead) == polys;
      },
      [] {});
  if (!ok) return 1;
  std::sort(frames.begin(), frames.end());
  printf("  ms a frame: minimum %.1f, median %.1f; ordering errors of the last step %d\n",
         1e3 * frames.front(), 1e3 * frames[frames.size() / 2], errors);
  if (check) printf("  orderings unlike the walk's: %d of %zu\n", mismatches, frames.size());
  return mismatches ? 1 : 0;
}
