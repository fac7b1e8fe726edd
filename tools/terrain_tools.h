// The terrain tools of the terrain tool group and the item procedures of their panels
// (terrain_tools.cpp, terrain_panels.cpp).
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "shell/item_state_service.h"

// Tool codes.
const int kToolRectTerrain = 41, kToolTerrainNet = 42, kToolModifyTerrain = 55, kToolOffsetCode = 38;
const int kToolParcel = 43, kToolPatch = 44, kToolPlateau = 45, kToolPlateauPlane = 46,
          kToolZone = 47, kToolThreePointPlane = 74;

// Items of the definition panel trndef: keep the count / the size along u and v (at least one
// of each pair stays pressed), the counts and sizes, the items pressed after a count or a size
// was typed, and the display switches of the terrain.
const int kItemCountsTaken = 5002, kItemKeepCellsU = 5003, kItemKeepCellsV = 5004,
          kItemCellsU = 5005, kItemCellsV = 5006, kItemSizesTaken = 5007, kItemKeepSizeU = 5008,
          kItemKeepSizeV = 5009, kItemSizeU = 5010, kItemSizeV = 5011;
const int kItemTerrainShadedSwitch = 5016, kItemTerrainCutSwitch = 5017,
          kItemTerrainDensitySwitch = 5018;
// Items of the modification panel trnmod: the three fall-off profiles and the colouring of the
// cells under the outline and the zone.
const int kItemFalloffLinear = 5012, kItemFalloffSquare = 5013, kItemFalloffSmooth = 5014,
          kItemColourZone = 5015;
// Status items the tools use.
const int kItemStatusFix = 4002, kItemDeleteLast = 4205;

// Texts.
const int kMsgTerrainQuestion = 9620, kMsgNoTerrain = 9623, kMsgTerrainReplace = 9625;
const int kMsgTerrainReplaceModel = 9636;  // a terrain file opened in place of the model
const int kPromptRectTerrain = 8110, kPromptRectTerrainSteps = 8167;
const int kPromptTerrainModify = 8114, kPromptTerrainOutline = 8115, kPromptTerrainZone = 8116,
          kPromptTerrainPointZone = 8117, kPromptPlateauPlane = 8119, kPromptTerrainStart = 8120,
          kPromptTerrainNet = 8125, kPromptParcel = 8126, kPromptPatch = 8127;
const int kPromptZoneAll = 8276, kPromptZoneOne = 8277, kPromptZoneDrag = 8278;
// Items of the offset panel that the zone tool reads: one edge only, the distance kept, the
// distance and the height (tools/outline_edit.h names them all).
const int kItemZoneOneEdge = 5064, kItemZoneKeep = 5065, kItemZoneDistance = 5066,
          kItemZoneHeight = 5068;
// The status item of snapping, pressed while the zone is edited.
const int kItemStatusSnap = 4024;
// The snap kind of a terrain grid point.
const int kTerrainPointHit = 3;

// The state of the modification tool.
struct TerrainEditRecord {
  int32_t step;  // 1 outline input, 2 zone editing, 3 centre point chosen, 4 height dragging
  int32_t pointMode;  // the change centres on one grid point
  int32_t centreCol, centreRow;
  int32_t awaitingOutline, zonePending, firstDraw, outlineShown, startRight, startSnapKind;
  POLY* outline;        // on the ground, z = 0
  POLY* outlineDraped;  // laid onto the terrain
  POLY* zone;
  POLY* zoneDraped;
  double refZ;  // the cursor height the change is measured from
  StatusState saved;
};
extern TerrainEditRecord TerrainEdit;

// ---- steps the terrain tools share (terrain_tools.cpp) ----------------------------------------

// The model box extended by the terrain's box; the terrain's area redrawn with a tool active;
// normals, edges, model box and redraw after a tool changed or restored the terrain.
void ExtendModelBoxByTerrain();
void RedrawTerrainActive();
void RefreshChangedTerrain();
// The draped parcel at the head of the terrain's parcels freed; the first child parcel draped
// again; every point's work mark and weight cleared.
void FreeDrapedParcel(TRRN* t);
void DrapeChildParcel(TRRN* t);
void ClearWorkMarks(TRRN* t);
// The outline, the zone and their draped copies of TerrainEdit deleted.
void DeleteEditPolys();
// A copy of the polygon's outline on the ground (z = 0), on the base plane.
POLY* GroundCopy(POLY* polygon);
// The edges of every polygon of the chain as rubber lines.
void DrawPolyRubber(POLY* chain);
// The outline the nested polygon input handed back becomes the outline on the ground and its
// draped copy; the zone starts as a copy of it. 0 when no polygon came back.
int32_t PrepareOutline();
// The start of the outline-and-zone tools: the work marks cleared, the terrain backed up in
// world coordinates, the edit record at its first step, the status line kept.
void BeginTerrainEdit(TRRN* t);
// The zone's polygons come back when a zone run was escaped; the outline stops being snapped
// to and the zone is snapped to.
void KeepZoneAfterRun();
// The edges of the zone under the zone editing: the zone and the draped outline (or, right
// after the outline, the outline itself).
void DrawZoneEditing();
// A view change while the outline and the zone are edited: their polygons and the grid
// projected anew (the grid in world coordinates).
void TransformZoneEditing();
// The grid as rubber while the heights follow the pointer: the whole grid at the first draw,
// then only the lines of the points the weights reach.
void DrawHeightRubber();
// A click near an edge or a corner of the zone starts the zone tool on it (the answer of the
// start); 1 when the click was not near the zone.
int32_t StartZoneAtClick(int32_t clickFlags);

// ---- the zone tool and the plateau tools (terrain_zone.cpp, terrain_plateau.cpp) -------------

// The zone tool: the edges of TerrainEdit's zone moved sideways by a drag (all of them, or the
// picked one while the offset panel's one-edge item is down); the picked edge is chosen by
// the tool that starts it.
struct ZoneDragRecord {
  POLY* poly;     // the zone being widened (the caller's)
  int32_t edge;   // the picked edge: the index of its first vertex
  Vec3 point;     // the picked point on the ground
  Vec3 dir;       // the picked edge's unit direction
  double dist, lastDist;
  int32_t moved;
  POLY* preview;
  POLY* previewDraped;
  StatusState saved;
};
extern ZoneDragRecord ZoneDrag;
// The edge of the zone picked by the next start of the zone tool (-1: found from the point).
extern int32_t ZonePickedEdge;
extern Vec3 ZonePickedPoint;
int32_t Zona(int32_t msg, int32_t arg);
// The plateau: Plateau takes the outline and the zone like the modification tool and ends;
// PlPl, the next tool, lays the region onto the plane the plane definition gives.
extern int32_t PlateauActive;
extern double PlateauPlane[4];
int32_t Plateau(int32_t msg, int32_t arg);
int32_t PlPl(int32_t msg, int32_t arg);
// The parcel and the patch drawn on the terrain.
extern POLY* ParcelOutline;
int32_t DefParc(int32_t msg, int32_t arg);
int32_t DefPatch(int32_t msg, int32_t arg);
// The outline on the ground becomes the terrain's parcel (a terrain just covering it is made
// first when there is none): the terrain backed up, the parcel put first among the terrain's
// parcels, draped, and only its cells marked inside. 1 when the terrain holds it; 0 when there
// is no terrain to hold it (an outline spanning no area makes none), the outline left alone.
int ParcelOnTerrain(POLY* outline);
// A rectangular terrain of the panel's counts over the polygon's x-y box, made current; none
// for a box narrower than the tolerance along x or y.
void TerrainForPoly(POLY* polygon);

int32_t TrnRectPoly(int32_t msg, int32_t arg);
int32_t ModTrn(int32_t msg, int32_t arg);
// The net tool: a click outside the grid refines it, inside splits the cell, on a border drags
// it outward (lines sloping to the ground) or inward (lines cut away); a right click first
// refines the cells under a polygon drawn next; Delete takes out the lines under the cursor.
int32_t ModNet(int32_t msg, int32_t arg);
void RegisterTerrainTools();

int32_t Dyn_Trndef(int32_t id, int32_t notification, intptr_t data);
int32_t Dyn_Trnmod(int32_t id, int32_t notification, intptr_t data);
// The panels' items back to their configured states and the tools' values from the options
// TerrainM, TerrainN, TerrainU and TerrainV of section Tools.
void InitTerrainTools();
void InitTerrainModPanel();

