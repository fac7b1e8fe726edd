// The roof tools (roof_tools.cpp): roof fitting over a drawn outline (tool code 23), the gable
// (110) and shed (116) roofs, the state they share and their panels' item procedures.
#pragma once

#include <stdint.h>

#include <vector>

#include "model/model.h"

const int kToolRoofFit = 23, kToolGableRoof = 110, kToolShedRoof = 116;

// The items of the panels roof_fit, gable_roof and shed_roof.
const int kItemRoofAngle = 4927, kItemRoofPerEdge = 4928, kItemRoofOverhangOn = 4929,
          kItemRoofOverhang = 4930, kItemRoofHeightOn = 4931, kItemRoofHeight = 4932,
          kItemRoofNoCut = 4933, kItemRoofCut = 4934, kItemRoofCutCover = 4935,
          kItemRoofCutHeight = 4936, kItemRoofCutRelative = 4937, kItemRoofDerivedOverhang = 4938,
          kItemRoofNextEdge = 4941, kItemRoofPreviousEdge = 4942, kItemRoofKindSlab = 4943,
          kItemRoofKindWall = 4944, kItemRoofKindRoof = 4945, kItemRoofKindObject = 4946,
          kItemRoofKindNone = 4947, kItemRoofTangent = 4951, kItemGableTyped = 4957,
          kItemGableAngle = 4958, kItemGableKindWall = 4960, kItemGableKindRoof = 4961,
          kItemGableKindNone = 4962, kItemGableTangent = 4963, kItemShedTyped = 4964,
          kItemShedAngle = 4965, kItemShedTangent = 4966;
// The prompts: 8070 while the outline is drawn, then 8070 + state (fitting) or 8071 + state
// (gable and shed).
const int kPromptRoof = 8070;

// Roof mode flags and roof cut flags.
const uint8_t kRoofUniform = 0x01, kRoofOverhang = 0x10;
const uint8_t kRoofCutOn = 0x01, kRoofCutRelative = 0x02, kRoofCutCover = 0x04,
              kRoofDerivedOverhang = 0x40, kRoofHeightOn = 0x80;
// Face kinds of the outline's edges (the edge attribute's bits 0x0700).
const int16_t kFaceNone = 0x0100, kFaceRoof = 0x0200, kFaceWall = 0x0300, kFaceSlab = 0x0400,
              kFaceObject = 0x0500;

struct RoofToolState {
  double angle, tangent;  // the current slope (degrees) and its tangent
  double gableAngle, gableTangent;
  double shedAngle, shedTangent;
  double overhang;      // the current eaves overhang
  double commonOffset;  // the roof height when 4931 is down at the start, else 0
  uint8_t mode, cut;
  int16_t defaultKind;                    // the kind bits of new edges
  int16_t gableKind;                      // 512 roof, 768 wall, 256 none
  POLY* base;                             // the drawn outline
  POLY* work;                             // the base offset by the overhangs, or a copy of it
  POLY* faces;                            // the roof faces of the preview
  std::vector<double> angles, overhangs;  // per edge
  std::vector<int16_t> kinds;             // per edge
  int edgeCount, edgeIndex;
  int focusField;
  std::vector<Vec3> preview;  // the preview's segments, two points each
  bool inputRunning, running, perEdge, nextRequest, previousRequest;
  int state;
  int eavesEdge;  // gable and shed: the edge whose slope is dragged
  Vec3 dragOrigin, edgeDirection, inward;
  double rememberedAngle;
  Node* savedActive;
};
extern RoofToolState RoofTool;

// The roof faces cut at the roof cut height (above the outline with the relative bit): the
// part below, with a flat top when the cut is covered, else the section as constructors of
// their own, each made active and recorded for undo (roof_cut.cpp).
POLY* CollectRoofOutline(POLY* faces);
// The slope's tangent: 0 for a vertical slope (89.99999 degrees and more).
double SlopeTangent(double degrees);
// The distinct edges of the faces, two points each (every edge once in either direction).
std::vector<Vec3> CollectRoofEdges(POLY* faces);
// The cell of the polygon whose edge holds the point (within the tolerance), or its first.
EDGE* FindEdgeAtPoint(POLY* polygon, const Vec3& point);

int32_t Rooffit(int32_t msg, int32_t arg);
int32_t Dyn_RoofFit(int32_t id, int32_t notification, intptr_t data);
int32_t Dyn_Gable(int32_t id, int32_t notification, intptr_t data);
int32_t Dyn_Shed(int32_t id, int32_t notification, intptr_t data);
int32_t GableRoof(int32_t msg, int32_t arg);
int32_t ShedRoof(int32_t msg, int32_t arg);
// Reads items 4928-4935 (and 4937, 4938) into the mode and cut flags.
void ReadRoofItems();
// The roof panels back to their configured states, and the roof state's slopes and overhang
// from the building defaults.
void ResetRoofPanel();
void InitRoofTools();
void RegisterRoofTools();
