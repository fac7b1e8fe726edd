// The sun panel: its start-up from the options, its item procedure Proc_Sun (latitude,
// longitude, date and time typed or shown, the zone-time switch, the gizmo button), and the
// choice of a city from the city list. Owns the extended-gravity switch.
#include "interaction/interaction.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "display/display_modes_service.h"
#include "display/redraw_service.h"
#include "panels/panels.h"

int32_t ExtendedSunGravityOn = 0;
static PanelWindow* SunPanel = nullptr;

static double ClampD(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

int SunItemDown(int id) { return GetPanelItemState(id) != 0; }

void SetSunItem(int id, int on) {
  if (on)
    PressPanelItem(id);
  else
    ReleasePanelItem(id);
}

// After a change of the settings: the gizmo follows, else a shaded picture is drawn again.
static void ShowSunChange() {
  if (SunGizmo.shown) {
    SunGizmoAfterChange();
  } else if (DisplaySwitches[kDisplayShaded]) {
    DrawFullPicture();
  }
}

void SelectCity(double longitude, double latitude, int timeZone) {
  SunGizmoBeforeChange();
  SunSettings.latitude = ClampD(latitude, -90, 90);
  SetTimeZone(timeZone);
  SunSettings.longitude = ClampD(longitude, -180, 180);
  RedrawItem(kItemSunLatitude);
  RedrawItem(kItemSunLongitude);
  RedrawItem(kItemSunTime);
  UpdateSun();
  ShowSunChange();
}

// ---- Proc_Sun --------------------------------------------------------------------------------------

// The zone time switch only for a zone within two hours of the site's solar time.
static bool ZoneFitsLongitude() {
  return fabs(SunSettings.longitude * 4 - GetTimeZone()) < 120;
}

static int ParseAngle(int32_t id, const char* text, double* value) {
  if (ParseItemValue(id, text, value)) return 1;
  return sscanf(text, "%lf", value) == 1 && isfinite(*value) ? 1 : 0;
}

static void TypedText(int32_t id, const char* text) {
  switch (id) {
    case kItemSunLatitude:
    case kItemSunLongitude: {
      double value = 0;
      if (!ParseAngle(id, text, &value)) {
        Beep();
        return;
      }
      SunGizmoBeforeChange();
      if (id == kItemSunLatitude) {
        SunSettings.latitude = ClampD(value, -90, 90);
        SetSunItem(kItemSunLatitudeFixed, 1);
      } else {
        SunSettings.longitude = ClampD(value, -180, 180);
        SetSunItem(kItemSunZoneTime, 1);
        if (!ZoneFitsLongitude()) SetSunItem(kItemSunZoneTime, 0);
        RedrawItem(kItemSunTime);
      }
      RedrawItem(id);
      ShowCityAt(SunSettings.longitude, SunSettings.latitude);
      UpdateSun();
      if (id == kItemSunLatitude) {
        ShowSunChange();
      } else if (SunGizmo.shown) {
        SunGizmoAfterChange();
      }
      return;
    }
    case kItemSunDate: {
      int day = 0;
      if (!ParseSunDate(text, &day)) {
        Beep();
        return;
      }
      SunGizmoBeforeChange();
      SunSettings.dayIndex = day;
      SetSunItem(kItemSunDateFixed, 1);
      RedrawItem(kItemSunDate);
      UpdateSun();
      ShowSunChange();
      return;
    }
    case kItemSunTime: {
      int minutes = 0;
      if (!ParseSunTime(text, &minutes)) {
        Beep();
        return;
      }
      if (SunItemDown(kItemSunZoneTime)) minutes = SolarTimeOfZone(minutes);
      SunGizmoBeforeChange();
      SetSunTime(minutes);
      ShowSunChange();
      return;
    }
    default: return;
  }
}

static void GiveText(int32_t id, char* text) {
  int month = 0, day = 0, minutes = 0;
  switch (id) {
    case kItemSunLatitude:
    case kItemSunLongitude: {
      double value = id == kItemSunLatitude ? SunSettings.latitude : SunSettings.longitude;
      if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, "%7.2lf", value);
      return;
    }
    case kItemSunDate:
      MonthDayOf(SunSettings.dayIndex, &month, &day);
      snprintf(text, kValueTextSize, "%2d/%02d", month, day);
      return;
    case kItemSunTime:
      minutes = SunItemDown(kItemSunZoneTime) ? ZoneTimeOfSolar(SunSettings.minutes)
                                              : SunSettings.minutes;
      snprintf(text, kValueTextSize, "%2d:%02d", minutes / 60, minutes % 60);
      return;
    default: return;
  }
}

static void GiveWidestText(int32_t id, char* text) {
  if (id == kItemSunLatitude || id == kItemSunLongitude) {
    if (!GetWidestValueText(id, text)) lstrcpynA(text, "-199.99", kValueTextSize);
  } else if (id == kItemSunDate || id == kItemSunTime) {
    lstrcpynA(text, "24/39", kValueTextSize);
  }
}

static void TogglePressed(int32_t id) {
  PressPanelItem(id);
  if (id != kItemSunZoneTime) return;
  if (!ZoneFitsLongitude()) {
    SetSunItem(id, 0);
    return;
  }
  RedrawItem(kItemSunTime);
}

int32_t Proc_Sun(int32_t id, int32_t notification, intptr_t argument) {
  switch (notification) {
    case kNotifyPressed:
    case kNotifyKeyPressed:
      if (id == kItemSunGlobe) {
        CallRubber(kToolGlobSun, 0, kWaitForClick);
      } else if (id == kItemSunLatitudeFixed || id == kItemSunZoneTime ||
                 id == kItemSunDateFixed || id == kItemSunTimeFixed) {
        if (!SunItemDown(id)) TogglePressed(id);
      }
      return 0;
    case kNotifyReleased:
    case kNotifyKeyReleased:
      if (id == kItemSunLatitudeFixed || id == kItemSunZoneTime || id == kItemSunDateFixed ||
          id == kItemSunTimeFixed) {
        ReleasePanelItem(id);
        if (id == kItemSunZoneTime) RedrawItem(kItemSunTime);
      }
      return 0;
    case kNotifyRightClick:
      if (id == kItemSunGlobe) CallRubber(kToolSun, 0, kWaitForClick);
      return 0;
    case kNotifySetText:
      if (argument) TypedText(id, (const char*)argument);
      return 0;
    case kNotifyGetText:
      if (argument) GiveText(id, (char*)argument);
      return 0;
    case kNotifyWidestText:
      if (argument) GiveWidestText(id, (char*)argument);
      return 0;
    default: return 0;
  }
}

// ---- start-up ------------------------------------------------------------------------------------

void InitSunPanel() {
  AssignPanel("sun", &SunPanel);
  TryAssignItemProc("Proc_Sun", Proc_Sun);
  TryAssignItemProc("Proc_SunCombos", Proc_SunCombos);
  const double* north = NorthDirection.Get();
  Vec3 n = {north[0], north[1], north[2]};
  if (VecLength(&n) > 0) SunSettings.north = n;
  SunSettings.latitude = ClampD(Latitude.Get(), -90, 90);
  SunSettings.longitude = ClampD(Longitude.Get(), -180, 180);
  int day = 0, minutes = 0;
  if (ParseSunDate(Date.Get(), &day)) SunSettings.dayIndex = day;
  if (ParseSunTime(ToolsTime.Get(), &minutes)) SunSettings.minutes = minutes;
  const char* zone = TimeZone.Get();
  SetTimeZone(zone && zone[0] ? ParseTimeZone(zone) : 0);
  ExtendedSunGravityOn = ExtendedSunGravity.Get() ? 1 : 0;
  ShowCityAt(SunSettings.longitude, SunSettings.latitude);
  UpdateSun();
}

PanelWindow* SunPanelWindow() { return SunPanel; }
