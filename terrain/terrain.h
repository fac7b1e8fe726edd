// Terrain: what other subsystems call. The current terrain of the model and the second
// terrain that hangs from it, the grid point record with its cached view data, the terrain
// display flags, the upkeep of the grid's projections, normals, diagonals, planes and edge
// visibility, and the redraw of the terrain's area.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include "model/model.h"

#include "terrain/terrain_service.h"

// ---------------------------------------------------------------------------------------------
// The grid point
// ---------------------------------------------------------------------------------------------

// The point of row r and column c is element r * Nu + c. Its u-edge joins it to column c + 1,
// its v-edge to row r + 1. Cell (r, c) has the corners P, P+1, P+Nu, P+Nu+1 and keeps its data
// (diagonal, triangle bits, surfaces, planes) in its first corner P.
struct TerrainPoint {
  Vec3 pos;          // world position, or local while the terrain's tflag 0x80 is set
  Vec3 scr;          // projection of pos for the view of generation stamp
  uint8_t attr;      // persistent marks (kGridDensityU ...)
  uint8_t vattr;     // visibility and diagonal bits (kGridHiddenU ...)
  uint8_t flag;      // work marks of draping and the tools
  double par;        // work value: tool weight 0..1, or a vertex number in its low 32 bits
  uint16_t cols[2];  // surfaces of the cell's first and second triangle
  int32_t stamp;     // view generation of the screen data; 0: world normal and planes stale too
  Vec3 normal;       // vertex normal, unit length, z not negative
  double plane1[4];  // first triangle in world space: unit normal (z not negative) and d
  double splane1[4];  // first triangle in screen space, d not positive
  double plane2[4];   // the same for the second triangle
  double splane2[4];
};

// attr bits
const uint8_t kGridDensityU = 0x01;        // the u-edge is a density line
const uint8_t kGridDensityV = 0x02;        // the v-edge is a density line
const uint8_t kGridInParcelU = 0x04;       // the u-edge lies inside a parcel
const uint8_t kGridInParcelV = 0x08;       // the v-edge lies inside a parcel
const uint8_t kGridInParcelFirst = 0x10;   // the first triangle lies inside a parcel
const uint8_t kGridInParcelSecond = 0x20;  // the second triangle lies inside a parcel
const uint8_t kGridDensityPoint = 0x40;    // the point is a density point
const uint8_t kGridInParcelPoint = 0x80;   // the point lies inside a parcel

// vattr bits
const uint8_t kGridHiddenU = 0x01;
const uint8_t kGridHiddenV = 0x02;
const uint8_t kGridDiagonalMain = 0x04;  // the diagonal joins P and P+Nu+1 (clear: P+1, P+Nu)
const uint8_t kGridDiagonalFixed = 0x08;  // the automatic choice leaves the cell alone
const uint8_t kGridHiddenFirst = 0x10;
const uint8_t kGridHiddenSecond = 0x20;
const uint8_t kGridExcluded = 0x40;  // not picked, not counted in the 3D box
// The vattr bits a model file keeps; the others are derived by RefreshTerrainEdges.
const uint8_t kTerrainDiagonalBits = kGridDiagonalMain | kGridDiagonalFixed;

// What the terrain tools work with: the working plane kept when one of their sub tools is
// chosen (the base plane is then the working plane) and the current colour index kept for the
// terrain rectangle tool (4429). The sub-tool handler of the terrain group sets them.
extern PLANE* TerrainWorkPlane;
extern int TerrainColourIndex;

// The node state bit of a terrain's side-wall polygon that keeps it from the ordinary drawing.
const uint8_t kTerrainWallOff = 0x01;

// ---------------------------------------------------------------------------------------------
// Display flags and upkeep (terrain_upkeep.cpp, terrain_display.cpp)
// ---------------------------------------------------------------------------------------------

const uint8_t kTerrainHidden = 0x01;         // menu 315 unchecked, status item 4031 released
const uint8_t kTerrainCutByBoundary = 0x02;  // only what lies inside parcels is shown
const uint8_t kTerrainGridNet = 0x04;        // the grid net instead of the shaded terrain
const uint8_t kTerrainDensityLines = 0x08;   // density lines shown
extern uint8_t TerrainDisplay;

// The status-line item that shows the terrain (pressed: shown) and its menu command; the radio
// pairs of the Display menu: cut by the boundary or complete, grid net or shaded, density lines
// shown or hidden.
const int kItemTerrainShown = 4031;
const int kMenuDisplayTerrain = 315;
const int kMenuTerrainCut = 322, kMenuTerrainComplete = 323, kMenuTerrainGridNet = 324,
          kMenuTerrainShaded = 325, kMenuTerrainDensityShown = 326, kMenuTerrainDensityHidden = 327;

// Brings the current terrain's projections, vertex normals, cell diagonals and triangle planes
// up to date: a point whose stamp differs from the view generation is projected again and its
// cell's screen planes recomputed; a stamp of 0 recomputes its world normal and planes as well
// (and lets the cell switch to the diagonal P to P+Nu+1 when the normals there agree better).
// Works on the stored positions. Ends with the view of every wall polygon.
void UpdateTerrainNormals();
// Derives the visibility bits of every grid point from its marks and TerrainDisplay (the
// diagonal bits are kept), then forgets the gravity hit.
void RefreshTerrainEdges();
// Sets / clears kTerrainWallOff on every wall polygon of the current terrain.
void HideTerrainWalls();
void ShowTerrainWalls();
// The walls are drawn only on the whole, shaded terrain that is shown: hidden with the terrain,
// with the grid net and with the cut by the boundary.
void FollowTerrainWalls();
// Brings the terrain display into line with status item 4031 after a model is loaded, and
// redraws the terrain's area once the program runs.
void SyncTerrainDisplay();
// The screen rectangle of the current terrain (points and wall vertices); empty without one.
struct ScreenRect;
void TerrainScreenRect(ScreenRect* rect);
// Adds the terrain's screen rectangle to the redraw rectangle (and with flag to the clear
// rectangle too) and redraws.
void RedrawTerrainArea(int flag);
int HasTerrain();  // 1 when there is a current terrain

// ---------------------------------------------------------------------------------------------
// The grid in model files (terrain_file.cpp)
// ---------------------------------------------------------------------------------------------

// Writes the terrain's Nu x Nv grid points into the current model file, row by row, as
// 30-byte records; nothing for a terrain without points.
void SaveTerrainGrid(const TRRN* terrain);
// Reads them back into a new point array of the terrain (Nu and Nv as read with its record);
// only the diagonal bits of vattr are kept, the work fields and the stamp are 0. 1 when read
// (no array for Nu or Nv 0); 0 after message 9008/9114 (a negative size, or more points than
// the file holds) or 9008/9115 (a coordinate that is not finite or far out of range), the
// terrain without points.
int LoadTerrainGrid(TRRN* terrain);

// Renumbers the triangle attributes of the current terrain through a shade mapping table of
// count entries; values beyond the table become 0.
void RemapTerrainAttrs(const int16_t* table, int count);
// Sets table[a] for every triangle attribute a below count that the current terrain uses.
void MarkTerrainAttrs(int count, uint8_t* table);

// ---------------------------------------------------------------------------------------------
// Snapping and picking (terrain_snap.cpp)
// ---------------------------------------------------------------------------------------------

// The terrain snapping switch (initially on); SetTerrainSnap returns the old value and forgets
// the gravity hit. The modification tools switch it off while they drag.
extern int32_t TerrainSnapOn;
int SetTerrainSnap(int on);
// Screen tests at the cursor (CursorPoint): a screen point within four pixels in x and in y,
// each difference truncated toward zero; a segment longer than four pixels in x or y whose line
// passes within four pixels of the cursor between its ends; a pixel inside a screen triangle,
// its border included.
int NearCursor(const Vec3* p);
int NearScreenSegment(const Vec3* a, const Vec3* b);
int PointInScreenTriangle(const Vec3* a, const Vec3* b, const Vec3* c, double x, double y);
// The grid point (mode -2) or grid edge (any other mode) under the cursor, walked row by row:
// 1 with the snap target recorded; 0 when none, when the terrain is hidden, or when the first
// element found is excluded or hidden.
int PickTerrainElement(int mode);
// The terrain's gravity search: with snapping on, a terrain and the terrain tool group current,
// a grid point (hit kind 3) before a grid edge (kind 4); returns the hit kind set, 0 none.
int FindTerrainSnap();
// The re-check of a terrain hit at the moved cursor: an edge hit becomes a point hit on the
// end the cursor reaches (the first end first); 1 while the hit holds.
int KeepTerrainSnap();
// The snapped world point: the grid point, or the point of the snapped edge nearest the view
// ray; 1, or 0 without a terrain hit.
int TerrainSnapPoint(Vec3* out);
// The world ends of a snapped grid edge (kind 4): 1, else 0.
int TerrainSnapEdge(Vec3* a, Vec3* b);
// A snapped grid edge becomes a point hit (kind 3) on its first end, or on its second.
void TerrainSnapToEnd(int second);
// The terrain point under the pixel: 1 with the point when the terrain covers the pixel and no
// point was had or the given point lies behind it (a polygon picked last); the plane of its
// triangle becomes LastSelPlane (TerrainPlane, not a model plane). Otherwise havePoint.
int TerrainUnderCursor(Vec3* point, int x, int y, int havePoint);
PLANE* TerrainPlane();

// ---------------------------------------------------------------------------------------------
// The terrain tools' panels (terrain_panels.cpp)
// ---------------------------------------------------------------------------------------------

// The item procedures of the terrain definition panel ("trndef") and the terrain modification
// panel ("trnmod"), bound by name with the tool panels. The terrain tools that read their
// fields are not built yet: each call is traced and changes nothing.
int32_t Dyn_Trndef(int32_t id, int32_t notification, intptr_t data);
int32_t Dyn_Trnmod(int32_t id, int32_t notification, intptr_t data);

// ---- terrain text files (terrain_text.cpp) ---------------------------------------------------------

// The terrain as a text file (the terrain type of the Save As list), a terrain read from a text
// file of points (merge 1 adds it to the current terrain), each with the open file and the
// file's name, and the grid built for a terrain read so, which becomes current. Not part of this
// program yet: each call leaves a trace line, writes and reads nothing and answers 0 (no
// terrain read: null).
int ExportTerrainText(int32_t file, int parts, const char* name);
TRRN* TerrainConvert(int32_t file, int merge, const char* name);
void BuildTerrainNet(TRRN* terrain);
