// The sun's place in the sky: the 365-day calendar, the declination through the zodiac spans,
// the time-zone texts, and the sun direction of the settings (site, north, day and solar time)
// with its reverse, the date or latitude whose noon sun lies in a given direction. Owns no
// state of its own: the settings are SunSettings, the result goes to SunVector.
#include "interaction/interaction.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "panels/panel_items.h"

static const int kMonthLengths[11] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
// From 21 March: the twelve spans in which the ecliptic longitude advances by 30 degrees.
static const int kZodiacSpans[12] = {30, 31, 32, 31, 31, 31, 30, 30, 29, 30, 30, 30};
static const double kPi = 3.14159265358979323846;
static const double kDegree = kPi / 180.0;

static int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
static double ClampD(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// ---- calendar ----------------------------------------------------------------------------------

int DayIndexOf(int month, int day) {
  int m = Clamp(month, 1, 12), d = Clamp(day, 1, 31);
  int index = 31 * m + d - 32;
  if (m == 3 || m == 4) index -= 3;
  else if (m == 5 || m == 6) index -= 4;
  else if (m >= 7 && m <= 9) index -= 5;
  else if (m == 10 || m == 11) index -= 6;
  else if (m == 12) index -= 7;
  return index;
}

void MonthDayOf(int dayIndex, int* month, int* day) {
  int rest = Clamp(dayIndex, 0, kDaysInYear - 1);
  int m = 0;
  while (m < 11 && rest >= kMonthLengths[m]) rest -= kMonthLengths[m++];
  *month = m + 1;
  *day = rest + 1;
}

double SunDeclination(int dayIndex) {
  int s = dayIndex - kSpringEquinoxDay;
  if (s < 0) s += kDaysInYear;
  double longitude = 0;
  for (int i = 0; i < 12; ++i) {
    if (s >= kZodiacSpans[i]) {
      longitude += 30;
      s -= kZodiacSpans[i];
    } else {
      longitude += 30.0 * s / kZodiacSpans[i];
      break;
    }
  }
  return kObliquity * sin(longitude * kDegree);
}

// The day index of an ecliptic longitude in degrees (0..360).
static int DayOfLongitude(double longitude) {
  double days = 0;
  for (int i = 0; i < 12 && longitude > 0; ++i) {
    if (longitude >= 30) {
      days += kZodiacSpans[i];
      longitude -= 30;
    } else {
      days += (int)(longitude * kZodiacSpans[i] / 30 + 0.5);
      longitude = 0;
    }
  }
  int day = kSpringEquinoxDay + (int)days;
  while (day >= kDaysInYear) day -= kDaysInYear;
  return day;
}

// ---- typed dates, times and zones ------------------------------------------------------------

int ParseSunDate(const char* text, int* dayIndex) {
  int month = 0, day = 0;
  if (!text || sscanf(text, "%d/%d", &month, &day) != 2) return 0;
  *dayIndex = DayIndexOf(month, day);
  return 1;
}

int ParseSunTime(const char* text, int* minutes) {
  int hours = 0, mins = 0;
  if (!text || sscanf(text, "%d:%d", &hours, &mins) != 2) return 0;
  if (hours < 0) hours = 0;
  mins = Clamp(mins, 0, 59);
  *minutes = (int)(((int64_t)hours * 60 + mins) % kMinutesPerDay);
  return 1;
}

static const struct {
  const char* name;
  int minutes;
} kZoneNames[] = {
    {"GMT", 0},     {"UTC", 0},     {"AST", -240},  {"ADT", -180},  {"EST", -300},
    {"EDT", -240},  {"CST", -360},  {"CDT", -300},  {"MST", -420},  {"MDT", -360},
    {"PST", -480},  {"PDT", -420},  {"AKST", -540}, {"AKDT", -480}, {"HST", -600},
    {"BST", 60},    {"IST", 60},    {"CET", 60},    {"CEST", 120},  {"EET", 120},
    {"EEST", 180},  {"AEST", 600},
};

static bool StartsWithName(const char* text, const char* name) {
  for (; *name; ++name, ++text)
    if (toupper((unsigned char)*text) != *name) return false;
  return true;
}

int ParseTimeZone(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  int base = 0;
  for (const auto& zone : kZoneNames) {
    if (StartsWithName(text, zone.name)) {
      base = zone.minutes;
      text += strlen(zone.name);
      break;
    }
  }
  int extra = 0;
  if (sscanf(text, "%d", &extra) != 1) extra = 0;
  return base + extra;
}

int SolarOffsetMinutes(double longitude) { return (int)(longitude * 4 + 0.5); }

static int WrapDay(int minutes) {
  minutes %= kMinutesPerDay;
  return minutes < 0 ? minutes + kMinutesPerDay : minutes;
}

int ZoneTimeOfSolar(int solarMinutes) {
  return WrapDay(solarMinutes + GetTimeZone() - SolarOffsetMinutes(SunSettings.longitude));
}

int SolarTimeOfZone(int zoneMinutes) {
  return WrapDay(zoneMinutes - GetTimeZone() + SolarOffsetMinutes(SunSettings.longitude));
}

// ---- the sun direction ---------------------------------------------------------------------------

// p turned about the unit axis u through the origin by t (counter-clockwise seen from u's tip).
static Vec3 Turn(const Vec3& p, const Vec3& u, double t) {
  double along = VecDot(&p, &u);
  Vec3 onAxis, r, ur;
  VecScale(&onAxis, &u, along);
  VecSub(&r, &p, &onAxis);
  VecCross(&ur, &u, &r);
  double c = cos(t), s = sin(t);
  return Vec3{onAxis.x + r.x * c + ur.x * s, onAxis.y + r.y * c + ur.y * s,
              onAxis.z + r.z * c + ur.z * s};
}

static Vec3 EastOf(const Vec3& north) {
  Vec3 z = {0, 0, 1}, e, unit;
  VecCross(&e, &north, &z);
  if (!VecNormalize(&unit, &e)) unit = Vec3{1, 0, 0};
  return unit;
}

void SunNoonAndAxis(int dayIndex, double latitude, const Vec3& north, Vec3* noon, Vec3* axis) {
  double phi = latitude * kDegree, delta = SunDeclination(dayIndex);
  Vec3 e = EastOf(north);
  if (noon) *noon = Turn(north, e, phi + kPi / 2 - delta);
  if (axis) *axis = Turn(north, e, phi);
}

Vec3 SunDirectionOf(int dayIndex, int minutes, double latitude, const Vec3& north) {
  Vec3 s, pole;
  SunNoonAndAxis(dayIndex, latitude, north, &s, &pole);
  if (minutes != 720) {
    Vec3 unitPole;
    if (VecNormalize(&unitPole, &pole)) s = Turn(s, unitPole, (720 - minutes) * kPi / 720);
  }
  Vec3 unit;
  if (!VecNormalize(&unit, &s)) unit = Vec3{0, 0, 1};
  return unit;
}

void UpdateSun() {
  SunVector.direction = SunDirectionOf(SunSettings.dayIndex, SunSettings.minutes,
                                       SunSettings.latitude, SunSettings.north);
  VecScale(&SunVector.vector, &SunVector.direction, SunVector.distance);
}

int SunFromDirection(const Vec3* direction) {
  Vec3 v = *direction, n;
  if (v.z < 0) v.z = 0;
  if (!VecNormalize(&v, &v) || !VecNormalize(&n, &SunSettings.north)) return 0;
  double a = acos(ClampD(VecDot(&v, &n), -1, 1));
  double phi = SunSettings.latitude * kDegree;
  if (SunItemDown(kItemSunLatitudeFixed)) {
    if (SunItemDown(kItemSunDateFixed)) return 0;
    double lo = phi + kPi / 2 - kObliquity, hi = phi + kPi / 2 + kObliquity;
    double clamped = ClampD(a, lo, hi);
    int result = fabs(clamped - a) > 1e-6 ? 1 : 0;
    a = clamped;
    double lambda = asin(ClampD((phi + kPi / 2 - a) * kInverseObliquity, -1, 1)) / kDegree;
    double noonAngle = phi + kPi / 2 - SunDeclination(SunSettings.dayIndex);
    bool secondHalf = SunSettings.latitude >= 0 ? a >= noonAngle : a < noonAngle;
    if (secondHalf) lambda = 180 - lambda;
    while (lambda < 0) lambda += 360;
    while (lambda >= 360) lambda -= 360;
    SunSettings.dayIndex = DayOfLongitude(lambda);
    RedrawItem(kItemSunDate);
    return result;
  }
  double latitude = (SunDeclination(SunSettings.dayIndex) + a - kPi / 2) / kDegree;
  SunSettings.latitude = ClampD(latitude, -90, 90);
  RedrawItem(kItemSunLatitude);
  return 1;
}

void SetSunTime(int minutes) {
  int64_t m = minutes;
  int64_t days = m >= 0 ? m / kMinutesPerDay : -((-m + kMinutesPerDay - 1) / kMinutesPerDay);
  m -= days * kMinutesPerDay;
  int day = (int)((SunSettings.dayIndex + days) % kDaysInYear);
  if (day < 0) day += kDaysInYear;
  SunSettings.dayIndex = day;
  SunSettings.minutes = (int)m;
  UpdateSun();
  RedrawItem(kItemSunDate);
  RedrawItem(kItemSunTime);
}

void GetSunSettings(SunSettingsFile* out) {
  out->dayIndex = SunSettings.dayIndex;
  out->minutes = SunSettings.minutes;
  out->latitude = SunSettings.latitude;
  out->longitude = SunSettings.longitude;
  out->north[0] = SunSettings.north.x;
  out->north[1] = SunSettings.north.y;
  out->north[2] = SunSettings.north.z;
}

void SetSunSettings(const SunSettingsFile* in) {
  int day = in->dayIndex % kDaysInYear;
  SunSettings.dayIndex = day < 0 ? day + kDaysInYear : day;
  SunSettings.minutes = 0;
  if (isfinite(in->latitude)) SunSettings.latitude = ClampD(in->latitude, -90, 90);
  if (isfinite(in->longitude)) SunSettings.longitude = ClampD(in->longitude, -180, 180);
  Vec3 north = {in->north[0], in->north[1], in->north[2]};
  double length = VecLength(&north);
  if (isfinite(length) && length > 0) SunSettings.north = north;
  RedrawItem(kItemSunLatitude);
  RedrawItem(kItemSunLongitude);
  SetSunTime(in->minutes);  // wraps, recomputes, redraws date and time
}
