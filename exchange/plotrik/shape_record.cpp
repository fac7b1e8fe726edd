// The shape record writer: a contour of lines, circular and elliptic arcs written as the text
// lines of a Plotrik model file or as the binary contour and hole records of the kxd exchange
// file, whose readable echo goes into the exchange listing.
#include "exchange/plotrik/plotrik.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/core.h"
#include "exchange/kxd_internal.h"
#include "modelfile/modelfile.h"
#include "surfaces/surface_attachment_service.h"

namespace {

const double kCircleTol = 0.005;
const int kContourHead = 69, kHoleHead = 9, kLineRecord = 29, kArcRecord = 53;

void Text(const std::string& s) {
  if (!s.empty()) ModelWrite((uint32_t)s.size(), s.data());
}

// ",v" with the value rounded to p decimals.
void Num(std::string* out, double v, int p) {
  char b[64];
  snprintf(b, sizeof b, ",%1.*lf", p, RoundToPrecision(v, p));
  *out += b;
}
void Mm(std::string* out, double metres, int p) { Num(out, metres * 1000, p); }

bool Circular(const ShapeSegment* s) {
  double rx = (s->right - s->left) / 2, ry = (s->top - s->bottom) / 2;
  return fabs(rx - ry) < kCircleTol;
}

void WriteProfileLine(const ProfileBlock* p) {
  char b[32];
  snprintf(b, sizeof b, "Profile,%d", p ? (int)p->n : 0);
  std::string line = b;
  if (p) {
    const float* pairs = &p->pair[0][0];
    for (int32_t k = 0; k < p->n; ++k) {
      Num(&line, pairs[2 * k], Plotrik.profilePrec);
      Num(&line, pairs[2 * k + 1], Plotrik.profilePrec);
    }
  }
  Text(line + "\r\n");
}

void WriteText(int number, const Vec3& ref, const Vec3& rot, double thickness,
               const char* libName, const char* elemName, ShapeSegment* segments) {
  int w = 0;
  for (ShapeSegment* s = segments; s; s = s->next)
    if (s->kind >= 0) ++w;
  const PlotrikSettings& P = Plotrik;
  char b[32];
  std::string head;
  if (number >= 2) snprintf(b, sizeof b, "S%d,%d", number, w);
  else if (number >= 0) snprintf(b, sizeof b, "Shape,%d", w);
  else snprintf(b, sizeof b, "Hole,%d", w);
  head = b;
  if (number >= 0 || number <= -2) {
    Mm(&head, ref.x, P.coordPrec);
    Mm(&head, ref.y, P.coordPrec);
    Mm(&head, ref.z, P.coordPrec);
    Num(&head, rot.x, P.anglePrec);
    Num(&head, rot.y, P.anglePrec);
    Num(&head, rot.z, P.anglePrec);
    if (number >= 0) Mm(&head, thickness, P.thickPrec);
  }
  if (number >= 0 && elemName)
    head += std::string(",//") + (libName ? libName : "") + "\\" + elemName;
  Text(head + "\r\n");
  const ProfileBlock* previous = nullptr;
  for (ShapeSegment* s = segments; s; s = s->next) {
    if (s->profile != previous) {
      WriteProfileLine(s->profile);
      previous = s->profile;
    }
    if (s->kind < 0) continue;
    std::string line;
    if (s->kind > 0) {
      line = "L";
      for (double v : {s->x1, s->y1, s->x2, s->y2}) Mm(&line, v, P.coordPrec);
    } else {
      bool circle = Circular(s);
      line = circle ? "A" : "E";
      for (double v : {s->left, s->top, s->right, s->bottom, s->x1, s->y1, s->x2, s->y2})
        Mm(&line, v, P.coordPrec);
      Mm(&line, s->length, P.lengthPrec);
      if (circle) {
        double rx = (s->right - s->left) / 2, ry = (s->top - s->bottom) / 2;
        Mm(&line, (rx + ry) / 2, P.radiusPrec);
      }
    }
    Text(line + "\r\n");
  }
}

template <typename T>
void Put(std::string* out, T v) {
  out->append(reinterpret_cast<const char*>(&v), sizeof v);
}

void WriteBinary(int mode, int number, const Vec3& ref, const Vec3& rot, double thickness,
                 ShapeSegment* segments) {
  bool contour = mode == 1;
  if (!contour && number <= -2) {
    // a placed hole: its points moved into the placement, in the caller's list
    Matrix4 m;
    PlacementMatrix(&m, ref, rot, Vec3{1, 1, 1});
    for (ShapeSegment* s = segments; s; s = s->next) {
      Vec3 a = {s->x1, s->y1, 0}, b = {s->x2, s->y2, 0};
      MatTransformPoint(&a, &m, &a);
      MatTransformPoint(&b, &m, &b);
      s->x1 = a.x, s->y1 = a.y, s->x2 = b.x, s->y2 = b.y;
    }
  }
  uint32_t lines = 0, arcs = 0;
  for (ShapeSegment* s = segments; s; s = s->next) {
    if (s->kind > 0) ++lines;
    else if (s->kind == 0 && Circular(s)) ++arcs;
  }
  uint32_t length = (uint32_t)(contour ? kContourHead : kHoleHead) + kLineRecord * lines +
                    kArcRecord * arcs;
  std::string r;
  r += contour ? 'C' : 'H';
  Put(&r, length);
  Put(&r, lines + arcs);
  if (contour) {
    Put(&r, thickness);
    for (double v : {rot.x, rot.y, rot.z}) Put(&r, v);
    for (double v : {ref.x, ref.y, ref.z}) Put(&r, v);
    Put(&r, (int32_t)number);
    KxdList("SHAPE Len=%5d Snum=%3d Thick=%10.4f Rot=(%10.4f,%10.4f,%10.4f) "
            "Ref=(%10.4f,%10.4f,%10.4f) Hole=%3d\r\n",
            (int)length, (int)(lines + arcs), thickness, rot.x, rot.y, rot.z, ref.x, ref.y,
            ref.z, number);
  } else {
    KxdList("HOLE Len=%5d Snum=%3d\r\n", (int)length, (int)(lines + arcs));
  }
  Matrix4 place;
  bool placed = !contour && number <= -2;
  if (placed) PlacementMatrix(&place, ref, rot, Vec3{1, 1, 1});
  for (ShapeSegment* s = segments; s; s = s->next) {
    if (s->kind > 0) {
      r += 'L';
      Put(&r, s->x1);
      Put(&r, s->y1);
      Put(&r, 0.0);
      Put(&r, (int32_t)0);
      KxdList("   LINE (%10.4f,%10.4f,%10.4f) [%10.4f,%10.4f,%10.4f] Attr=%3d\r\n", s->x1, s->y1,
              0.0, s->x2, s->y2, 0.0, 0);
    } else if (s->kind == 0 && Circular(s)) {
      bool backwards = s->length < 0;
      double sx = backwards ? s->x2 : s->x1, sy = backwards ? s->y2 : s->y1;
      double ox = backwards ? s->x1 : s->x2, oy = backwards ? s->y1 : s->y2;
      Vec3 c = {(s->left + s->right) / 2, (s->top + s->bottom) / 2, 0};
      if (placed) MatTransformPoint(&c, &place, &c);
      int32_t direction = backwards ? 1 : 0;
      r += 'A';
      Put(&r, sx);
      Put(&r, sy);
      Put(&r, 0.0);
      Put(&r, direction);
      Put(&r, c.x);
      Put(&r, c.y);
      Put(&r, 0.0);
      KxdList("   ARC  (%10.4f,%10.4f,%10.4f)-[%10.4f,%10.4f,%10.4f] Attr=%3d "
              "C=(%10.4f,%10.4f,%10.4f)\r\n",
              sx, sy, 0.0, ox, oy, 0.0, (int)direction, c.x, c.y, 0.0);
    }
  }
  ModelWrite((uint32_t)r.size(), r.data());
}

}  // namespace

void WriteShapeRecord(int mode, int number, const Vec3& ref, const Vec3& rot, double thickness,
                      const char* libName, const char* elemName, ShapeSegment* segments) {
  if (mode == 0)
    WriteText(number, ref, rot, thickness, libName, elemName, segments);
  else
    WriteBinary(mode, number, ref, rot, thickness, segments);
}
