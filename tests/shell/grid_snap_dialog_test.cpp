// The grid and snap set-up dialog driven as a user would: steps typed and reformatted, counts
// clamped, the snap switches rectangular or polar, Apply to Snap and Apply to Grid, the colour
// choosers, Load and Save Default against the ini file, the refusal of a zero step, and what OK
// and Cancel apply. The dialog's picture is written as an artefact.
// KX_TEST_USES_DISPLAY
#include "tests/model/model_test_env.h"
#include "tests/shell/dialog_driver.h"

#include "colour/colour.h"
#include "display/redraw_service.h"
#include "shell/shell.h"

using namespace model_test;
using namespace dialog_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

const char kCaption[] = "Grid and Snap Setup";
const int kGridX = 2825, kGridY = 2826, kGridR = 2828, kGridB = 2829, kFitOrigin = 2832,
          kCellsX = 2833, kCellsY = 2834, kOrigoSize = 2855, kApplyToSnap = 2847,
          kGridLoad = 2865, kGridSave = 2866, kSnapCheck = 2880, kSnapField = 2885,
          kApplyToGrid = 2892, kSnapLoad = 2896, kSnapSave = 2897;
const int kCurGridXSwatch = 2841, kCurGridXChooser = 2845, kBaseXSwatch = 2839;

int ShowGridSnap() {
  GridSnapSetup();
  return 0;
}

// The chooser answered by typing red, green and blue into its fields and pressing OK.
uint32_t ChooserColour = 0;
void TypeChooserColour(HWND chooser) {
  SetDlgItemInt(chooser, 706, GetRValue(ChooserColour), FALSE);
  SetDlgItemInt(chooser, 707, GetGValue(ChooserColour), FALSE);
  SetDlgItemInt(chooser, 708, GetBValue(ChooserColour), FALSE);
  PostMessageA(chooser, WM_COMMAND, IDOK, 0);
}
void CancelChooser(HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0); }

class GridSnapDialogTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitColors(1);
    kept = GridSnapState;
    GridSnapState = GridSnapStateRecord{{0.25, 0.25, 0.25, 0.25, 30}, {1, 1, 0, 0, 0}, 1.0,
                                        {1, 1, 1, 1, 30}, 0, 0, 0, 0, 8, 8, 24};
    PressPanelItem(kItemSnapping);
    Repaints = RepaintCounts{};
    ColourChooserAnswerHook = nullptr;
    WriteIni("[Grid Setup]\r\nRasterSizeX=3\r\nRasterSizeY=4\r\nRasterSizeR=5\r\n"
             "RasterSizeB=45\r\nxRasterN=12\r\nyRasterN=14\r\nOrigoSize=30\r\n"
             "GridToOrigo=yes\r\nGridColor=10 20 30\r\n"
             "[Snap Setup]\r\nSnapGridX=0.5\r\nSnapGridY=0.75\r\nSnapGridZ=1.5\r\n"
             "SnapGridR=2\r\nSnapGridB=15\r\n");
  }
  void TearDown() override {
    ColourChooserAnswerHook = nullptr;
    GridSnapState = kept;
    ReleasePanelItem(kItemSnapping);
    FreePalette();
    ModelTest::TearDown();
  }
  GridSnapStateRecord kept;
  TestUnits units;
};

TEST_F(GridSnapDialogTest, OpeningWhileSnappingIsOffShowsEveryStepOffAndOkStoresThemOff) {
  ReleasePanelItem(kItemSnapping);
  RunDialog(kCaption, [&](HWND d) {
    EXPECT_EQ("1.000 m", Text(d, kGridX));
    EXPECT_EQ("30.00 deg", Text(d, kGridB));
    EXPECT_FALSE(Enabled(d, kGridR));
    EXPECT_EQ("8", Text(d, kCellsX));
    EXPECT_EQ("24", Text(d, kOrigoSize));
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(Checked(d, kSnapCheck + i)) << i;
      EXPECT_FALSE(Enabled(d, kSnapField + i)) << i;
    }
    EXPECT_EQ("0.250 m", Text(d, kSnapField));
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "shell_grid_snap_setup.bmp");
    Click(d, IDOK);
  }, ShowGridSnap);
  ASSERT_NE(nullptr, DialogSeen());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0, GridSnapState.snapOn[i]) << i;
  EXPECT_EQ(0, GetPanelItemState(kItemSnapping));
}

TEST_F(GridSnapDialogTest, EnterInAFieldCommitsItAndKeepsTheDialogOpenUntilTheNextOk) {
  bool stayedOpen = false;
  RunDialog(kCaption, [&](HWND d) {
    SetFocus(GetDlgItem(d, kGridX));
    SetDlgItemTextA(d, kGridX, "2.5");
    SendMessageA(d, WM_COMMAND, IDOK, 0);  // Enter: the default button
    stayedOpen = IsWindow(d) && IsWindowVisible(d);
    EXPECT_EQ("2.500 m", Text(d, kGridX));
    EXPECT_EQ(GetDlgItem(d, kGridX), GetFocus());
    Click(d, IDOK);
    EXPECT_FALSE(IsWindowVisible(d));
  }, ShowGridSnap);
  EXPECT_TRUE(stayedOpen);
  EXPECT_DOUBLE_EQ(2.5, GridSnapState.raster[0]);
  EXPECT_EQ(1, Repaints.fullPictures) << "a grid step changed: the view is drawn anew";
}

struct ApplyCase {
  const char *x, *y;
  double snapZ;
  bool zOn;
};

TEST_F(GridSnapDialogTest, ApplyToSnapCopiesTheStepsAndZWhenTheyAreEqual) {
  const ApplyCase cases[] = {{"2", "2", 2.0, true}, {"2", "3", 0.25, false}};
  const GridSnapStateRecord start = GridSnapState;
  for (const ApplyCase& c : cases) {
    GridSnapState = start;
    RunDialog(kCaption, [&](HWND d) {
      Type(d, kGridX, c.x, kFitOrigin);
      Type(d, kGridY, c.y, kFitOrigin);
      Click(d, kApplyToSnap);
      EXPECT_EQ(std::string(c.x) + ".000 m", Text(d, kSnapField));
      EXPECT_EQ(std::string(c.y) + ".000 m", Text(d, kSnapField + 1));
      EXPECT_EQ(c.zOn, Checked(d, kSnapCheck + 2)) << c.y;
      Click(d, IDOK);
    }, ShowGridSnap);
    EXPECT_DOUBLE_EQ(c.snapZ, GridSnapState.snapSteps[2]) << c.y;
    EXPECT_EQ(c.zOn ? 1 : 0, GridSnapState.snapOn[2]) << c.y;
  }
}

TEST_F(GridSnapDialogTest, ApplyToGridCopiesTheSnapSteps) {
  RunDialog(kCaption, [&](HWND d) {
    Type(d, kSnapField, "0.4", kFitOrigin);
    Type(d, kSnapField + 1, "0.6", kFitOrigin);
    Click(d, kApplyToGrid);
    EXPECT_EQ("0.400 m", Text(d, kGridX));
    EXPECT_EQ("0.600 m", Text(d, kGridY));
    Click(d, IDOK);
  }, ShowGridSnap);
  EXPECT_DOUBLE_EQ(0.4, GridSnapState.raster[0]);
  EXPECT_DOUBLE_EQ(0.6, GridSnapState.raster[1]);
  EXPECT_DOUBLE_EQ(0.4, GridSnapState.snapSteps[0]);
}

TEST_F(GridSnapDialogTest, TheSnapIsEitherRectangularOrPolar) {
  RunDialog(kCaption, [&](HWND d) {
    EXPECT_TRUE(Checked(d, kSnapCheck));
    EXPECT_TRUE(Checked(d, kSnapCheck + 1));
    Click(d, kSnapCheck + 3);  // R
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(i == 3, Checked(d, kSnapCheck + i)) << i;
      EXPECT_EQ(i == 3, Enabled(d, kSnapField + i)) << i;
    }
    Click(d, kSnapCheck + 2);  // Z: R and B go off
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i == 2, Checked(d, kSnapCheck + i)) << i;
    Click(d, IDOK);
  }, ShowGridSnap);
  const uint8_t want[5] = {0, 0, 1, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(want[i], GridSnapState.snapOn[i]) << i;
  EXPECT_NE(0, GetPanelItemState(kItemSnapping));
}

TEST_F(GridSnapDialogTest, AZeroStepBeepsAndSelectsItsFieldAndTheDialogStaysOpen) {
  BoxRecorder boxes;
  bool stayedOpen = false;
  RunDialog(kCaption, [&](HWND d) {
    Click(d, kSnapCheck + 2);
    Type(d, kSnapField + 2, "0", IDCANCEL);
    EXPECT_EQ("0.000 m", Text(d, kSnapField + 2));
    Click(d, IDOK);
    stayedOpen = IsWindowVisible(d) != 0;
    EXPECT_EQ(GetDlgItem(d, kSnapField + 2), GetFocus());
    DWORD from = 1, to = 0;
    SendDlgItemMessageA(d, kSnapField + 2, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(0u, from);
    EXPECT_EQ(Text(d, kSnapField + 2).size(), (size_t)to) << "the whole text selected";
    Click(d, IDCANCEL);
  }, ShowGridSnap);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
  EXPECT_DOUBLE_EQ(0.25, GridSnapState.snapSteps[2]) << "nothing applied";
}

struct CountCase {
  const char* typed;
  const char* shown;
};

TEST_F(GridSnapDialogTest, CountsAndTheOriginSizeAreKeptWithin2To99) {
  const CountCase cases[] = {{"150", "99"}, {"1", "2"}, {"17", "17"}, {"x", "2"}};
  for (const CountCase& c : cases) {
    RunDialog(kCaption, [&](HWND d) {
      Type(d, kCellsX, c.typed, kFitOrigin);
      EXPECT_EQ(c.shown, Text(d, kCellsX)) << c.typed;
      Type(d, kOrigoSize, c.typed, kFitOrigin);
      EXPECT_EQ(c.shown, Text(d, kOrigoSize)) << c.typed;
      Click(d, IDOK);
    }, ShowGridSnap);
    EXPECT_EQ(atoi(c.shown), GridSnapState.cellsX);
    EXPECT_EQ(atoi(c.shown), GridSnapState.origoSize);
  }
}

TEST_F(GridSnapDialogTest, AChosenGridColourGoesToThePaletteAtOkAndRedrawsTheView) {
  uint32_t before = PaletteEntryRGB(GridIndex);
  ChooserColour = RGB(10, 200, 30);
  ColourChooserAnswerHook = TypeChooserColour;
  RunDialog(kCaption, [&](HWND d) {
    EXPECT_EQ(before, SwatchColour(d, kCurGridXSwatch));
    Click(d, kCurGridXChooser);
    EXPECT_EQ(ChooserColour, SwatchColour(d, kCurGridXSwatch));
    EXPECT_EQ(before, PaletteEntryRGB(GridIndex)) << "not before OK";
    ColourChooserAnswerHook = CancelChooser;
    Click(d, 2843);  // base grid X, cancelled: the old colour stays
    EXPECT_EQ(PaletteEntryRGB(NetIndex), SwatchColour(d, kBaseXSwatch));
    Shoot(d, "shell_grid_snap_colour.bmp");
    Click(d, IDOK);
  }, ShowGridSnap);
  EXPECT_EQ(ChooserColour, PaletteEntryRGB(GridIndex));
  EXPECT_EQ(1, Repaints.fullPictures);
}

TEST_F(GridSnapDialogTest, AGridStepAndASnapStepChangedTogetherAreBothApplied) {
  RunDialog(kCaption, [&](HWND d) {
    Type(d, kGridY, "1.5", kFitOrigin);
    Type(d, kSnapField + 1, "0.125", kFitOrigin);
    Click(d, kFitOrigin);
    Click(d, IDOK);
  }, ShowGridSnap);
  EXPECT_DOUBLE_EQ(1.5, GridSnapState.raster[1]);
  EXPECT_DOUBLE_EQ(0.125, GridSnapState.snapSteps[1]);
  EXPECT_EQ(1, GridSnapState.gridToOrigo);
}

TEST_F(GridSnapDialogTest, CancelAppliesNothing) {
  uint32_t colour = PaletteEntryRGB(GridIndex);
  ChooserColour = RGB(1, 2, 3);
  ColourChooserAnswerHook = TypeChooserColour;
  RunDialog(kCaption, [&](HWND d) {
    Type(d, kGridX, "7", kFitOrigin);
    Type(d, kCellsY, "20", kFitOrigin);
    Click(d, kSnapCheck + 4);
    Click(d, kCurGridXChooser);
    Click(d, IDCANCEL);
  }, ShowGridSnap);
  EXPECT_DOUBLE_EQ(1, GridSnapState.raster[0]);
  EXPECT_EQ(8, GridSnapState.cellsY);
  EXPECT_EQ(0, GridSnapState.snapOn[4]);
  EXPECT_EQ(colour, PaletteEntryRGB(GridIndex));
  EXPECT_EQ(0, Repaints.fullPictures);
}

TEST_F(GridSnapDialogTest, LoadDefaultReadsTheOptionsAndSaveDefaultWritesThemEvenWhenCancelled) {
  RunDialog(kCaption, [&](HWND d) {
    Click(d, kGridLoad);
    EXPECT_EQ("3.000 m", Text(d, kGridX));
    EXPECT_EQ("4.000 m", Text(d, kGridY));
    EXPECT_EQ("45.00 deg", Text(d, kGridB));
    EXPECT_EQ("12", Text(d, kCellsX));
    EXPECT_EQ("14", Text(d, kCellsY));
    EXPECT_EQ("30", Text(d, kOrigoSize));
    EXPECT_TRUE(Checked(d, kFitOrigin));
    EXPECT_EQ((uint32_t)RGB(10, 20, 30), SwatchColour(d, kCurGridXSwatch));
    Click(d, kSnapLoad);
    EXPECT_EQ("0.500 m", Text(d, kSnapField));
    EXPECT_EQ("1.500 m", Text(d, kSnapField + 2));
    EXPECT_EQ("15.00 deg", Text(d, kSnapField + 4));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i < 3, Checked(d, kSnapCheck + i)) << i;
    Type(d, kGridX, "6", kFitOrigin);
    Type(d, kCellsX, "40", kFitOrigin);
    Type(d, kSnapField + 2, "2.25", kFitOrigin);
    Click(d, kGridSave);
    Click(d, kSnapSave);
    Click(d, IDCANCEL);
  }, ShowGridSnap);
  EXPECT_EQ("6", IniValue("Grid Setup", "RasterSizeX").substr(0, 1));
  EXPECT_EQ("40", IniValue("Grid Setup", "xRasterN"));
  EXPECT_EQ("yes", IniValue("Grid Setup", "GridToOrigo"));
  EXPECT_EQ("2.25", IniValue("Snap Setup", "SnapGridZ").substr(0, 4));
  EXPECT_EQ("2", IniValue("Snap Setup", "SnapGridR").substr(0, 1));
  EXPECT_DOUBLE_EQ(1, GridSnapState.raster[0]) << "cancelled: the settings are unchanged";
}

TEST_F(GridSnapDialogTest, TheSeparateGridAndSnapCommandsOpenNothing) {
  DWORD start = GetTickCount();
  GridSetup();
  SnapSetup();
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(nullptr, FindDialog(kCaption));
}

}  // namespace
