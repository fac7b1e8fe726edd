// The current elements' moves that copy an element with the tools' element copy: Move to
// Current copies a wall with its polygons and child objects under the current slab, and Set
// Type turns a selected slab into a wall of its floor in one undo step.
#include "tests/model/builders_test_env.h"
#include "tests/model/current_elems_shapes.h"

using namespace model_test;
using namespace builders_test;
using namespace current_elems_shapes;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

class CurrentElems : public BuildersTest {};

TEST_F(CurrentElems, MovingUnderTheCurrentSlabCopiesTheWallWithItsPolygons) {
  SLAB* target = NewSlab();
  WALL* w = NewWall();
  OBJCT* o = NewObject();
  Under(&ModelHead, {target, w});
  Under(w, {o});
  w->thickness = 0.25;
  AdoptPolys(w, Square());
  AdoptPolys(o, Square());
  Node* copy = MoveUnderCurrent(w, target);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(NodeKind(copy), kKindWall);
  EXPECT_EQ(GetFather(copy), target);
  EXPECT_DOUBLE_EQ(static_cast<WALL*>(copy)->thickness, 0.25);
  ASSERT_EQ(PolysOf(copy).size(), 1u);
  EXPECT_NE(PolysOf(copy)[0], PolysOf(w)[0]);
  ASSERT_NE(copy->child, nullptr);
  EXPECT_EQ(NodeKind(copy->child), kKindObjct);
  EXPECT_EQ(PolysOf(copy->child).size(), 1u);
  BoxRecorder boxes;
  EXPECT_EQ(MoveUnderCurrent(NewTerrain(), target), nullptr);  // a kind that is not copied
  EXPECT_EQ(Shown(boxes), (std::vector<std::string>{"m9200|m9209", "m9274|m9290"}));
}

// The recording hooks the program starts with; the model tests' reset switches them off.
const UndoRecordingHooks kRecordingHooks = UndoHooks;

TEST_F(CurrentElems, SetTypeTurnsASelectedSlabIntoAWallOfItsFloorInOneStep) {
  Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                         nullptr, nullptr, 0};
  UndoHooks = kRecordingHooks;
  BUILD* b = NewBuild();
  FLOOR* f1 = NewFloor();
  SLAB* s = NewSlab();
  SLAB* kept = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {f1});
  Under(f1, {s, kept});
  POLY* a = Square();
  POLY* c = MakePoly({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  ASSERT_EQ(FitPolyPlane(c, 0), 0);
  AdoptPolys(s, static_cast<POLY*>(Chain({a, c})));
  AdoptPolys(kept, Square());
  AppendDepthList(a);  // the model's polygons are shown
  AppendDepthList(c);
  for (Node* n : {static_cast<Node*>(s), static_cast<Node*>(a), static_cast<Node*>(c)})
    n->state |= kStateSelected;
  PressPanelItem(kItemShowSelected);
  SetSelDirty();
  std::vector<int32_t> before = Counters();
  SetType(kKindWall);
  std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(GetFather(walls[0]), f1);
  std::vector<POLY*> faces = PolysOf(walls[0]);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NE(faces[0], a);
  EXPECT_NE(faces[1], c);
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindSlab), std::vector<Node*>{kept});
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindWall).empty());
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindSlab).size(), 2u);
  EXPECT_EQ(PolysOf(s), (std::vector<POLY*>{a, c}));
  ClearUndoRedo();
  EXPECT_EQ(Counters(), before);
  ReleasePanelItem(kItemShowSelected);
}

}  // namespace
