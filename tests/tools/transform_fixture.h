// The fixture of the transformation tools' tests: one square face of a wall in a building,
// selected with its wall, undo recording on, the transformation state and the panels' toggles
// reset; the lowest corner of every polygon as text; the strings the tools show.
#pragma once

#include "tests/model/builders_test_env.h"

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/item_state_service.h"
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace transform_test {

using namespace model_test;
using namespace builders_test;

inline std::string TransformStrings() {
  std::string s = builders_test::StringSource();
  for (int n : {9212, 8130, 8131, 8132, 8133, 8140, 8141, 8142, 8143, 8145, 8146, 8147, 8151, 8152,
                8156, 8157, 8158, 8159})
    AddPlaceholderText(&s, n);
  return s;
}
class TransformEnvironment : public model_test::Environment {
 public:
  TransformEnvironment() : model_test::Environment(TransformStrings()) {}
};

const int kTransformToggles[] = {kItemMoveDistribute, kItemMoveLockX,   kItemMoveLockY,
                                 kItemMoveLockZ,      kItemRotDistribute, kItemAngleTyped,
                                 kItemShiftTyped,     kItemFullCircle,  kItemRotCentreTyped,
                                 kItemAxisTyped,      kItemMirrorCopy,  kItemScaleCopy,
                                 kItemFactorTypedX,   kItemFactorTypedY, kItemFactorTypedZ,
                                 kItemScaleCentreTyped};


class TransformTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    FLOOR* floor = NewFloor();
    LinkChild(building, floor);
    SLAB* slab = NewSlab();
    LinkChild(floor, slab);
    wall = NewWall();
    LinkChild(slab, wall);
    face = NewPoly();
    EdgeCursor cells = StartEdges(face);
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 1}, Vec3{0, 0, 1}})
      AppendNewVertex(&cells)->point->pos = at;
    face->attr = kPolyClosed;
    EXPECT_EQ(FitPolyPlane(face, 0), 0);
    AppendDepthList(face);
    AdoptPolys(wall, face);
    wall->state |= kStateSelected;
    face->state |= kStateSelected;
    PressPanelItem(kItemShowSelected);  // the counts of the selection are read
    SetSelDirty();
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = recordingHooks;
    for (int id : kTransformToggles) ReleasePanelItem(id);
    TransformState = TransformStateRecord{};
    TransformState.axis = TransformState.typedAxis = Vec3{0, 0, 1};
    TransformState.frame[0] = Vec3{1, 0, 0};
    TransformState.frame[1] = Vec3{0, 1, 0};
    TransformState.frame[2] = Vec3{0, 0, 1};
    TransformState.factors = Vec3{1, 1, 1};
    RubberState = 0;
    DragSelection = 0;
    CurSubTool = kSubToolMove;
  }
  void TearDown() override {
    EXPECT_EQ(Shown(stray), std::vector<std::string>{});
    stray.boxes.clear();
    FreeCopyBuffers();
    for (int id : kTransformToggles) ReleasePanelItem(id);
    RubberState = 0;
    DragSelection = 0;
    BuildersTest::TearDown();
  }
  // A coordinate to a millionth, without a negative zero.
  static double Round(double v) { return floor(v * 1e6 + 0.5) / 1e6 + 0.0; }
  // The lowest corner of every polygon of the model, sorted, as "x y z" lines.
  static std::string Corners() {
    std::vector<std::string> lines;
    for (Node* w : NodesOfKind(&ModelHead, kKindWall))
      for (POLY* p : PolysOf(w)) {
        Vec3 low = p->edges->point->pos;
        for (EDGE* e = p->edges; e; e = e->next) {
          low.x = std::min(low.x, e->point->pos.x);
          low.y = std::min(low.y, e->point->pos.y);
          low.z = std::min(low.z, e->point->pos.z);
        }
        char line[96];
        snprintf(line, sizeof line, "%g %g %g", Round(low.x), Round(low.y), Round(low.z));
        lines.push_back(line);
      }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }
  WALL* wall = nullptr;
  POLY* face = nullptr;
  BoxRecorder stray;  // boxes a test does not catch itself
  static UndoRecordingHooks recordingHooks;
};
inline UndoRecordingHooks TransformTest::recordingHooks = UndoHooks;

}  // namespace transform_test
