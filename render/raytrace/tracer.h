// The ray tracer raytrace.exe: the scene read from the input files the program writes, a
// bounding volume hierarchy over its triangles, and the picture traced in tiles by a worker per
// core. It reads its files through the record definitions of raytrace_files.h and stands apart
// from the program: pictures reach it through a reader the caller gives.
//
// What the tracer makes of the surface record (the record's own words, byte offsets):
// - colour: the colour code at 64 (lightness reversed), with the colour bitmap at 68 laid on
//   with the texture axes, one repeat every 88 x 92 model units; mode 56 = 1 multiplies colour
//   and bitmap, mode 0 mixes them by the colour share at 60;
// - bump: the grey bitmap at 4 with its repeat at 24, 28 tilts the normal by its slope times
//   the height at 0 (from 0.005 on);
// - light: the diffuse share at 48 and the plasticity at 44 (the highlight's strength, sharpened
//   by the High.t percentage at 52); the rest, 1 - plasticity - diffuse, is mirror reflection,
//   tinted by the colour on a metal surface (40);
// - transparency: 1 minus the share at 36 (none with the Mask bit 0 of 32), tinted by the
//   colour at 108 mixed with the bitmap at 112 as mode 100 and share 104 say.
#pragma once

#include <stdint.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "render/raytrace/raytrace_files.h"

struct TVec {
  float x, y, z;
};
inline TVec operator+(TVec a, TVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVec operator-(TVec a, TVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVec operator*(TVec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline TVec Mul(TVec a, TVec b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(TVec a, TVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TVec Cross(TVec a, TVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
TVec Unit(TVec a);

// One two-sided triangle; axes is the texture-axis record in force for it (-1: none).
struct TraceTriangle {
  TVec a, b, c;
  int32_t axes;
};

// ---- the hierarchy (tracer_bvh.cpp) --------------------------------------------------------------

// A node: its box; a leaf holds count triangles of the order list from first, an inner node
// (count 0) has its children at first and first + 1.
struct TraceBvhNode {
  float lo[3], hi[3];
  int32_t first;
  int32_t count;
};
struct TraceBvh {
  std::vector<TraceBvhNode> nodes;
  std::vector<int32_t> order;  // triangle numbers, leaf by leaf
};
// Binned surface-area heuristic over the triangles' centres (16 bins an axis), at most four
// triangles a leaf.
void BuildTraceBvh(const std::vector<TraceTriangle>& tris, TraceBvh* bvh);

struct TraceHit {
  float t, u, v;  // distance along the ray (in units of its direction), barycentric u, v
  int32_t tri;
};
// The nearest hit of o + t d with tmin < t < tmax, both faces of every triangle; false for none.
bool TraceNearest(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris, TVec o, TVec d,
                  float tmin, float tmax, TraceHit* hit);
// Whether any triangle lies on the ray between tmin and tmax.
bool TraceBlocked(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris, TVec o, TVec d,
                  float tmin, float tmax);

// ---- the scene (tracer_scene.cpp) -------------------------------------------------------------

// A picture for a texture: rows bottom first, blue, green, red (grey pictures widened).
struct TraceTexture {
  int width = 0, height = 0;
  std::vector<uint8_t> bgr;
};
// Reads a picture file (BMP or JPEG by its content); false when it cannot be read.
typedef bool (*TracePictureReader)(const char* path, TraceTexture* out);

struct TraceMaterial {
  TVec colour = {0.8f, 0.8f, 0.8f};
  int colourMap = -1;  // texture number, -1 none
  float tileU = 1, tileV = 1;
  int modulate = 1;
  float colourShare = 0;
  int bumpMap = -1;
  float bumpHeight = 0, bumpTileU = 1, bumpTileV = 1;
  float diffuse = 0.6f, plasticity = 0.3f, mirror = 0.1f, shininess = 10;
  int metal = 0;
  float transparency = 0;
  TVec transpColour = {1, 1, 1};
  int transpMap = -1;
  float transpTileU = 1, transpTileV = 1;
  int transpModulate = 1;
  float transpColourShare = 1;
};

struct TraceLight {
  TVec colour;  // linear, times the intensity factor
  TVec position, direction;
  float cosInner, cosOuter;  // a point light has both at -1
};

struct TraceCamera {
  int fromMatrix = 0;
  TVec eye, view, right, up;  // view = unit view x focal
  float matrix[16];           // picture (-1..1, -1..1, depth) to world, row vectors
  // The eyes of a stereo picture stand on either side of the centre ray's origin along
  // sideways, 1/30 of focus apart; their rays meet the centre eye's on the plane across axis
  // at focus from there, which is seen without parallax (SetStereoBase).
  TVec origin = {0, 0, 0}, axis = {0, 1, 0}, sideways = {1, 0, 0};
  float focus = 0;
};

struct TraceScene {
  int width = 0, height = 0;
  int samples = 1;  // per pixel side: the anti-aliasing level + 1
  int shadows = 1;
  int colorMode = 2;
  TVec sun = {0, 0, 1};  // toward the sun, unit
  int sunVisible = 1, black = 0, clouds = 0;
  int stereo = 0;    // red (left eye) and cyan (right eye) pictures in one
  float crease = 0;  // smoothing angle in radians, 0 for flat faces
  TVec earth = {0.35f, 0.3f, 0.2f}, sky = {0.45f, 0.6f, 0.9f};
  std::string output;
  TraceCamera camera;
  std::vector<TraceTriangle> tris;
  std::vector<TVec> normals;  // with smoothing, three shading normals a triangle
  std::vector<RayTextureAxes> axes;
  std::vector<TraceMaterial> materials;  // by position in the surface file
  std::vector<TraceTexture> textures;
  std::vector<TraceLight> lights;
  TraceBvh bvh;
  // what was received, for the log
  int mainForm = 0, triangleRecords = 0, axisRecords = 0, surfaceRecords = 0, lightRecords = 0;
};

// The linear colour of a colour code whose lightness step is reversed (as the files carry it);
// grey for a code out of range.
TVec FlippedCodeColour(int32_t code);
// Pairs of opposite windings become one triangle each (a triangle without its twin stays).
void JoinTrianglePairs(const std::vector<RayTriangleItem>& items, std::vector<TraceTriangle>* out);
// A material from a 140-byte surface record, its bitmaps read from the folder.
TraceMaterial MaterialFromRecord(const uint8_t* record, const char* folder,
                                 TracePictureReader reader, std::vector<TraceTexture>* textures);
// Crease smoothing: three normals a triangle, each corner's the sum of the unit normals of the
// triangles around that corner's point (weighted by their angles there) whose planes meet the
// triangle's at less than the crease angle, then made unit. Triangles are two-sided, so a
// neighbour's normal is first turned to the triangle's own side (the angle between the planes
// is at most 90 degrees). A triangle without area gets zero normals and is shaded flat.
// Empty for an angle of 0 or less.
void SmoothTriangleNormals(const std::vector<TraceTriangle>& tris, float crease,
                           std::vector<TVec>* normals);
// The stereo base of the camera from the scene's hierarchy: the centre ray's origin and
// direction, the picture's sideways direction, and the distance seen without parallax (the
// view vector's length, or for the matrix form the distance to the middle of the scene).
void SetStereoBase(TraceScene* scene);
// The ray through a point of the picture (pixels, y down) for an eye: 0 the centre, -1 the
// left, 1 the right eye of a stereo picture.
void TraceCameraRay(const TraceScene& scene, float px, float py, int eye, TVec* o, TVec* d);
// Reads mainput.dac, trinp.dac, surfinp.dac and lampinp.dac from the folder ("" the current
// one) and builds the hierarchy; false with the reason when a file is missing or damaged.
bool LoadTraceScene(const char* folder, TracePictureReader reader, TraceScene* scene,
                    std::string* why);
// The preview scene of the single surface of surfinp.dac: a ball, or a flat swatch when flat,
// size x size pixels.
bool LoadPreviewScene(const char* folder, int size, int flat, TracePictureReader reader,
                      TraceScene* scene, std::string* why);

// ---- tracing (tracer_render.cpp) --------------------------------------------------------------

// The colour seen along a ray (linear).
TVec TraceRay(const TraceScene& scene, TVec o, TVec d, int depth);

struct TraceProgress {
  std::atomic<int> tilesDone{0};
  int tiles = 0;
  std::atomic<int> stop{0};  // set to end the run between tiles
};
// Traces the picture with that many workers (0: one a core) into rows bottom first, blue,
// green, red, 3 bytes a pixel with rows padded to 4 bytes as in a BMP. A stereo picture takes
// its red from the left eye's picture and its green and blue from the right eye's. Between
// tiles the caller's watch is called on the calling thread about every 10 ms. False when
// stopped.
bool RenderTraceScene(const TraceScene& scene, int threads, std::vector<uint8_t>* rows,
                      TraceProgress* progress, const std::function<void()>& watch);
// Writes rows of that form as a 24-bit BMP file; false on a failed write.
bool WriteTraceBmp(const char* path, int width, int height, const std::vector<uint8_t>& rows);

// ---- hidden lines (tracer_lines.cpp) ----------------------------------------------------------

// The print area of a hidden-line run, in device pixels.
struct TraceLineArea {
  float left, top, right, bottom;
};
// Parses "/left,top,right,bottom"; false when the text is not of that form.
bool ParseLineArea(const char* text, TraceLineArea* area);
// The visible pieces of the lines against the triangles, everything in page coordinates (x, y
// in device pixels and the depth, the viewer looking along growing depth): each line is cut to
// the area (one pixel more on each side), sampled every half pixel, and a sample is hidden when
// a triangle lies in front of it by more than the depth tolerance. A piece keeps its line's
// colour. watch is called after every line with the number done and may answer true to stop;
// false when stopped.
bool FindVisibleLines(const std::vector<RayLineTriangle>& triangles,
                      const std::vector<RayLineInput>& lines, const TraceLineArea& area,
                      std::vector<RayLineOutput>* out,
                      const std::function<bool(int done, int total)>& watch);
// Writes the pieces as lineout.dac records; false on a failed write.
bool WriteLineOutput(const char* path, const std::vector<RayLineOutput>& lines);

