// The country and city combos of the sun panel on a real panel: the lists the controls are
// filled with, the city list following the chosen entry, the city at a typed position selected
// in both controls, no selection for a position without a city, and the list operations of the
// panels refused for items that are no enabled combos.
#include "tests/panels/panel_screen_test.h"

#include "interaction/interaction.h"
#include "display/redraw_service.h"
#include "shell/shell.h"

#include <string>

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 41 start 0
font value face "Arial" height 14
item 4100 button look 3005
item 4244 combo look 0 state 0x1000 proc Proc_SunCombos
item 4245 combo look 0 state 0x1000 proc Proc_SunCombos
set main style 5 0x00C0C0C0
  panel sun id 7905 menu "S&un"
    row
      button 4100
      button 4244
      button 4245
  attach panel:sun:11 client:1:11
)";

const char kCities[] =
    "Hungary\t60\n"
    "\t\tBudapest\t47\xB0" "30'N\t19\xB0" "03'E\n"
    "\t\tSzeged\t46\xB0" "15'N\t20\xB0" "09'E\n"
    "Norway\t60\n"
    "\tSvalbard\n"
    "\t\tLongyearbyen\t78\xB0" "13'N\t15\xB0" "39'E\n"
    "\tOstlandet\n"
    "\t\tOslo\t59\xB0" "55'N\t10\xB0" "45'E\n"
    "\t\tDrammen\t59\xB0" "44'N\t10\xB0" "12'E\n";

class SunCombos : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    ButtonPictureSizeHook = FixedPictureSize;
    kept = SunSettings;
    ASSERT_EQ(1, ParseCityList(kCities, sizeof kCities - 1));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SunCombosTestFrame";
    RegisterClassA(&wc);
    HMENU bar = CreateMenu();
    HMENU window = CreatePopupMenu();
    AppendMenuA(window, MF_STRING, 397, "(none)");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)window, "&Window");
    frame = CreateWindowExA(0, wc.lpszClassName, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            0, 0, 800, 600, nullptr, bar, wc.hInstance, nullptr);
    view = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, frame,
                           nullptr, wc.hInstance, nullptr);
    MainFrameWindow = frame;
    ViewWindow = view;
    SetAppState(kAppStarting);
    CreatePanels();
    AssignItemProc("Proc_SunCombos", Proc_SunCombos);
    PreparePanelItems();
    ShowPanels();
    SetAppState(kAppRunning);
  }
  void TearDown() override {
    InitPanelSystem();
    DestroyWindow(frame);
    MainFrameWindow = nullptr;
    ViewWindow = nullptr;
    ButtonPictureSizeHook = ButtonPictureSize;
    SetAppState(kAppStarting);
    FreeCityList();
    SunSettings = kept;
    SetTimeZone(0);
  }
  static HWND Combo(int id) {
    PanelItem* item = FindItem(id);
    return item && item->controls ? item->controls->controls[0] : nullptr;
  }
  static int Count(int id) { return (int)SendMessageA(Combo(id), CB_GETCOUNT, 0, 0); }
  static int Selected(int id) { return (int)SendMessageA(Combo(id), CB_GETCURSEL, 0, 0); }
  static std::string Line(int id, int i) {
    char text[128] = "";
    SendMessageA(Combo(id), CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    return text;
  }
  PanelScratch scratch{kSource};
  HWND frame = nullptr, view = nullptr;
  SunSettingsRecord kept;
};

TEST_F(SunCombos, TheControlsAreFilledAndTheCityListFollowsTheEntry) {
  ASSERT_NE(nullptr, Combo(kItemSunCountries));
  ASSERT_NE(nullptr, Combo(kItemSunCities));
  ASSERT_EQ(3, Count(kItemSunCountries));
  EXPECT_EQ("Hungary", Line(kItemSunCountries, 0));
  EXPECT_EQ("Norway, Svalbard", Line(kItemSunCountries, 1));
  EXPECT_EQ("Norway, Ostlandet", Line(kItemSunCountries, 2));
  EXPECT_EQ(5, Count(kItemSunCities)) << "all cities while no entry is chosen";
  Proc_SunCombos(kItemSunCountries, kNotifyComboSelected, 2);
  ASSERT_EQ(2, Count(kItemSunCities));
  EXPECT_EQ("Oslo", Line(kItemSunCities, 0));
  EXPECT_EQ("Drammen", Line(kItemSunCities, 1));
  EXPECT_EQ(-1, Selected(kItemSunCities));
  Proc_SunCombos(kItemSunCountries, kNotifyComboSelected, 0);
  ASSERT_EQ(2, Count(kItemSunCities));
  EXPECT_EQ("Szeged", Line(kItemSunCities, 1));
}

TEST_F(SunCombos, TheCityAtATypedPositionIsSelectedInBothControls) {
  ShowCityAt(10.2, 59.7334);  // Drammen, 59 degrees 44 minutes
  EXPECT_EQ(2, Selected(kItemSunCountries));
  ASSERT_EQ(2, Count(kItemSunCities));
  EXPECT_EQ(1, Selected(kItemSunCities));
  ShowCityAt(19.05, 47.4983);  // Budapest, by whole minutes
  EXPECT_EQ(0, Selected(kItemSunCountries));
  EXPECT_EQ(0, Selected(kItemSunCities));
  EXPECT_EQ("Budapest", Line(kItemSunCities, 0));
  ShowCityAt(0, 0);  // no city there
  EXPECT_EQ(-1, Selected(kItemSunCountries));
  EXPECT_EQ(-1, Selected(kItemSunCities));
  // the user picks a city in the control: the sun's site follows
  SendMessageA(Combo(kItemSunCities), CB_SETCURSEL, 1, 0);
  SendMessageA(GetParent(Combo(kItemSunCities)), WM_COMMAND,
               MAKEWPARAM(kItemSunCities, CBN_SELCHANGE), (LPARAM)Combo(kItemSunCities));
  EXPECT_NEAR(46.25, SunSettings.latitude, 1e-5);
  EXPECT_EQ(60, GetTimeZone());
}

TEST_F(SunCombos, ListOperationsAreRefusedForItemsThatAreNoEnabledCombos) {
  EXPECT_EQ(0, SetComboSelection(4100, 0, "x"));
  EXPECT_EQ(0, InsertComboString(4100, -1, "x"));
  EXPECT_EQ(0, DeleteComboString(kItemSunCities, -1, 0));
  EXPECT_EQ(0, InsertComboString(kItemSunCities, -1, nullptr));
  EXPECT_EQ(0, SetComboSelection(9999, 0, "x"));
  DisableItem(kItemSunCities);
  EXPECT_EQ(0, InsertComboString(kItemSunCities, -1, "x"));
  EnableItem(kItemSunCities);
  EXPECT_EQ(1, InsertComboString(kItemSunCities, -1, "Extra"));
  EXPECT_EQ(6, Count(kItemSunCities));
  EXPECT_EQ(1, DeleteComboString(kItemSunCities, 5, -1));
  EXPECT_EQ(5, Count(kItemSunCities));
}

}  // namespace
