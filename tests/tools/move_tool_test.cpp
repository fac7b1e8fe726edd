// KX_TEST_USES_DISPLAY
// The move tool: where the copies land for each way of input (two clicks, the typed vector with
// every component locked, a drag of the selection) across copy counts with the sharing out on
// and off, one undo step taking the whole move back, the lock combinations that move at once,
// a locked component kept while the others follow the cursor, the refusal without a selection
// in each selection mode, and the copy count field clamped to 0 or more.
#include "tests/tools/transform_fixture.h"

#include "modelfile/modelfile.h"

using namespace transform_test;

namespace {

enum Way { kClicks, kTyped, kDrag };
const char* const kWayNames[] = {"clicks", "typed", "drag"};

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new TransformEnvironment);

class MoveTool : public TransformTest {
 protected:
  // The move from base to base + v by the given way of input; the tool's answers in order.
  std::string Move(Way way, Vec3 base, Vec3 v) {
    Vec3 end = {base.x + v.x, base.y + v.y, base.z + v.z};
    std::string answers;
    auto ask = [&](int32_t msg, int32_t arg) { answers += std::to_string(NewCopy(msg, arg)); };
    switch (way) {
      case kClicks:
        ask(INI, 0);
        CurrentPoint.point = base;
        ask(DEF, kClickLeft);
        CurrentPoint.point = end;
        ask(MOV, 0);
        ask(DEF, kClickLeft);
        ask(END, 1);
        break;
      case kTyped:
        TransformState.second = v;
        for (int id : {kItemMoveLockX, kItemMoveLockY, kItemMoveLockZ}) PressPanelItem(id);
        CurrentPoint.point = base;
        ask(INI, 0);
        break;
      case kDrag:
        DragSelection = 1;
        CurrentPoint.point = base;
        ask(INI, 0);
        CurrentPoint.point = end;
        ask(MOV, 0);
        ask(DEF, kClickLeft);
        ask(END, 1);
        break;
    }
    RubberState = 0;
    CloseUndoStep();
    return answers;
  }
};

struct CopyCase {
  Way way;
  int copies;
  bool distribute;
  const char* answers;
  const char* corners;
};

TEST_F(MoveTool, CopiesLandAlongTheVectorOrSharedOutOverItAndOneUndoTakesThemBack) {
  const CopyCase cases[] = {
      {kClicks, 0, false, "11101", "3 6 0\n"},
      {kClicks, 0, true, "11101", "3 6 0\n"},
      {kClicks, 1, false, "11101", "0 0 0\n3 6 0\n"},
      {kClicks, 3, false, "11101", "0 0 0\n3 6 0\n6 12 0\n9 18 0\n"},
      {kClicks, 3, true, "11101", "0 0 0\n1 2 0\n2 4 0\n3 6 0\n"},
      {kTyped, 0, false, "0", "3 6 0\n"},
      {kTyped, 2, false, "0", "0 0 0\n3 6 0\n6 12 0\n"},
      {kTyped, 3, true, "0", "0 0 0\n1 2 0\n2 4 0\n3 6 0\n"},
      // a drag moves the selection itself, whatever the copy count
      {kDrag, 3, false, "1101", "3 6 0\n"},
      {kDrag, 0, true, "1101", "3 6 0\n"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(std::string(kWayNames[c.way]) + " copies " + std::to_string(c.copies) +
                 (c.distribute ? " shared out" : ""));
    ResetModel();
    SetUp();
    TransformState.toolCopies = c.copies;
    if (c.distribute) PressPanelItem(kItemMoveDistribute);
    EXPECT_EQ(Move(c.way, Vec3{2, 0, 0}, Vec3{3, 6, 0}), c.answers);
    EXPECT_EQ(Corners(), c.corners);
    EXPECT_EQ(FirstCopyRecord, nullptr);
    EXPECT_EQ(DragSelection, 0);
    EXPECT_EQ(Undo.steps, 1);
    EXPECT_EQ(CheckTrace(), "");
    UndoStep();
    EXPECT_EQ(Corners(), "0 0 0\n");
    EXPECT_EQ(NodesOfKind(&ModelHead, kKindWall).size(), 1u);
    EXPECT_EQ(CheckTrace(), "");
    RedoStep();
    EXPECT_EQ(Corners(), c.corners);
    EXPECT_EQ(CheckTrace(), "");
    TearDown();
  }
  SetUp();
}

// A drag starts after the selection tool has ended, which leaves the point of an earlier input
// behind: the drag's base is the point the view took for the press, the selection follows the
// cursor from there.
TEST_F(MoveTool, ADragMovesFromThePointPressedOn) {
  ViewCursorRecord kept = ViewCursor;
  CurrentPoint.point = Vec3{9, 9, 0};  // an earlier click
  ViewCursor.point = Vec3{1, 0, 0};
  ViewCursor.valid = 1;
  DragSelection = 1;
  EXPECT_EQ(NewCopy(INI, 0), 1);
  ViewCursor = kept;
  EXPECT_EQ(RubberState, 1);
  EXPECT_EQ(TransformState.centre.x, 1);
  EXPECT_EQ(TransformState.centre.y, 0);
  CurrentPoint.point = Vec3{4, 2, 0};
  EXPECT_EQ(NewCopy(MOV, 0), 1);
  EXPECT_EQ(NewCopy(DEF, kClickLeft), 0);
  EXPECT_EQ(NewCopy(END, 1), 1);
  RubberState = 0;
  EXPECT_EQ(Corners(), "3 2 0\n");
  EXPECT_EQ(DragSelection, 0);
}

TEST_F(MoveTool, OnlyAllThreeLocksDownMoveAtOnceWhenTheToolStarts) {
  for (int locks = 0; locks < 8; ++locks) {
    SCOPED_TRACE(locks);
    ResetModel();
    SetUp();
    TransformState.second = Vec3{0, 0, 4};
    const int ids[3] = {kItemMoveLockX, kItemMoveLockY, kItemMoveLockZ};
    for (int k = 0; k < 3; ++k)
      if (locks & (1 << k)) PressPanelItem(ids[k]);
    bool all = locks == 7;
    EXPECT_EQ(NewCopy(ASK, HLP), all ? kPromptMoveLocked : kPromptMoveBase);
    EXPECT_EQ(NewCopy(INI, 0), all ? 0 : 1);
    EXPECT_EQ(Corners(), all ? "0 0 4\n" : "0 0 0\n");
    EXPECT_EQ(FirstCopyRecord == nullptr, all);
    NewCopy(ESC, 0);
    EXPECT_EQ(FirstCopyRecord, nullptr);
    TearDown();
  }
  SetUp();
}

TEST_F(MoveTool, ALockedComponentKeepsItsTypedValueWhileTheOthersFollowTheCursor) {
  TransformState.toolCopies = 2;
  TransformState.second = Vec3{5, 0, 0};
  PressPanelItem(kItemMoveLockX);
  ASSERT_EQ(NewCopy(INI, 0), 1);
  CurrentPoint.point = {1, 1, 0};
  EXPECT_EQ(NewCopy(DEF, kClickLeft), 1);
  EXPECT_EQ(NewCopy(ASK, HLP), kPromptMoveEnd);
  CurrentPoint.point = {-7, 3, 2};
  NewCopy(MOV, 0);
  EXPECT_EQ(TransformState.second.x, 5);
  EXPECT_EQ(TransformState.second.y, 2);
  EXPECT_EQ(TransformState.second.z, 2);
  EXPECT_EQ(FirstCopyRecord[1].matrix.m[3][0], 10);
  EXPECT_EQ(FirstCopyRecord[1].matrix.m[3][1], 4);
  EXPECT_EQ(NewCopy(DEF, kClickLeft), 0);
  NewCopy(END, 1);
  RubberState = 0;
  EXPECT_EQ(Corners(), "0 0 0\n10 4 4\n5 2 2\n");  // sorted as text
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(MoveTool, WithoutASelectionTheToolIsRefusedWithTheMessageOfTheSelectionMode) {
  struct Case {
    int subTool;
    const char* box;
  };
  const Case cases[] = {{kSubPolygons, "m9200|m9201"},
                        {kSubVertices, "m9200|m9201"},
                        {kSubElements, "m9200|m9212"},
                        {kSubToolMove, "m9200|m9212"}};
  wall->state &= (uint8_t)~kStateSelected;
  face->state &= (uint8_t)~kStateSelected;
  SetSelDirty();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subTool);
    CurSubTool = c.subTool;
    BoxRecorder boxes;
    EXPECT_EQ(NewCopy(ASK, HLP), kPromptMoveNothing);
    EXPECT_EQ(NewCopy(INI, 0), 0);
    DragSelection = 1;
    EXPECT_EQ(NewCopy(INI, 0), 0);
    EXPECT_EQ(DragSelection, 0);
    EXPECT_EQ(Shown(boxes), (std::vector<std::string>{c.box, c.box}));
    EXPECT_EQ(FirstCopyRecord, nullptr);
  }
  EXPECT_EQ(Corners(), "0 0 0\n");
}

TEST_F(MoveTool, TheSelectionMovesAlsoWhileTheViewDoesNotMarkIt) {
  ReleasePanelItem(kItemShowSelected);  // the selection counts then read nothing
  EXPECT_EQ(NewCopy(ASK, HLP), kPromptMoveBase);
  EXPECT_EQ(Move(kClicks, Vec3{0, 0, 0}, Vec3{1, 0, 0}), "11101");
  EXPECT_EQ(Corners(), "1 0 0\n");
}

TEST_F(MoveTool, TheCopyCountFieldTakesZeroOrMoreAndShowsItsCount) {
  struct Case {
    const char* typed;
    int count;
    const char* shown;
  };
  const Case cases[] = {{"3", 3, "  3"}, {"0", 0, "  0"}, {"-2", 0, "  0"}, {"12", 12, " 12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.typed);
    EXPECT_EQ(Dyn_Transform(kItemCopyCount, kNotifySetText, (intptr_t)text), 1);
    EXPECT_EQ(TransformState.toolCopies, c.count);
    Dyn_Transform(kItemCopyCount, kNotifyGetText, (intptr_t)text);
    EXPECT_STREQ(text, c.shown);
  }
  // a negative count made no negative number of copies: the selection itself moves
  char text[kValueTextSize] = "-5";
  Dyn_Transform(kItemCopyCount, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(Move(kClicks, Vec3{0, 0, 0}, Vec3{0, 2, 0}), "11101");
  EXPECT_EQ(Corners(), "0 2 0\n");
}

// The active list as the names of its items: "face" for the moved face, "new" for a polygon
// of the wall that is not the face, "wall", "other" for the wall's slab; "*" marks CurPoly.
std::string ActiveNames(POLY* face, WALL* wall, Node* other) {
  std::string out;
  for (LINK* c = ActiveHead; c; c = c->next) {
    Node* n = static_cast<Node*>(c->item);
    std::string name = n == face ? "face" : n == wall ? "wall" : n == other ? "other" : "new";
    if (n != face && n != wall && n != other) {
      std::vector<POLY*> polys = PolysOf(wall);
      if (std::find(polys.begin(), polys.end(), n) == polys.end()) name = "stray";
    }
    if (!(n->state & kStateActive)) name += "(not marked)";
    out += (out.empty() ? "" : " ") + name + (n == CurPoly ? "*" : "");
  }
  return out;
}

// The model saves after a move in place, its undo and its redo, also when the moved face was
// active (as a drawn wall's outline is) and named by the pick state. The moved face takes the
// face's place in the active list, and undo gives the face back in its place there; a face that
// was not active comes back not active.
TEST_F(MoveTool, TheMovedFaceTakesItsPlaceInTheActiveListAndUndoGivesItBack) {
  struct ActiveCase {
    const char* name;
    int place;  // where the face stands in the active list: -1 not listed
    const char* moved;
    const char* undone;
  };
  const ActiveCase cases[] = {
      {"alone", 0, "new*", "face*"},
      {"first of three", 0, "new* wall other", "face* wall other"},
      {"between", 1, "wall* new other", "wall* face other"},
      {"last", 2, "wall* other new", "wall* other face"},
      {"not active", -1, "wall* other", "wall* other"},
  };
  for (const ActiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModel();
    SetUp();
    Node* second = GetFather(wall);  // the slab
    std::vector<Node*> order = {wall, second};
    if (c.place >= 0) order.insert(order.begin() + c.place, face);
    if (std::string(c.name) == "alone") order = {face};
    SetActive(order[0]);
    for (size_t i = 1; i < order.size(); ++i) {
      LINK* cell = NewLink();
      cell->item = order[i];
      LINK* tail = ActiveHead;
      while (tail->next) tail = tail->next;
      tail->next = cell;
      order[i]->state |= kStateActive;
    }
    SelPoly = face;
    SelEdge = face->edges;
    SelPoint = face->edges->point;
    SelNode = face;
    LastSelPoly = face;
    EXPECT_EQ(Move(kClicks, Vec3{0, 0, 0}, Vec3{1, 0, 0}), "11101");
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(round);
      if (round == 1 || round == 3) UndoStep();
      if (round == 2) RedoStep();
      bool undone = round % 2 == 1;
      EXPECT_EQ(ActiveNames(face, wall, second), undone ? c.undone : c.moved);
      int32_t out = CreateModelFileHandle("moved_probe.kxm");
      ASSERT_NE(out, HFILE_ERROR);
      EXPECT_TRUE(SaveModel(out, kPartModel));
      CloseModelFileHandle(out);
      SetModelFile(-1);
      EXPECT_EQ(Corners(), undone ? "0 0 0\n" : "1 0 0\n");
      EXPECT_EQ(CheckTrace(), "");
    }
    TearDown();
  }
  SetUp();
}
}  // namespace

namespace {

struct FieldCase {
  int id;
  const char* typed;
  const char* shown;
  const char* sample;
  int lock;
};

// Values typed into the fields and shown again (without a unit the plain "%6.1lf" form), the
// widest sample of each field, and the lock that typing presses.
TEST_F(MoveTool, TheFieldsShowWhatWasTypedAndTheirWidestSample) {
  const FieldCase cases[] = {
      {kItemCopyCount, "7", "  7", "123", 0},
      {kItemMoveX, "2.5", "   2.5", "-123.1", kItemMoveLockX},
      {kItemMoveZ, "-4", "  -4.0", "-123.1", kItemMoveLockZ},
      {kItemShift, "1.24", "   1.2", "-123.1", kItemShiftTyped},
      {kItemRotCentreY, "3", "   3.0", "-123.1", kItemRotCentreTyped},
      {kItemScaleCentreY, "6", "   6.0", "-123.1", kItemScaleCentreTyped},
      {kItemAxisY, "1", "   1.0", "-123.1", kItemAxisTyped},
      {kItemFactorZ, "0.5", "   0.5", "-123.1", kItemFactorTypedZ},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.lock) ReleasePanelItem(c.lock);
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.typed);
    EXPECT_EQ(Dyn_Transform(c.id, kNotifySetText, (intptr_t)text), 1);
    Dyn_Transform(c.id, kNotifyGetText, (intptr_t)text);
    EXPECT_STREQ(text, c.shown);
    Dyn_Transform(c.id, kNotifyWidestText, (intptr_t)text);
    EXPECT_STREQ(text, c.sample);
    if (c.lock) {
      EXPECT_NE(GetPanelItemState(c.lock), 0);
    }
  }
  // the scale panel's centre is the rotation's: typed as Y of one, shown by the other
  char text[kValueTextSize];
  Dyn_Transform(kItemRotCentreY, kNotifyGetText, (intptr_t)text);
  EXPECT_STREQ(text, "   6.0");
  for (int id : {kItemRotCentreTyped, kItemScaleCentreTyped, kItemAxisTyped, kItemFactorTypedX,
                 kItemFactorTypedY, kItemFactorTypedZ, kItemShiftTyped})
    ReleasePanelItem(id);
}

}  // namespace
