// Shared set-up of the tests of the subsystems above the model store that work on a model: the
// model store's test set-up (store_test_env.h: texts, tracing, block counts, polygon makers)
// with the higher subsystems' state reset too (the depth list, the snap hit, the panel items,
// the tools' lists) and the program's hooks left as the linked subsystems fill them.
#pragma once

#include "tests/model/store_test_env.h"

#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "model/model.h"
#include "geometry/geometry.h"
#include "objects/objects.h"
#include "shell/shell.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "tools/tools.h"
#include "tests/support/program_items.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace model_test {

// Every model global back to an empty model without a plane hash, the state of the higher
// subsystems that hold model records too; records of earlier tests are left alone.
inline void ResetModel() {
  DepthListHead = nullptr;
  DropDepthHash();  // its buckets name cells of earlier tests
  ClearGravity();
  SetCurSurfacePoly(nullptr);
  UseProgramItems();
  PutItemsUp({kItemShowSelected});
  LightList = nullptr;
  AnimHead = nullptr;
  NamedPlanes = nullptr;
  RememberedPlane = nullptr;
  CurLibElem = nullptr;
  CurLayer = 0;
  ResetModelStore();
}

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    blocksAtStart = LiveBlocks();
    // the clear and redraw rectangles are clipped to the view: without a display the model
    // lies in a view of 640 x 480 pixels, as in a program window
    keptView = {Disp.viewLeft, Disp.viewTop, Disp.viewRight, Disp.viewBottom};
    if (Disp.viewRight <= Disp.viewLeft || Disp.viewBottom <= Disp.viewTop) {
      Disp.viewLeft = Disp.viewTop = 0;
      Disp.viewRight = 640;
      Disp.viewBottom = 480;
    }
  }
  void TearDown() override {
    SafeChecking = 0;
    Disp.viewLeft = keptView.left;
    Disp.viewTop = keptView.top;
    Disp.viewRight = keptView.right;
    Disp.viewBottom = keptView.bottom;
  }
  int blocksAtStart = 0;
  ScreenRect keptView = {0, 0, 0, 0};
};

// A model test whose results go on planes of the plane hash; no special planes are made, so
// PlaneHead holds only the planes of the test.
class PlaneHashTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh);
  }
};

}  // namespace model_test
