// The OpenGL scene's shared state and its set-up (ogl_state.cpp), the pixel format and the
// display's gamma ramp (pixel_format.cpp), surface textures as power-of-two texel arrays and the
// texel cache (texels.cpp, texel_cache.cpp, md5.cpp), and the OpenGL layer beside the main view
// with its option hookup (ogl_layer.cpp).
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/core.h"

struct RgbImage;

// ---- the scene switches and shared scene values (ogl_state.cpp) ----------------------------------

struct OglSceneSwitches {
  uint8_t lineMode;            // line drawing, one list per polygon and terrain triangle
  uint8_t hiddenLine;          // line drawing with hidden lines removed
  uint8_t textures;            // surfaces carry their texture bitmaps
  uint8_t bump;                // bump maps as extra shifted passes (off: merged into the colour)
  uint8_t night;               // sun below the horizon: a dim blue night light
  uint8_t environment;         // the environment box is drawn
  uint8_t smoothLines;         // antialiased lines
  uint8_t colorStereo;         // red/cyan stereo pictures
  uint8_t keepColorsInStereo;  // colour stereo keeps the surface colours
  uint8_t aaPasses;            // accumulation passes for antialiasing
  uint8_t smoothShading;       // per-vertex normals and smooth shading
  uint8_t gammaMode;           // kGammaYes, kGammaSlow, kGammaFast, kGammaNo
  uint8_t ownLighting;         // the program lights the vertices itself
  uint8_t prelit;              // own lighting takes OpenGL's feedback lighting; always on
};
extern OglSceneSwitches OglScene;
const uint8_t kGammaYes = 0, kGammaSlow = 1, kGammaFast = 2, kGammaNo = 3;

// The scene colours as red, green, blue in 0..1 (sky, ground, and those of line drawing), the
// general line colour's mark and the environment selection the scene lighting owns.
struct OglSceneColours {
  float sky[3], ground[3], lineSky[3], lineGround[3];
  int32_t skyEqualsGround;
  // The sky and ground colours scaled by the sun's brightness, and whether the two are alike.
  float scaledSky[3], scaledGround[3];
  int32_t uniformBackground;
};
extern OglSceneColours OglColours;
struct OglEnvironment {
  int32_t elevationStep, cloudIndex;
  double angle;
  int32_t sunShown;
};
extern OglEnvironment OglEnv;

// The shadow copy of one OpenGL light.
struct OglLightState {
  float ambient[4], diffuse[4], specular[4];
  double position[4];
  double spotDirection[4];
  float spotExponent;
  float spotCosCutoff;  // -1: cut-off 180 degrees, no spot
  float constantAttenuation, linearAttenuation, quadraticAttenuation;
  uint8_t enabled, isSpot, attenuated;
};
// The light records of the current context (GL_MAX_LIGHTS of them), null before oglInitialize;
// the template every own-lighting set-up starts from.
extern OglLightState* OglLights;
extern int32_t OglLightCount;
extern const OglLightState kOglLightTemplate;
// Copies the template into every light record.
void ResetOglLights();
// Frees the light records (the navigator's closing).
void FreeOglLights();
// GL_DEPTH_BITS of the context oglInitialize set up.
extern int32_t OglDepthBits;

// The output of own lighting after gamma correction.
struct LitColor {
  uint16_t r, g, b, a;
};

// The material values last set, and the ambient colours last handed to OpenGL per face.
struct OglMaterialShadow {
  float modelAmbient[4];
  float ambient[4], diffuse[4], specular[4], emission[4];
  float shininess;
  LitColor lastFront, lastBack;
  float lastFrontF[4], lastBackF[4];
};
extern OglMaterialShadow OglMaterial;

// The navigator's frame interval in milliseconds and its frame-time counter.
extern int32_t OglFrameInterval;
extern int32_t OglFrameTimeCount;

// Sets up a fresh context made current for the window: light records, viewport, depth test and
// blending, shading, texture parameters and line smoothing.
void oglInitialize(HWND window);
// Antialiased lines with the nicest hint, or plain lines with the fastest.
void oglSetLineSmoothing(int on);
// The minification filter for the three texture switches.
uint32_t OglMinFilter(int mipmapping, int linearMipmap, int linearTexel);
// Reports a pending OpenGL error to the trace window and the trace file; returns its code.
unsigned glError(const char* place);
// The only ways the scene passes material and light parameters and light switches to OpenGL.
void oglMaterialfv(unsigned face, unsigned pname, const float* values);
void oglLightfv(unsigned light, unsigned pname, const float* values);
void oglEnableLight(unsigned light, int on);
void oglLightModelAmbient(const float values[4]);
// Own lighting: colours to words through the correction table, the ambient colours handed to
// OpenGL when they changed, and the lighting of one vertex.
void ColorToWords(const float color[4], LitColor* out);
void SetVertexAmbient(const LitColor* front, const LitColor* back);
void ResetVertexAmbient();
void LightVertex(const Vec3* point, const Vec3* normal);
// The front and back colours LightVertex computed last (before correction).
void LightVertexColours(const Vec3* point, const Vec3* normal, float front[4], float back[4]);
void CopyColor4(float* destination, const float* source);

// ---- the pixel format and the gamma ramp (pixel_format.cpp) --------------------------------------

// Where the pixel formats come from: the system's calls, replaced by tests with a described
// device.
struct PixelFormatSource {
  int (*describe)(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* pfd);
  int (*bitsPerPixel)(HDC dc);
  int (*choose)(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
  BOOL (*set)(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
  BOOL (*getRamp)(HDC dc, void* ramp);
  BOOL (*setRamp)(HDC dc, void* ramp);
};
extern PixelFormatSource OglFormats;
void UseSystemPixelFormats();

// What the chosen format gives the rest of the program.
struct OglPixelUsage {
  int32_t chosen;             // the format number the filter picked, -1 for none
  int32_t transparencyUsage;  // the format has alpha bits
  int32_t stencilUsage;       // it has stencil bits
  int32_t accumUsage;         // accumulation bits / screen bits, or the forced value
  HPALETTE palette, oldPalette;
  PIXELFORMATDESCRIPTOR set;  // the format as read back after setting it
};
extern OglPixelUsage OglPixels;
// The OpenGL trace switch: pixel-format tracing.
extern int32_t OglTrace;
// glUseDefaultPixelFormat, and glForceShortAccumBufUsage as a number (-1: none).
extern int32_t OglUseDefaultPixelFormat;
extern int32_t OglForceAccum;
int ForcedAccumUsage(const char* text);

int oglChoosePixelFormat(HDC dc);
// The default descriptor for a screen of that depth.
void DefaultPixelFormat(int screenBits, PIXELFORMATDESCRIPTOR* pfd);
uint8_t PaletteComponent(int index, int bits, int shift);
void TracePixelFormat(int format, const PIXELFORMATDESCRIPTOR* pfd);
// Sets the display's ramp (corrected, or identity when restoring); the changed-ramp mark.
void oglSetGammaRamp(HDC dc, int restore);
extern int32_t OglRampChanged;

// ---- textures and the texel cache (texels.cpp, texel_cache.cpp, md5.cpp) -------------------------

const int32_t kGradientNone = 0, kGradientSkyGround = -1, kGradientSky = -2, kGradientGround = -3;

// What a surface's texture is built from besides its pictures: the file names that key the
// cache, the merged bump picture and the bump shift (set by the scene builder per surface).
struct OglTextureInput {
  const char* colourName;
  const char* transparencyName;
  const char* bumpName;
  RgbImage* bumpPicture;  // merged into the colour texture while the bump switch is off
  double bumpShift;
};
extern OglTextureInput OglTexInput;

// The bundle of GetCachedTexels and BuildTexels: transparency and weight in; the wanted size in
// (0: computed) and out; the texels (the caller frees them with Free), components and format.
struct TexelRequest {
  float transparency;
  const float* weight;  // null: no weight
  int32_t gradient;     // kGradient... (used when weight is null)
  int32_t width, height;
  uint8_t* texels;
  int32_t components;
  uint32_t format;
};

int GetCachedTexels(RgbImage* colour, RgbImage* transparency, const double* surfaceColour,
                    int tint, TexelRequest* request);
int BuildTexels(RgbImage* colour, RgbImage* transparency, const double* surfaceColour, int tint,
                TexelRequest* request);
void TextureSizeFor(const RgbImage* colour, const RgbImage* transparency, int32_t* width,
                    int32_t* height);
int32_t PowerOfTwoFor(int32_t n);
uint32_t TexelFormat(int components);
int ResampleBox(int sw, int sh, int sc, const uint8_t* source, int tw, int th, int tc,
                uint8_t* target);
RgbImage* ResamplePicture(RgbImage* picture, int32_t width, int32_t height);

struct MD5Context {
  uint32_t state[4];
  uint32_t count[2];
  uint8_t buffer[64];
};
void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* bytes, size_t length);
void MD5Transform(uint32_t state[4], const uint8_t block[64]);
// The digest and, when name is given, its 26-letter name (27 bytes with the terminator).
void MD5Final(uint8_t digest[16], MD5Context* context, char* name);
void DigestName(const uint8_t digest[16], char name[27]);
// The cache key's digest of one request (the key bytes in order, as the cache names files).
void TexelCacheKey(MD5Context* context, const RgbImage* colour, const RgbImage* transparency,
                   const double* surfaceColour, int tint, const TexelRequest* request);

int TrimTexelCache(char* path, int namePosition, uint32_t limit);
void TouchCacheFile(const char* path);

// ---- the OpenGL layer of the main view (ogl_layer.cpp) -------------------------------------------

struct OglLayerState {
  int32_t mainViewActive;
  HWND targetWindow;  // also the navigator's window
  RECT clientRect;
  RECT viewportRect;
  int32_t viewportWidth, viewportHeight;
  double hDiv, vDiv;
};
extern OglLayerState OglLayer;

// The navigator state the option hookup fills.
struct OglNavigatorOptions {
  int32_t windowRect[4];
  int32_t maximized, returnCamera, infoHidden, showTarget, standardNavigation;
  int32_t restoreInfoVisibility, opened;
  uint32_t control;
};
extern OglNavigatorOptions OglNavOptions;

// glGammaCorrection's text as a gamma mode, or -1 to leave it unchanged.
int GammaModeOf(const char* text);
void oglReadOptions();
void oglExit();
int oglAttachWindow(HWND window);
int oglDetachWindow();
void oglSetTransf();
int oglDrawDepthList();
