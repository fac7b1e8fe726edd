// The kxd exchange writer: hands the model to the sibling product Struktor as one binary,
// little-endian file of a header, the model block (every point, the surface names, and the
// floors, slabs, walls, roofs and objects with their polygons, grouped by surface and texture
// placement), the terrain block and an end mark. Owns the export's state, the surface table of
// a block, the group and polygon records, the wall side rule and the element records.
//
// The two shape variants write, before the model block, the exact outlines of the shapes the
// Plotrik reader made (constructor outlines on the base plane, and objects extruded from such
// an outline) as contour records, the holed variant with a hole record for each hole, and the
// number of an object's contour into its object record.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "exchange/exchange.h"
#include "exchange/kxd_internal.h"
#include "exchange/plotrik/plotrik.h"
#include "surfaces/surface_attachment_service.h"
#include "geometry/geometry.h"
#include "interaction/drawing_service.h"
#include "modelfile/modelfile.h"
#include "render/render.h"
#include "shell/busy_service.h"
#include "shell/model_file_service.h"
#include "shell/startup.h"
#include "terrain/terrain.h"
#include "textures/textures.h"

KxdExport Kxd;

static const int kCaptionSaving = 9016, kMsgListingNotMade = 9005;
static const int kMsgSingleBuilding = 9017;
static const int kPlaceUnexpectedNode = 9312;
static const uint32_t kTraceSurfaceTable = 0x80000000u;
static const uint8_t kStateCopyMark = 0x04;  // set by copies; the export leaves such nodes out
static const uint8_t kStateRegular = kStateMark;  // the polygon passed its element's shape test
static const double kLevelTol = 1e-5;
static const double kBasisTol = 1e-5;
static const char kProductOld[] = "Tervolo Version 1.0 ";
static const char kProductNew[] = "Kormanexus v1.5     ";
static const char kProductShape[] = "Kormanexus V1.5     ";

// ---- fields ---------------------------------------------------------------------------------

void KxdByte(uint8_t value) { ModelWrite(1, &value); }
void KxdI16(int16_t value) { ModelWrite(2, &value); }
void KxdI32(int32_t value) { ModelWrite(4, &value); }
void KxdF32(float value) { ModelWrite(4, &value); }
void KxdF64(double value) { ModelWrite(8, &value); }
static void KxdU16(uint16_t value) { ModelWrite(2, &value); }

void KxdText(const char* text, int limit) {
  if (!text) text = "";
  size_t n = strlen(text);
  if (limit > 0 && n > (size_t)limit) n = (size_t)limit;
  if (n) ModelWrite((uint32_t)n, text);
  KxdByte(0);
}

float KxdCheckValue(int32_t points, int32_t surfaces) {
  return (float)((double)points + (double)surfaces / 65536.0);
}

// ---- the surface table ----------------------------------------------------------------------

// The shade entry a polygon or triangle names: an index beyond the table is taken as its last
// entry, as the drawing does.
static int ShadeSlot(int shade) {
  if (!ShadeTable || ShadeEntries <= 0) return -1;
  int s = (uint16_t)shade;
  return s >= ShadeEntries ? ShadeEntries - 1 : s;
}

static std::vector<uint8_t> ShadeUsed;

void KxdStartSurfaces() {
  ShadeUsed.assign(ShadeTable && ShadeEntries > 0 ? (size_t)ShadeEntries : 0, 0);
  Kxd.surfaces.clear();
  Kxd.shadeMap.assign(ShadeUsed.size(), -1);
  Kxd.surfaceCount = 0;
}

void KxdMarkShade(int shade) {
  int s = ShadeSlot(shade);
  if (s >= 0 && s < (int)ShadeUsed.size()) ShadeUsed[s] = 1;
}

void KxdMakeSurfaceTable() {
  for (size_t k = 0; k < ShadeUsed.size(); ++k) {
    if (!ShadeUsed[k]) continue;
    KxdSurfaceEntry e;
    e.code = (int16_t)FlipCodeLightness(ShadeTable[k].code);
    const char* name = GetSurfaceName(ShadeTable[k].texture);
    memset(e.name, 0, sizeof e.name);
    strncpy(e.name, name ? name : "DEF_SURFACE", sizeof e.name);
    e.number = -1;
    Kxd.shadeMap[k] = (int16_t)Kxd.surfaces.size();
    Kxd.surfaces.push_back(e);
  }
}

KxdSurfaceEntry* KxdSurfaceOf(int shade) {
  int s = ShadeSlot(shade);
  if (s < 0 || s >= (int)Kxd.shadeMap.size() || Kxd.shadeMap[s] < 0) return nullptr;
  return &Kxd.surfaces[Kxd.shadeMap[s]];
}

static void EntryName(const KxdSurfaceEntry& e, char out[17]) {
  memcpy(out, e.name, 16);
  out[16] = 0;
}

void KxdWriteSurfaceNames(const char* prefix) {
  for (int w = 0; w < Kxd.surfaceCount; ++w) {
    const KxdSurfaceEntry* found = nullptr;
    for (const KxdSurfaceEntry& e : Kxd.surfaces)
      if (e.number == w) {
        found = &e;
        break;
      }
    char name[17] = "";
    if (found) EntryName(*found, name);
    KxdText(name, 16);
    if (found)
      KxdList("   %s[%2d] %s\r\n", prefix, w, name);
    else
      KxdList("---T[%2d] %s ix %d\r\n", w, name, -1);
  }
}

void KxdWriteGroup(int shade, int count, const float* basis) {
  const KxdSurfaceEntry* e = KxdSurfaceOf(shade);
  int16_t number = e ? e->number : -1;
  int16_t code = e ? e->code : (int16_t)FlipCodeLightness(0);
  uint8_t flag = (basis && !Kxd.oldVariant) ? 1 : 0;
  KxdI16((int16_t)count);
  KxdI16(number);
  KxdI16(code);
  KxdByte(flag);
  KxdList("   Group n = %d T[%2d] color %04x %s\r\n", count, (int)number, (unsigned)(uint16_t)code,
          flag ? "OrthoBasis" : "NoBasis");
  if (!flag) return;
  ModelWrite(12 * sizeof(float), basis);
  static const char* const kAxis[4] = {"Xaxis", "Yaxis", "Zaxis", "Origo"};
  for (int a = 0; a < 4; ++a)
    KxdList("   %s (%10.4f,%10.4f,%10.4f)\r\n", kAxis[a], basis[3 * a], basis[3 * a + 1],
            basis[3 * a + 2]);
}

// The model block's table: the entries the exported polygons use, numbered in the order of
// their first use; holes are not counted.
static int MarkPolySurface(Node* node) {
  if (NodeKind(node) == kKindPoly) KxdMarkShade(static_cast<POLY*>(node)->shade);
  return 1;
}

static int NumberPolySurface(Node* node) {
  if (NodeKind(node) != kKindPoly) return 1;
  KxdSurfaceEntry* e = KxdSurfaceOf(static_cast<POLY*>(node)->shade);
  if (e && e->number == -1) e->number = Kxd.surfaceCount++;
  return 1;
}

static void TraceSurfaceTable() {
  TraceMasked(kTraceSurfaceTable, "SurfTable\n");
  for (size_t k = 0; k < Kxd.surfaces.size(); ++k) {
    char name[17];
    EntryName(Kxd.surfaces[k], name);
    TraceMasked(kTraceSurfaceTable, " %2d: %04x %16s %3d\n", (int)k,
                (unsigned)(uint16_t)Kxd.surfaces[k].code, name, (int)Kxd.surfaces[k].number);
  }
}

// ---- texture bases --------------------------------------------------------------------------

static bool SameBasis(const float* a, const float* b) {
  if (!a || !b) return !a && !b;
  for (int k = 0; k < 12; ++k)
    if (fabs((double)a[k] - (double)b[k]) > kBasisTol) return false;
  return true;
}

// ---- the wall side rule ---------------------------------------------------------------------

static bool Level(const Vec3& a, const Vec3& b) { return fabs(a.z - b.z) <= kLevelTol; }

static Vec3 Minus(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return d;
}

// The match of the span A-B against the slab outline vertex e (equal to A) and the outline
// vertex m (equal to B) next to it: 0 when d is exactly on the threshold (no match).
static int MatchDirection(const Vec3& D, const EDGE* e, const EDGE* m) {
  Vec3 along = Minus(m->point->pos, e->point->pos);
  double d = VecDot(&D, &along);
  if (d > kLevelTol) return 1;
  if (d < kLevelTol) return -1;
  return 0;
}

// 'L' or 'R': on which side of the current slab's outline the wall polygon stands; 'C' when
// there is no slab or its outline is not level.
static char WallSide(const POLY* wall) {
  SLAB* slab = Kxd.curSlab;
  if (!slab) return 'C';
  POLY* outline = slab->chain;
  if (!outline || NodeKind(outline) != kKindPoly || !outline->edges) return 'C';
  const Vec3 base = outline->edges->point->pos;
  for (EDGE* e = outline->edges; e; e = e->next)
    if (!Level(e->point->pos, base)) return 'C';

  EDGE* w0 = wall->edges;
  EDGE* w1 = w0 ? w0->next : nullptr;
  EDGE* w2 = w1 ? w1->next : nullptr;
  Vec3 D = {0, 0, 0};
  if (w1) {
    const Vec3& p0 = w0->point->pos;
    const Vec3& p1 = w1->point->pos;
    if (fabs(p0.x - p1.x) <= kLevelTol && fabs(p0.y - p1.y) <= kLevelTol) {
      if (w2) D = Minus(w2->point->pos, p1);
    } else {
      D = Minus(p1, p0);
    }
  }

  int taken = 0;
  Vec3 A = {0, 0, 0}, B = {0, 0, 0}, span = {0, 0, 0};
  double length = 0;
  for (EDGE* e = wall->edges; e; e = e->next) {
    const Vec3& V = e->point->pos;
    if (!Level(V, base)) continue;
    if (taken == 0) {
      A = V;
    } else if (taken == 1) {
      B = V;
      span = Minus(B, A);
      length = VecLength(&span);
    } else {
      Vec3 u = Minus(V, A);
      if (VecDot(&span, &u) < 0) {
        A = V;
        span = Minus(B, V);
      } else if (VecLength(&u) > length) {
        B = V;
        span = u;
        length = VecLength(&u);
      }
    }
    ++taken;
  }
  if (taken < 2) return 'L';
  int k = (outline->attr & kPolyWindingA) ? 1 : (outline->attr & kPolyWindingB) ? -1 : 0;
  if (!k) return 'L';

  EDGE* last = outline->edges;
  while (last->next) last = last->next;
  for (EDGE* e = outline->edges; e; e = e->next) {
    if (!VecEqual(&e->point->pos, &A)) continue;
    int r = 0, t = 0;
    if (e->prev && VecEqual(&e->prev->point->pos, &B)) {
      r = -1;
      t = MatchDirection(D, e, e->prev);
    }
    if (!t && e->next && VecEqual(&e->next->point->pos, &B)) {
      r = 1;
      t = MatchDirection(D, e, e->next);
    }
    if (!t && e == outline->edges && last != e && VecEqual(&last->point->pos, &B)) {
      r = -1;
      t = MatchDirection(D, e, last);
    }
    if (t) return k * r * t > 0 ? 'L' : 'R';
  }
  return 'L';
}

// ---- polygon records ------------------------------------------------------------------------

static int32_t PointNumber(const VRTX* point) {
  auto it = Kxd.pointNumbers.find(point);
  return it == Kxd.pointNumbers.end() ? -1 : it->second;
}

static uint16_t CountVertices(POLY* polygon) {
  uint16_t n = 0;
  for (EDGE* e = polygon->edges; e; e = e->next) ++n;
  polygon->count = n;
  return n;
}

// The vertex entries of the listing, ten to a line.
static void ListVertices(const POLY* polygon, const uint8_t* flags, bool hole) {
  char line[400];
  int inLine = 0, k = 0;
  size_t used = 0;
  for (const EDGE* e = polygon->edges; e; e = e->next, ++k) {
    bool closed = (polygon->attr & kPolyClosed) != 0;
    if (!hole && !closed && !e->next) break;  // an open polygon's last vertex has no entry
    char entry[24];
    if (hole)
      snprintf(entry, sizeof entry, "P[%2d]  ", (int)PointNumber(e->point));
    else
      snprintf(entry, sizeof entry, "P[%2d]%c%c ", (int)PointNumber(e->point),
               (flags[k] & 0x02) ? 'L' : ' ', (flags[k] & 0x01) ? 'I' : ' ');
    if (inLine == 0) used = (size_t)snprintf(line, sizeof line, "      ");
    used += (size_t)snprintf(line + used, sizeof line - used, "%s", entry);
    if (++inLine == 10) {
      KxdList("%s\r\n", line);
      inLine = 0;
    }
  }
  if (inLine) KxdList("%s\r\n", line);
}

// One polygon record: head, vertices with their flags and, for a polygon that is not itself a
// hole, its holes. onLevel decides the vertex flag of a point.
enum VertexFlagRule { kFlagsNone, kFlagsOnPlane, kFlagsAll };
static void WritePolyRecord(POLY* polygon, int place, char side, VertexFlagRule rule,
                            const PlaneEq* reference) {
  bool isHole = (polygon->attr & kPolyHole) != 0;
  uint16_t holes = 0;
  if (!isHole) {
    for (Node* h = polygon->chain; h; h = NextSibling(h)) {
      if (NodeKind(h) != kKindPoly) {
        Unexpected(kPlaceUnexpectedNode);
        continue;
      }
      if (!(h->attr & kPolyHole)) {
        ReportModelError(kModelErrDamagedRecord, kModelAtWriteHoles);
        h->attr |= kPolyHole;
      }
      ++holes;
    }
  }
  uint16_t n = CountVertices(polygon);
  uint16_t lineColour = (uint16_t)WireCodeFlipped(polygon->wire);
  if (side == '?') side = WallSide(polygon);
  uint8_t flags = 0;
  if (polygon->attr & kPolyClosed) flags |= 0x80;
  if (isHole) flags |= 0x40;
  if (polygon->attr & kPolyCnstr) flags |= 0x20;
  KxdU16(n);
  KxdU16(lineColour);
  KxdByte(Kxd.attr);
  KxdU16(holes);
  KxdByte((uint8_t)side);
  KxdByte(flags);
  KxdList("   Poly[%2d] n %2d wire %04x layer%3d hole%2d %c-dir %s%s%s%s\r\n", place, (int)n,
          (unsigned)lineColour, (int)Kxd.attr, (int)holes, side,
          (flags & 0x80) ? "CLOSED" : "OPENED", isHole ? " HOLE" : "",
          (flags & 0x20) ? " WIRE" : " PSU", (polygon->state & kStateRegular) ? "" : " NC!");
  std::vector<uint8_t> vertexFlags(n, 0);
  int k = 0;
  for (EDGE* e = polygon->edges; e; e = e->next, ++k) {
    uint8_t f = 0;
    if (rule == kFlagsAll) {
      f = 0x02;
    } else if (rule == kFlagsOnPlane) {
      double distance;
      if (PointPlaneSide(&e->point->pos, reference, &distance) == 0) f = 0x02;
    }
    vertexFlags[k] = f;
    KxdI32(PointNumber(e->point));
    KxdByte(f);
  }
  ListVertices(polygon, vertexFlags.data(), false);
  if (isHole) return;
  int number = 0;
  for (Node* h = polygon->chain; h; h = NextSibling(h)) {
    if (NodeKind(h) != kKindPoly) continue;
    POLY* hole = static_cast<POLY*>(h);
    uint16_t m = CountVertices(hole);
    KxdU16(m);
    KxdList("   Hole[%2d] n %d\r\n", ++number, (int)m);
    for (EDGE* e = hole->edges; e; e = e->next) KxdI32(PointNumber(e->point));
    ListVertices(hole, nullptr, true);
  }
}

// An element's polygons as group and polygon records. polys holds them in order; each run of
// one surface and one texture basis gets a group record.
static void WritePolyRuns(const std::vector<POLY*>& polys, char side, VertexFlagRule rule,
                          const PlaneEq* reference) {
  std::vector<float> bases(polys.size() * 12);
  std::vector<uint8_t> hasBasis(polys.size());
  for (size_t i = 0; i < polys.size(); ++i)
    hasBasis[i] = (uint8_t)GetPolyTextureAxes(polys[i], &bases[i * 12]);
  size_t left = 0;
  for (size_t i = 0; i < polys.size(); ++i) {
    if (left == 0) {
      const float* basis = hasBasis[i] ? &bases[i * 12] : nullptr;
      size_t end = i + 1;
      while (end < polys.size() && polys[end]->shade == polys[i]->shade &&
             SameBasis(basis, hasBasis[end] ? &bases[end * 12] : nullptr))
        ++end;
      left = end - i;
      KxdWriteGroup(polys[i]->shade, (int)left, basis);
    }
    WritePolyRecord(polys[i], (int)i + 1, side, rule, reference);
    --left;
    BusyTick(0);
  }
}

// mode 1 (walls and roofs) flags the vertices on the plane of the current slab's outline.
static void WriteKxdPolygons(POLY* first, int mode, char side) {
  std::vector<POLY*> polys;
  for (Node* n = first; n; n = NextSibling(n))
    if (NodeKind(n) == kKindPoly) polys.push_back(static_cast<POLY*>(n));
  const PlaneEq* reference = nullptr;
  if (mode == 1 && Kxd.curSlab && Kxd.curSlab->chain && Kxd.curSlab->chain->plane)
    reference = &Kxd.curSlab->chain->plane->eq;
  WritePolyRuns(polys, side, reference ? kFlagsOnPlane : kFlagsNone, reference);
}

// ---- element records ------------------------------------------------------------------------

// The polygons of an element's chain, each marked regular; non-polygons are reported at place.
static std::vector<POLY*> ChainPolys(ChainNode* element, int place) {
  std::vector<POLY*> polys;
  for (Node* n = element->chain; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindPoly) {
      ReportModelError(kModelErrUnexpected, place);
      continue;
    }
    n->state |= kStateRegular;
    polys.push_back(static_cast<POLY*>(n));
  }
  return polys;
}

static bool AllAtHeight(const POLY* polygon) {
  if (!polygon->edges) return true;
  double z = polygon->edges->point->pos.z;
  for (EDGE* e = polygon->edges; e; e = e->next)
    if (fabs(e->point->pos.z - z) > kLevelTol) return false;
  return true;
}

// The rectangle test of a wall polygon: four vertices, two level edges and two vertical ones.
static bool WallRectangle(const POLY* polygon) {
  const Vec3* p[4];
  int n = 0;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    if (n == 4) return false;
    p[n++] = &e->point->pos;
  }
  if (n != 4) return false;
  const Vec3* q[4] = {p[0], p[1], p[2], p[3]};
  if (!Level(*p[0], *p[1]) && Level(*p[1], *p[2])) {
    q[0] = p[1];
    q[1] = p[2];
    q[2] = p[3];
    q[3] = p[0];
  }
  auto vertical = [](const Vec3* a, const Vec3* b) {
    return fabs(a->x - b->x) <= kLevelTol && fabs(a->y - b->y) <= kLevelTol;
  };
  return Level(*q[0], *q[1]) && Level(*q[2], *q[3]) && vertical(q[1], q[2]) &&
         vertical(q[3], q[0]);
}

// Puts the polygon in front of its owner's chain.
static void MoveToChainFront(ChainNode* owner, POLY* polygon) {
  Node* previous = nullptr;
  for (Node* n = owner->chain; n && n != polygon; n = NextSibling(n)) previous = n;
  if (!previous) return;
  if (IsLastSibling(polygon)) {
    previous->kind |= kLastSibling;
    previous->link = owner;
  } else {
    previous->link = polygon->link;
  }
  polygon->kind &= (uint16_t)~kLastSibling;
  polygon->link = owner->chain;
  owner->chain = polygon;
}

static void ConvertModel(Node* node);

static void ConvertSlab(SLAB* slab) {
  std::vector<POLY*> polys = ChainPolys(slab, kModelAtWriteSlab);
  POLY* outline = nullptr;
  for (POLY* p : polys) {
    if (!AllAtHeight(p)) p->state &= (uint8_t)~kStateRegular;
    if ((p->state & kStateRegular) && p->edges && p->edges->point->pos.z < 1e10) outline = p;
  }
  if (outline && outline != slab->chain) MoveToChainFront(slab, outline);
  if (slab->chain && !polys.empty()) {
    Kxd.curSlab = slab;
    KxdByte('S');
    KxdU16((uint16_t)polys.size());
    KxdF64(slab->thickness);
    KxdList("SLAB %d %10.4f\r\n", (int)polys.size(), slab->thickness);
  }
  Kxd.attr = slab->attr;
  WriteKxdPolygons(slab->chain, 0, 'U');
  for (Node* c = slab->child; c; c = NextSibling(c)) ConvertModel(c);
}

static void ConvertWallOrRoof(ChainNode* element, bool wall) {
  std::vector<POLY*> polys = ChainPolys(element, wall ? kModelAtWriteWall : kModelAtWriteRoof);
  if (wall)
    for (POLY* p : polys)
      if (!WallRectangle(p)) p->state &= (uint8_t)~kStateRegular;
  if (polys.empty()) return;
  double thickness = wall ? static_cast<WALL*>(element)->thickness
                          : static_cast<ROOF*>(element)->thickness;
  KxdByte(wall ? 'W' : 'R');
  KxdU16((uint16_t)polys.size());
  KxdF64(thickness);
  KxdList("%s %d %10.4f\r\n", wall ? "WALL" : "ROOF", (int)polys.size(), thickness);
  Kxd.attr = element->attr;
  WriteKxdPolygons(element->chain, 1, wall ? '?' : 'U');
}

static const char* ObjectName(const OBJCT* object) {
  const LINK* s = object->elemName;
  return s && s->item ? static_cast<const char*>(s->item) : "";
}

// The polygons of an object and of its sub-objects (to the depth of element nesting the model
// files keep), marked, into the exchange polygon list.
static const int kMaxElemNesting = 32;

static void CollectObjectPolysAt(OBJCT* object, int depth) {
  for (Node* n = object->chain; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindPoly) {
      ReportModelError(kModelErrUnexpected, kModelAtCollectObjectPolys);
      continue;
    }
    ++ExchangePolyCount;
    n->state |= kStateMark;
    LINK* cell = NewLink();
    if (!cell) return;
    cell->item = n;
    cell->next = ExchangePolyList;
    ExchangePolyList = cell;
  }
  if (depth > kMaxElemNesting) return;
  for (Node* c = object->child; c; c = NextSibling(c))
    if (NodeKind(c) == kKindObjct) CollectObjectPolysAt(static_cast<OBJCT*>(c), depth + 1);
}

static void CollectObjectPolys(OBJCT* object) {
  if (object) CollectObjectPolysAt(object, 0);
}

static void ConvertObject(OBJCT* object) {
  FreeExchangePolyList();
  CollectObjectPolys(object);
  std::vector<POLY*> polys;
  for (LINK* c = ExchangePolyList; c; c = c->next) polys.push_back(static_cast<POLY*>(c->item));
  uint16_t count = ExchangePolyCount;
  FreeExchangePolyList();
  if (polys.empty() || count == 0) return;
  const char* name = ObjectName(object);
  KxdByte('O');
  KxdText(name, 0);
  KxdByte(0);
  KxdU16(count);
  int shapeNumber = (int16_t)(object->flags & 0xFFFF);
  if (Kxd.shape) {
    KxdI16((int16_t)shapeNumber);
    object->flags &= ~0xFFFFu;
    KxdList("OBJECT %s %02x %d shape=%d\r\n", name[0] ? name : "NULL", 0, (int)count,
            shapeNumber);
  } else {
    KxdList("OBJECT %s %02x %d %s", name[0] ? name : "NULL", 0, (int)count, "\r\n");
  }
  if (name[0]) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) KxdF64(object->matrix.m[r][c]);
      KxdList("   (%10.4f,%10.4f,%10.4f,%10.4f)\r\n", object->matrix.m[r][0],
              object->matrix.m[r][1], object->matrix.m[r][2], object->matrix.m[r][3]);
    }
  }
  Kxd.attr = object->attr;
  WritePolyRuns(polys, '-', Kxd.curSlab ? kFlagsAll : kFlagsNone, nullptr);
}

static void ConvertModel(Node* node) {
  int kind = NodeKind(node);
  if (kind != kKindGroup && (node->state & kStateCopyMark)) return;
  switch (kind) {
    case kKindSlab:
      ConvertSlab(static_cast<SLAB*>(node));
      break;
    case kKindWall:
      ConvertWallOrRoof(static_cast<WALL*>(node), true);
      break;
    case kKindRoof:
      ConvertWallOrRoof(static_cast<ROOF*>(node), false);
      break;
    case kKindObjct:
      ConvertObject(static_cast<OBJCT*>(node));
      break;
    default:
      WarningText("Unexpexted node type", "ConvertModel");
      break;
  }
}

static void WriteKxdFloor(FLOOR* floor) {
  KxdByte('F');
  if (ModelOptions & kOptFloorLength2) {
    KxdI16(floor->number);
  } else {
    int level = floor->number;
    KxdByte(level <= -127 ? 0xFF : level >= 127 ? 0x7F : (uint8_t)(int8_t)level);
  }
  KxdF64(floor->baseLevel);
  KxdList("FLOOR %d %10.4f\r\n", (int)floor->number, floor->baseLevel);
  Kxd.curSlab = nullptr;
  for (Node* c = floor->child; c; c = NextSibling(c)) ConvertModel(c);
}

static void ConvertToSTK(BUILD* building) {
  for (Node* c = building->child; c; c = NextSibling(c))
    if (NodeKind(c) != kKindFloor) ConvertModel(c);
  int lowest = 255, highest = 0, count = 0;
  for (Node* c = building->child; c; c = NextSibling(c)) {
    if (NodeKind(c) != kKindFloor) continue;
    int level = static_cast<FLOOR*>(c)->number;
    if (level < lowest) lowest = level;
    if (level > highest) highest = level;
    ++count;
  }
  if (count > 0) {
    int expected = lowest >= 0 ? highest - lowest + 1
                               : highest - lowest + (FloorNumbering == 0 ? 1 : 0);
    if (count != expected) AbortError("There is mistake at floor checking", "ConvertToSTK");
  }
  for (int level = lowest; level <= highest;) {
    for (Node* c = building->child; c; c = NextSibling(c))
      if (NodeKind(c) == kKindFloor && static_cast<FLOOR*>(c)->number == level)
        WriteKxdFloor(static_cast<FLOOR*>(c));
    level = level == -1 ? (FloorNumbering != 0 ? 1 : 0) : level + 1;
  }
}

// ---- the whole file -------------------------------------------------------------------------

static void ChooseVariant() {
  const char* value = ConversionSTK.Get();
  if (!value) value = "New";
  Kxd.oldVariant = lstrcmpiA(value, "old") == 0;
  Kxd.holed = lstrcmpiA(value, "NewWithHoledShape") == 0;
  Kxd.shape = Kxd.holed || lstrcmpiA(value, "NewWithShape") == 0;
}

static void WriteHeader(const char* name) {
  const char* product = Kxd.oldVariant ? kProductOld : Kxd.shape ? kProductShape : kProductNew;
  ModelWrite(20, product);
  ModelWrite(3, "#01");
  ModelWrite(3, "KXD");
  KxdByte(0);
  if (Kxd.oldVariant) {
    KxdList("%s%s%s%s", kProductOld, "#01", "TRC", "\r\n");
  } else {
    const char* value = ConversionSTK.Get();
    bool upper = value && lstrcmpiA(value, "NewWithShape") == 0;
    KxdList("%s%c%s%s%s", upper ? kProductShape : kProductNew, 'F', "#01", "TRC", "\r\n");
  }
  KxdText(name, 0);
  KxdList("NOTE:%s%s", KxdListingName(), "\r\n");
}

// ---- shape records --------------------------------------------------------------------------

// One outline as a contour or hole record: its segments with their profiles.
static void WriteKxdOutline(int mode, int number, POLY* polygon, const Matrix4& frame,
                            double thickness, const Vec3& ref, const Vec3& rot) {
  ShapeSegment* list = BuildShapeSegments(polygon);
  ProfileCell* profiles = list ? AssignSegmentProfiles(polygon, list, frame, thickness) : nullptr;
  WriteShapeRecord(mode, number, ref, rot, thickness, nullptr, nullptr, list);
  FreeShapeSegments(list, profiles);
}

static Matrix4 IdentityMatrix() {
  Matrix4 m;
  memset(&m, 0, sizeof m);
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

// A constructor outline on the base plane that keeps its exact form: a contour in the model's
// frame. Every such outline takes a number, also when it gives no segments.
static int WriteKxdCnstrShape(Node* node) {
  if (NodeKind(node) != kKindPoly) return 1;
  POLY* p = static_cast<POLY*>(node);
  if (!(p->drawFlags & kDrawShapeOutline) || !p->curve || p->plane != BasePlane) return 1;
  ShapeSegment* list = BuildShapeSegments(p);
  if (list) {
    ProfileCell* profiles = AssignSegmentProfiles(p, list, IdentityMatrix(), 0);
    WriteShapeRecord(1, 0, Vec3{0, 0, 0}, Vec3{0, 0, 0}, 0, nullptr, nullptr, list);
    FreeShapeSegments(list, profiles);
  }
  ++Kxd.shapeCounter;
  return 1;
}

// An object extruded from an exact outline: its contour (with its holes in the holed variant)
// and the number its object record carries. Every object examined starts without a number.
static int WriteKxdObjectShape(Node* node) {
  OBJCT* object = static_cast<OBJCT*>(node);
  object->flags &= ~0xFFFFu;
  if (!object->chain) return 1;
  Matrix4 toLocal;
  MatInvert(&toLocal, &object->matrix);
  double height = 0;
  POLY* base = FindExtrusionBase(object, toLocal, &height);
  if (!base || !(base->drawFlags & kDrawShapeOutline) || !base->curve) return 1;
  Vec3 scale, rot, ref;
  DecomposePlacement(object->matrix, nullptr, nullptr, &scale, &rot, &ref);
  int holes = 0;
  if (Kxd.holed)
    for (Node* h = base->chain; h; h = NextSibling(h)) ++holes;
  WriteKxdOutline(1, holes, base, toLocal, height, ref, rot);
  if (Kxd.holed) {
    for (Node* h = base->chain; h; h = NextSibling(h)) {
      if (NodeKind(h) != kKindPoly) continue;
      POLY* hole = static_cast<POLY*>(h);
      const Matrix4* H = hole->surface ? hole->surface->extraMatrix : nullptr;
      if (H) {
        Vec3 hs, hr, hp;
        DecomposePlacement(*H, nullptr, nullptr, &hs, &hr, &hp);
        Matrix4 undo, frame;
        MatInvert(&undo, H);
        MatMultiply(&frame, &toLocal, &undo);
        WriteKxdOutline(2, -2, hole, frame, height, hp, hr);
      } else {
        WriteKxdOutline(2, -1, hole, toLocal, height, ref, rot);
      }
    }
  }
  ++Kxd.shapeCounter;
  object->flags = (object->flags & ~0xFFFFu) | ((uint32_t)Kxd.shapeCounter & 0xFFFFu);
  return 1;
}

static void WriteModelBlock(Node* first, int walkFlags, bool single) {
  if (Kxd.shape) DoAllNode(first, WriteKxdObjectShape, kMaskObjct, walkFlags | kWalkDescend);
  if (!CollectExportNodes(first, single ? kCollectOne : 0)) {
    TraceToFile("SaveKxd: the index tables could not be had\n");
    return;
  }
  const NodeIndexTable& points = IndexTables[kCountVrtx];
  Kxd.pointNumbers.clear();
  Kxd.pointCount = (int32_t)points.count;
  for (uint32_t i = 0; i < points.count; ++i)
    Kxd.pointNumbers[static_cast<const VRTX*>(points.nodes[i])] = (int32_t)i;

  KxdStartSurfaces();
  RecurPoly(first, MarkPolySurface, walkFlags | kWalkDescend);
  KxdMakeSurfaceTable();
  if (Kxd.surfaces.empty()) AbortError("ConvertShadeColor retured with 0", "Internal problem");
  Kxd.surfaceCount = 0;
  RecurPoly(first, NumberPolySurface, walkFlags | kWalkDescend);
  TraceSurfaceTable();

  KxdByte('B');
  KxdI32(Kxd.pointCount);
  KxdI16(Kxd.surfaceCount);
  KxdList("BUILD Pnum =%3d Tnum =%3d%s", (int)Kxd.pointCount, (int)Kxd.surfaceCount, "\r\n");
  for (uint32_t i = 0; i < points.count; ++i) {
    const Vec3& p = static_cast<const VRTX*>(points.nodes[i])->pos;
    KxdF64(p.x);
    KxdF64(p.y);
    KxdF64(p.z);
    KxdList("   V[%2d] (%10.4f,%10.4f,%10.4f)\r\n", (int)i, p.x, p.y, p.z);
    BusyTick(0);
  }
  KxdWriteSurfaceNames("T");

  Kxd.curSlab = nullptr;
  if (single) {
    ConvertToSTK(static_cast<BUILD*>(first));
  } else {
    for (Node* n = first; n; n = NextSibling(n)) {
      if (NodeKind(n) == kKindBuild)
        ConvertToSTK(static_cast<BUILD*>(n));
      else
        ConvertModel(n);
      BusyTick(0);
    }
  }
  if (!Kxd.oldVariant) {
    KxdByte('X');
    KxdF32(KxdCheckValue(Kxd.pointCount, Kxd.surfaceCount));
  }
  KxdByte('$');
  KxdList("%c%s", '$', "\r\n");
  FreeIndexTables();
  Kxd.pointNumbers.clear();
}

int SaveKxd(int32_t file, int parts, const char* name) {
  if (!name) name = GetDefaultModelName();
  int savedMode = SaveMode;
  int32_t savedFile = GetModelFile();
  SaveMode = kSaveModeExchange;
  SetModelFile(file);
  ClearModelFileErrors();
  SetAbandonWritesAfterFailure(true);
  BufferModelWrites(true);
  BeginBusy();
  Kxd = KxdExport();
  Kxd.listing = StkTraceOn;
  bool stopped = false;
  if (Kxd.listing && !KxdOpenListing(name)) {
    MessageById(kMsgIconWarning, kCaptionSaving, kMsgListingNotMade);
    stopped = true;
  }
  if (!stopped) {
    LinkNewElems(0);
    ChooseVariant();
    WriteHeader(name);
    Kxd.shapeCounter = 0;
    if (Kxd.shape)
      for (Node* c = CnstrHead.child; c; c = NextSibling(c))
        RecurPoly(c, WriteKxdCnstrShape, kWalkThisOnly | kWalkDescend | kWalkHoles);
    if (!HasPoly(&ModelHead)) parts &= ~kPartModel;
    if (parts & kPartModel) {
      bool single = CurBuild && !GetExchangePairMode() && HasPoly(CurBuild) &&
                    AskYesNo(kCaptionSaving, kMsgSingleBuilding);
      if (single)
        WriteModelBlock(CurBuild, kWalkThisOnly, true);
      else
        WriteModelBlock(ModelHead.child, 0, false);
    }
    if ((parts & kPartTerrain) && CurrentTerrain) WriteKxdTerrain(CurrentTerrain);
    KxdByte('#');
    KxdList("#");
  }
  KxdCloseListing();
  Kxd.surfaces.clear();
  Kxd.shadeMap.clear();
  EndBusy();
  BufferModelWrites(false);
  SetAbandonWritesAfterFailure(false);
  bool ok = !stopped && !ModelWriteFailed();
  SetModelFile(savedFile);
  SaveMode = savedMode;
  return ok ? 1 : 0;
}
