// KX_TEST_USES_DISPLAY
// ModPoly on a face of a library instance: the edited face no longer matches its library
// element, so the instance's link is cut, and one undo step brings back both the face and the
// link (the library and element names of the instance and of the instance around it).
#include "tests/interaction/view_tool_env.h"

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new view_tool_test::Environment);

class ModPolyLink : public ViewToolTest {
 protected:
  static OBJCT* Instance(Node* father, const char* library, const char* element) {
    OBJCT* o = NewObject();
    PutText(library, &o->libName);
    PutText(element, &o->elemName);
    LinkChild(father, o);
    return o;
  }
};

TEST_F(ModPolyLink, MovingAVertexCutsTheLinkAndUndoRestoresBoth) {
  SLAB* slab = NewSlab();
  LinkChild(&ModelHead, slab);
  OBJCT* outer = Instance(slab, "Lib", "Table");
  OBJCT* inner = Instance(outer, "Lib", "Top");
  POLY* face = MakePoly({{20, 20, 0}, {120, 20, 0}, {120, 90, 0}, {20, 90, 0}});
  face->attr |= kPolyClosed;
  InsertToPlane(face, BasePlane, 0);
  AdoptPolys(inner, face);
  ProjectPolygon(face);
  InsertDepthList(face);
  RecordUndo();
  Choose(MainMDFRS, kMainModifier, SubMDFRS, 4527);
  GravityHit = GravityRecord{kGravityPoint, face, face->edges->next->point, nullptr};
  Click(120, 20);
  ASSERT_EQ(1, ConstrActive);
  ClearGravity();
  Move(130, 10);
  Click(130, 10);
  EXPECT_EQ(0, ConstrActive);
  ASSERT_NE(nullptr, inner->chain);
  EXPECT_EQ(Text(Flat({{20, 20}, {130, 10}, {120, 90}, {20, 90}})), Text(Corners(inner->chain)));
  EXPECT_EQ(nullptr, inner->elemName) << "the edited face cut its instance's link";
  EXPECT_EQ(nullptr, outer->libName) << "and the link of the instance around it";
  UndoStep();
  ASSERT_NE(nullptr, inner->chain);
  EXPECT_EQ(Text(Flat({{20, 20}, {120, 20}, {120, 90}, {20, 90}})), Text(Corners(inner->chain)));
  ASSERT_NE(nullptr, inner->elemName);
  EXPECT_STREQ("Top", GetTextStr(inner->elemName));
  ASSERT_NE(nullptr, outer->libName);
  EXPECT_STREQ("Lib", GetTextStr(outer->libName));
  ClearUndoRedo();
}

}  // namespace
