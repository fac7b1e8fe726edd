// The tools' weld of a list of elements (the element builders weld what they built): the
// points of the listed elements that coincide are joined across the elements.
#include "tests/model/builders_test_env.h"
#include "tests/model/weld_shapes.h"
#include "tools/roof_service.h"

using namespace model_test;
using namespace builders_test;
using namespace weld_shapes;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

class EditOps : public BuildersTest {};

TEST_F(EditOps, ListsOfElementsWeldAcrossTheirElements) {
  TwoTriangles t = MakeTwoTriangles(0);
  WALL* w = NewWall();
  LinkChild(&ModelHead, w);
  POLY* c = OnPlane({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  AdoptPolys(w, c);
  LINK* list = nullptr;
  AddLinkUnique(&list, t.wall);
  AddLinkUnique(&list, w);
  WeldListPoints(list);
  FreeLinkList(&list);
  EXPECT_EQ(Corner(c, 0), Corner(t.a, 0));
  EXPECT_EQ(Corner(c, 1), Corner(t.b, 0));
}

}  // namespace
