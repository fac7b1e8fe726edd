// The OpenGL scene built from the model: the sun, lamps, sky colours and environment box
// (ogl_lighting.cpp), the display lists of the model (ogl_lists.cpp) and the vertex colours
// lit through OpenGL's feedback (ogl_prelit.cpp).
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

struct POLY;
struct RgbImage;
struct VRTX;
struct SurfaceRecord;
struct TerrainPoint;

// ---- scene lighting and the environment box (ogl_lighting.cpp) -----------------------------------

// The sun of one frame: its unit direction, its tint, brightness e and diffuse strength D, and
// whether it is shown and whether the night light is on.
struct OglSceneSun {
  Vec3 direction;
  float tint[3];
  double brightness, diffuse;
  int32_t shown, night;
};
extern OglSceneSun OglSun;

// The environment box's six display lists (front, left, back, right, bottom, top), the first
// id kept for reuse, whether they exist and the box's distance.
struct OglEnvironmentBox {
  uint32_t firstList;
  int32_t loaded;
  double distance;
};
extern OglEnvironmentBox OglEnvBox;
extern const char* const kEnvironmentFaceNames[6];

// The elevation step of a sun whose unit direction has that z (real: the real sun's rule).
int EnvironmentElevationStep(double z, int real);
// The path of one face picture for an elevation step and cloud index: the texture folder,
// Env[m]NN\<clouds>\<face>. 0 when it does not fit.
int EnvironmentFacePath(int step, int clouds, const char* face, char* out, int size);
// The sun of the render settings: direction, tint, brightness, diffuse strength, the scaled
// sky and ground colours and whether the background is uniform.
void TakeSceneSun();
// The lights of the scene from OglSun and the model's lamps.
void SetSceneLights();
void SetupSceneLighting();
void TakeRenderSkyColors();
void BuildEnvironmentBox();
void BuildEnvironmentFace(int slot, const char* face, int colourCode, const double normal[3],
                          const double corners[4][3]);
// Deletes the environment lists (the navigator's closing).
void FreeEnvironmentBox();

// ---- display lists of the model (ogl_lists.cpp) -----------------------------------------------------

// The diffuse and specular shares of a surface's material: 0.3 and 0.7 for metal; else the
// diffuse share and 1 - diffuse - specular share, scaled to unit length, or 0.5 each when both
// are near zero.
void SurfaceShares(const SurfaceRecord* record, double* kd, double* ks);

const int kListSlotsPerSurface = 5;
const int kSlotMaterial = 0, kSlotTexture = 1, kSlotGeometry = 2, kSlotBumpTexture = 3,
          kSlotBumpGeometry = 4;
// The scene's list table: consecutive ids from one glGenLists call, the use counter of each
// slot, and (shaded mode) the surface index and bump scales of each five-slot group.
struct OglListTable {
  uint32_t first;
  int32_t slots;
  uint8_t* used;
  int32_t groups;
  int16_t* surfaceOf;
  double* bumpU;
  double* bumpV;
  int32_t lineMode;  // the table holds line lists
};
extern OglListTable OglLists;

// What a run of GenDispList leaves besides the lists: the box of everything it emitted, the
// error flag, whether a bump list exists, the shadow-casting lights (none) and the triangle
// count of the geometry lists.
struct OglListRun {
  Vec3 boxMin, boxMax;
  int32_t error;
  int32_t bumpListsExist;
  int32_t shadowLights;
  int64_t triangles;
};
extern OglListRun OglRun;

int GenDispList();
// Deletes the lists and frees the table.
void FreeDispLists();
// Calls the surface lists in slot order (material, texture when used, geometry), or every
// line list in line mode.
void CallSceneLists();
// The surface lists alone (material, texture, geometry of each surface in use), stopping before
// the next surface once stop (when given) answers true.
void CallSurfaceLists(bool (*stop)());
// A picture file: BMP when its name ends in ".bmp" (any case), else JPEG; null when unreadable.
RgbImage* ReadPicture(const char* path);
// Widens the run's box by a point.
void WidenSceneBox(const Vec3* p);

// ---- pre-lit vertex colours (ogl_prelit.cpp) --------------------------------------------------------

// The feedback buffer and its read index (floats).
struct OglFeedback {
  float* buffer;
  int32_t capacity, expected, read;
  int32_t count;  // the points counted for the pass
};
extern OglFeedback OglFeed;

typedef void (*PolygonVisitFn)(POLY* polygon);
typedef void (*VertexVisitFn)(POLY* polygon, VRTX* point, uint32_t packedNormal);
// Every visible polygon with a plane whose surface index is the given one: the polygon
// callback, then the vertex callback for each vertex of its outline and holes.
void ForEachMaterialPolygon(int surface, PolygonVisitFn polygonFn, VertexVisitFn vertexFn);
// Lights the polygons and terrain triangles of one surface through feedback (what the
// surface's bits say: 1 terrain, 2 polygons); the colours wait in the buffer for the geometry
// list. 1 when a pass succeeded.
int PrelightSurface(int surface, int bits);
int BeginFeedback();
void EndFeedback();
// The geometry list's consumers: one polygon with its stored colours, and the next colour
// pair of the buffer (black with alpha word 1023 past its end).
void EmitPrelitPolygon(POLY* polygon);
void NextFeedbackColours(uint16_t front[4], uint16_t back[4]);
// Set while a flat-shaded polygon's triangles take the one colour pair already sent.
extern int32_t PrelitFlatPolygon;
// Frees the buffer (with the colour tables).
void FreeFeedbackBuffer();
