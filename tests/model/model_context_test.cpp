// Model contexts: the current context saved, copied and restored. (The whole set of globals
// swapped with an opened library element, with the display's depth list and the tools'
// lights that a context carries, is tested with the display: tests/display/
// model_context_shares_test.cpp.)
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ModelContextTest : public ModelTest {};

TEST_F(ModelContextTest, TheCurrentContextIsSavedCopiedAndRestored) {
  PARCL* parcel = NewParcel();
  BUILD* building = NewBuild();
  FLOOR* floor = NewFloor();
  SLAB* slab = NewSlab();
  POLY* p = NewPoly();
  CurParcel = parcel;
  CurBuild = building;
  CurFloor = floor;
  CurSlab = slab;
  CurPoly = p;
  SaveCurContext();
  CurContext copy;
  CopyCurContext(&copy);
  CurParcel = nullptr;
  CurBuild = nullptr;
  CurFloor = nullptr;
  CurSlab = nullptr;
  CurPoly = nullptr;
  CurContext want = {parcel, building, floor, slab, p};
  EXPECT_EQ(0, memcmp(&want, &CreationContext, sizeof want));
  EXPECT_EQ(0, memcmp(&want, &copy, sizeof want));
  RestoreCurContext(&copy);
  EXPECT_EQ(parcel, CurParcel);
  EXPECT_EQ(building, CurBuild);
  EXPECT_EQ(floor, CurFloor);
  EXPECT_EQ(slab, CurSlab);
  EXPECT_EQ(p, CurPoly);
}

}  // namespace
