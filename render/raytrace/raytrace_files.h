// The ray tracer's input files as records: the main input in its two forms, the triangle
// file's triangle and texture-axis records, the surface file's head and the light file's
// record. The program's writers and the reader below (which needs nothing else of the
// program, so that a separate program can link it alone) share these definitions.
// Little-endian, packed, floats of 32 bits.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#pragma pack(push, 1)

// mainput.dac of 520 bytes: the render settings' main block with the camera and the sun.
struct RayMainInput {
  int32_t width;
  int32_t height;
  char outputName[80];
  char text2[160];
  char text3[80];
  int32_t sceneFlag;
  float right[3];  // unit length
  float up[3];     // unit length
  float view[3];   // target - eye, not normalised
  float eye[3];
  float focal;  // aspect / tan(angle / 2)
  int32_t cameraWord1;
  int32_t cameraWord2;
  int32_t cameraWord3;
  int32_t shadows;
  int32_t aaLevel;
  float sun[3];
  int32_t clouds;  // complemented for a black background
  int16_t colorMode;
  int16_t stereo;
  char text4[80];
  uint32_t earthColor;
  uint32_t skyColor;
  int32_t reserved;
  float creaseAngle;
};

// mainput.dac of 628 bytes: the picture matrix in place of the camera.
struct RayMainInputMatrix {
  int32_t width;
  int32_t height;
  char outputName[256];
  int32_t sceneFlag;
  float matrix[16];  // world to picture, row by row, row vectors
  int32_t aaLevel;
  float sun[3];
  int32_t clouds;
  int16_t colorMode;
  int16_t stereo;
  uint8_t unused[256];
  uint32_t earthColor;
  uint32_t skyColor;
  int32_t reserved;
  float creaseAngle;
};

// trinp.dac: records told apart by their first word.
const uint16_t kRayTriangleKind = 0, kRayAxesKind = 1;
struct RayTriangle {
  uint16_t kind;  // kRayTriangleKind
  int16_t minusOne;
  float corner[3][3];
};
struct RayTextureAxes {
  uint16_t kind;     // kRayAxesKind
  int16_t surface;   // position in the surface file
  int32_t one;
  float u[3];
  float v[3];
  float normal[3];
  float origin[3];
};

// surfinp.dac: the texture folder, the count, then count surface records of 140 bytes.
const int kRaySurfaceRecordBytes = 140;
const int kRayFolderBytes = 160, kRayFolderLongest = 78;
struct RaySurfaceHead {
  char folder[kRayFolderBytes];
  int32_t count;
};

// lampinp.dac: one switched-on light.
struct RendererLight {
  int32_t colour;  // the colour code with its lightness step reversed (l becomes 19 - l)
  float intensity;
  float direction[3];
  float position[3];
  float angle1;  // radians
  float angle2;
};

// lineinp.dac: the count of triangles, the triangles, the count of lines, the lines; every
// point in the projected coordinates of the printed page (device x, y and the depth).
struct RayLineTriangle {
  float corner[3][3];
};
struct RayLineInput {
  float end[2][3];
  uint32_t colour;  // the polygon's material index or the terrain's attribute
};
// lineout.dac: the visible pieces, records to the end of the file.
struct RayLineOutput {
  float end[2][3];
  int32_t colour;  // the low 3 bits choose the pen
};

#pragma pack(pop)

static_assert(sizeof(RayMainInput) == 520, "the main input is 520 bytes");
static_assert(offsetof(RayMainInput, sceneFlag) == 328 && offsetof(RayMainInput, right) == 332 &&
                  offsetof(RayMainInput, focal) == 380 && offsetof(RayMainInput, shadows) == 396 &&
                  offsetof(RayMainInput, sun) == 404 && offsetof(RayMainInput, clouds) == 416 &&
                  offsetof(RayMainInput, colorMode) == 420 &&
                  offsetof(RayMainInput, text4) == 424 &&
                  offsetof(RayMainInput, earthColor) == 504 &&
                  offsetof(RayMainInput, creaseAngle) == 516,
              "the fields of the main input lie where the file has them");
static_assert(sizeof(RayMainInputMatrix) == 628, "the matrix main input is 628 bytes");
static_assert(offsetof(RayMainInputMatrix, sceneFlag) == 264 &&
                  offsetof(RayMainInputMatrix, matrix) == 268 &&
                  offsetof(RayMainInputMatrix, aaLevel) == 332 &&
                  offsetof(RayMainInputMatrix, sun) == 336 &&
                  offsetof(RayMainInputMatrix, clouds) == 348 &&
                  offsetof(RayMainInputMatrix, colorMode) == 352 &&
                  offsetof(RayMainInputMatrix, earthColor) == 612 &&
                  offsetof(RayMainInputMatrix, creaseAngle) == 624,
              "the fields of the matrix main input lie where the file has them");
static_assert(sizeof(RayTriangle) == 40, "a triangle record is 40 bytes");
static_assert(sizeof(RayTextureAxes) == 56, "a texture-axis record is 56 bytes");
static_assert(sizeof(RaySurfaceHead) == 164, "the surface file's head is 164 bytes");
static_assert(sizeof(RendererLight) == 40, "a renderer light is 40 bytes");
static_assert(sizeof(RayLineTriangle) == 36, "a hidden-line triangle is 36 bytes");
static_assert(sizeof(RayLineInput) == 28, "a hidden-line input line is 28 bytes");
static_assert(sizeof(RayLineOutput) == 28, "a hidden-line output line is 28 bytes");

// ---- reading the files (raytrace_reader.cpp) ----------------------------------------------------

// The main input in whichever form the file's length names: 520 fills main, 628 fills matrix
// (either may be null); the form read, or 0 for a missing file or one of another length.
int ReadRayMainInput(const char* path, RayMainInput* main, RayMainInputMatrix* matrix);

// One triangle of the triangle file with the texture-axis record in force for it (the index in
// the axes list; -1 when none came before it).
struct RayTriangleItem {
  int axes;
  RayTriangle triangle;
};
// Reads the whole triangle file; 1, or 0 for a missing file, a record of another kind or one
// cut short (the lists then hold what came before it).
int ReadRayTriangles(const char* path, std::vector<RayTextureAxes>* axes,
                     std::vector<RayTriangleItem>* triangles);
// Reads the surface file: its head and the records (count x 140 bytes); 1, or 0 when the
// file is missing, its count is negative or the records do not fill the file exactly.
int ReadRaySurfaces(const char* path, RaySurfaceHead* head, std::vector<uint8_t>* records);
// Reads the light file; 1, or 0 for a missing file or one that is not whole records.
int ReadRayLights(const char* path, std::vector<RendererLight>* lights);
// Reads lineinp.dac; 1, or 0 for a missing file, a negative count or one that the file does not
// hold (the lists then hold what was read before it).
int ReadRayLineInput(const char* path, std::vector<RayLineTriangle>* triangles,
                     std::vector<RayLineInput>* lines);
// Reads lineout.dac (whole records; a cut last record is left out); 0 for a missing file.
int ReadRayLineOutput(const char* path, std::vector<RayLineOutput>* lines);
