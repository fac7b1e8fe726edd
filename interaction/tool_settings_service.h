// The settings of the tools: the sun, the polygon drawing style, the select switches and the
// current drawing method.
#pragma once

#include "model/model.h"

// Sun, drawing styles and select switches (tool_settings.cpp)
// ---------------------------------------------------------------------------------------------

// The sun: direction times distance, the unit direction and the distance.
struct SunVectorRecord {
  Vec3 vector;
  Vec3 direction;
  double distance;
};
extern SunVectorRecord SunVector;
// Takes the sun direction and distance from the options.
void InitSunVector();

// The sun settings of the sun tools: day of the year, local solar time, the site and north.
struct SunSettingsRecord {
  int32_t dayIndex;
  int32_t minutes;
  double latitude;
  double longitude;
  Vec3 north;
};
extern SunSettingsRecord SunSettings;
const int kSunItems[4] = {4234, 4236, 4238, 4240};  // the sun panel's switches in the block
// The 52-byte sun block of the settings blocks: day index, solar time, latitude, longitude,
// north direction, then the states of items 4234, 4236, 4238 and 4240.
void SaveSunState();
int LoadSunState();
int SkipSunState();
int CheckSunState();  // reads and checks the block as LoadSunState does, applying nothing
// Sets the sun's solar time (a day or more goes on to the next days) and the sun vector of it
// (the animation recorder's moving sun).
void SetSunTime(int minutes);
// The time-zone offset of the sun tools in minutes.
void SetTimeZone(int minutes);
int GetTimeZone();

// The polygon drawing style, 359 to 362: a negative value only asks; returns the previous.
int SetPolyDrawStyle(int value);
// The three select-tool switches, bits 0 to 2: a negative value only asks; returns the previous.
int SetSelectFlags(int bits);
// The current drawing method: the item id of the pressed drawing-method button.
extern int CurDrawMethod;
