// KX_TEST_USES_DISPLAY
// The drawing variants of the Select Library Element dialog: the unit list with its factors,
// texts and the scales of import (the inverse) and export (the factor), the number format of
// the extent, the copies handed in and out (a unit index beyond the list, a null record), and
// the dialog itself run in its import and export variants on a record handed in with
// PutDxfObjParams, driven through its controls, and read back with GetDxfObjParams.
#include "tests/modelfile/lib_elem_env.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "objects/objects.h"
#include "panels/panels.h"
#include "tests/shell/dialog_driver.h"

using namespace dialog_test;

namespace {

std::string DialogStrings() {
  std::string s = model_test::StringSource();
  s += "2349 \"User scale\"\n2420 \"Load DXF/DWG Drawing\"\n2490 \"Save DXF/DWG Drawing\"\n";
  // the list texts of metres and feet come from the file, the others are the short names
  s += "6572 \"metres\"\n6581 \"feet\"\n";
  return s;
}

class DialogEnvironment : public StringFileEnvironment {
 public:
  DialogEnvironment() : StringFileEnvironment(DialogStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

const int kAsLibElem = 32, kWithFaces = 33, kWithLines = 34, kConnect = 35, kUnit = 36,
          kMinX = 37, kSizeX = 43, kSizeZ = 45, kWithTerrain = 55, kUserScale = 57,
          kUnitScale = 58, k2DMode = 59, kInvert = 60, kFileName = 31, kList = 12;

class DxfObjOptions : public lib_elem_test::LibElemTest {
 protected:
  void SetUp() override {
    LibElemTest::SetUp();
    SetPanelCoreHooks();  // the unit table of the panels
    ResetDxfObjParams();
  }
  void TearDown() override {
    ResetDxfObjParams();
    LibElemTest::TearDown();
  }
};

TEST_F(DxfObjOptions, TheUnitListGivesEachUnitsFactorTextAndTheScalesOfImportAndExport) {
  const struct {
    int index;
    const char* text;
    double factor;
  } cases[] = {{0, "metres", 1},
               {1, "mm", 1000},
               {2, "cm", 100},
               {3, "km", 0.001},
               {4, "in", 39.37000534999599},
               {5, "feet", 3.2808337791663327},
               {6, "yd", 1.0936112597221108},
               {7, "ml", 0.0006213700339330175}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[64];
    DxfUnitText(c.index, text, sizeof text);
    EXPECT_STREQ(c.text, text);
    EXPECT_DOUBLE_EQ(c.factor, DxfUnitFactor(c.index));
    EXPECT_DOUBLE_EQ(c.factor, DxfUnitScale(c.index, 1)) << "export: model to drawing units";
    EXPECT_DOUBLE_EQ(1 / c.factor, DxfUnitScale(c.index, 0)) << "import: the inverse";
    EXPECT_DOUBLE_EQ(1.0, DxfUnitScale(c.index, 1) * DxfUnitScale(c.index, 0));
  }
  // the last item is the user scale, in both directions alike; an index beyond it is it too
  DxfObjParams p = {};
  p.userScale = 2.5;
  PutDxfObjParams(&p);
  for (int index : {8, 9, 200}) {
    char text[64];
    DxfUnitText(index, text, sizeof text);
    EXPECT_STREQ("User scale", text);
    EXPECT_DOUBLE_EQ(2.5, DxfUnitScale(index, 0));
    EXPECT_DOUBLE_EQ(2.5, DxfUnitScale(index, 1));
  }
}

TEST_F(DxfObjOptions, TheNumberFormatFollowsTheLargestValuesDigitsBeforeThePoint) {
  const struct {
    double largest;
    const char* format;
  } cases[] = {{0, "%7.4lf"},       {0.001, "%7.4lf"},   {-9.99, "%7.4lf"},
               {10, "%7.3lf"},      {999, "%7.2lf"},     {1000, "%7.1lf"},
               {99999, "%7.0lf"},   {123456, "%8.0lf"},  {-4e7, "%10.0lf"}};
  for (const auto& c : cases) {
    char format[16];
    MakeNumberFormat(c.largest, format, sizeof format);
    EXPECT_STREQ(c.format, format) << c.largest;
  }
  char text[32];
  char format[16];
  MakeNumberFormat(0.001, format, sizeof format);
  snprintf(text, sizeof text, format, 0.001);
  EXPECT_STREQ(" 0.0010", text) << "millimetres read: seven characters";
}

TEST_F(DxfObjOptions, TheCopiesComeBackWithTheScaleAndALimitedUnitAndANullRecordIsIgnored) {
  const struct {
    uint8_t unit;
    double userScale;
    uint8_t unitBack;
    double scaleBack;  // import
  } cases[] = {{1, 1, 1, 0.001},  {3, 1, 3, 1000}, {8, 0.5, 8, 0.5},
               {9, 4, 8, 4},      {255, 1e-6, 8, 1e-6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    DxfObjParams in = {};
    in.unit = c.unit;
    in.userScale = c.userScale;
    in.withFaces = 1;
    in.lineFlags = kDxfWithLines | kDxf2DMode;
    in.boxMax = Vec3{1, 2, 3};
    PutDxfObjParams(&in);
    PutDxfObjParams(nullptr);
    DxfObjParams out = {};
    GetDxfObjParams(&out);
    GetDxfObjParams(nullptr);
    EXPECT_EQ(c.unitBack, out.unit);
    EXPECT_DOUBLE_EQ(c.scaleBack, out.scale);
    EXPECT_EQ(in.withFaces, out.withFaces);
    EXPECT_EQ(in.lineFlags, out.lineFlags);
    EXPECT_DOUBLE_EQ(3, out.boxMax.z);
  }
}

// The record of a drawing of 1200 x 300 x 2.5 units at a corner of (-200, 0, 0).
DxfObjParams Drawing(const char* file) {
  DxfObjParams p;
  GetDxfObjParams(&p);
  p.fileName = file;
  p.boxMin = Vec3{-200, 0, 0};
  p.boxMax = Vec3{1000, 300, 2.5};
  return p;
}

void ClickCheck(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void ChooseUnit(HWND dialog, int index) {
  HWND combo = GetDlgItem(dialog, kUnit);
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kUnit, CBN_SELCHANGE), (LPARAM)combo);
}

bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// Types the user scale and moves the focus away, as the user leaves the field.
void TypeUserScale(HWND dialog, const char* text) {
  SetDlgItemTextA(dialog, kUserScale, text);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kUserScale, EN_KILLFOCUS),
               (LPARAM)GetDlgItem(dialog, kUserScale));
}

TEST_F(DxfObjOptions, TheImportVariantShowsItsOptionsAndGivesBackTheChosenUnitsScale) {
  DxfObjParams p = Drawing("C:\\drawings\\site.dxf");
  PutDxfObjParams(&p);
  int result = RunDialog("Load DXF/DWG Drawing", [](HWND d) {
    EXPECT_EQ("C:\\drawings\\site.dxf", Text(d, kFileName));
    for (int id : {kAsLibElem, kWithFaces, kWithLines, kConnect, kUnit, kUnitScale})
      EXPECT_TRUE(Shown(d, id)) << id;
    for (int id : {kWithTerrain, k2DMode, kInvert, kList, kUserScale, 16, 18, 17})
      EXPECT_FALSE(Shown(d, id)) << id;
    EXPECT_TRUE(Shown(d, IDCANCEL));
    // the switches of a first run: taken as a library element, faces, joined; no lines
    EXPECT_TRUE(Checked(d, kAsLibElem));
    EXPECT_TRUE(Checked(d, kWithFaces));
    EXPECT_TRUE(Checked(d, kConnect));
    EXPECT_FALSE(Checked(d, kWithLines));
    // the extent: one decimal once the largest value has four digits (the size 1200)
    EXPECT_EQ(" -200.0", Text(d, kMinX));
    EXPECT_EQ(" 1200.0", Text(d, kSizeX));
    EXPECT_EQ("    2.5", Text(d, kSizeZ));
    EXPECT_EQ((std::vector<std::string>{"metres", "mm", "cm", "km", "in", "feet", "yd", "ml",
                                        "User scale"}),
              ComboBoxRows(GetDlgItem(d, kUnit)));
    EXPECT_EQ(" 1.0000", Text(d, kUnitScale));
    ChooseUnit(d, 1);
    EXPECT_EQ(" 0.0010", Text(d, kUnitScale)) << "millimetres read: a thousandth";
    ClickCheck(d, kWithLines);
    ClickCheck(d, kAsLibElem);
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "dxf_import_options.bmp");
    Click(d, IDOK);
  }, [] { return SelectLibElemDlg(kLibDlgDxf); });
  EXPECT_EQ(1, result);
  DxfObjParams back;
  GetDxfObjParams(&back);
  EXPECT_EQ(1, back.unit);
  EXPECT_DOUBLE_EQ(0.001, back.scale);
  EXPECT_EQ(kDxfWithLines, back.lineFlags);
  EXPECT_EQ(0, back.asLibraryElement);
  EXPECT_EQ(1, back.withFaces);
}

TEST_F(DxfObjOptions, TheExportVariants2DModeSetsTheSwitchesAndGivesThemBack) {
  DxfObjParams p = Drawing("C:\\out\\plan.dwg");
  p.withFaces = 1;
  p.withTerrain = 0;
  p.lineFlags = 0;
  PutDxfObjParams(&p);
  int result = RunDialog("Save DXF/DWG Drawing", [](HWND d) {
    for (int id : {kWithTerrain, k2DMode, kInvert, kWithFaces, kWithLines}) EXPECT_TRUE(Shown(d, id));
    for (int id : {kAsLibElem, kConnect}) EXPECT_FALSE(Shown(d, id)) << id;
    EXPECT_FALSE(Enabled(d, 19)) << "no colours to set";
    EXPECT_FALSE(Enabled(d, kInvert));
    ClickCheck(d, k2DMode);
    EXPECT_FALSE(Checked(d, kWithFaces));
    EXPECT_FALSE(Enabled(d, kWithFaces));
    EXPECT_TRUE(Checked(d, kWithLines));
    EXPECT_FALSE(Enabled(d, kWithLines));
    EXPECT_FALSE(Checked(d, kWithTerrain));
    EXPECT_TRUE(Enabled(d, kInvert));
    ClickCheck(d, kInvert);
    Shoot(d, "dxf_export_options.bmp");
    ClickCheck(d, k2DMode);
    EXPECT_TRUE(Checked(d, kWithFaces)) << "the earlier checks come back";
    EXPECT_FALSE(Checked(d, kWithTerrain));
    EXPECT_TRUE(Checked(d, kWithLines)) << "the inversion bit is left: lines from the whole byte";
    EXPECT_FALSE(Enabled(d, kInvert));
    ClickCheck(d, k2DMode);
    ChooseUnit(d, 1);
    EXPECT_EQ(" 1000.0", Text(d, kUnitScale)) << "millimetres written: a thousand";
    Click(d, IDOK);
  }, [] { return SelectLibElemDlg(kLibDlgDxfExport); });
  EXPECT_EQ(1, result);
  DxfObjParams back;
  GetDxfObjParams(&back);
  EXPECT_EQ(kDxf2DMode | kDxfInvertProjection, back.lineFlags);
  EXPECT_DOUBLE_EQ(1000, back.scale) << "millimetres written: a thousand to the metre";
}

TEST_F(DxfObjOptions, AUserScaleTypedIsTakenAndOneBelowTheLeastKeepsTheDialogOpen) {
  DxfObjParams p = Drawing("x.dxf");
  p.unit = 8;
  p.userScale = 2;
  PutDxfObjParams(&p);
  int result = RunDialog("Load DXF/DWG Drawing", [](HWND d) {
    EXPECT_TRUE(Shown(d, kUserScale));
    EXPECT_FALSE(Shown(d, kUnitScale));
    TypeUserScale(d, "no number");
    EXPECT_EQ("    2.0000", Text(d, kUserScale)) << "a text that is no number keeps the value";
    const struct {
      const char* typed;
      bool accepted;
    } cases[] = {{"0", false}, {"0.0000009", false}, {"-0.0000009", false}};
    for (const auto& c : cases) {
      TypeUserScale(d, c.typed);
      Click(d, IDOK);
      EXPECT_TRUE(IsWindow(d)) << c.typed << " is below the least scale";
      EXPECT_EQ(GetDlgItem(d, kUserScale), GetFocus()) << c.typed;
    }
    // at the least scale it is taken (written back with four decimals, kept whole inside)
    SetDlgItemTextA(d, kUserScale, "0.000001");
    Click(d, IDOK);
  }, [] { return SelectLibElemDlg(kLibDlgDxf); });
  EXPECT_EQ(1, result);
  DxfObjParams back;
  GetDxfObjParams(&back);
  EXPECT_EQ(8, back.unit);
  EXPECT_DOUBLE_EQ(1e-6, back.scale);
  // the user scale carries over to the next run; Cancel gives 2
  result = RunDialog("Load DXF/DWG Drawing", [](HWND d) {
    EXPECT_EQ(" 0.0000", Text(d, kUserScale)) << "shown in the format of its value";
    Click(d, IDCANCEL);
  }, [] { return SelectLibElemDlg(kLibDlgDxf); });
  EXPECT_EQ(2, result);
}

}  // namespace
