// The sun of the drawing tools: the calendar and astronomy that turn site, date and solar time
// into the sun direction, the sun panel with its item procedure, the city list of its two
// combos, and the two tools that drag the sun on a gizmo (Sun and GlobSun). The settings
// record and its 52-byte block are in tool_settings_service.h.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// ---- calendar, astronomy and time zones (sun_position.cpp) -----------------------------------

const int kDaysInYear = 365;
const int kMinutesPerDay = 1440;
const int kSpringEquinoxDay = 79;           // day index of 21 March
const double kObliquity = 0.41015237421866746;  // 23.5 degrees in radians
const double kInverseObliquity = 2.438118277152439;

// Sun panel items.
const int kItemSunLatitudeFixed = 4234, kItemSunLatitude = 4235, kItemSunZoneTime = 4236,
          kItemSunLongitude = 4237, kItemSunDateFixed = 4238, kItemSunDate = 4239,
          kItemSunTimeFixed = 4240, kItemSunTime = 4241, kItemSunGlobe = 4242,
          kItemSunCountries = 4244, kItemSunCities = 4245;

// Day index (0 = 1 January, 364 = 31 December, a year of 365 days) of month and day, clamped
// to 1..12 and 1..31 (2/29 is 1 March); and back (December takes what remains).
int DayIndexOf(int month, int day);
void MonthDayOf(int dayIndex, int* month, int* day);
// The sun's declination in radians on a day, through the twelve zodiac spans from 21 March.
double SunDeclination(int dayIndex);
// A date typed as "%d/%d" (month/day): 1 and the day index, or 0 when the text does not give
// two numbers. A time typed as "%d:%d": 1 and the minutes after midnight (hours below 0 become
// 0, minutes are clamped to 0..59, the sum taken modulo one day), or 0.
int ParseSunDate(const char* text, int* dayIndex);
int ParseSunTime(const char* text, int* minutes);
// A time-zone text: a zone name of the table (first three or four letters, any case) plus an
// optional signed number, or a number alone; minutes east of universal time, 0 for none.
int ParseTimeZone(const char* text);

// Minutes of solar time ahead of universal time at the site's longitude (longitude x 4 + 0.5,
// truncated towards zero); the time shown in the zone and the solar time of a zone time, both
// kept within 0..1439.
int SolarOffsetMinutes(double longitude);
int ZoneTimeOfSolar(int solarMinutes);
int SolarTimeOfZone(int zoneMinutes);

// The direction toward the sun for the settings (unit vector; up is +Z).
Vec3 SunDirectionOf(int dayIndex, int minutes, double latitude, const Vec3& north);
// The pole axis (north turned up by the latitude) and the noon direction of a day.
void SunNoonAndAxis(int dayIndex, double latitude, const Vec3& north, Vec3* noon, Vec3* axis);
// Recomputes the display's sun direction and sun point from the settings.
void UpdateSun();
// Sets the date (latitude fixed) or the latitude so that the noon sun lies in the direction;
// 1 when the latitude changed or the date had to be clamped, 0 otherwise.
int SunFromDirection(const Vec3* direction);
// Sets the solar time; a value of a day or more advances the day index (364 wraps to 0), a
// negative one goes back; the date and time fields are redrawn.
void SetSunTime(int minutes);

// Bytes 0-47 of the sun block: day, solar time, latitude, longitude and north.
#pragma pack(push, 1)
struct SunSettingsFile {
  int32_t dayIndex;
  int32_t minutes;
  double latitude;
  double longitude;
  double north[3];
};
#pragma pack(pop)
static_assert(sizeof(SunSettingsFile) == 48, "the sun settings are the first 48 bytes of the block");
void GetSunSettings(SunSettingsFile* out);
// Takes the fields (latitude and longitude clamped, minutes wrapped), redraws the four fields
// and recomputes the sun.
void SetSunSettings(const SunSettingsFile* in);

// ---- the sun panel (sun_panel.cpp) -------------------------------------------------------------

// Start-up: binds the panel "sun", Proc_Sun and Proc_SunCombos, reads the city list and applies
// the options (north, latitude, longitude, date, time, time zone, extended gravity).
void InitSunPanel();
int32_t Proc_Sun(int32_t id, int32_t notification, intptr_t argument);
// Called by the city list: the site and zone of a chosen city.
void SelectCity(double longitude, double latitude, int timeZone);
// Whether the panel's toggle is pressed; presses or releases it in the item states and on the
// panel.
int SunItemDown(int id);
void SetSunItem(int id, int on);
// The option ExtendedSunGravity as read at start-up.
extern int32_t ExtendedSunGravityOn;
// The panel "sun" of the displayed set (null when there is none).
struct PanelWindow;
PanelWindow* SunPanelWindow();

// ---- the city list (city_list.cpp) --------------------------------------------------------------

const int32_t kNoTimeZone = INT32_MIN;
const int kMsgCityCaption = 8313, kMsgCityDamaged = 8314;
struct CityEntry {
  const char* name;
  float longitude, latitude;
  int32_t timeZone;  // kNoTimeZone: none
};
struct CountryEntry {
  const char* name;
  int16_t firstCity;
};
struct CityListRecord {
  int32_t countryCount, cityCount;
  CountryEntry* countries;  // countryCount + 1 entries; the last holds the city count
  CityEntry* cities;
  void* block;              // the one block that holds all of it
  int32_t currentCountry, currentCity;
  int32_t damagedLines, firstDamagedLine;
};
extern CityListRecord CityList;
// Reads Cities.txt of the current folder (else the one beside the program) once; without the
// file the lists stay empty. Damaged lines give one warning with the first one's number.
void LoadCityList();
// The same from text in memory (size bytes, no terminator needed); 1 when a list was built.
// Text without a country leaves the list in force (its damaged lines are still counted).
int ParseCityList(const char* text, uint32_t size);
void FreeCityList();
int32_t Proc_SunCombos(int32_t id, int32_t notification, intptr_t argument);
// Selects in both combos the city at the position (rounded to whole minutes of arc), or empties
// them when none lies there.
void ShowCityAt(double longitude, double latitude);

// ---- the Sun and GlobSun tools (sun_tools.cpp) --------------------------------------------------

const int kToolSun = 104, kToolGlobSun = 105;
int32_t Sun(int32_t msg, int32_t arg);
int32_t GlobSun(int32_t msg, int32_t arg);
// The gizmo shared by both tools.
struct SunGizmoRecord {
  Vec3 centre;
  double radius;
  uint8_t shown;   // 0 hidden, 1 shown by the running tool, 2 while a drag copy runs
  uint8_t saved;   // set from the first start until the shown count drops to 0
  uint8_t dragAllowed;
  uint8_t nested;  // set while the tool starts its own drag copy
  int32_t hover;   // 0 none, 2 the marker, 3 the meridian or vertical circle, 4 the north mark
  int32_t northX, northY;
};
extern SunGizmoRecord SunGizmo;
const int kSunHoverNone = 0, kSunHoverMarker = 2, kSunHoverArc = 3, kSunHoverNorth = 4;
// Erases the running sun tool's rubber before a change of the settings and draws it again
// after it (nothing while no gizmo is shown); during a time drag the cursor is fixed again to
// the new daily circle.
void SunGizmoBeforeChange();
void SunGizmoAfterChange();
// Chord i of 48 of a circle of the gizmo, clipped at the horizon z = 0: 0 when it lies wholly
// below it.
int ClipSegmentAtHorizon(Vec3* a, Vec3* b);
// The solar time for a cursor point q on the daily circle about the pole axis, with R the
// reference direction towards the noon point.
int SolarTimeAtPoint(const Vec3& centre, const Vec3& axis, const Vec3& reference, const Vec3& q);
