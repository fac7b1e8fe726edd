// The sun's place: dates and times typed in every accepted form and the refused ones, the zone
// texts, the calendar, the declination and the sun direction against the astronomer's
// horizontal-coordinate formulas (equinoxes, solstices, both hemispheres, the poles), the solar
// time wrapping into the next day, and the date or latitude taken from a dragged direction.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

#include "interaction/interaction.h"
#include "shell/item_state_service.h"
#include "tests/support/program_items.h"
#include "tests/support/test_support.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kDeg = kPi / 180;

class SunPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgramSwitches();
    kept = SunSettings;
    for (int id : {kItemSunLatitudeFixed, kItemSunZoneTime, kItemSunDateFixed, kItemSunTimeFixed})
      ReleasePanelItem(id);
    SunSettings = SunSettingsRecord{172, 720, 45.22, 0, {0, 1, 0}};
    SunVector.distance = 1000;
    SetTimeZone(0);
  }
  void TearDown() override {
    for (int id : {kItemSunLatitudeFixed, kItemSunZoneTime, kItemSunDateFixed, kItemSunTimeFixed})
      ReleasePanelItem(id);
    SunSettings = kept;
    SetTimeZone(0);
  }
  SunSettingsRecord kept;
};

TEST_F(SunPosition, DatesTypedAsMonthAndDayAreAcceptedClampedOrRefused) {
  struct Case {
    const char* text;
    int accepted;
    int day;
  } cases[] = {
      {"1/1", 1, 0},        {"12/31", 1, 364},   {"3/21", 1, 79},     {"6/21", 1, 171},
      {"6/22", 1, 172},     {"9/23", 1, 265},    {" 6/21", 1, 171},   {"06/021", 1, 171},
      {"2/29", 1, 59},      {"3/1", 1, 59},      {"13/40", 1, 364},   {"0/0", 1, 0},
      {"-4/-9", 1, 0},      {"+7/+4", 1, 184},   {"6/21 noon", 1, 171}, {"2/31", 1, 61},
      {"", 0, 0},           {"6", 0, 0},         {"6-21", 0, 0},      {"june", 0, 0},
      {"/21", 0, 0},        {"6/", 0, 0},        {"6 /21", 0, 0},     {"six/21", 0, 0},
  };
  for (const Case& c : cases) {
    int day = -7;
    EXPECT_EQ(c.accepted, ParseSunDate(c.text, &day)) << c.text;
    EXPECT_EQ(c.accepted ? c.day : -7, day) << c.text;
  }
  EXPECT_EQ(0, ParseSunDate(nullptr, nullptr));
}

TEST_F(SunPosition, TimesTypedAsHoursAndMinutesAreAcceptedClampedOrRefused) {
  struct Case {
    const char* text;
    int accepted;
    int minutes;
  } cases[] = {
      {"12:00", 1, 720},   {"0:00", 1, 0},     {"23:59", 1, 1439}, {"24:00", 1, 0},
      {"25:70", 1, (25 * 60 + 59) % 1440},     {"-3:30", 1, 30},   {"7:-5", 1, 420},
      {" 9:05", 1, 545},   {"09:5", 1, 545},   {"48:01", 1, 1},    {"99999999:00", 1, (99999999 % 24) * 60},
      {"", 0, 0},          {"12", 0, 0},       {"12.30", 0, 0},    {"noon", 0, 0},
      {":30", 0, 0},       {"12:", 0, 0},      {"12 :30", 0, 0},
  };
  for (const Case& c : cases) {
    int minutes = -7;
    EXPECT_EQ(c.accepted, ParseSunTime(c.text, &minutes)) << c.text;
    EXPECT_EQ(c.accepted ? c.minutes : -7, minutes) << c.text;
  }
}

TEST_F(SunPosition, TimeZoneTextsTakeTheNameAndAnAddedNumber) {
  struct Case {
    const char* text;
    int minutes;
  } cases[] = {
      {"GMT", 0},      {"utc", 0},        {"CET+30", 90},   {"+60", 60},     {"-300", -300},
      {"EST", -300},   {"edt", -240},     {"AKST", -540},   {"akdt", -480},  {"HST", -600},
      {"CEST", 120},   {"EEST", 180},     {"EET", 120},     {"AEST", 600},   {"PST-60", -540},
      {"Central", 0},  {"", 0},           {"nonsense", 0},  {"  BST", 60},   {"IST+0", 60},
      {"MDT", -360},   {"CDT", -300},     {"ADT", -180},    {"AST", -240},
  };
  for (const Case& c : cases) EXPECT_EQ(c.minutes, ParseTimeZone(c.text)) << c.text;
}

TEST_F(SunPosition, MonthAndDayComeBackFromEveryDayIndex) {
  for (int day = 0; day < 365; ++day) {
    int m = 0, d = 0;
    MonthDayOf(day, &m, &d);
    EXPECT_EQ(day, DayIndexOf(m, d)) << day;
  }
  int m = 0, d = 0;
  MonthDayOf(364, &m, &d);
  EXPECT_EQ(12, m);
  EXPECT_EQ(31, d);
}

TEST_F(SunPosition, TheDeclinationFollowsTheZodiacSpans) {
  struct Case {
    int day;
    double degrees;
  } cases[] = {
      {79, 0},                                  // spring equinox, 21 March
      {172, 23.5},                              // end of the third span
      {265, 0},                                 // autumn equinox
      {354, -23.5},                             // end of the ninth span
      {109, 23.5 * sin(30 * kDeg)},             // one span after the equinox
      {0, 23.5 * sin((270 + 30.0 * 11 / 30) * kDeg)},  // 1 January: 11 days into the tenth span
      {94, 23.5 * sin(15 * kDeg)},              // half the first span
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.degrees, SunDeclination(c.day) / kDeg, 1e-9) << c.day;
}

// The horizontal coordinates of the sun (east, north, up) from latitude, declination and hour
// angle, the textbook way.
Vec3 Expected(double latitude, double declination, int minutes) {
  double phi = latitude * kDeg, h = (minutes - 720) * kPi / 720;
  return Vec3{-cos(declination) * sin(h),
              cos(phi) * sin(declination) - sin(phi) * cos(declination) * cos(h),
              sin(phi) * sin(declination) + cos(phi) * cos(declination) * cos(h)};
}

TEST_F(SunPosition, TheSunDirectionAgreesWithTheHorizontalCoordinates) {
  struct Case {
    int day, minutes;
    double latitude;
  } cases[] = {
      {79, 720, 0},      {79, 720, 45.22},  {172, 720, 45.22}, {354, 720, 45.22},
      {172, 720, -33.9}, {354, 720, -33.9}, {79, 360, 0},      {79, 1080, 0},
      {172, 480, 47.5},  {172, 960, 47.5},  {354, 600, -33.9}, {265, 0, 60},
      {172, 720, 90},    {172, 300, 90},    {354, 720, -90},   {354, 1000, -90},
      {172, 720, 23.5},  {0, 123, 10},      {200, 1439, -70},  {354, 720, 70},
  };
  const Vec3 north = {0, 1, 0};
  for (const Case& c : cases) {
    Vec3 s = SunDirectionOf(c.day, c.minutes, c.latitude, north);
    Vec3 e = Expected(c.latitude, SunDeclination(c.day), c.minutes);
    EXPECT_NEAR(e.x, s.x, 1e-9) << c.day << " " << c.minutes << " " << c.latitude;
    EXPECT_NEAR(e.y, s.y, 1e-9) << c.day << " " << c.minutes << " " << c.latitude;
    EXPECT_NEAR(e.z, s.z, 1e-9) << c.day << " " << c.minutes << " " << c.latitude;
  }
  // the Part's own checks: straight up at the equator, -N sin + Z cos at 45.22 degrees
  Vec3 up = SunDirectionOf(79, 720, 0, north);
  EXPECT_NEAR(1, up.z, 1e-12);
  Vec3 s = SunDirectionOf(79, 720, 45.22, north);
  EXPECT_NEAR(-sin(45.22 * kDeg), s.y, 1e-12);
  EXPECT_NEAR(cos(45.22 * kDeg), s.z, 1e-12);
  // at the pole the sun's height is the declination all day
  for (int minutes : {0, 200, 720, 1300})
    EXPECT_NEAR(sin(SunDeclination(172)), SunDirectionOf(172, minutes, 90, north).z, 1e-12);
}

TEST_F(SunPosition, TheNorthDirectionTurnsTheWholeSky) {
  // north along +x: east is -y
  Vec3 s = SunDirectionOf(172, 540, 47.5, Vec3{1, 0, 0});
  Vec3 e = Expected(47.5, SunDeclination(172), 540);
  EXPECT_NEAR(e.y, s.x, 1e-9);   // north component along x
  EXPECT_NEAR(-e.x, s.y, 1e-9);  // east component along -y
  EXPECT_NEAR(e.z, s.z, 1e-9);
}

TEST_F(SunPosition, UpdateSunSetsTheDisplaysSunDirectionAndPoint) {
  SunSettings = SunSettingsRecord{172, 600, 47.5, 19, {0, 1, 0}};
  UpdateSun();
  Vec3 e = Expected(47.5, SunDeclination(172), 600);
  EXPECT_NEAR(e.z, SunVector.direction.z, 1e-12);
  EXPECT_NEAR(1000 * e.x, SunVector.vector.x, 1e-9);
}

TEST_F(SunPosition, ADayOrMoreOfMinutesAdvancesTheDate) {
  struct Case {
    int day, minutes;
    int newDay, newMinutes;
  } cases[] = {
      {10, 1439, 10, 1439}, {10, 1440, 11, 0},   {364, 1440, 0, 0},  {10, 3000, 12, 120},
      {0, -1, 364, 1439},   {5, -1440, 4, 0},    {100, 0, 100, 0},   {364, 2 * 1440 + 5, 1, 5},
  };
  for (const Case& c : cases) {
    SunSettings.dayIndex = c.day;
    SetSunTime(c.minutes);
    EXPECT_EQ(c.newDay, SunSettings.dayIndex) << c.day << " " << c.minutes;
    EXPECT_EQ(c.newMinutes, SunSettings.minutes) << c.day << " " << c.minutes;
  }
}

TEST_F(SunPosition, ZoneTimeIsSolarTimeShiftedByTheZoneAndTheLongitude) {
  SunSettings.longitude = 19.05;  // solar time 76 minutes ahead of universal time
  SetTimeZone(60);
  EXPECT_EQ(76, SolarOffsetMinutes(19.05));
  EXPECT_EQ(720 + 60 - 76, ZoneTimeOfSolar(720));
  EXPECT_EQ(720, SolarTimeOfZone(720 + 60 - 76));
  EXPECT_EQ(1440 - 16, ZoneTimeOfSolar(0));
  EXPECT_EQ(16, SolarTimeOfZone(0));
}

TEST_F(SunPosition, ADraggedDirectionSetsTheLatitudeUnlessItIsFixed) {
  // the noon sun of 30 degrees north on day 172
  Vec3 v = SunDirectionOf(172, 720, 30, Vec3{0, 1, 0});
  SunSettings.latitude = 0;
  EXPECT_EQ(1, SunFromDirection(&v));
  EXPECT_NEAR(30, SunSettings.latitude, 1e-9);
  EXPECT_EQ(172, SunSettings.dayIndex);
  // below the horizon: the direction is laid flat first, the latitude clamped
  Vec3 down = {0, -1, -1};
  EXPECT_EQ(1, SunFromDirection(&down));
  EXPECT_NEAR(90, SunSettings.latitude, 1e-9);
}

TEST_F(SunPosition, WithTheLatitudeFixedTheDateFollowsAndBothFixedNothingChanges) {
  PressPanelItem(kItemSunLatitudeFixed);
  SunSettings.latitude = 47.5;
  SunSettings.dayIndex = 100;
  // the noon sun of day 130 (before the June solstice: the first half of the year)
  Vec3 v = SunDirectionOf(130, 720, 47.5, Vec3{0, 1, 0});
  EXPECT_EQ(0, SunFromDirection(&v));
  EXPECT_NEAR(130, SunSettings.dayIndex, 1);
  EXPECT_EQ(47.5, SunSettings.latitude);
  // a sun lower than the current noon sun is sought in the half from June to December
  SunSettings.dayIndex = 230;
  Vec3 late = SunDirectionOf(250, 720, 47.5, Vec3{0, 1, 0});
  SunFromDirection(&late);
  EXPECT_NEAR(250, SunSettings.dayIndex, 1);
  // and a higher one in the other half
  SunSettings.dayIndex = 230;
  Vec3 higher = SunDirectionOf(214, 720, 47.5, Vec3{0, 1, 0});
  SunFromDirection(&higher);
  EXPECT_NEAR(SunDeclination(214), SunDeclination(SunSettings.dayIndex), 0.005);
  EXPECT_LT(SunSettings.dayIndex, 172);
  EXPECT_GT(SunSettings.dayIndex, 79);
  // straight up is out of reach at 47.5 degrees: clamped to the June solstice
  Vec3 up = {0, 0, 1};
  EXPECT_EQ(1, SunFromDirection(&up));
  EXPECT_NEAR(23.5, SunDeclination(SunSettings.dayIndex) / kDeg, 0.5);
  // both fixed
  PressPanelItem(kItemSunDateFixed);
  SunSettings.dayIndex = 40;
  EXPECT_EQ(0, SunFromDirection(&v));
  EXPECT_EQ(40, SunSettings.dayIndex);
  EXPECT_EQ(47.5, SunSettings.latitude);
}

TEST_F(SunPosition, SettingsAreCopiedOutAndBackWithTheirRangesKept) {
  SunSettingsFile s = {};
  GetSunSettings(&s);
  EXPECT_EQ(172, s.dayIndex);
  EXPECT_EQ(720, s.minutes);
  SunSettingsFile in = {20, 1500, 120, -500, {1, 0, 0}};
  SetSunSettings(&in);
  EXPECT_EQ(21, SunSettings.dayIndex);
  EXPECT_EQ(60, SunSettings.minutes);
  EXPECT_EQ(90, SunSettings.latitude);
  EXPECT_EQ(-180, SunSettings.longitude);
  EXPECT_EQ(1, SunSettings.north.x);
  SunSettingsFile bad = {5, 5, NAN, INFINITY, {0, 0, 0}};
  SetSunSettings(&bad);
  EXPECT_EQ(90, SunSettings.latitude);
  EXPECT_EQ(-180, SunSettings.longitude);
  EXPECT_EQ(1, SunSettings.north.x) << "a zero north is not taken";
}

}  // namespace

namespace {

TEST(SunPanelStart, TheOptionsGiveTheStartValues) {
  UseTestIniFile();
  SunSettingsRecord kept = SunSettings;
  struct Setting {
    Option* option;
    const char* text;
  } settings[] = {
      {&Date, "7/4"},          {&ToolsTime, "25:70"},   {&TimeZone, "CET+30"},
      {&Latitude, "-33.5"},    {&Longitude, "151.2"},   {&NorthDirection, "1 0 0"},
      {&ExtendedSunGravity, "yes"},
  };
  for (const Setting& s : settings) ASSERT_TRUE(s.option->FromText(s.text)) << s.text;
  {
    BoxRecorder boxes;  // no panel "sun" without a configuration: its warning
    InitSunPanel();
  }
  EXPECT_EQ(DayIndexOf(7, 4), SunSettings.dayIndex);
  EXPECT_EQ((25 * 60 + 59) % 1440, SunSettings.minutes);
  EXPECT_EQ(90, GetTimeZone());
  EXPECT_NEAR(-33.5, SunSettings.latitude, 1e-9);
  EXPECT_NEAR(151.2, SunSettings.longitude, 1e-9);
  EXPECT_EQ(1, SunSettings.north.x);
  EXPECT_EQ(1, ExtendedSunGravityOn);
  Vec3 s = SunDirectionOf(SunSettings.dayIndex, SunSettings.minutes, -33.5, Vec3{1, 0, 0});
  EXPECT_NEAR(s.z, SunVector.direction.z, 1e-12) << "the sun is computed";
  // a zone text of a plain number
  ASSERT_TRUE(TimeZone.FromText("+60"));
  {
    BoxRecorder boxes;
    InitSunPanel();
  }
  EXPECT_EQ(60, GetTimeZone());
  SunSettings = kept;
  SetTimeZone(0);
  ExtendedSunGravityOn = 0;
}

}  // namespace

namespace {

TEST(SunBlock, IsWrittenByteForByteAndReadBackWithTheSwitches) {
  SunSettingsRecord kept = SunSettings;
  SunVectorRecord keptVector = SunVector;
  ModelFileScratch file;
  SunSettings = SunSettingsRecord{200, 615, -33.5, 151.25, {0.6, 0.8, 0}};
  PressPanelItem(kItemSunLatitudeFixed);
  ReleasePanelItem(kItemSunZoneTime);
  PressPanelItem(kItemSunDateFixed);
  ReleasePanelItem(kItemSunTimeFixed);
  file.BeginWrite();
  SaveSunState();
  std::string bytes = file.EndWrite();
  ASSERT_EQ(52u, bytes.size());
  std::string expected(52, '\0');
  int32_t day = 200, minutes = 615;
  double latitude = -33.5, longitude = 151.25, north[3] = {0.6, 0.8, 0};
  memcpy(&expected[0], &day, 4);
  memcpy(&expected[4], &minutes, 4);
  memcpy(&expected[8], &latitude, 8);
  memcpy(&expected[16], &longitude, 8);
  memcpy(&expected[24], north, 24);
  expected[48] = 1;
  expected[50] = 1;
  EXPECT_EQ(expected, bytes);
  // read into other settings: every field and switch comes back, the sun vector stays
  SunSettings = SunSettingsRecord{1, 1, 1, 1, {0, 1, 0}};
  ReleasePanelItem(kItemSunLatitudeFixed);
  PressPanelItem(kItemSunTimeFixed);
  SunVector.direction = Vec3{0, 0, 1};
  file.BeginRead(bytes);
  ASSERT_EQ(1, LoadSunState());
  EXPECT_EQ(200, SunSettings.dayIndex);
  EXPECT_EQ(615, SunSettings.minutes);
  EXPECT_EQ(-33.5, SunSettings.latitude);
  EXPECT_EQ(151.25, SunSettings.longitude);
  EXPECT_EQ(0.8, SunSettings.north.y);
  EXPECT_NE(0, GetPanelItemState(kItemSunLatitudeFixed));
  EXPECT_NE(0, GetPanelItemState(kItemSunDateFixed));
  EXPECT_EQ(0, GetPanelItemState(kItemSunTimeFixed));
  EXPECT_EQ(1, SunVector.direction.z);
  file.Close();
  // a stored 1440 is midnight of the next day
  minutes = 1440;
  memcpy(&expected[4], &minutes, 4);
  file.BeginRead(expected);
  ASSERT_EQ(1, LoadSunState());
  EXPECT_EQ(201, SunSettings.dayIndex);
  EXPECT_EQ(0, SunSettings.minutes);
  file.Close();
  for (int id : {kItemSunLatitudeFixed, kItemSunDateFixed}) ReleasePanelItem(id);
  SunSettings = kept;
  SunVector = keptVector;
}

}  // namespace
