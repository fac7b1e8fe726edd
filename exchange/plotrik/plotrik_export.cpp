// The Plotrik export: the objects of the model (or the selected ones) written as the pieces of
// a Plotrik model file that the reader reads back: each as a box of its extent, or in detail
// as an extruded outline, a shape with its holes and its child objects nested a level deeper;
// then the exact outlines kept among the constructors. Lengths in millimetres, each number
// rounded to its setting's decimals.
#include "exchange/plotrik/plotrik_internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "objects/objects.h"
#include "shell/busy_service.h"
#include "textures/textures.h"

namespace {

const double kFlatTol = 0.005;
const double kRightAngleTol = 1e-5;

// The state of one export.
struct PlotrikExport {
  std::vector<OBJCT*> collected;  // in the order collected; written last first
  int level = 1;
  int lastColour = -1;
};
PlotrikExport* Ex = nullptr;

const char* TextOf(const LINK* s) { return s && s->item ? static_cast<const char*>(s->item) : nullptr; }

void Write(const std::string& s) {
  if (!s.empty()) ModelWrite((uint32_t)s.size(), s.data());
}

void Num(std::string* out, double v, int p) {
  char b[64];
  snprintf(b, sizeof b, "%1.*lf,", p, RoundToPrecision(v, p));
  *out += b;
}
void Mm(std::string* out, double metres, int p) { Num(out, metres * 1000, p); }

Matrix4 Inverse(const Matrix4& m) {
  Matrix4 r;
  MatInvert(&r, &m);
  return r;
}

Matrix4 Identity() {
  Matrix4 m;
  memset(&m, 0, sizeof m);
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

bool IsObject(const Node* n) { return n && NodeKind(n) == kKindObjct; }

// Puts the object on the export list (once): 1.
int CollectPlotrikObject(OBJCT* object) {
  for (OBJCT* o : Ex->collected)
    if (o == object) return 1;
  Ex->collected.push_back(object);
  return 1;
}

// Every object of the model head's tree, not entering objects: the whole model is written.
int CollectEveryObject(Node* node) {
  if (IsObject(node)) CollectPlotrikObject(static_cast<OBJCT*>(node));
  return 1;
}

// The selection walk's element callback: a wholly selected object is written with what it
// holds and not entered.
int CollectSelectedPlotrikObject(Node* node) {
  if (!IsObject(node) || !IsElemFullySelected(node)) return 0;
  CollectPlotrikObject(static_cast<OBJCT*>(node));
  return 1;
}

// The extent of an object's polygons and of its child objects' in a frame.
void ObjectExtentIn(const OBJCT* object, const Matrix4& frame, Vec3* min, Vec3* max) {
  for (Node* n = object->chain; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindPoly) continue;
    for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next) {
      Vec3 p;
      MatTransformPoint(&p, &frame, &e->point->pos);
      WidenBox(min, max, &p);
    }
  }
  for (Node* c = object->child; c; c = NextSibling(c))
    if (IsObject(c)) ObjectExtentIn(static_cast<const OBJCT*>(c), frame, min, max);
}

// The origin frame of the library element a named object refers to, opened through a scratch
// object with the same names (the lookup may rename what it is given); zero when it cannot be
// opened.
void TakeLibraryFrame(const OBJCT* object, PlotrikPiece* piece) {
  if (!TextOf(object->elemName)) return;
  OBJCT scratch;
  memset(&scratch, 0, sizeof scratch);
  RetainText(object->libName, &scratch.libName);
  RetainText(object->elemName, &scratch.elemName);
  scratch.params = object->params;
  if (OpenedLibElem* element = OpenLibraryElem(&scratch)) {
    piece->libOrigin = element->context.origin.origin;
    piece->libXAxis = element->context.origin.xAxis;
    piece->libZAxis = element->context.origin.zAxis;
  }
  if (scratch.libName) ReleaseText(scratch.libName);
  if (scratch.elemName) ReleaseText(scratch.elemName);
}

// The piece of an object in its parent's frame, with the pieces of its child objects in order.
PlotrikPiece* MakePieceTree(const OBJCT* object, const Matrix4& parentInverse) {
  PlotrikPiece* piece = new PlotrikPiece;
  if (TextOf(object->libName)) piece->library = TextOf(object->libName);
  if (TextOf(object->elemName)) piece->element = TextOf(object->elemName);
  Matrix4 local, inverse = Inverse(object->matrix);
  MatMultiply(&local, &object->matrix, &parentInverse);
  TakeLibraryFrame(object, piece);
  Vec3 min = {1e10, 1e10, 1e10}, max = {-1e10, -1e10, -1e10};
  ObjectExtentIn(object, inverse, &min, &max);
  if (min.x > max.x) min = max = Vec3{0, 0, 0};
  piece->size = Vec3{max.x - min.x, max.y - min.y, max.z - min.z};
  piece->mirror = DecomposePlacement(local, &min, &max, &piece->scale, &piece->angles,
                                     &piece->base)
                      ? kMirrorX
                      : 0;
  // the box of a box line starts at the corner of the extent, wherever the object's own
  // origin lies
  Matrix4 unmirrored = local;
  if (piece->mirror) {
    Matrix4 mirror, undo;
    MirrorMatrix(&mirror, kMirrorX, min, max);
    MatInvert(&undo, &mirror);
    MatMultiply(&unmirrored, &undo, &local);
    piece->size.x = -piece->size.x;
  }
  MatTransformPoint(&piece->corner, &unmirrored, &min);
  // the element's origin is added without turning it
  VecAdd(&piece->base, &piece->base, &piece->libOrigin);
  VecAdd(&piece->corner, &piece->corner, &piece->libOrigin);
  PlotrikPiece** tail = &piece->child;
  for (Node* c = object->child; c; c = NextSibling(c)) {
    if (!IsObject(c)) continue;
    ++Ex->level;
    *tail = MakePieceTree(static_cast<const OBJCT*>(c), inverse);
    --Ex->level;
    tail = &(*tail)->next;
  }
  return piece;
}

// The part of the library name after its last backslash.
std::string LibraryBase(const PlotrikPiece* piece) {
  size_t slash = piece->library.rfind('\\');
  return slash == std::string::npos ? piece->library : piece->library.substr(slash + 1);
}

void WriteReference(std::string* line, const PlotrikPiece* piece) {
  if (!piece->element.empty())
    *line += "//" + LibraryBase(piece) + "\\" + piece->element + ",";
  else
    *line += "//\\,";
  *line += "\r\n";
}

void WritePlotrikColor(const OBJCT* object) {
  const POLY* first = nullptr;
  for (Node* n = object->chain; n && !first; n = NextSibling(n))
    if (NodeKind(n) == kKindPoly) first = static_cast<const POLY*>(n);
  if (!first || first->shade == Ex->lastColour) return;
  int own = 0, texture = 0, code = 0;
  GetShadeInfoNoTex(first->shade, &own, &texture, &code);
  const char* marker = own == -1 ? "-" : "";
  int v[3] = {192, 192, 192};
  bool coloroid = Plotrik.saveColor == kPlotrikSaveColoroid &&
                  SplitColoroidCode((ColorCode)code, &v[0], &v[1], &v[2]);
  if (!coloroid) {
    double rgb[3];
    v[0] = v[1] = v[2] = 192;
    if (ColoroidToRGB((ColorCode)code, rgb))
      for (int k = 0; k < 3; ++k) v[k] = (int)(255 * rgb[k] + 0.5);
  }
  char b[80];
  snprintf(b, sizeof b, "C,%s%c%d,%d,%d%c", marker, coloroid ? '[' : '(', v[0], v[1], v[2],
           coloroid ? ']' : ')');
  std::string line = b;
  if (texture != GetDefSurfaceIndex() && LoadTextureTree()) {
    const char* name = GetSurfaceLongName(texture);
    if (name) line += std::string(",") + name;
    FreeTextureTree();
  }
  Write(line + "\r\n");
  Ex->lastColour = first->shade;
}

// Whether the polygon lies level in the frame (each vertex within 0.005 of the mean height of
// those up to it); its mean height.
bool FlatIn(const POLY* p, const Matrix4& frame, double* height) {
  double sum = 0;
  int n = 0;
  bool flat = true;
  for (EDGE* e = p->edges; e; e = e->next) {
    Vec3 q;
    MatTransformPoint(&q, &frame, &e->point->pos);
    sum += q.z;
    ++n;
    if (fabs(q.z - sum / n) > kFlatTol) flat = false;
  }
  *height = n ? sum / n : 0;
  return flat;
}

void WriteBoxLine(const PlotrikPiece* piece) {
  const PlotrikSettings& P = Plotrik;
  char b[16];
  snprintf(b, sizeof b, "P%d,", Ex->level);
  std::string line = b;
  Mm(&line, piece->size.x * piece->scale.x, P.coordPrec);
  Mm(&line, piece->size.y * piece->scale.y, P.coordPrec);
  Mm(&line, piece->size.z * piece->scale.z, P.coordPrec);
  for (double v : {piece->corner.x, piece->corner.y, piece->corner.z}) Mm(&line, v, P.coordPrec);
  for (double v : {piece->angles.x, piece->angles.y, piece->angles.z}) Num(&line, v, P.anglePrec);
  WriteReference(&line, piece);
  Write(line);
}

void WriteOutlineLine(const PlotrikPiece* piece, const POLY* base, const Matrix4& toLocal,
                      double height) {
  const PlotrikSettings& P = Plotrik;
  char b[32];
  snprintf(b, sizeof b, "P%d,+%d,", Ex->level, (int)base->count);
  std::string line = b;
  for (double v : {piece->base.x, piece->base.y, piece->base.z}) Mm(&line, v, P.coordPrec);
  for (double v : {piece->angles.x, piece->angles.y, piece->angles.z}) Num(&line, v, P.anglePrec);
  Mm(&line, height, P.thickPrec);
  for (EDGE* e = base->edges; e; e = e->next) {
    Vec3 q;
    MatTransformPoint(&q, &toLocal, &e->point->pos);
    Mm(&line, q.x, P.coordPrec);
    Mm(&line, q.y, P.coordPrec);
  }
  WriteReference(&line, piece);
  Write(line);
}

// One outline written as a shape: its segments with their profiles.
void WriteOutline(POLY* polygon, const CurveRecord* curve, const Matrix4& frame,
                  double thickness, int number, const Vec3& ref, const Vec3& rot,
                  const char* libName, const char* elemName) {
  ShapeSegment* list = BuildCurveSegments(curve);
  if (!list) return;
  ProfileCell* profiles = AssignSegmentProfiles(polygon, list, frame, thickness);
  WriteShapeRecord(0, number, ref, rot, thickness, libName, elemName, list);
  FreeShapeSegments(list, profiles);
}

const Matrix4* ExtraMatrixOf(const POLY* p) {
  return p->surface ? p->surface->extraMatrix : nullptr;
}

void WriteShape(const PlotrikPiece* piece, POLY* base, const Matrix4& toLocal, double height) {
  std::string library = LibraryBase(piece);
  WriteOutline(base, base->curve, toLocal, height, Ex->level, piece->base, piece->angles,
               library.c_str(), piece->element.empty() ? nullptr : piece->element.c_str());
  for (Node* h = base->chain; h; h = NextSibling(h)) {
    if (NodeKind(h) != kKindPoly) continue;
    POLY* hole = static_cast<POLY*>(h);
    const Matrix4* H = ExtraMatrixOf(hole);
    Vec3 ref = piece->base, rot = piece->angles;
    Matrix4 frame = toLocal;
    int number = -1;
    if (H) {
      Vec3 scale;
      DecomposePlacement(*H, nullptr, nullptr, &scale, &rot, &ref);
      Matrix4 undo = Inverse(*H);
      MatMultiply(&frame, &toLocal, &undo);
      number = -2;
    }
    WriteOutline(hole, hole->curve, frame, height, number, ref, rot, nullptr, nullptr);
  }
}

void WritePlotrikObject(const OBJCT* object, const PlotrikPiece* piece, const Matrix4& parentInverse) {
  bool active = (object->state & kStateActive) != 0;
  if (active && Plotrik.saveColor != kPlotrikSaveNoColor) WritePlotrikColor(object);
  Matrix4 toLocal = Inverse(object->matrix);
  (void)parentInverse;
  bool detailed = Plotrik.detailedExport || active;
  double height = 0;
  POLY* base = detailed ? FindExtrusionBase(object, toLocal, &height) : nullptr;
  if (!base) {
    WriteBoxLine(piece);
  } else if ((base->drawFlags & kDrawShapeOutline) && base->curve) {
    WriteShape(piece, base, toLocal, height);
  } else if ((!piece->element.empty() || Plotrik.preferBox) && IsRectanglePoly(base)) {
    WriteBoxLine(piece);
  } else {
    WriteOutlineLine(piece, base, toLocal, height);
  }
  if (!detailed) return;
  const PlotrikPiece* child = piece->child;
  for (Node* c = object->child; c && child; c = NextSibling(c)) {
    if (!IsObject(c)) continue;
    ++Ex->level;
    WritePlotrikObject(static_cast<const OBJCT*>(c), child, toLocal);
    --Ex->level;
    child = child->next;
  }
}

// A constructor outline that keeps its exact form, written as a top-level shape in its own
// frame (its placement in the header).
int WritePlotrikShapePoly(Node* node) {
  if (NodeKind(node) != kKindPoly) return 1;
  POLY* p = static_cast<POLY*>(node);
  if (!(p->drawFlags & kDrawShapeOutline) || !p->curve) return 1;
  Vec3 ref = {0, 0, 0}, rot = {0, 0, 0}, scale;
  Matrix4 frame = Identity();
  CurveRecord* own = nullptr;
  if (const Matrix4* H = ExtraMatrixOf(p)) {
    DecomposePlacement(*H, nullptr, nullptr, &scale, &rot, &ref);
    frame = Inverse(*H);
    own = CopyCurve(p->curve, &frame);
    if (!own) return 1;
  }
  WriteOutline(p, own ? own : p->curve, frame, 0, 0, ref, rot, nullptr, nullptr);
  if (own) FreeBlock(own);
  return 1;
}

}  // namespace

int IsRectanglePoly(const POLY* polygon) {
  if (!polygon || polygon->count != 4) return 0;
  const Vec3* p[4];
  int n = 0;
  for (EDGE* e = polygon->edges; e && n < 4; e = e->next) p[n++] = &e->point->pos;
  if (n != 4) return 0;
  for (int k = 0; k < 4; ++k) {
    Vec3 a, b;
    VecSub(&a, p[(k + 1) % 4], p[k]);
    VecSub(&b, p[(k + 2) % 4], p[(k + 1) % 4]);
    if (fabs(VecDot(&a, &b)) > kRightAngleTol) return 0;
  }
  return 1;
}

POLY* FindExtrusionBase(const OBJCT* object, const Matrix4& toLocal, double* height) {
  *height = 0;
  for (Node* c = object->child; c; c = NextSibling(c))
    if (IsObject(c)) return nullptr;
  POLY* outline = nullptr;
  for (Node* n = object->chain; n && !outline; n = NextSibling(n))
    if (NodeKind(n) == kKindPoly && (static_cast<POLY*>(n)->drawFlags & kDrawShapeOutline))
      outline = static_cast<POLY*>(n);
  double h = 0;
  if (outline && outline->curve && FlatIn(outline, toLocal, &h)) {
    bool other = false;
    double highest = 0;
    for (Node* n = object->chain; n; n = NextSibling(n)) {
      if (NodeKind(n) != kKindPoly || n == outline) continue;
      if (!FlatIn(static_cast<POLY*>(n), toLocal, &h)) continue;
      other = true;
      if (h > highest) highest = h;
    }
    if (other) {
      *height = highest;
      return outline;
    }
  }
  POLY* bottom = nullptr;
  POLY* top = nullptr;
  double topHeight = 0;
  for (Node* n = object->chain; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindPoly) continue;
    POLY* p = static_cast<POLY*>(n);
    if (!p->edges || !FlatIn(p, toLocal, &h)) continue;
    if (fabs(h) <= kFlatTol) {
      if (bottom) return nullptr;
      bottom = p;
    } else {
      if (top) return nullptr;
      top = p;
      topHeight = h;
    }
  }
  if (!bottom || !top || bottom->count != top->count) return nullptr;
  *height = topHeight;
  return bottom;
}

int SavePlotrik(int32_t file, int, const char* path) {
  (void)path;
  int32_t savedFile = GetModelFile();
  SetModelFile(file);
  ClearModelFileErrors();
  SetAbandonWritesAfterFailure(true);
  BufferModelWrites(true);
  BeginBusy();
  ReadPlotrikOptions();
  PlotrikExport state;
  Ex = &state;
  if (CountSelWhole() > 0)
    DoAllElemPolyHoles(&ModelHead, CollectSelectedPlotrikObject);
  else
    DoAllNode(ModelHead.child, CollectEveryObject, kMaskObjct, 0);
  Matrix4 identity = Identity();
  for (auto it = state.collected.rbegin(); it != state.collected.rend(); ++it) {
    state.level = 1;
    PlotrikPiece* piece = MakePieceTree(*it, identity);
    WritePlotrikObject(*it, piece, identity);
    FreePieceTree(piece);
    BusyTick(0);
  }
  for (Node* c = CnstrHead.child; c; c = NextSibling(c))
    RecurPoly(c, WritePlotrikShapePoly, kWalkThisOnly | kWalkDescend | kWalkHoles);
  ModelWrite(2, "//");
  Ex = nullptr;
  EndBusy();
  BufferModelWrites(false);
  SetAbandonWritesAfterFailure(false);
  bool ok = !ModelWriteFailed();
  SetModelFile(savedFile);
  return ok ? 1 : 0;
}
