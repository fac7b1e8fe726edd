// Pictures of the view: the shadowed true-colour picture, BMP files of the view's drawing
// bitmap (whole or cropped to the picture rectangle) and the shadowed-picture command.
// Included by display/display.h.
#pragma once

#include <stdint.h>

#include "display/redraw_service.h"

struct DrawBitmap;

// ---- shadows (shadows.cpp) ------------------------------------------------------------------

// The picture of the current view with cast shadows of the sun, as a 24-bit bottom-up drawing
// bitmap the caller frees; null when the view allows none (an axis view, an eye below the
// ground, no depth buffer), memory is short or the user stopped it (BusyTick). The depth
// buffer and the drawing bitmap are left with the passes' contents: the caller redraws.
DrawBitmap* RenderShadowedPicture();
// The view option SmoothBuffer: the finished picture smoothed by a 3 x 3 box filter.
extern int32_t SmoothBufferOn;
void ReadSmoothBufferOption();
// A light of the shadowed picture: parallel (perspective 0) or not, its field of view and, at
// each picture, its position and target. The first is the sun.
#pragma pack(push, 1)
struct ShadowLight {
  uint8_t perspective;
  double fieldOfView;  // degrees
  Vec3 position;
  Vec3 second;  // not used by the picture
  Vec3 target;
  uint8_t rest[56];
};
#pragma pack(pop)
static_assert(sizeof(ShadowLight) == 137, "a light record is 137 bytes");
const int kMaxShadowLights = 8;  // one bit each in the light mask
extern int32_t ShadowLightCount;
extern ShadowLight ShadowLights[kMaxShadowLights];

// ---- picture files (picture_output.cpp) ------------------------------------------------------

// The picture rectangle (the Rect tool's): a non-null rect is taken and the flag set, null
// clears it; returns the new flag. GetPictureRect copies it when set; returns the flag.
int SetPictureRect(const ScreenRect* rect);
int GetPictureRect(ScreenRect* rect);
// Writes a drawing bitmap of 8 (with the logical palette as its colour table), 24 or 32 bits
// per pixel as a BMP into the open file (an HFILE; -1: nothing to write), cropped to the
// picture rectangle when it is set, and closes the file. 1 after a complete write; 0 for a
// file of -1, another depth, no memory for a row or a short write, the file closed all the
// same (what a short write left is no picture: the caller removes it).
int WriteViewBitmap(int32_t file, DrawBitmap* bitmap);
// The view's drawing bitmap (the Save Image command's provider); null without one.
DrawBitmap* GetViewBitmap(int32_t file);
// The shadowed picture written as "shadowed.bmp" in the current folder and shown in the
// picture window "Shadowed Picture"; the view is then drawn anew. 0 when no picture could be
// made or written.
int SaveShadowedPicture();
