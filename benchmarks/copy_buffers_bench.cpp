// Copying a selection through the copy buffers on the wall model of the benchmarks
// (benchmarks/wall_model.h): every polygon of 10,000 and 100,000 polygons (or up to the
// polygons given as the first argument) selected, ten copies buffered at once (NewCopyBuffers),
// each moved by its own matrix and placed into the model as one undo step (PlaceCopies), then
// the buffer freed. Measured per run: building the ten records, placing them, and the whole
// per copy (the sum divided by ten); then the model is checked for the right counts. Then the
// transformation tools' work on the same selection: moving it in place, three copies along a
// vector, and turning it in place (buffer, rubber transformation and commit, one undo step).
#include "benchmarks/wall_model.h"

#include "tools/tools.h"

#include <stdio.h>

static int SelectPoly(Node* n) {
  n->state |= kStateSelected;
  return 0;
}

// One transformation as the tools do it: the buffer, the rubber's transformation of every copied
// point, and the commit.
enum ToolWork { kMoveInPlace, kThreeCopies, kTurnInPlace };

static bool RunTool(ToolWork work) {
  TransformStateRecord& s = TransformState;
  s.copies = work == kThreeCopies ? 3 : 0;
  if (s.copies) {
    if (!NewCopyBuffers(s.copies)) return false;
  } else {
    NewCopyBuffer();
    if (!FirstCopyRecord) return false;
  }
  if (work == kTurnInPlace) {
    s.centre = Vec3{0, 0, 0};
    s.axis = Vec3{0, 0, 1};
    s.angle = 0.5;
    s.shiftTyped = 0;
    RotateCopies();
  } else {
    for (int i = 0; i < CopyRecordCount(); ++i) {
      Matrix4& m = FirstCopyRecord[i].matrix;
      m.m[3][0] = 40.0 * (i + 1);
    }
    TransformAllCopies();
  }
  CommitCopies();
  FreeCopyBuffers();
  CloseUndoStep();
  return true;
}

static bool ToolFigures(const bench::WallModelSize& size) {
  const char* const names[] = {"move in place", "three copies", "turn in place"};
  for (ToolWork work : {kMoveInPlace, kThreeCopies, kTurnInPlace}) {
    std::vector<double> times;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      ClearUndoRedo();
      if (!bench::RebuildWallModel(size)) return false;
      int polys = LiveCounters[kCountPoly];
      DoAllPoly(&ModelHead, SelectPoly, kIterTree);
      SetSelDirty();
      double t0 = bench::Now();
      if (!RunTool(work)) {
        printf("no buffer\n");
        return false;
      }
      times.push_back(bench::Now() - t0);
      int depth = CountLinks(DepthListHead);
      int expected = work == kThreeCopies ? polys * 4 : polys;
      if (depth != expected) {
        printf("%s: %d polygons in the depth list, %d expected\n", names[work], depth, expected);
        return false;
      }
    }
    bench::Record(names[work], size.Polygons(), "polygons", times);
  }
  return true;
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  ApplyUndoLevels();
  const int copies = 10;
  long long most = argc > 1 ? atoll(argv[1]) : 100000;
  for (long long n = 10000; n <= most; n *= 10) {
    bench::WallModelSize size = bench::WallModelShape(n);
    std::vector<double> builds, places, perCopy;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      ClearUndoRedo();
      if (!bench::RebuildWallModel(size)) return 1;
      int polys = LiveCounters[kCountPoly];
      DoAllPoly(&ModelHead, SelectPoly, kIterTree);
      SetSelDirty();
      double t0 = bench::Now();
      if (!NewCopyBuffers(copies)) {
        printf("no buffer\n");
        return 1;
      }
      double t1 = bench::Now();
      for (int i = 0; i < copies; ++i) {
        Matrix4 m = {};
        for (int k = 0; k < 4; ++k) m.m[k][k] = 1;
        m.m[3][1] = 30.0 * (i + 1);
        FirstCopyRecord[i].matrix = m;
      }
      PlaceCopies();
      FreeCopyBuffers();
      CloseUndoStep();
      double t2 = bench::Now();
      int depth = CountLinks(DepthListHead);
      if (depth != polys * (copies + 1)) {
        printf("wrong count after copying: %d polygons in the depth list, %d expected\n", depth,
               polys * (copies + 1));
        return 1;
      }
      builds.push_back(t1 - t0);
      places.push_back(t2 - t1);
      perCopy.push_back((t2 - t0) / copies);
    }
    bench::Record("buffer ten copies", size.Polygons(), "polygons", builds);
    bench::Record("place ten copies", size.Polygons(), "polygons", places);
    bench::Record("one copy (build + place) / 10", size.Polygons(), "polygons", perCopy);
    if (!ToolFigures(size)) return 1;
  }
  bench::PrintGrowthTable();
  return 0;
}
