// The data every node record rests on: the tag table that names the node kinds and the live
// counters, the 21 live counters, the building defaults with their reset values, the two tree
// heads and the model globals that the record allocators and frees keep up to date.
#include "model/model.h"

const char TagTable[kTagCount][6] = {
    // the node kinds
    "NULL ", "PARCL", "BUILD", "FLOOR", "SLAB ", "WALL ", "ROOF ", "SYMBL", "OBJCT", "GROUP",
    "NAME ", "MARK ", "POLY ", "CNSTR", "CVRTX", "TRRN ",
    // the live counters
    "VRTX ", "POLY ", "STRNG", "CNSTR", "PLANE", "PARCL", "BUILD", "FLOOR", "SLAB ", "WALL ",
    "ROOF ", "TRRN ", "OBJCT", "GROUP", "LINK ", "CVRTX", "EDGE ", "NAME ", "MARK ", "ORIGO",
    "MEM  "};

int32_t LiveCounters[kLiveCounterCount];

const uint8_t kPolyOwner = kKindTakesPolys | kKindSoleOwner | kKindHoleOwner;
const KindProps KindTable[16] = {
    {sizeof(Node), -1, 0},                                           // NULL: the heads
    {sizeof(PARCL), kCountParcl, kPolyOwner},                        // PARCL
    {sizeof(BUILD), kCountBuild, 0},                                 // BUILD
    {sizeof(FLOOR), kCountFloor, 0},                                 // FLOOR
    {sizeof(SLAB), kCountSlab, kPolyOwner},                          // SLAB
    {sizeof(WALL), kCountWall, kPolyOwner},                          // WALL
    {sizeof(ROOF), kCountRoof, kPolyOwner},                          // ROOF
    {sizeof(Node), -1, 0},                                           // SYMBL
    {sizeof(OBJCT), kCountObjct, kPolyOwner},                        // OBJCT
    {sizeof(Node), kCountGroup, 0},                                  // GROUP
    {sizeof(Node), -1, 0},                                           // NAME
    {sizeof(Node), -1, 0},                                           // MARK
    {sizeof(Node), -1, kKindTakesPolys},                             // POLY: its holes
    {sizeof(CNSTR), kCountCnstr, kKindTakesPolys | kKindSoleOwner},  // CNSTR
    {sizeof(CVRTX), kCountCvrtx, 0},                                 // CVRTX
    {sizeof(Node), -1, 0},                                           // TRRN: walls of its own
};

double* ElementThickness(Node* node) {
  switch (NodeKind(node)) {
    case kKindSlab: return &static_cast<SLAB*>(node)->thickness;
    case kKindWall: return &static_cast<WALL*>(node)->thickness;
    case kKindRoof: return &static_cast<ROOF*>(node)->thickness;
    default: return nullptr;
  }
}

const BuildDefaultsRecord kBuildDefaultsReset = {
    3.0,   // floor height
    0.0,   // spare real
    1.0,   // roof fit cut
    45.0,  // roof pitch
    90.0,  // second angle
    0.3,   // wall thickness
    0.3,   // slab thickness
    0.2,   // roof thickness
    0.8,   // roof horizontal offset
    0.0,   // roof vertical offset
    0,     // wall shade
    2,     // roof shade
    4,     // slab shade
    1,     // parcel shade
    3,     // object shade
    6,     // building shade
    7,     // seventh shade
    5,     // default wire entry
    0x41,  // roof fit flags
    2,     // roof fit options
    {7, 0},
    {0, 0},
    1,  // floor flag
};
BuildDefaultsRecord BuildDefaults = kBuildDefaultsReset;
BuildDefaultsRecord BuildDefaultsReset = kBuildDefaultsReset;

Node ModelHead;
Node CnstrHead;

VRTX* VrtxHead = nullptr;
LINK* ObjectList = nullptr;
ORIGO CurOrigo = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
PARCL* CurParcel = nullptr;
BUILD* CurBuild = nullptr;
FLOOR* CurFloor = nullptr;
SLAB* CurSlab = nullptr;
Node* CurPoly = nullptr;
LINK* ActiveHead = nullptr;
LINK* ActiveCell = nullptr;
LINK* SaveActiveHead = nullptr;
LINK* HideHead = nullptr;
POLY* LastSelPoly = nullptr;
PLANE* LastSelPlane = nullptr;
uint8_t ModelOptions = 0;

GROUP* GroupLists[2] = {nullptr, nullptr};
