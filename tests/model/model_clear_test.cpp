// Clearing a whole model at once: the selection lists and the last pick go with the model,
// the names of the library element being edited survive, the names are traced on the way
// when the model's trace mask asks, and the undo steps are released with the model. (The
// clear of a model of thousands of nodes with every subsystem's lists is a test of the whole
// program: tests/shell/model_clear_all_test.cpp.)
#include "tests/model/clear_model_builders.h"

using namespace model_test;
using namespace model_clear_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// What the higher subsystems tell the model store, kept by the test: whether the selected
// elements are shown (the shell's toggle), the library element being edited (the object
// library's), whose blocks the model store asks the object library to free.
bool SelectionShown = false;
OpenedLibElem* CurLibElem = nullptr;

class ModelClear : public store_test::ModelTest {
 protected:
  void SetUp() override {
    store_test::ModelTest::SetUp();
    ResetModelGlobals();
    SelectionShown = false;
    CurLibElem = nullptr;
    ModelHooks.panelItemState = [](int id) {
      return id == kItemSelectionShown && SelectionShown ? 1 : 0;
    };
    ModelHooks.curLibElemRoot = []() -> OBJCT* { return CurLibElem ? CurLibElem->root : nullptr; };
    ModelHooks.freeInstParams = [](OBJCT* object) {
      FreeBlock(object->params);
      object->params = nullptr;
    };
    // the object library's free of the opened elements, which keeps the one being edited,
    // says itself in the trace
    ModelHooks.freeOpenedLibElems = [] { TraceToFile("FreeOpenedLibElems\n"); };
  }
  void TearDown() override {
    ModelTraceMask = 0;
    SetTraceMask(0);
    store_test::ModelTest::TearDown();
  }
};

}  // namespace

// An object of the library names with a parameter block of its own.
OBJCT* model_clear_test::NamedObject(const char* lib, const char* name) {
  OBJCT* o = NewObject();
  PutText(lib, &o->libName);
  PutText(name, &o->elemName);
  o->params = (InstParams*)Allocate(64);
  return o;
}

namespace {

int SelectNode(Node* n) {
  n->state |= kStateSelected;
  return 0;
}

TEST_F(ModelClear, TheSelectionListsAndTheLastPickAreGoneWithTheModel) {
  PARCL* parcel = NewParcel();
  LinkChild(&ModelHead, parcel);
  AddBuilding(parcel, 0, 2, 3);
  OBJCT* lamp = NamedObject("Lights", "Lamp");
  LinkChild(&ModelHead, lamp);
  AdoptPolys(lamp, Floorplate(0, 0, 50, 1));
  DoAllPolyIter(&ModelHead, SelectNode, SelectNode, kIterTree);
  DoAllPolyIter(&CnstrHead, SelectNode, SelectNode, kIterTree);
  CollectSelNodes(nullptr, 0);
  ASSERT_NE(nullptr, SelPolyHead);
  ASSERT_NE(nullptr, SelNodeHead) << "the placed library objects";
  POLY* last = static_cast<POLY*>(SelPolyHead->item);
  LastSelPoly = last;
  LastSelPlane = last->plane;
  SelNode = last;
  SelPoly = last;
  SelEdge = last->edges;
  SelPoint = last->edges->point;
  SelectionShown = true;  // the counts are read only while it is down
  ASSERT_GT(CountSelAll(), 5);

  BrutalClearAll();
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks()) << "the list cells are freed, not lost";
  for (void* p : std::initializer_list<void*>{SelPolyHead, SelNodeHead, LastSelPoly, LastSelPlane, SelNode, SelPoly,
                                              SelEdge, SelPoint})
    EXPECT_EQ(nullptr, p);
  EXPECT_EQ(0, CountSelAll()) << "the counts are taken again from the empty model";
  SelectionShown = false;
}

TEST_F(ModelClear, TheNamesOfTheLibraryElementBeingEditedAreKept) {
  OBJCT* door = NamedObject("Doors", "Door");
  LinkChild(&ModelHead, door);
  OBJCT* window = NamedObject("Windows", "Window");
  LinkChild(&ModelHead, window);
  OpenedLibElem* elem = NewOpenedLibElem();
  SwapModelContext(&elem->context);
  CreateSpecialPlanes();
  PutText("Windows", &elem->root->libName);
  OBJCT* pane = NewObject();
  PutText("Pane", &pane->elemName);
  PutText("Windows", &pane->libName);
  LinkChild(elem->root, pane);
  POLY* plate = Floorplate(0, 0, 0, 1);
  AdoptPolys(pane, plate);
  OBJCT* handle = NewObject();
  PutText("Handle", &handle->elemName);
  LinkChild(plate, handle);
  SwapModelContext(&elem->context);
  CurLibElem = elem;
  ASSERT_EQ(6, LiveCounters[kCountStrng]);

  BrutalClearAll();
  std::vector<std::pair<std::string, int>> names;
  for (LINK* c = TextHead; c; c = c->next) names.push_back({GetTextStr(c), (int)c->value});
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Handle", 1}, {"Pane", 1}, {"Windows", 2}}),
            names);
  EXPECT_EQ(3, LiveCounters[kCountStrng]);
  EXPECT_EQ(elem->root->libName, TextHead->next->next);

  // The element is freed later by its owner, with the names it holds.
  CurLibElem = nullptr;
  FreeOpenedLibElem(elem);
  EXPECT_EQ(nullptr, TextHead);
  EXPECT_EQ(0, LiveCounters[kCountStrng]);
}

TEST_F(ModelClear, TheNamesAreTracedOnTheWayWhenTheModelMaskAsks) {
  OBJCT* door = NamedObject("Doors", "Door");
  LinkChild(&ModelHead, door);
  ModelTraceMask = kTraceTextHeadMask;
  SetTraceMask(kTraceTextHeadMask);
  TakeTraceText();
  BrutalClearAll();
  EXPECT_EQ(
      "*** TraceTextHead at BrutalClearAll before FreeOpenedLibElems ***\r\n"
      "  Door [1]\r\n"
      "  Doors [1]\r\n"
      "End TraceTextHead at BrutalClearAll before FreeOpenedLibElems ***\r\n"
      "FreeOpenedLibElems\r\n"
      "*** TraceTextHead at BrutalClearAll before PrepareTextHead ***\r\n"
      "  Door [1]\r\n"
      "  Doors [1]\r\n"
      "End TraceTextHead at BrutalClearAll before PrepareTextHead ***\r\n"
      "*** TraceTextHead at BrutalClearAll after  PrepareTextHead ***\r\n"
      "End TraceTextHead at BrutalClearAll after  PrepareTextHead ***\r\n",
      TakeTraceText());
}

}  // namespace

// The undo records own the nodes they took out of the model: clearing the model releases them
// with it, and the counters come back to the empty model's.
TEST_F(ModelClear, TheUndoStepsGoWithTheModel) {
  PARCL* parcel = NewParcel();
  LinkChild(&ModelHead, parcel);
  AddBuilding(parcel, 0, 2, 3);
  Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0, nullptr, nullptr, 0};
  ModelIter it{};
  POLY* first = IterFirst(&it, &ModelHead, nullptr, nullptr, kIterTree);
  ASSERT_NE(nullptr, first);
  LINK cell = {nullptr, first, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  ASSERT_NE(nullptr, Undo.undoChain);

  BrutalClearAll();
  EXPECT_EQ(nullptr, Undo.undoChain);
  EXPECT_EQ(nullptr, Undo.redoChain);
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks());
  Undo = UndoStateRecord{0, 0, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0, nullptr, nullptr, 0};
}
