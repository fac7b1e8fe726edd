// The resource library Kormanex.dll: the numbered pictures of the panel buttons and of the
// render set-up, found by identifier in the library's own resources. The program imports the
// two functions by name at load time, so it does not start without the library beside it.
#pragma once

#include <windows.h>
#include <stdint.h>

#ifdef KX_BUILDING_RESLIB
#define KX_RESLIB_API extern "C" __declspec(dllexport)
#else
#define KX_RESLIB_API extern "C" __declspec(dllimport)
#endif

// Picture identifiers: the group of a look (the item whose pictures a button shows) starts at
// look x 4 - 12000; within it +0 up, +1 pressed, +2 held under the mouse, +3 disabled. Items of
// the configuration's own range without picture files use the group 4000; the render set-up
// pictures are 3968 plus their index. A resource of the type "BIRMAP" (7949) holds a whole
// bitmap file.
const int kPictureGroupBase = 12000;
const int kRangeItemGroup = 4000;
const int kRenderSetupPictures = 3968;
const int kBirmapId = 7949;
const char kBirmapType[] = "BIRMAP";
const int kPictureUp = 0, kPicturePressed = 1, kPictureHeld = 2, kPictureDisabled = 3;
inline int32_t PictureGroupOfLook(int32_t look) { return look * 4 - kPictureGroupBase; }

// Draws the whole bitmap `id` stretched into (x, y, width, height) of the device context with
// the colour usage and raster operation given; 1 when the bitmap was found and handed to the
// drawing call, 0 when it is missing or cannot be drawn (bit depth without a colour count, a
// header or colour table that does not fit in the resource).
KX_RESLIB_API int32_t dllResourceStretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width,
                                               int32_t height, int32_t usage, uint32_t rop,
                                               int32_t id);
// A bitmap object of the library's bitmap `name` (a name or an identifier in the integer-
// resource form); null when the library has no module handle or no such bitmap. The caller
// deletes it. The first argument is ignored.
KX_RESLIB_API HBITMAP dllLoadBitmap(HINSTANCE ignored, const char* name);
