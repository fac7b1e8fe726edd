// The outside DXF library dxf.dll: reads a DXF drawing into plain face and line records with a
// surface-name table and a colour table, and writes triangles, 3D lines and surface references
// into a DXF drawing. The program imports its calls by name at load time. The parsing and the
// writing of the file format are done by the DXF library built into it (dxflib); the expansion
// of blocks, the tessellation of curved entities and the colours are this library's own.
//
// Format level returned by DxfReadIdeator (from the drawing's $ACADVER or DWG release): 1 a
// drawing that names no version, 2 R12 and older (AC1009 and below), 3 R13 and R14 (AC1012,
// AC1014), 4 R2000 and later (AC1015 and above). Binary DXF files of any version are read as
// well. DWG drawings (a name ending in .dwg) of the releases R13, R14, R2000 and R2004 are
// read into the same records as the same drawing saved as DXF; a DWG drawing of another release is
// refused and DxfRefusedRelease names its release. Writing to a name ending in .dwg makes an
// R2000 DWG drawing with the content of the R2000 DXF form, colours as standard numbers.
//
// Colour codes crossing this interface are Coloroid codes with their lightness step reversed
// (the flipped form the program keeps for the exchange); the library turns them into and from
// screen RGB with the program's own colour conversion, linked into the library.
#pragma once

#include <windows.h>
#include <stdint.h>

#ifdef KX_BUILDING_DXF
#define KX_DXF_API extern "C" __declspec(dllexport)
#else
#define KX_DXF_API extern "C" __declspec(dllimport)
#endif

#pragma pack(push, 1)
// One triangle of a read drawing, in drawing units.
struct DxfFaceRecord {
  double corner[3][3];
  int32_t entity;      // entity number of the drawing entity it came from
  int32_t layer;       // index of its layer in the order the layers were first met
  int32_t material;    // < 1024 colour-table index; >= 1024 surface-name entry + 1024
  int32_t colourCode;  // the face's colour code (flipped form) for a surface face
  int32_t trueColour;  // 0x00RRGGBB of the face, or -1 when it has only a colour number
};
static_assert(sizeof(DxfFaceRecord) == 92, "face record");

// One straight segment of a read drawing; the segments of one entity share its number.
struct DxfLineRecord {
  double from[3], to[3];
  int32_t entity;
  int32_t material;  // colour-table index of the segment's colour
  int32_t layer;
};
static_assert(sizeof(DxfLineRecord) == 60, "line record");

const int kDxfSurfaceNameSize = 134;
struct DxfSurfaceName {
  char name[kDxfSurfaceNameSize];  // zero-terminated
};
static_assert(sizeof(DxfSurfaceName) == 134, "surface-name entry");

// The colour table: entries 0 .. 255 are the standard colour numbers, entries from 256 on the
// true colours the drawing uses (at most kDxfMaxColours in all; further true colours take the
// nearest standard number).
const int kDxfStandardColours = 256, kDxfMaxColours = 1024, kDxfSurfaceMaterial = 1024;
struct DxfColourEntry {
  int32_t number;      // the standard colour number nearest to the colour
  int32_t colourCode;  // Coloroid code, flipped form
  int32_t rgb;         // 0x00RRGGBB
  int32_t isTrue;      // 1 for an entry of a true colour
  uint8_t reserved[24];
};
static_assert(sizeof(DxfColourEntry) == 40, "colour-table entry");

// Extents of a read drawing's faces and lines, for the 48-byte header buffer.
struct DxfHeaderBlock {
  double low[3], high[3];
};
static_assert(sizeof(DxfHeaderBlock) == 48, "header block");

// Written triangle, 3D line and surface reference (zero-filled by the caller).
struct DxfTriangleRecord {
  double corner[3][3];
  int16_t colour;   // colour code, flipped form
  int16_t surface;  // texture reference, negative when the surface has no colour of its own
  int16_t colour2;
  uint8_t edgeCode;  // 3 first triangle of a polygon, 4 further ones, 2 terrain
};
static_assert(sizeof(DxfTriangleRecord) == 79, "triangle record");

struct DxfLine3DRecord {
  double from[3], to[3];
  int16_t colour;  // colour code, flipped form
  uint8_t unused[2];
};
static_assert(sizeof(DxfLine3DRecord) == 52, "3D line record");

const int kDxfSurfaceRefName = 16;
struct DxfSurfaceRecord {
  double uAxis[3], vAxis[3], normal[3];
  char name[kDxfSurfaceRefName];
  double base[3];
  int16_t one;
  int16_t texture;
};
static_assert(sizeof(DxfSurfaceRecord) == 116, "surface record");
#pragma pack(pop)

// Options word of DxfIdeatorParams: bit 0 writes an R12 drawing (no true colours) instead of
// an R2000 one.
const int32_t kDxfWriteR12 = 0x1;
// Written surfaces go on a layer named by this prefix and the surface name; a read face on such
// a layer refers to the surface-name entry of that name.
#define KX_DXF_SURFACE_LAYER "SURFACE-"

// Keeps the parent window and the options word for the following read or write.
KX_DXF_API void __stdcall DxfIdeatorParams(HWND parent, int32_t options);
// Reads a drawing. 0 on failure (missing or unreadable file, no drawing in it, a DWG file, no
// memory); otherwise the format level (see above). The arrays and tables stay valid until
// DxfReadIdeatorEnd; a new read releases the ones before.
KX_DXF_API int32_t __stdcall DxfReadIdeator(const char* fileName, int32_t reserved, void* header,
                                            int32_t* lineCount, DxfLineRecord** lines,
                                            int32_t* faceCount, DxfFaceRecord** faces,
                                            DxfSurfaceName** surfaceNames,
                                            DxfColourEntry** colours);
KX_DXF_API void __stdcall DxfReadIdeatorEnd();
// After a refused read of a DWG drawing of a release this library does not read: its release
// ("R2004", "R11/R12", ...) into release (size bytes with the terminating zero) and 1; else
// an empty text and 0.
KX_DXF_API int32_t __stdcall DxfRefusedRelease(char* release, int32_t size);
// The entry counts of the surface-name and colour tables of the last read (0 and 0 without
// one), so that a caller can check every face material against them.
KX_DXF_API void __stdcall DxfReadTableCounts(int32_t* surfaceNames, int32_t* colours);
// Blocks the library holds for its callers (0 after DxfReadIdeatorEnd and DxfWriteEnd).
KX_DXF_API int32_t __stdcall DxfHeldBlocks();

// Writing: DxfWriteInit (file name, 1), DxfStartBlocks, DxfWriteBlock (base point, 0), any
// number of triangles, 3D lines and surface references, DxfEndBlocks, DxfWriteEnd. The drawing
// holds one block with everything written between DxfWriteBlock and DxfEndBlocks, inserted once
// at its base point; it is written out by DxfWriteEnd. Each call returns non-zero on success.
KX_DXF_API int32_t __stdcall DxfWriteInit(const char* fileName, int32_t mode);
KX_DXF_API int32_t __stdcall DxfStartBlocks();
KX_DXF_API int32_t __stdcall DxfWriteBlock(const double* basePoint, int32_t flags);
KX_DXF_API int32_t __stdcall DxfWriteTriangle(const DxfTriangleRecord* triangle);
KX_DXF_API int32_t __stdcall DxfWriteLine3D(const DxfLine3DRecord* line);
KX_DXF_API int32_t __stdcall DxfWriteSurfref1(const char* name);
KX_DXF_API int32_t __stdcall DxfWriteSurfref2(const DxfSurfaceRecord* surface);
KX_DXF_API int32_t __stdcall DxfEndBlocks();
KX_DXF_API int32_t __stdcall DxfWriteEnd();
