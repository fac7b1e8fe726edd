// Model error reports: which messages a kind and a place choose, the box under SAFE checking
// (caption the place, text the kind) and the trace line without it, with the lengths a trace
// line keeps.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

struct ReportCase {
  int kind, place;
  const char* caption;  // the place text
  const char* text;     // the kind text
};

const ReportCase kReportCases[] = {
    {1, 1, "m9540", "m9520"},
    {6, 4, "m9543", "m9525"},
    {15, 11, "m9550", "m9534"},
    {17, 25, "", ""},  // placeholders below are filled per case
    {19, 27, "m9183", "m9182"},
    {20, 28, "", ""},
    {0, 0, "", ""},
    {-3, -1, "", ""},
    {1, 26, "m9565 second", "m9520"},  // a place with only a second text
};

class ModelErrors : public ModelTest {};

TEST_F(ModelErrors, SafeCheckingShowsPlaceAsCaptionAndKindAsText) {
  SafeChecking = 1;
  for (const ReportCase& c : kReportCases) {
    std::string caption = c.caption, text = c.text;
    if (c.kind == 17) caption = "m9564" + std::string(90, 'p'), text = "m9536";
    BoxRecorder boxes;
    ReportModelError(c.kind, c.place);
    ASSERT_EQ(1u, boxes.boxes.size()) << c.kind << "," << c.place;
    EXPECT_EQ(caption, boxes.boxes[0].caption) << c.kind << "," << c.place;
    EXPECT_EQ(text, boxes.boxes[0].text) << c.kind << "," << c.place;
    EXPECT_EQ((UINT)MB_ICONEXCLAMATION, boxes.boxes[0].style & MB_ICONMASK);
    // the warning's own trace line: text first, then the place (at most 79 characters)
    EXPECT_EQ("\r\nWarning:" + text + " at " + caption.substr(0, 79) + "\r\n", TakeTraceText());
  }
}

TEST_F(ModelErrors, WithoutSafeCheckingOnlyATraceLinePlaceFirst) {
  for (const ReportCase& c : kReportCases) {
    std::string caption = c.caption, text = c.text;
    if (c.kind == 17) caption = "m9564" + std::string(74, 'p'), text = "m9536";  // 79 kept
    BoxRecorder boxes;
    ReportModelError(c.kind, c.place);
    EXPECT_TRUE(boxes.boxes.empty()) << c.kind << "," << c.place;
    EXPECT_EQ("\r\nError:" + caption + " at " + text + "\r\n", TakeTraceText())
        << c.kind << "," << c.place;
  }
}

TEST_F(ModelErrors, LongKindTextKeeps127Characters) {
  ReportModelError(18, 2);
  EXPECT_EQ("\r\nError:m9541 at m9537" + std::string(122, 'k') + "\r\n", TakeTraceText());
}

TEST_F(ModelErrors, EveryKindAndPlaceHasItsOwnMessage) {
  SafeChecking = 1;
  for (int kind = 1; kind <= 16; ++kind) {
    BoxRecorder boxes;
    ReportModelError(kind, kind + 1);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m" + std::to_string(9519 + kind), boxes.boxes[0].text);
    EXPECT_EQ("m" + std::to_string(9540 + kind), boxes.boxes[0].caption);
  }
  TakeTraceText();
}

// The named kinds and places choose the messages whose texts say what they are named for
// (the product's texts: 9522 "The plane is still in use ...", 9556 "Inserting into a plane").
TEST_F(ModelErrors, NamedKindsAndPlacesChooseTheirMessages) {
  struct Named {
    int kind, place;
    int kindMessage, placeMessage;
  };
  const Named named[] = {
      {kModelErrNotListed, kModelAtDetachPoly, 9520, 9540},
      {kModelErrOwnerHoldsNoPolys, kModelAtUnrefPlane, 9521, 9541},
      {kModelErrPlaneInUse, kModelAtFreeNode, 9522, 9542},
      {kModelErrHasChildren, kModelAtExtractNode, 9523, 9543},
      {kModelErrTakesNoPolys, kModelAtRemoveNode, 9524, 9544},
      {kModelErrMissing, kModelAtUnlinkChild, 9525, 9545},
      {kModelErrNotPlanar, kModelAtUnlinkGroup, 9526, 9546},
      {kModelErrListedOnPlane, kModelAtAdoptPolys, 9527, 9547},
      {kModelErrNoPlaneMember, kModelAtAddToPlane, 9528, 9548},
      {kModelErrMismatch, kModelAtRemoveFromPlane, 9529, 9549},
      {kModelErrOnOtherPlane, kModelAtClearSubtree, 9530, 9550},
      {kModelErrBrokenList, kModelAtSetPolyPlaneEq, 9531, 9551},
      {kModelErrNotOwnPlane, kModelAtUnlinkCell, 9532, 9553},
      {kModelErrCellStays, kModelAtInsertToPlane, 9533, 9556},
      {kModelErrNothingToClear, kModelAtForgetPolyRefs, 9534, 9557},
      {kModelErrUnexpected, kModelAtWriteSlab, 9535, 9558},
      {kModelErrWrongCount, kModelAtWriteWall, 9536, 9559},
      {kModelErrUnexpected, kModelAtWriteRoof, 9535, 9562},
      {kModelErrUnexpected, kModelAtCollectObjectPolys, 9535, 9563},
      {kModelErrUnexpected, kModelAtReadAllPlane, 9535, 9564},
      {kModelErrUnknown, kModelAtUnknown, 9182, 9183},
  };
  SafeChecking = 1;
  for (const Named& n : named) {
    BoxRecorder boxes;
    ReportModelError(n.kind, n.place);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m" + std::to_string(n.kindMessage), boxes.boxes[0].text) << n.kind;
    EXPECT_EQ("m" + std::to_string(n.placeMessage), boxes.boxes[0].caption.substr(0, 5))
        << n.place;
  }
  EXPECT_EQ(kModelErrDamagedRecord, 18);
  TakeTraceText();
}

}  // namespace
