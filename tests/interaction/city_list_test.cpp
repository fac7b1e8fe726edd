// The city list: entries of countries and regions with their city ranges, places in degrees
// and minutes, zones inherited from region and country, damaged lines counted with the first
// one's number, a last line without its line end right before an unreadable page, the shipped
// sample file, the combo procedure's answers, the reverse lookup by rounded position, and a
// chosen city setting the site and zone of the sun.
#include <gtest/gtest.h>

#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/core.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "tests/support/test_support.h"

namespace {

std::string Source() {
  return "@header \"^<>|~\"\n9363 \"code %1\"\n9270 \"m9270\"\n8313 \"City list\"\n"
         "8314 \"line %1, %2 in all\"\n";
}
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(Source()));

// Latin-1 text: \xB0 is the degree sign.
const char kSample[] =
    "Hungary\t60\n"
    "\t\tBudapest\t47\xB0" "30'N\t19\xB0" "03'E\n"
    "\t\tSzeged\t46\xB0" "15'N\t20\xB0" "09'E\t90\n"
    "United States\n"
    "\t\tAnchorage\t61\xB0" "13'N\t149\xB0" "54'W\n"
    "\tNew York\t-300\n"
    "\t\tNew York\t40\xB0" "43'N\t74\xB0" "00'W\n"
    "\tHawaii\t-600\n"
    "\t\tHonolulu\t21\xB0" "18'N\t157\xB0" "51'W\r\n"
    "Australia\t600\n"
    "\tNew South Wales\n"
    "\t\tSydney\t33\xB0" "52'S\t151\xB0" "12'E\n"
    "Antarctica\n"
    "\t\tSouth Pole\t90\xB0" "00'S\t0\xB0" "00'E\n"
    "\t\tBroken\t91 degrees\t0\xB0" "00'E\t60\n"
    "\t\t\tToo deep\n"
    "\n"
    "\t\tLast\t10\xB0" "30'N\t5\xB0" "15'W";  // no line end

class CityListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keptSettings = SunSettings;
    SetTimeZone(0);
  }
  void TearDown() override {
    FreeCityList();
    SunSettings = keptSettings;
    SetTimeZone(0);
  }
  static std::string Entry(int i) { return CityList.countries[i].name; }
  static const CityEntry& City(int i) { return CityList.cities[i]; }
  SunSettingsRecord keptSettings;
};

TEST_F(CityListTest, EntriesGatherTheirCitiesAndZonesComeFromRegionOrCountry) {
  ASSERT_EQ(1, ParseCityList(kSample, (uint32_t)strlen(kSample)));
  ASSERT_EQ(5, CityList.countryCount);
  EXPECT_EQ("Hungary", Entry(0));
  EXPECT_EQ("United States, New York", Entry(1)) << "cities above the first region join it";
  EXPECT_EQ("United States, Hawaii", Entry(2));
  EXPECT_EQ("Australia, New South Wales", Entry(3));
  EXPECT_EQ("Antarctica", Entry(4));
  const int firsts[] = {0, 2, 4, 5, 6, 9};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(firsts[i], CityList.countries[i].firstCity) << i;
  ASSERT_EQ(9, CityList.cityCount);
  struct Expect {
    const char* name;
    double latitude, longitude;
    int32_t zone;
  } cities[] = {
      {"Budapest", 47.5, 19.05, 60},         {"Szeged", 46.25, 20.15, 90},
      {"Anchorage", 61 + 13 / 60.0, -(149 + 54 / 60.0), kNoTimeZone},
      {"New York", 40 + 43 / 60.0, -74, -300}, {"Honolulu", 21.3, -(157 + 51 / 60.0), -600},
      {"Sydney", -(33 + 52 / 60.0), 151.2, 600}, {"South Pole", -90, 0, kNoTimeZone},
      {"Broken", 0, 0, kNoTimeZone},          {"Last", 10.5, -5.25, kNoTimeZone},
  };
  for (int i = 0; i < 9; ++i) {
    EXPECT_STREQ(cities[i].name, City(i).name) << i;
    EXPECT_EQ((float)cities[i].latitude, City(i).latitude) << cities[i].name;
    EXPECT_EQ((float)cities[i].longitude, City(i).longitude) << cities[i].name;
    EXPECT_EQ(cities[i].zone, City(i).timeZone) << cities[i].name;
  }
  // the broken place (line 15) and the line of three tabs (16)
  EXPECT_EQ(2, CityList.damagedLines);
  EXPECT_EQ(15, CityList.firstDamagedLine);
}

TEST_F(CityListTest, LinesBeforeTheFirstCountryAndEmptyFilesGiveNoEntries) {
  const char orphans[] = "\t\tNowhere\t1\xB0" "00'N\t1\xB0" "00'E\n\tRegion\n";
  EXPECT_EQ(0, ParseCityList(orphans, sizeof orphans - 1));
  EXPECT_EQ(2, CityList.damagedLines);
  EXPECT_EQ(1, CityList.firstDamagedLine);
  EXPECT_EQ(0, ParseCityList("", 0));
  EXPECT_EQ(0, ParseCityList(nullptr, 10));
  EXPECT_EQ(0, CityList.countryCount);
}

// A file without a country builds no list: the list in force stays, and the file's damaged
// lines are still counted and warned of.
TEST_F(CityListTest, AFileWithoutACountryKeepsTheListInForce) {
  const std::string refused[] = {
      "\t\tNowhere\t1\xB0" "00'N\t1\xB0" "00'E\n\tRegion\n",
      "Country\t60",
      "\n\r\n",
      std::string("\x00\x01", 2),
  };
  for (const std::string& text : refused) {
    ASSERT_EQ(1, ParseCityList(kSample, (uint32_t)strlen(kSample)));
    Proc_SunCombos(kItemSunCountries, kNotifyComboSelected, 1);
    EXPECT_EQ(0, ParseCityList(text.data(), (uint32_t)text.size()));
    ASSERT_EQ(5, CityList.countryCount);
    ASSERT_EQ(9, CityList.cityCount);
    EXPECT_EQ("Hungary", Entry(0));
    EXPECT_STREQ("Last", City(8).name);
    EXPECT_EQ(1, CityList.currentCountry);
  }
  // through the file, with the warning of its damaged lines
  ASSERT_EQ(1, ParseCityList(kSample, (uint32_t)strlen(kSample)));
  FILE* f = fopen("Cities.txt", "wb");
  ASSERT_NE(nullptr, f);
  fputs("\t\tNowhere\n", f);
  fclose(f);
  {
    BoxRecorder boxes;
    LoadCityList();
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("line 1, 1 in all", boxes.boxes[0].text);
  }
  EXPECT_EQ(5, CityList.countryCount);
  DeleteFileA("Cities.txt");
}

// A place off the globe (a latitude beyond 90 degrees, a longitude beyond 180, a number no
// float holds) is a damaged line: the city is kept without a place.
TEST_F(CityListTest, PlacesOffTheGlobeAreDamagedLines) {
  const char text[] =
      "Country\n"
      "\t\tPole\t90\xB0" "00'S\t180\xB0" "00'W\n"
      "\t\tFar\t91\xB0" "00'N\t10\xB0" "00'E\n"
      "\t\tWide\t10\xB0" "00'N\t180\xB0" "01'E\n"
      "\t\tHuge\t1e300\xB0" "00'N\t10\xB0" "00'E\n"
      "\t\tMinutes\t10\xB0" "99999999999'N\t10\xB0" "00'E\n";
  ASSERT_EQ(1, ParseCityList(text, sizeof text - 1));
  ASSERT_EQ(5, CityList.cityCount);
  EXPECT_EQ(-90.0f, City(0).latitude);
  EXPECT_EQ(-180.0f, City(0).longitude);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(0.0f, City(i).latitude) << City(i).name;
    EXPECT_EQ(0.0f, City(i).longitude) << City(i).name;
  }
  EXPECT_EQ(4, CityList.damagedLines);
  EXPECT_EQ(3, CityList.firstDamagedLine);
}

TEST_F(CityListTest, ScansStopAtTheEndOfAFileThatEndsAtAPageBoundary) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  DWORD page = info.dwPageSize;
  char* pages = (char*)VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(nullptr, pages);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  // every kind of line cut off at the last byte of the page: the entries and cities found
  struct Case {
    const char* text;
    int entries, cities;
    float latitude;
  } cases[] = {
      {"Country\n\t\tCity\t47\xB0" "30'N\t19\xB0" "03'E", 1, 1, 47.5f},
      {"Country\n\t\tCity\t47\xB0" "30'N\t19\xB0" "03'", 1, 1, 0},
      {"Country\n\t\tCity\t47\xB0" "30'N\t19\xB0", 1, 1, 0},
      {"Country\n\t\tCity\t47", 1, 1, 0},
      {"Country\n\t\tCity", 1, 1, 0},
      {"Country\n\t\tCity\t47\xB0" "30'N\t19\xB0" "03'E\t6", 1, 1, 47.5f},
      {"Country\t60", 0, 0, 0},
      {"Country\n\tRegion\t-1", 1, 0, 0},
      {"Country\n\t\t", 0, 0, 0},
  };
  for (const Case& c : cases) {
    FreeCityList();
    size_t n = strlen(c.text);
    char* at = pages + page - n;
    memcpy(at, c.text, n);
    ParseCityList(at, (uint32_t)n);
    EXPECT_EQ(c.entries, CityList.countryCount) << c.text;
    EXPECT_EQ(c.cities, CityList.cityCount) << c.text;
    if (c.cities > 0) {
      EXPECT_EQ(c.latitude, CityList.cities[0].latitude) << c.text;
    }
  }
  FreeCityList();
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(CityListTest, TheShippedSampleFileReadsWithoutDamage) {
  MappedFile file = {};
  ASSERT_EQ(1, MapFile(KX_TEST_DATA_DIR "/../interaction/Cities.txt", GENERIC_READ,
                       OPEN_EXISTING, &file));
  DWORD size = GetFileSize(file.file, nullptr);
  EXPECT_EQ(1, ParseCityList(file.data, size));
  UnmapFile(&file);
  EXPECT_EQ(0, CityList.damagedLines);
  EXPECT_LE(8, CityList.countryCount);
  EXPECT_LE(20, CityList.cityCount);
  int withZone = 0, without = 0;
  for (int i = 0; i < CityList.cityCount; ++i)
    (CityList.cities[i].timeZone == kNoTimeZone ? without : withZone)++;
  EXPECT_LT(0, withZone);
  EXPECT_LT(0, without);
}

TEST_F(CityListTest, AFileWithDamagedLinesGivesOneNumberedWarning) {
  // the current folder is the string file's scratch folder
  HANDLE h = CreateFileA("Cities.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD written = 0;
  WriteFile(h, kSample, (DWORD)strlen(kSample), &written, nullptr);
  CloseHandle(h);
  {
    BoxRecorder boxes;
    LoadCityList();
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("City list", boxes.boxes[0].caption);
    EXPECT_EQ("line 15, 2 in all", boxes.boxes[0].text);
  }
  EXPECT_EQ(9, CityList.cityCount);
  EXPECT_EQ(5, CityList.countryCount);
  DeleteFileA("Cities.txt");
}

TEST_F(CityListTest, TheComboProcedureGivesEntriesAndCities) {
  ComboRequest rq = {};
  rq.index = 0;
  Proc_SunCombos(kItemSunCountries, kNotifyComboGet, (intptr_t)&rq);
  EXPECT_EQ(1, rq.status) << "no list loaded";
  ASSERT_EQ(1, ParseCityList(kSample, (uint32_t)strlen(kSample)));
  struct Case {
    int id, index, status;
    const char* text;
  } cases[] = {
      {kItemSunCountries, 0, 0, "Hungary"},
      {kItemSunCountries, 4, 0, "Antarctica"},
      {kItemSunCountries, 5, 1, nullptr},
      {kItemSunCountries, -1, 1, nullptr},  // no current entry
      {kItemSunCities, 0, 0, "Budapest"},   // all cities while no entry is chosen
      {kItemSunCities, 8, 0, "Last"},
      {kItemSunCities, 9, 1, nullptr},
  };
  for (const Case& c : cases) {
    rq = ComboRequest{};
    rq.index = (int16_t)c.index;
    Proc_SunCombos(c.id, kNotifyComboGet, (intptr_t)&rq);
    EXPECT_EQ(c.status, rq.status) << c.id << " " << c.index;
    if (c.text) {
      EXPECT_STREQ(c.text, rq.text) << c.id << " " << c.index;
    }
  }
  // choosing an entry narrows the cities
  Proc_SunCombos(kItemSunCountries, kNotifyComboSelected, 2);
  EXPECT_EQ(2, CityList.currentCountry);
  rq = ComboRequest{};
  rq.index = 0;
  Proc_SunCombos(kItemSunCities, kNotifyComboGet, (intptr_t)&rq);
  EXPECT_STREQ("Honolulu", rq.text);
  rq.index = 1;
  Proc_SunCombos(kItemSunCities, kNotifyComboGet, (intptr_t)&rq);
  EXPECT_EQ(1, rq.status);
  int32_t lines = 3;
  Proc_SunCombos(kItemSunCities, kNotifyComboLines, (intptr_t)&lines);
  EXPECT_EQ(10, lines);
}

TEST_F(CityListTest, AChosenCitySetsTheSiteAndZoneAndOneWithoutAZoneClearsIt) {
  ASSERT_EQ(1, ParseCityList(kSample, (uint32_t)strlen(kSample)));
  Proc_SunCombos(kItemSunCountries, kNotifyComboSelected, 0);
  Proc_SunCombos(kItemSunCities, kNotifyComboSelected, 1);  // Szeged
  EXPECT_EQ(1, CityList.currentCity);
  EXPECT_NEAR(46.25, SunSettings.latitude, 1e-5);
  EXPECT_NEAR(20.15, SunSettings.longitude, 1e-5);
  EXPECT_EQ(90, GetTimeZone());
  Proc_SunCombos(kItemSunCountries, kNotifyComboSelected, 1);
  Proc_SunCombos(kItemSunCities, kNotifyComboSelected, 0);  // Anchorage: no zone
  EXPECT_EQ(0, GetTimeZone());
  EXPECT_NEAR(61 + 13 / 60.0, SunSettings.latitude, 1e-5);
  Proc_SunCombos(kItemSunCities, kNotifyComboSelected, 5);  // past the entry's cities
  EXPECT_EQ(0, CityList.currentCity);
}

TEST_F(CityListTest, TheCityAtAPositionIsFoundByWholeMinutes) {
  ASSERT_EQ(1, ParseCityList(kSample, (uint32_t)strlen(kSample)));
  struct Case {
    double longitude, latitude;
    int entry, city;
  } cases[] = {
      {19.05, 47.4983, 0, 0},                      // 47.4983 rounds to 47 degrees 30 minutes
      {20.1501, 46.2499, 0, 1},
      {151.2, -(33 + 52 / 60.0) + 0.004, 3, 0},    // rounded symmetrically about 0
      {-(157 + 51 / 60.0), 21.3, 2, 0},
      {0.004, -89.996, 4, 0},
      {19.05, 47.52, -2, -1},                      // a minute off: none
  };
  for (const Case& c : cases) {
    ShowCityAt(c.longitude, c.latitude);
    if (c.entry >= 0) {
      EXPECT_EQ(c.entry, CityList.currentCountry) << c.latitude;
    }
    EXPECT_EQ(c.city, CityList.currentCity) << c.latitude;
  }
}

}  // namespace
