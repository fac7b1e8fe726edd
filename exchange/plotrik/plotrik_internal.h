// What the files of the Plotrik reader share: the piece record with its geometry in the piece's
// own frame, the reader's state for one file, and the steps each file gives the others.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "exchange/plotrik/plotrik.h"
#include "surfaces/surface_attachment_service.h"

// A face of a piece: a ring of point numbers, its holes, the profile number of each edge of the
// ring (0 none; only the bottom face of a profiled shape has them) and its shade.
struct PieceFace {
  std::vector<int> ring;
  std::vector<std::vector<int>> holes;
  std::vector<int> edgeProfiles;
  int shade;
  // A face that keeps a shape's exact outline: a curve node for each point of the ring, in the
  // ring's order, in the shape's own frame (empty for other faces); the same for each hole,
  // with the placement of a hole moved by its own base point and angles.
  std::vector<CurveNode> curve;
  std::vector<std::vector<CurveNode>> holeCurves;
  std::vector<int> holePlaced;
  std::vector<Matrix4> holePlacement;
};

// The curve nodes of a ring run the other way: the nodes in reverse order, each node's
// tangents exchanged and turned round.
void ReverseCurveNodes(std::vector<CurveNode>* nodes);
// Carries curve nodes by a matrix: positions as points, tangents as directions.
void TransformCurveNodes(std::vector<CurveNode>* nodes, const Matrix4& m);
// Gives the polygon the closed curve through the nodes (one for each of its vertices, in their
// order) and marks it as keeping a shape's exact outline; nothing for no nodes.
void AttachFaceCurve(POLY* polygon, const std::vector<CurveNode>& nodes);

// A vertex of an open shape outline: its point (mm turned to metres, z = 0), the arc data of
// the edge that starts here and the profile of that edge.
struct OutlineVertex {
  double x, y;
  int arc;           // 0 straight, +1 counter-clockwise arc, -1 clockwise arc
  double t;          // ellipse parameter where the outgoing arc starts
  double rx, ry;     // radii of the arc that ends or starts here
  double tEnd;       // ellipse parameter where the incoming arc ends
  int profile;       // number of the edge's profile in the reader's list (0 none)
};

// A profile of the reader's list: (offset, height) pairs, millimetres.
struct ReaderProfile {
  std::vector<float> offset, height;
};

const uint32_t kPieceObject = 0x80, kPiecePrism = 0x100, kPieceShape = 0x200,
               kPieceSavedToLib = 0x400;
const uint8_t kMirrorX = 1, kMirrorY = 2, kMirrorZ = 4;

// One piece of a Plotrik file: a box, a prism, a shape or a hole (flat shapes and holes hand
// their outlines on and keep no faces of their own).
struct PlotrikPiece {
  PlotrikPiece* next = nullptr;   // next sibling
  PlotrikPiece* child = nullptr;  // most recent child first
  Vec3 size = {0, 0, 0};          // metres
  Vec3 base = {0, 0, 0};          // metres
  Vec3 angles = {0, 0, 0};        // degrees
  Vec3 scale = {1, 1, 1};
  uint8_t mirror = 0;
  uint8_t geometry = 0;  // bit 0: prism faces built
  std::string library;   // the library file's path; empty without a name
  std::string element;   // the element name; empty without a name
  std::vector<Vec3> points;  // the points of the faces, in the piece's own frame
  std::vector<PieceFace> faces;
  std::vector<ReaderProfile> profiles;  // the profiles the faces' edges name (1-based)
  int shade = 0;
  uint32_t kind = 0;
  int32_t sides = -1, level = 1;
  double thickness = 0;  // millimetres, as written
  bool hole = false;
  std::vector<OutlineVertex> outline;  // an open shape's outline
  Vec3 holeBase = {0, 0, 0}, holeAngles = {0, 0, 0};
  Vec3 corner = {0, 0, 0};  // the export's box corner in the parent's frame
  // the export: the origin point and two axes of the library element's own model
  Vec3 libOrigin = {0, 0, 0}, libXAxis = {0, 0, 0}, libZAxis = {0, 0, 0};
};


// The answer given for all named pieces of a file to the question whether new elements are
// saved into the library.
const int kAnswerNone = 0, kAnswerYesForAll = 1, kAnswerNoForAll = 2;

// The reader's state for one file.
struct PlotrikReader {
  int line = 0;
  int shade = 0;
  int insert = 0;
  const char* name = "";
  std::vector<ReaderProfile> profiles;  // distinct profiles since the last finished shape
  int currentProfile = 0;               // 1-based number, 0 none
  PlotrikPiece* openShape = nullptr;
  PlotrikPiece* lastShape = nullptr;
  PlotrikPiece* root = nullptr;
  int answerAll = 0;  // kAnswerNone, kAnswerYesForAll, kAnswerNoForAll
  int listStarted = 0, windowTraceWas = 0;
  uint32_t msgFlags = 0x140;
  int shapeHeaders = 0;
  int sinceLastP = 0;  // shapes finished since the last P record
  int selfCrossings = 0;
  int reported28 = 0, reported29 = 0, reported30 = 0;
  std::vector<Node*> madeObjects;   // objects made, in file order
  std::vector<POLY*> flatOutlines;  // constructor outlines of flat shapes, model coordinates
};
extern PlotrikReader* Rd;

// Numbers of a record: C's %d and %lf conventions after optional blanks; each returns the
// number of characters taken (0 when there is no number).
int ScanInt(const char* s, int* value);
int ScanDouble(const char* s, double* value);
// The text after the n-th comma from s, or null when the line ends first.
const char* SkipFields(const char* s, int n);

// A cursor over the fields of a record: blanks, commas, numbers (ScanDouble, ScanInt).
struct Fields {
  const char* p;
  bool Blank() {
    while (*p == ' ' || *p == '\t') ++p;
    return *p != 0;
  }
  bool Comma() {
    Blank();
    if (*p != ',') return false;
    ++p;
    return true;
  }
  bool Number(double* v) {
    int n = ScanDouble(p, v);
    p += n;
    return n > 0;
  }
  bool Whole(int* v) {
    int n = ScanInt(p, v);
    p += n;
    return n > 0;
  }
};

// Reads an orientation at s into angles (degrees, the stored triple): the bracketed forms and
// the bare triple. Returns the text after it (past the comma that follows), or null.
const char* ReadOrientation(const char* s, Vec3* angles, int* valuesRead);

// Whether the error list is off (PKPreferMsgWarning or batch mode): the boxes of errors 5, 8
// and 9 stand for their lines then; PlotrikErrorBox shows one.
bool PlotrikListOff();
void PlotrikErrorBox(int code);
// Reverses a face's ring with the profiles of its edges (edge k runs from vertex k to k+1).
void ReverseFaceRing(std::vector<int>* ring, std::vector<int>* edgeProfiles);

// Pieces (plotrik_pieces.cpp).
PlotrikPiece* ReadBoxRecord(const char* fields);
PlotrikPiece* ReadPrismRecord(const char* fields);
void ReadNameReference(const char* record, PlotrikPiece* piece);
void CheckUnnamedSize(PlotrikPiece* piece);
// Places a new piece (or, with piece null, the end of the data) in the hierarchy; a level-1
// piece or the end first turns the previous hierarchy into an object.
bool PlacePiece(PlotrikPiece* piece, int level);
void FreePieceTree(PlotrikPiece* piece);
void MakeBoxFaces(PlotrikPiece* piece);

// Named pieces and the library (plotrik_library.cpp).
struct OpenedLibElem;
// What a named piece becomes: a plain object (its name dropped), an element saved into its
// library and then placed as an instance, an instance of the element the library holds, or
// nothing (a name the library gives to a group). Asks the user unless the file's answer for
// all pieces is given.
enum LibraryUse { kUsePlain, kUseSave, kUseInstance, kUseNothing };
int DecideLibraryUse(PlotrikPiece* piece);
// Saves the polygons and child objects of the object (the piece in its own frame) into the
// piece's library as its element; the user's current library stays current. 1 when saved.
int SavePieceToLibrary(const PlotrikPiece* piece, OBJCT* made);
// The element the names refer to, opened, or null.
OpenedLibElem* OpenPieceElement(const std::string& library, const std::string& element);
// The placement of an instance of the piece's element: the piece's matrix with the scale that
// fits the element to the piece's size, less the element's origin, after the mirrors of the
// piece across the middle of the element. 0 when the element cannot be opened or is empty.
int InstancePlacement(PlotrikPiece* piece, Matrix4* m);
// A new instance of the element placed by the matrix (not linked anywhere), or null.
OBJCT* MakeInstanceObject(const std::string& library, const std::string& element,
                          const Matrix4& m);

// Shapes (plotrik_shapes.cpp).
void ReadShapeHeader(const char* record, bool hole);
void ReadLineSegment(const char* record);
void ReadArcSegment(const char* record);
void ReadProfileRecord(const char* record);
// Finishes the open shape (error 11 first when segments are missing and missing is set).
void FinishOpenShape(bool missing);
void FreeReaderProfiles();
// The parameter of the ellipse point nearest to (px, py) between t0 and t1: four halvings.
double FindEllipseParam(double cx, double cy, double rx, double ry, double t0, double t1,
                        double px, double py);
// Points inserted on the arc from (a, ta) to (b, tb) until each chord lies within the tolerance
// (held to at least 1e-4) of the arc, at most 2^depth pieces: their parameters in order.
void SubdivideArc(double cx, double cy, double rx, double ry, double ta, double tb,
                  double tolerance, int depth, std::vector<double>* params);
