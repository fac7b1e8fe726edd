// Units and number formatting: values written through every kind of template (decimals, whole
// numbers, fractions, feet and inches, degrees-minutes-seconds, areas) with rounding at the
// precision and negative values; typed texts read back, sums and suffixes, and texts that must
// not parse; magnitudes a field cannot show; the Units menu and its precision commands; the
// unit state words; the options of section Units.
#include "tests/panels/panel_config_test.h"

#include "modelfile/modelfile.h"

#include <math.h>

#include <string>
#include <vector>

using namespace panel_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "@header \"^{}*|\"\n6000 \"Length\"\n6012 \"Metres\"\n6017 \"Feet\"\n6019 \"Feet and Inches\"\n"
    "6030 \"Angle\"\n6552 \"Precision\"\n9007 \"m9007\"\n"));

const char kSource[] = R"(config id 1
unittype length id 6000 display "Length"
  unit metres key 6012 display "m" codes 4
  unit millimetres key 6013 display "mm" codes 1
  unit feet key 6017 display "ft" codes 6
  unit inches key 6018 display "in" codes 7
  unit feetinches key 6019 display "ft-in" codes 6 7
  unit miles key 6021 display "-" codes 9
unittype angle id 6030 display "Angle"
  unit degrees key 6042 display "deg" codes 0x11
  unit dms key 6043 display "dms" codes 0x11 0x12 0x13
  unit radians key 6044 display "rad" codes 0x14
unittype area id 6060 display "Area"
  unit sqm key 6072 display "m2" codes 0x24
  unit sqft key 6073 display "sq ft" codes 0x26
unittype number id 6120 display "Number"
  unit number key 6132 display "-" codes 0x1F
unittype empty id 6150 display "Empty"
format length id 1 type 6000
  entry key 6012 precision 2 template "<1.2> m"
  entry key 6013 precision 0 template "<1.0> mm"
  entry key 6017 precision 2 template "<1.2>'"
  entry key 6018 precision 4 template "<1/16>\""
  entry key 6019 precision 4 template "<1>'-<1/16>\""
  entry key 6021 precision 3 template "<1.3> mi"
format angle id 2 type 6030
  entry key 6042 precision 2 template "<1.2>\xB0"
  entry key 6043 precision 0 template "<>d <>' <>\""
  entry key 6044 precision 4 template "<1.4> r"
format area id 3 type 6060
  entry key 6072 precision 2 template "<1.2> m2"
  entry key 6073 precision 2 template "<1.2> sq ft"
format number id 4 type 6120
  entry key 6132 precision 2 template "<1.2>"
item 4011 value group 6000
item 4015 value group 6030
item 4016 value group 6060
item 4017 value group 6120
item 4018 value
item 4019 toggle group 6000
item 4020 value group 6150
)";

const int32_t kLength = 4011, kAngle = 4015, kArea = 4016, kNumber = 4017;

class Units : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(kConfigLoaded, Load(Compile(kSource))); }
  void TearDown() override { InitPanelSystem(); }
  // Makes the unit current with the precision.
  static void Use(int16_t type, int16_t key, int precision) {
    FindUnitType(type)->currentKey = key;
    SetFormatPrecision(type, key, (uint8_t)precision);
  }
  static std::string Format(int32_t id, double v) {
    char text[kValueTextSize + 16];
    memset(text, 'Z', sizeof text);
    if (!FormatItemValue(id, text, v)) return "(no format)";
    EXPECT_LT(strlen(text), (size_t)kValueTextSize);
    return text;
  }
};

const double kFoot = 1 / 3.2808337791663327, kInch = 1 / 39.37000534999599;

TEST_F(Units, ValuesAreWrittenInTheUnitAndPrecisionOfTheItem) {
  const struct {
    int32_t item;
    int16_t type, key;
    int precision;
    double value;
    const char* text;
  } cases[] = {
      {kLength, 6000, 6012, 2, 1.0, "1.00 m"},
      {kLength, 6000, 6012, 2, 1.005, "1.01 m"},
      {kLength, 6000, 6012, 2, -2.5, "-2.50 m"},
      {kLength, 6000, 6012, 2, 1234.5678, "1234.57 m"},
      {kLength, 6000, 6012, 0, 0.0, " 0 m"},
      {kLength, 6000, 6012, 3, -0.0004, "-0.000 m"},
      {kLength, 6000, 6013, 0, 0.0125, "13 mm"},
      {kLength, 6000, 6017, 2, 1.0, "3.28'"},
      {kLength, 6000, 6018, 4, kInch, "1\""},
      {kLength, 6000, 6018, 4, 0.0, "0\""},
      {kLength, 6000, 6018, 4, -1.5 * kInch, "-1 1/2\""},
      {kLength, 6000, 6019, 4, 1.0, "3'-3 3/8\""},
      {kLength, 6000, 6019, 4, 0.3048, "1'"},
      {kLength, 6000, 6019, 4, -2.5, "-8'-2 7/16\""},
      {kLength, 6000, 6019, 4, 0.5, "1'-7 11/16\""},
      {kLength, 6000, 6019, 4, 0.5 * kInch, "0'- 1/2\""},
      {kLength, 6000, 6019, 0, 1.0, "3'-3\""},
      {kLength, 6000, 6019, 3, 1.0, "3'-3 3/8\""},
      {kLength, 6000, 6021, 3, 1609.347, "1.000 mi"},
      {kAngle, 6030, 6042, 2, 45.0, "45.00\xB0"},
      {kAngle, 6030, 6043, 0, 10.5125, "10d 30' 45\""},
      {kAngle, 6030, 6043, 0, -10.5125, "-10d 30' 45\""},
      {kAngle, 6030, 6043, 0, 0.0, "0d 0' 0\""},
      {kAngle, 6030, 6044, 4, 180.0, "3.1416 r"},
      {kArea, 6060, 6072, 2, 12.5, "12.50 m2"},
      {kArea, 6060, 6073, 2, 1.0, "10.76 sq ft"},
      {kNumber, 6120, 6132, 2, 3.14159, "3.14"},
      {kNumber, 6120, 6132, 2, -3.14159, "-3.14"},
  };
  for (const auto& c : cases) {
    Use(c.type, c.key, c.precision);
    EXPECT_EQ(c.text, Format(c.item, c.value))
        << c.key << " p=" << c.precision << " value " << c.value;
  }
}

TEST_F(Units, MagnitudesATemplateCannotShowAreMarkedAndNeverOverrun) {
  const struct {
    int16_t key;
    double value;
  } cases[] = {{6012, 1e300}, {6012, -1e300}, {6012, 1e15}, {6019, 1e20},
               {6018, 1e9},   {6012, NAN},    {6012, INFINITY}};
  for (const auto& c : cases) {
    Use(6000, c.key, 4);
    EXPECT_EQ("#######", Format(kLength, c.value)) << c.key << " " << c.value;
  }
  Use(6000, 6012, 2);
  EXPECT_EQ("123456789012.00 m", Format(kLength, 123456789012.0));
}

TEST_F(Units, ItemsWithoutAFormatAreLeftToTheirCaller) {
  char text[kValueTextSize] = "keep";
  for (int32_t id : {4018, 4019, 4020, 4999}) {
    EXPECT_EQ(0, FormatItemValue(id, text, 1.0)) << id;
    double v = 5;
    EXPECT_EQ(0, ParseItemValue(id, "1", &v)) << id;
    EXPECT_EQ(-1, GetItemFormatKind(id)) << id;
  }
  EXPECT_STREQ("keep", text);
  const struct {
    int32_t id;
    int16_t type, key;
    int kind;
  } kinds[] = {{kLength, 6000, 6012, 1}, {kAngle, 6030, 6042, 4}, {kArea, 6060, 6072, 2},
               {kNumber, 6120, 6132, 0}};
  for (const auto& k : kinds) {
    Use(k.type, k.key, 2);
    EXPECT_EQ(k.kind, GetItemFormatKind(k.id)) << k.id;
  }
}

TEST_F(Units, TypedTextsAreReadAsSumsOfNumbersWithUnits) {
  const struct {
    int32_t item;
    int16_t type, key;
    const char* text;
    int ok;
    double value;
  } cases[] = {
      {kLength, 6000, 6012, "1m-20cm", 1, 0.8},
      {kLength, 6000, 6012, "2 m 30 cm", 1, 2.3},
      {kLength, 6000, 6012, "  1.5", 1, 1.5},
      {kLength, 6000, 6012, ".5", 1, 0.5},
      {kLength, 6000, 6012, "3 1/2", 1, 3.5},
      {kLength, 6000, 6012, "1/4", 1, 0.25},
      {kLength, 6000, 6012, "-2", 1, -2},
      {kLength, 6000, 6012, "+2 m", 1, 2},
      {kLength, 6000, 6012, "12 # a note", 1, 12},
      {kLength, 6000, 6012, "250mm", 1, 0.25},
      {kLength, 6000, 6012, "1 km", 1, 1000},
      {kLength, 6000, 6012, "2ft", 1, 2 * kFoot},
      {kLength, 6000, 6013, "250", 1, 0.25},
      {kLength, 6000, 6019, "5'-6\"", 1, 5.5 * kFoot},
      {kLength, 6000, 6019, "5' 6", 1, 5 * kFoot + 6 * kInch},
      {kLength, 6000, 6019, "6 in", 1, 6 * kInch},
      {kLength, 6000, 6019, "6", 1, 6 * kFoot},
      {kLength, 6000, 6018, "1 1/2", 1, 1.5 * kInch},
      {kLength, 6000, 6021, "2", 1, 2 * 1609.347},
      {kAngle, 6030, 6042, "90", 1, 90},
      {kAngle, 6030, 6042, "45\xB0", 1, 45},
      {kAngle, 6030, 6042, "1r", 1, 57.295779513082323},
      {kAngle, 6030, 6042, "100g", 1, 90},
      {kAngle, 6030, 6043, "10d 30' 45\"", 1, 10.5125},
      {kAngle, 6030, 6043, "10d30'", 1, 10.5},
      {kAngle, 6030, 6043, "-10d 30'", 1, -10.5},
      {kNumber, 6120, 6132, "1+2", 1, 3},
      {kNumber, 6120, 6132, "-1.5", 1, -1.5},
      // texts that must not parse
      {kLength, 6000, 6012, "", 0, 0},
      {kLength, 6000, 6012, "   ", 0, 0},
      {kLength, 6000, 6012, "1/0", 0, 0},
      {kLength, 6000, 6012, "3 1", 0, 3},
      {kLength, 6000, 6012, "1.5 3", 0, 0},
      {kLength, 6000, 6012, "abc", 0, 0},
      {kLength, 6000, 6012, "- 5", 0, 0},
      {kLength, 6000, 6012, "5 ml", 0, 0},
      {kLength, 6000, 6012, "5 mm 3", 0, 0},
      {kLength, 6000, 6012, "1e3", 0, 0},
      {kLength, 6000, 6012, "1m 2", 0, 0},
      {kLength, 6000, 6012, "5 deg", 0, 0},
      {kLength, 6000, 6012, "99999999999999999999", 0, 1e20},
      {kAngle, 6030, 6042, "10 gd", 0, 0},
      {kAngle, 6030, 6042, "10 sd", 0, 0},
      {kAngle, 6030, 6042, "3 m", 0, 0},
      {kAngle, 6030, 6043, "10 30 45", 0, 0},
      {kNumber, 6120, 6132, "2m", 0, 0},
      {kArea, 6060, 6072, "12", 0, 0},
  };
  for (const auto& c : cases) {
    Use(c.type, c.key, 2);
    double v = -77;
    EXPECT_EQ(c.ok, ParseItemValue(c.item, c.text, &v)) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_NEAR(c.value, v, 1e-9) << "'" << c.text << "'";
    }
  }
}

TEST_F(Units, WrittenValuesReadBackAtThePrecision) {
  const struct {
    int32_t item;
    int16_t type, key;
    int precision;
    double tolerance;
  } cases[] = {{kLength, 6000, 6012, 3, 0.0005},      {kLength, 6000, 6013, 0, 0.0005},
               {kLength, 6000, 6019, 4, kInch / 32},  {kLength, 6000, 6018, 2, kInch / 8},
               {kAngle, 6030, 6043, 0, 0.5 / 3600},   {kAngle, 6030, 6044, 4, 0.003},
               {kNumber, 6120, 6132, 2, 0.005}};
  const double values[] = {0, 0.001, 1, 2.54, 12.3456, 99.99, -0.75, -13.5, 1234.5};
  for (const auto& c : cases)
    for (double value : values) {
      Use(c.type, c.key, c.precision);
      char text[kValueTextSize];
      ASSERT_EQ(1, FormatItemValue(c.item, text, value));
      double back = 0;
      EXPECT_EQ(1, ParseItemValue(c.item, text, &back)) << c.key << " '" << text << "'";
      EXPECT_NEAR(value, back, c.tolerance) << c.key << " '" << text << "'";
    }
}

TEST_F(Units, StreamReadingStopsAtWhatCannotContinue) {
  Use(6000, 6012, 2);
  const struct {
    const char* text;
    int separator;
    int ok;
    double value;
    int used;  // characters behind the value
  } cases[] = {
      {"1.5, 2", 0, 1, 1.5, 3},     {"\t 3 m,4", 0, 1, 3, 5},   {"2 x", 0, 1, 2, 2},
      {"-1-2", 0, 1, -1, 2},        {"1,5", ',', 1, 1.5, 3},     {"2 m 30 cm;", 0, 1, 2.3, 9},
      {"1.5 3", 0, 1, 1.5, 4},      {"abc", 0, 0, 0, 0},         {"", 0, 0, 0, 0},
      {"4 deg", 0, 1, 4, 2},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    double v = -1;
    EXPECT_EQ(c.ok, ParseItemValueAt(kLength, c.separator, &cursor, &v)) << "'" << c.text << "'";
    if (!c.ok) continue;
    EXPECT_NEAR(c.value, v, 1e-12) << "'" << c.text << "'";
    EXPECT_EQ(c.used, cursor - c.text) << "'" << c.text << "'";
  }
}

TEST_F(Units, TheWidestSampleComesFromEveryEntryOfTheFormat) {
  char text[kValueTextSize] = "";
  ASSERT_EQ(1, GetWidestValueText(kLength, text));
  EXPECT_STREQ("9'-99999 /\"", text) << "the feet-and-inches template is the widest";
  ASSERT_EQ(1, GetWidestValueText(kAngle, text));
  EXPECT_STREQ("9999. r", text);
  EXPECT_EQ(0, GetWidestValueText(4018, text));
  EXPECT_EQ(0, GetWidestValueText(4020, text));
}

// ---- the Units menu --------------------------------------------------------------------------

std::string MenuText(HMENU menu, int position) {
  char text[128] = "";
  GetMenuStringA(menu, (UINT)position, text, sizeof text, MF_BYPOSITION);
  return text;
}

TEST_F(Units, TheMenuListsTheUnitsAndCarriesOutItsCommands) {
  HMENU menu = CreatePopupMenu();
  BuildUnitMenus(menu);
  ASSERT_TRUE(UnitMenusBuilt());
  ASSERT_EQ(4, GetMenuItemCount(menu)) << "the unit type without units has no popup";
  EXPECT_EQ("Length", MenuText(menu, 0));
  EXPECT_EQ("Angle", MenuText(menu, 1));
  EXPECT_EQ("Area", MenuText(menu, 2));
  HMENU length = GetSubMenu(menu, 0);
  // five units (the "-" unit has no item), a separator, the Precision submenu
  ASSERT_EQ(7, GetMenuItemCount(length));
  EXPECT_EQ("Metres", MenuText(length, 0));
  EXPECT_EQ("mm", MenuText(length, 1));
  EXPECT_EQ("Feet and Inches", MenuText(length, 4));
  EXPECT_EQ("Precision", MenuText(length, 6));
  EXPECT_EQ(1, GetMenuItemCount(GetSubMenu(menu, 3))) << "the number type: Precision alone";
  EXPECT_EQ(MF_CHECKED, GetMenuState(length, 6012, MF_BYCOMMAND) & MF_CHECKED);
  HMENU precision = GetSubMenu(length, 6);
  ASSERT_EQ(4, GetMenuItemCount(precision));
  EXPECT_EQ(".00", MenuText(precision, 2));
  EXPECT_EQ(MF_CHECKED, GetMenuState(precision, 6003, MF_BYCOMMAND) & MF_CHECKED);

  EXPECT_EQ(1, UnitMenuCommand(6004)) << ".000";
  EXPECT_EQ(MF_CHECKED, GetMenuState(precision, 6004, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(0u, GetMenuState(precision, 6003, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ("1.000 m", Format(kLength, 1.0));
  EXPECT_EQ(1, UnitMenuCommand(6004)) << "in effect already";
  EXPECT_EQ(0, UnitMenuCommand(6009)) << "a fraction choice for a decimal unit";

  EXPECT_EQ(1, UnitMenuCommand(6019));
  EXPECT_EQ(MF_CHECKED, GetMenuState(length, 6019, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(0u, GetMenuState(length, 6012, MF_BYCOMMAND) & MF_CHECKED);
  ASSERT_EQ(7, GetMenuItemCount(precision)) << "the fraction choices";
  EXPECT_EQ("1/8", MenuText(precision, 3));
  EXPECT_EQ(MF_CHECKED, GetMenuState(precision, 6009, MF_BYCOMMAND) & MF_CHECKED) << "1/16";
  EXPECT_EQ(1, UnitMenuCommand(6008));
  EXPECT_EQ("3'-3 3/8\"", Format(kLength, 1.0));
  EXPECT_EQ(0, UnitMenuCommand(6003)) << "a decimal choice for a fraction unit";

  // degrees-minutes-seconds writes whole numbers: no precision
  EXPECT_EQ(1, UnitMenuCommand(6043));
  HMENU angle = GetSubMenu(menu, 1);
  int position = GetMenuItemCount(angle) - 1;
  EXPECT_NE(0u, GetMenuState(angle, (UINT)position, MF_BYPOSITION) & MF_GRAYED);
  for (int id = 6031; id <= 6041; ++id) EXPECT_EQ(0, UnitMenuCommand(id)) << id;
  EXPECT_EQ(0, UnitMenuCommand(7000));
  // the miles unit has no item but can be made current
  EXPECT_EQ(1, UnitMenuCommand(6021));
  EXPECT_EQ("1.000 mi", Format(kLength, 1609.347));

  HMENU second = CreatePopupMenu();
  BuildUnitMenus(second);
  EXPECT_EQ(0, GetMenuItemCount(second)) << "a second call builds nothing";
  EXPECT_EQ(4, GetMenuItemCount(menu));
  DestroyMenu(second);
  DestroyMenu(menu);
}

TEST_F(Units, KindAndPrecisionComeFromTheTemplate) {
  UnitType* length = FindUnitType(6000);
  int defaults = -1;
  EXPECT_EQ(0x100 + 2, GetUnitKindAndPrecision(length, nullptr, &defaults));
  EXPECT_EQ(2, defaults);
  UnitEntry* ftin = length->units->next->next->next->next;
  ASSERT_EQ(6019, ftin->key);
  EXPECT_EQ(0x200 + 4, GetUnitKindAndPrecision(length, ftin, &defaults));
  EXPECT_EQ(4, defaults);
  UnitType* angle = FindUnitType(6030);
  EXPECT_EQ(0, GetUnitKindAndPrecision(angle, angle->units->next, &defaults));
  EXPECT_EQ(-1, GetUnitKindAndPrecision(FindUnitType(6150), nullptr, &defaults));
  EXPECT_EQ(-1, GetUnitKindAndPrecision(nullptr, nullptr, nullptr));
}

TEST_F(Units, TheUnitStateWordsCarryUnitsAndPrecisions) {
  HMENU menu = CreatePopupMenu();
  BuildUnitMenus(menu);
  UnitMenuCommand(6019);
  UnitMenuCommand(6008);  // 1/8
  UnitMenuCommand(6044);  // radians
  ModelFileScratch file;
  file.BeginWrite();
  SaveUnitState();
  std::string words = file.EndWrite();
  // the units back to their starting state, then the words read
  UnitMenuCommand(6012);
  UnitMenuCommand(6009);
  UnitMenuCommand(6019);
  UnitMenuCommand(6009);  // 1/16
  UnitMenuCommand(6042);
  UnitMenuCommand(6019);
  ASSERT_EQ("1'-7 11/16\"", Format(kLength, 0.5));
  UnitMenuCommand(6012);
  file.BeginRead(words);
  ASSERT_EQ(1, LoadUnitState());
  EXPECT_EQ(0, file.Left());
  EXPECT_EQ(6019, FindUnitType(6000)->currentKey);
  EXPECT_EQ(6044, FindUnitType(6030)->currentKey);
  EXPECT_EQ("1'-7 5/8\"", Format(kLength, 0.5));
  EXPECT_EQ(MF_CHECKED, GetMenuState(GetSubMenu(menu, 0), 6019, MF_BYCOMMAND) & MF_CHECKED);
  DestroyMenu(menu);
}

TEST_F(Units, WithoutTheMenuTheStateWordsAreNeitherWrittenNorApplied) {
  ModelFileScratch file;
  file.BeginWrite();
  SaveUnitState();
  EXPECT_EQ(std::string(2, '\0'), file.EndWrite());
  const int16_t words[] = {6000, 6017, 6017, 0x102, 1, 0, 0};
  file.BeginRead(std::string((const char*)words, sizeof words));
  EXPECT_EQ(1, LoadUnitState());
  EXPECT_EQ(6012, FindUnitType(6000)->currentKey);
}

TEST_F(Units, TheOptionsOfSectionUnitsChooseUnitAndPrecision) {
  ScratchFolder folder;
  std::string ini = folder.File("units.ini");
  WriteWholeFile(ini, "[Units]\r\nLength=feet and inches\r\nLength Precision=1/4\r\n"
                      "Angle=nothing of the kind\r\n");
  SetIniFile(ini.c_str());
  LoadUnitOptions();
  UseTestIniFile();
  EXPECT_EQ(6019, FindUnitType(6000)->currentKey);
  EXPECT_EQ("3'-3 1/4\"", Format(kLength, 1.0));
  EXPECT_EQ(6042, FindUnitType(6030)->currentKey) << "a value of no unit is ignored";
}

TEST_F(Units, ThePreferencesCombosChooseUnitAndPrecision) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, dialog);
  for (int id : {100, 101})
    CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 200, dialog,
                    (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(0, ApplyUnitCombos(dialog, 100, 101, 6000)) << "before the combos were filled";
  FillUnitCombo(dialog, 100, 6000);
  ASSERT_EQ(6, SendDlgItemMessageA(dialog, 100, CB_GETCOUNT, 0, 0)) << "the \"-\" unit too";
  char text[64];
  SendDlgItemMessageA(dialog, 100, CB_GETLBTEXT, 4, (LPARAM)text);
  EXPECT_STREQ("Feet and Inches", text);
  EXPECT_EQ(0, SendDlgItemMessageA(dialog, 100, CB_GETCURSEL, 0, 0));
  EXPECT_EQ(6000, GetWindowLongPtrA(GetDlgItem(dialog, 100), GWLP_USERDATA));
  FillPrecisionCombo(dialog, 101, 6000, -1, 0);
  EXPECT_EQ(4, SendDlgItemMessageA(dialog, 101, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(2, SendDlgItemMessageA(dialog, 101, CB_GETCURSEL, 0, 0));
  SendDlgItemMessageA(dialog, 100, CB_SETCURSEL, 4, 0);
  FillPrecisionCombo(dialog, 101, 6000, 4, 1);
  EXPECT_EQ(7, SendDlgItemMessageA(dialog, 101, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(4, SendDlgItemMessageA(dialog, 101, CB_GETCURSEL, 0, 0)) << "the template's 1/16";
  SendDlgItemMessageA(dialog, 101, CB_SETCURSEL, 3, 0);
  EXPECT_EQ(1, ApplyUnitCombos(dialog, 100, 101, 6000));
  EXPECT_EQ(6019, FindUnitType(6000)->currentKey);
  EXPECT_EQ("1'-7 5/8\"", Format(kLength, 0.5));
  FillPrecisionCombo(dialog, 101, 6030, 1, 0);
  EXPECT_EQ(0, SendDlgItemMessageA(dialog, 101, CB_GETCOUNT, 0, 0)) << "whole numbers: none";
  ModelFileScratch file;
  file.BeginWrite();
  SaveUnitState();
  EXPECT_GT(file.EndWrite().size(), 2u) << "the combos were used: the words are stored";
  DestroyWindow(dialog);
}

}  // namespace
