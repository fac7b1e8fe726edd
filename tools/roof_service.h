// The roof tools' pitches, the roof generator and the welding of element points.
#pragma once

#include <stdint.h>

#include "model/model.h"

// ---- roofs (roof_services.cpp) -------------------------------------------------------------

// The pitches (degrees) of the gable and shed roof tools.
extern double GableRoofPitch;
extern double ShedRoofPitch;
// The roof generator (roof_generator.cpp): roof faces over a closed, simple outline from each
// edge's roof parameter (the slope in degrees, above 0 and up to 90; 90 stands a vertical gable
// wall on the edge). One new polygon per edge, in edge order, as a loose chain, except that
// neighbouring edges on one line with one slope share one face; each face's first cell carries
// its edge's attribute. Where two neighbouring edges on one line rise at different slopes (in
// the outline, or once the edges between them have shrunk away) a vertical step face stands
// across the line between their faces; the steps follow the edges' faces at the chain's end,
// each carrying the attribute of the edge after it. Equal slopes all round give a hipped roof,
// two opposite vertical edges of a rectangle a gable roof, all edges but one vertical a shed
// roof. Null when it cannot make the roof: fewer than three corners, a crossing outline, a
// slope out of range, or slopes that leave the roof open (all edges vertical).
POLY* MakeRoof(POLY* outline);
// Cutting roofs under a plane (roof_cut.cpp). FitRoofOverOutline cuts the listed polygons by
// the plane into new pieces, each marked with its side in its first cell's attribute (0x0800
// below, 0x1000 above, 0x1800 in the plane) and every vertex with its own, taking its face's
// state, flags and edge kind; the section polygons that close the cut follow (every vertex
// 0x1800, no face). The listed polygons stay as they are. Null when nothing was cut.
POLY* FitRoofOverOutline(LINK* polygons, const PlaneEq* plane);
// The roof faces that remain when the plane cuts them: the pieces below (those of edges that
// make no face left out), with the section polygons when cover is set; the uncut faces and the
// pieces above are deleted. The sections go to *sections (when sections is not null and cover
// is not set) or are deleted. A plane that passes by the roof leaves the faces whole.
POLY* CutRoofUnderPlane(POLY* faces, const PlaneEq* plane, int cover, POLY** sections);
// Each section polygon of a chain becomes a constructor of its own under the constructor head,
// made active and recorded for undo (the cut without a flat top).
void MakeSectionCnstrs(POLY* sections);
const int kMsgRoofUnexpectedPiece = 9291;  // a cut piece on no side of the plane
// Reads the roof-fit panel items into the roof-fit flags and options of BuildDefaults
// (roof_tools.cpp): the overhang switch (4929), the cut (4933-4935), the relative cut height
// (4937), the overhang from the roof height (4938, 4931).
void ReadRoofFitPanel();
// Welds the points of the elements of a LINK list together.
void WeldListPoints(LINK* list);
