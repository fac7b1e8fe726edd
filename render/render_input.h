// The ray tracer's input files written from the model: the main input in its two forms, the
// triangle file, the surface files, the check for the ray tracer program, and the texture axes
// of polygons that the triangle file and the exchange writers share.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "render/raytrace/raytrace_files.h"

struct POLY;
struct ViewRecord;
struct SurfaceRecord;

// ---- texture axes (texture_axes.cpp) ----------------------------------------------------------

// The 12 floats are the axes U, V, the plane's normal N and the origin O. U and V start from
// the polygon's default texture axes; a mapping of the polygon's own that differs from the
// current default placement mirrors them by negative scales, moves O by the offsets, turns U
// and V about N by the angle and divides them by the scales.
//
// 1 and the floats (out may be null) for a polygon of 3 or more vertices with such a mapping;
// 0 otherwise.
int GetPolyTextureAxes(const POLY* polygon, float out[12]);
// 1 and the floats for any polygon of 3 or more vertices (its own mapping applied when it has
// one that differs); 0 for none or fewer vertices.
int GetPolyTextureAxesAll(const POLY* polygon, float out[12]);
// The axes of a texture-axis record for a polygon or none (the base plane's default axes);
// 1 when the polygon's own mapping was applied.
int TextureAxesOf(const POLY* polygon, float out[12]);

// ---- the input files (render_input.cpp) -------------------------------------------------------

// Writes a texture-axis record with the surface position for the polygon (null: the base
// plane's axes) to the triangle file being written; true when the whole record was written.
// Remembers whether the polygon's own mapping was used (TextureAxesSpecial).
int WriteTextureAxisRecord(const POLY* polygon, int surface);
extern int TextureAxesSpecial;

// The render folder's path of a file name in a buffer; 0 without a render folder or when the
// buffer is too small.
int RenderFilePath(const char* name, char* out, int size);
// The picture ray of the main input: the aspect factor a (1, or height / width for a view
// wider than high) and the focal factor a / tan(angle / 2) with the angle limited to 1..179.
double RenderAspect(int32_t width, int32_t height);
double RenderFocal(double angleDegrees, double aspect);
// The sun direction written for the ray tracer from the render flags: the animation's sun while
// one is recorded with it, else the real sun or the global light direction, turned to point up
// for a visible sun and down for a hidden one.
void RenderSunDirection(float out[3]);
// The main input of 520 bytes from the render settings and the view (the picture size of the
// settings, or width and height when both are above 0); true when all of it was written.
int WriteMainInput(const ViewRecord* view, int32_t width = 0, int32_t height = 0);
// The main input of 628 bytes with the view's picture matrix.
int WriteMainInputMatrix(const ViewRecord* view);
// trinp.dac for the depth list and the terrain, then surfinp.dac; false for a model with
// nothing to show (no file written), a file that cannot be made or a short write.
int WriteTriangles();
// surfinp.dac for count entries of the surface list (library indices) of the shade entries
// marked in used (shades entries); deleted and false on a failed read or write.
int WriteSurfaceFile(int count, const int* surfaces, int shades, const uint8_t* used);
// The shade entries in use, one byte each of the table of n: bit 0 for the terrain's triangles,
// bit 1 for the polygons of the depth list; the number of entries in use.
int MarkUsedShades(uint8_t* used, int n);
// surfinp.dac with one surface record (the record stays as it was); outFlag 1 when its word at
// bytes 32-35 was not negative. False when the record's bitmaps are missing.
int WriteSurfacePreviewFile(const SurfaceRecord* record, int* outFlag);
// surfinp.dac with count library records by index, each with bit 7 of byte 35 cleared and the
// colour code (when not negative) at bytes 64 and 108; outFlag 1 when the last one's bit was
// clear.
int WriteSurfaceListFile(int count, const int* indices, int colourCode, int* outFlag);
// The lights: lampinp.dac created empty and one record per switched-on light.
int WriteLightFile();
// True when raytrace.exe lies in the render folder; else warning 9453 (caption 9452).
int CheckRaytracerFiles();
// Bytes the input writers may still write before writes come up short as on a full disk (a
// test's fault); negative: no limit.
extern int64_t RenderWriteLimit;
// The writers' file steps: a file of the render folder created anew (INVALID_HANDLE_VALUE when
// it cannot be), all bytes written (false on a short write, the limit above counting down), a
// file of the render folder deleted when it is there.
HANDLE CreateRenderFile(const char* name);
bool WriteBytes(HANDLE file, const void* bytes, DWORD count);
void DeleteRenderFile(const char* name);
