// Button pictures of the configuration's own items (identifiers of 10000 and above): picture
// files named in section "bitmap" of kxbitmap.ini, loaded once and kept for the whole run, and
// the lookup that the start-up's item sizing and the painting use.
#pragma once

#include <stdint.h>

#include "display/disp_device.h"
#include "panels/panel_config.h"

// One loaded picture file; chained newest first.
struct ButtonPicture {
  ButtonPicture* next;
  DrawBitmap* bitmap;
  int32_t look;
  int32_t index;  // 0 normal, 1 pressed, 2 third state, 3 disabled
};
extern ButtonPicture* ButtonPictures;

const int kPictureFileNameMax = 80;
const char kBitmapSection[] = "bitmap";

// Where the pictures come from: the full path of kxbitmap.ini and its folder (ending with a
// backslash, or empty); set by the panel system's start, empty until then.
void SetButtonPictureSource(const char* iniPath, const char* folder);
// Loads the picture files of a button item of the 10000 range (its look becomes its own
// identifier; each picture found sets state bit 11 and fills a width or height still 0).
void LoadButtonPictures(PanelItem* item);
// Loads one picture file (the bitmap folder first, then the program's folder) into a new
// picture at the head of the chain; null, with a trace-window line for an unsuitable file.
ButtonPicture* LoadBitmapFile(const char* name);
// The picture of (look, index), null when none is loaded.
ButtonPicture* FindButtonPicture(int32_t look, int32_t index);
// Frees every loaded picture (the panel system's reset).
void FreeButtonPictures();
