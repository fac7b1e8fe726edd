// Reading DXF drawings into the model: the exchange settings of the Dxf section, the state of
// one read, the faces clustered onto shared planes, the lines strung into polylines, the
// connection of triangles into larger polygons, and the main road LoadDxf with its dialogs.
// Everything here runs on the GUI thread inside one call of LoadDxf.
#pragma once

#include <stdint.h>

#include <vector>

#include "exchange/dxf/library/dxf_library.h"
#include "model/model.h"

// ---- settings and the state of a read (dxf_settings.cpp) ----------------------------------------

// The least tolerance the exchange accepts; a smaller DxfTolerance is raised to it.
const double kDxfLeastTolerance = 1e-6;
// Texts of the exchange.
const int kTextDxfSaveCaption = 3601, kTextDxfLoad = 3602, kTextDwgSave = 3603,
          kTextDwgLoad = 3604, kTextDxfConnecting = 3605, kTextDxfFitting = 3606,
          kTextDxfUnreadable = 3607, kTextDxfWrongExtension = 3608,
          kTextDwgRelease = 3609, kTextNoMemory = 9001;
const uint32_t kTraceDxf = 0x20;

struct DxfState {
  double eps;              // DXFEPS
  uint8_t relTolSetting;   // the relative-tolerance setting of start-up
  uint8_t relTol;          // the mode of the current read: 0 absolute, 1 relative
  int32_t errorCount;      // refused calls and allocation failures of the current read or write
  const DxfSurfaceName* surfaceNames;
  const DxfColourEntry* colours;
  int32_t surfaceCount, colourCount;  // what the library reported for the two tables
  int32_t total;           // faces + lines of the read, for the progress
  int32_t facesDone;
  uint8_t libStyleOrigin, oldConnection;
  int32_t lineColour;
};
extern DxfState Dxf;

void SetDxfTolerance(double tolerance, int relative);
void SetLibStyleOrigin(int flag);
void SetDxfLineColor(int32_t code);
void SetOldDxfConnection(int flag);
// The settings of the Dxf section read into the state (start-up).
void ReadDxfSettings();
int DxfAvailable();
// tol(p): DXFEPS, or with relative tolerance DXFEPS x max(1, |p|).
double DxfPointTol(const Vec3* p);
// The kind of a file name by the extension after its last dot, case ignored: 1 dxf, 2 dwg, 0.
int DxfFileKind(const char* name);
// The progress step of the read (faces and lines done of the total); nothing without a window.
void DxfProgress(int32_t done);

// ---- faces clustered onto planes (dxf_faces.cpp) -----------------------------------------------

// The start and end of the face work of one read, inside the element's context: the vertex
// index and the direction hash are made (0 when memory runs out, before anything changed) and
// freed.
int BeginDxfFaces();
void EndDxfFaces();
// The vertex of a point: one within DXFEPS found (and retained), or a new one; null when none
// can be had.
VRTX* FindDxfVertex(const Vec3* point);
// One face record: a closed triangle polygon on its (provisional) plane with its colour, or null
// for a degenerate face or one that could not be built.
POLY* MakeDxfFace(const DxfFaceRecord* face);
// The colour of a face record: its colour code, surface and opposite-lightness flag. Every
// index is checked against the table counts the library reported: a colour number outside the
// colour table takes the default colour, a surface entry outside the surface-name table the
// default surface.
const int32_t kDxfDefaultColour = 7;
void DxfFaceColour(const DxfFaceRecord* face, int* code, int* surface, int* noApply);
// The faces on their planes: slender faces put onto their neighbours' planes, the vertices fitted
// onto all their planes, the clusters turned into model planes.
void ResolveProvisionalFaces();
void FitDxfVertices();
void CollectDxfPlanes();
// The slender faces still alone on their own plane go onto the model plane of their equation;
// a face for which none can be had leaves the list and is freed.
void ReplaneProvisionalFaces(std::vector<POLY*>* faces);
// The number of clusters the faces went into (for the tests), provisional ones included.
int DxfClusterCount();

// ---- lines strung into polylines (dxf_lines.cpp) -----------------------------------------------

struct DxfPlaneFit {
  int16_t known;
  PlaneEq eq;
};
// The polyline being strung: its points (each holding one reference) in the order they came,
// and the entity number of its segments.
struct DxfChain {
  std::vector<VRTX*> points;
  int32_t entity;
};
// One line record onto the chain: the chain that it ended (the caller makes a polyline of it
// and then clears the plane-fit flag), or a chain with no points.
DxfChain ChainDxfLine(const DxfLineRecord* line, DxfChain* chain, DxfPlaneFit* fit);
POLY* MakeDxfPolyline(DxfChain* chain, const DxfPlaneFit* fit);
// Joins the open polylines of the list that meet end to end; the absorbed ones are deleted and
// leave the list.
void JoinDxfPolylines(std::vector<POLY*>* lines);

// ---- triangles connected into polygons (dxf_connect.cpp) --------------------------------------

// The faces of the list: duplicates dropped, neighbours on one plane with one colour merged,
// outlines cleaned of collinear points and holes put into their outlines. The list then holds
// the outlines (their holes hang on them). Faces on the HyperPlane are kept as they are.
void ConnectDxfTriangles(std::vector<POLY*>* faces);

// Deletes loose polygons (in no element) in one go, as one chain, newest first, and empties the
// list: one delete batch instead of one a polygon (dxf_connect.cpp).
void DeleteDxfPolys(std::vector<POLY*>* polys);

// ---- the main road (dxf_load.cpp) --------------------------------------------------------------

// A drawing read into one object: 1 when the model holds it (or, taken as a library element,
// when it is the current element ready to be placed), 0 when nothing changed.
int LoadDxfDrawing(const char* name, int fromCommandLine);
// The Load DXF and Save DXF commands.
void DxfFileDialog(int save);
