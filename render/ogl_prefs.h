// The OpenGL layer's preferences (the record the Preferences sheet edits), its colour
// correction tables and the folder of the outside renderer.
#pragma once

#include <stdint.h>

// ---- the preference record (ogl_prefs.cpp) -----------------------------------------------------

struct OglPrefs {
  uint8_t useorig;          // lines in their own wire colours, not the general line colour
  uint8_t mipmapping;       // mipmaps for textures
  uint8_t linearTexel;      // linear filtering within a texture level
  uint8_t linearMipmap;     // linear filtering between mipmap levels
  uint8_t exactCacheCheck;  // the bitmap contents in the texel cache key
  float lineColor[3];       // the general line colour, red, green, blue in 0..1
  float targetColor1[3];
  float targetColor2[3];
  int32_t cacheSize;   // texel cache limit in bytes; 0 switches the cache off
  double eyeDistance;  // between the eyes of stereo views, metres
};

// Copies the current preferences into the record.
void oglGetPref(OglPrefs* record);
// Makes the record's values the current preferences and traces
// "oglSetPref: useorig=%d, oglWnd=%08x" (the navigator's window, 0 while there is none; the
// navigator builds its scene from the preferences when it opens).
void oglSetPref(const OglPrefs* record);
// The preferences from the options of section Opengl (the record's part of the OpenGL option
// hookup at start-up).
void ReadOglPrefs();
// glCacheSize's text as bytes: a whole number with an optional unit letter M or K, at most
// 50 megabytes (a negative number counts as above it); 0 when the text starts with no number.
int32_t CacheSizeBytes(const char* text);
// An RGB word (red in the low byte) as three floats in 0..1.
void RGBToFloats(uint32_t rgb, float out[3]);

// ---- the colour correction tables (ogl_prefs.cpp) -----------------------------------------------

// Entry i: the gamma-corrected red byte of the grey i/255 (the colour system's gamma).
extern uint8_t OglGammaBytes[256];
// Entry i: 65535 x the corrected red of the grey i/1023; null until built, freed by
// oglFreeGammaTables.
extern uint16_t* OglGammaWords;
// Builds both tables from the colour system's gamma (the word table allocated once).
void oglBuildGammaTables();
// Gives the display its identity ramp back when the program changed it, and releases the word
// table (the byte table stays).
void oglFreeGammaTables();

// ---- the outside renderer's folder (ogl_prefs.cpp) ----------------------------------------------

// Takes the resolved path of Config/RenderingPath again as the renderer's folder, in place of the
// previous one; a path too long to be kept is reported (9450) and leaves no folder.
void RefreshRenderFolder();
// The renderer's folder; null before the first RefreshRenderFolder.
const char* GetRenderFolder();
