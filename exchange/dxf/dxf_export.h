// Writing DXF drawings: the export's options record, the box it shows and SaveDxfWith, which
// hands the selected polygons (or the whole depth list), their edges and the terrain to the
// outside DXF library as triangles grouped by surface, 3D lines and surface references.
#pragma once

#include <stdint.h>

#include "exchange/dxf/library/dxf_library.h"
#include "model/model.h"
#include "objects/objects.h"

// lineFlags: kDxfWithLines, kDxf2DMode and kDxfInvertProjection of the drawing dialog
// (objects/objects.h).
// The save-part bit of the terrain.
const int kDxfPartTerrain = 0x02;
// Texts of writing.
const int kTextModelNotWritten = 9018;
// The panel item whose release mirrors the 2D projection.
const int32_t kItemDxfProjection = 4017;

// The export's options, as the drawing dialog shows them.
struct DxfExportParams {
  uint8_t withFaces;
  uint8_t lineFlags;
  uint8_t withTerrain;
  double scale;   // model units to drawing units
  Vec3 boxMin, boxMax;
};
// The record kept between exports (faces on, no lines, scale 1).
extern DxfExportParams DxfExport;

// The Save DXF command and the model Save dialog for a drawing: a name ending in .dwg or in
// neither .dxf nor .dwg is refused with its message; the drawing dialog's answers; then the
// drawing. 1 when it was written.
int SaveDxfDrawing(const char* name);
// The box of the terrain (when asked) and every vertex of the polygons exported; +1e10 / -1e10
// when empty.
void DxfExportBox(DxfExportParams* params);
// Writes the drawing with these options; 1 when the file was written whole. A failed write
// leaves the file that was there before (the drawing goes through a work file beside it) and
// shows message 9018.
int SaveDxfWith(const char* name, const DxfExportParams* params);

// Every record handed to the library, as it goes (for the tests): kind 'T' a triangle, 'L' a 3D
// line, 'S' a surface reference. Null: nothing is told.
typedef void (*DxfRecordWatch)(int kind, const void* record);
extern DxfRecordWatch DxfExportWatch;
