// The parts of the undoable operations on the wall model of the benchmarks
// (benchmarks/wall_model.h) of 10,000, 100,000 and 1,000,000 polygons (or up to the polygons
// given as the first argument), each part timed alone with its growth over the sizes:
// - delete selection: everything selected and deleted as Delete Selection does it (the record
//   is made as the polygons are taken out: record and apply are one part), undo, redo;
// - create walls: the walls made and linked into their slabs (apply), each recorded as a new
//   element in one step (record), undo, redo;
// - colour change: every polygon given another shade (apply), the old shades recorded in one
//   colour record (record), undo, redo;
// - move polygons: every polygon moved into one new wall of the first slab, recorded with the
//   owner it came from (record and apply are one part), undo, redo.
// - reading (no operation, the measure of the memory alone): one field of every polygon read
//   in depth-list order, in a scattered order and along the depth list, the least each part above
//   pays per polygon at that size once the polygons outgrow the caches.
// A part that grows faster than n log n shows a growth well above 1. Operation names given
// after the polygons measure only those operations.
// Built as undo_work_counts (with KX_WORK_COUNTS, core/work_counts.h), it also counts the steps
// of the model's walks in each part (chain nodes passed, table slots probed, list cells passed)
// and prints them per polygon with their growth: work that grows faster than log n per polygon
// is the algorithm's; time that grows where the steps do not is the memory's.
#include "benchmarks/wall_model.h"

#include "benchmarks/work_steps.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

using bench::Moment;
using bench::Part;
Moment Now() { return bench::CountedNow(); }

// Undo and redo of the newest step, timed; false when the model did not come back as it was.
struct Replay {
  Part undos, redos;
  bool Run(bool (*restored)(), bool (*redone)()) {
    Moment t0 = Now();
    UndoStep();
    Moment t1 = Now();
    if (!restored()) return false;
    Moment t2 = Now();
    RedoStep();
    Moment t3 = Now();
    if (!redone()) return false;
    undos.Add(t0, t1);
    redos.Add(t2, t3);
    return true;
  }
  void Record(const std::string& name, long long n) {
    undos.Record(name + ": undo", n);
    redos.Record(name + ": redo", n);
  }
};

long long Built = 0;  // the polygons of the model built

bool AllListed() { return CountLinks(DepthListHead) == Built && LiveCounters[kCountPoly] == Built; }
bool NoneListed() { return CountLinks(DepthListHead) == 0; }
bool NoBox() { return bench::BenchBoxCount() == 0; }

// Every polygon of the model in depth-list order.
std::vector<POLY*> ModelPolys() {
  std::vector<POLY*> v;
  for (LINK* c = DepthListHead; c; c = c->next) v.push_back(static_cast<POLY*>(c->item));
  return v;
}

bool Fresh(const bench::WallModelSize& size) {
  bench::ClearWallModel();
  ClearUndoRedo();
  if (!bench::BuildWallModel(size)) return false;
  Built = LiveCounters[kCountPoly];
  return true;
}

bool DeleteSelection(const bench::WallModelSize& size, long long n) {
  Part deletes;
  Replay replay;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    if (!Fresh(size)) return false;
    bench::SelectAllPolys();
    Moment t0 = Now();
    bench::DeleteSelectedAsOneStep();
    deletes.Add(t0, Now());
    if (!NoneListed() || !replay.Run(AllListed, NoneListed) || !NoBox()) return false;
  }
  deletes.Record("delete selection: record and apply", n);
  replay.Record("delete selection", n);
  return true;
}

// The walls of the model made again one by one into the slabs they stood in, each recorded
// as a new element; the model is the same wall model.
bool CreateWalls(const bench::WallModelSize& size, long long n) {
  Part applies, records;
  Replay replay;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    bench::ClearWallModel();
    ClearUndoRedo();
    // the slabs, then the walls
    struct Slab {
      SLAB* slab;
      int f, s;
    };
    std::vector<Slab> slabs;
    bench::BuildWallSlabs(size, [&](SLAB* slab, int f, int s) {
      slabs.push_back({slab, f, s});
      return true;
    });
    std::vector<WALL*> walls;
    walls.reserve(slabs.size() * (size_t)size.walls);
    int number = 0;
    Moment t0 = Now();
    for (const Slab& k : slabs)
      if (!bench::MakeSlabWalls(k.slab, k.f, k.s, size.walls, &number, &walls)) return false;
    Moment t1 = Now();
    for (WALL* wall : walls) PushUndoElem(wall);
    CloseUndoStep();
    Moment t2 = Now();
    Built = LiveCounters[kCountPoly];
    if (Built != n || !replay.Run(NoneListed, AllListed) || !NoBox()) return false;
    applies.Add(t0, t1);
    records.Add(t1, t2);
  }
  applies.Record("create walls: apply", n);
  records.Record("create walls: record", n);
  replay.Record("create walls", n);
  return true;
}

// Every polygon has the shade its place in the list gives (plus `turn`, of ten).
bool ShadesTurned(int turn) {
  int k = 0;
  for (LINK* c = DepthListHead; c; c = c->next, ++k)
    if (static_cast<POLY*>(c->item)->shade != (k + turn) % 10) return false;
  return k == Built;
}
bool ShadesBefore() { return ShadesTurned(0); }
bool ShadesAfter() { return ShadesTurned(1); }

bool ColourChange(const bench::WallModelSize& size, long long n) {
  Part applies, records;
  Replay replay;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    if (!Fresh(size)) return false;
    std::vector<POLY*> polys = ModelPolys();
    for (size_t k = 0; k < polys.size(); ++k) polys[k]->shade = (int16_t)(k % 10);
    std::vector<LINK> cells(polys.size());
    Moment t0 = Now();
    for (size_t k = 0; k < polys.size(); ++k) {
      POLY* p = polys[k];
      cells[k].next = k + 1 < polys.size() ? &cells[k + 1] : nullptr;
      cells[k].item = p;
      cells[k].value = (int32_t)(uint16_t)p->shade;  // the wire entry 0
      p->shade = (int16_t)((k + 1) % 10);
    }
    Moment t1 = Now();
    PushColorChange(cells.empty() ? nullptr : &cells[0], nullptr, 0);
    CloseUndoStep();
    Moment t2 = Now();
    if (!ShadesAfter() || !replay.Run(ShadesBefore, ShadesAfter) || !NoBox()) return false;
    applies.Add(t0, t1);
    records.Add(t1, t2);
  }
  applies.Record("colour change: apply", n);
  records.Record("colour change: record", n);
  replay.Record("colour change", n);
  return true;
}

WALL* Target = nullptr;
bool AllInTarget() {
  long long k = 0;
  for (Node* q = Target->chain; q; q = NextSibling(q)) ++k;
  return k == Built;
}
bool NoneInTarget() { return Target->chain == nullptr && LiveCounters[kCountPoly] == Built; }

bool MovePolygons(const bench::WallModelSize& size, long long n) {
  Part moves;
  Replay replay;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    if (!Fresh(size)) return false;
    std::vector<POLY*> polys = ModelPolys();
    Target = NewWall();
    SLAB* first = static_cast<SLAB*>(ModelHead.child->child->child);
    LinkChild(first, Target);
    std::vector<ConvertCell> cells(polys.size());
    for (size_t k = 0; k < polys.size(); ++k)
      cells[k] = ConvertCell{k + 1 < polys.size() ? &cells[k + 1] : nullptr, polys[k], Target};
    Moment t0 = Now();
    PushConvertList(cells.empty() ? nullptr : &cells[0]);
    CloseUndoStep();
    moves.Add(t0, Now());
    if (!AllInTarget() || !replay.Run(NoneInTarget, AllInTarget) || !NoBox()) return false;
  }
  moves.Record("move polygons: record and apply", n);
  replay.Record("move polygons", n);
  return true;
}

// Whether the operation is to be measured: every one, or those named after the polygons
// ("delete selection" "move polygons").
bool Chosen(const char* name, int argc, char** argv) {
  if (argc <= 2) return true;
  for (int i = 2; i < argc; ++i)
    if (strcmp(argv[i], name) == 0) return true;
  return false;
}

// One field of every polygon read in list order, then in a scattered order (every 7919th, a
// prime that divides no size), then through the depth list's cells (each read waits for the
// one before); the sums, stored before the clock is read, keep the reads.
volatile long long ReadSum = 0;

bool Reading(const bench::WallModelSize& size, long long n) {
  std::vector<double> inOrder, scattered, walked;
  long long sum = 0;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    if (!Fresh(size)) return false;
    std::vector<POLY*> polys = ModelPolys();
    size_t count = polys.size();
    double t0 = bench::Now();
    for (size_t k = 0; k < count; ++k) sum += polys[k]->depth;
    ReadSum = sum;
    double t1 = bench::Now();
    for (size_t k = 0; k < count; ++k)
      sum += polys[(size_t)((unsigned long long)k * 7919 % count)]->depth;
    ReadSum = sum;
    double t2 = bench::Now();
    for (LINK* c = DepthListHead; c; c = c->next) sum += static_cast<POLY*>(c->item)->depth;
    ReadSum = sum;
    double t3 = bench::Now();
    inOrder.push_back(t1 - t0);
    scattered.push_back(t2 - t1);
    walked.push_back(t3 - t2);
  }
  bench::Record("reading: polygons in list order", n, "polygons", inOrder);
  bench::Record("reading: polygons scattered", n, "polygons", scattered);
  bench::Record("reading: depth list walked", n, "polygons", walked);
  return sum >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartUndoBenchModel()) return 1;
  for (long long n : bench::WallModelSizes(argc, argv)) {
    bench::WallModelSize size = bench::WallModelShape(n);
    const struct {
      const char* name;
      bool (*run)(const bench::WallModelSize&, long long);
    } operations[] = {{"delete selection", DeleteSelection},
                      {"create walls", CreateWalls},
                      {"colour change", ColourChange},
                      {"move polygons", MovePolygons},
                      {"reading", Reading}};
    for (const auto& o : operations) {
      if (!Chosen(o.name, argc, argv)) continue;
      if (!o.run(size, size.Polygons())) {
        printf("%s at %lld polygons: the model did not come back as it was\n", o.name,
               size.Polygons());
        return 1;
      }
    }
  }
  bench::ClearWallModel();
  ClearUndoRedo();
  bench::PrintGrowthTable();
  bench::PrintStepTable();
  return 0;
}
