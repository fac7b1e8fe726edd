// Polygon dumps for developers: one polygon with its plane, vertices and holes written line by
// line to the trace window or the trace file, the flag bytes printed as three-letter names.
// Addresses are printed in full 64-bit width so that two nodes never print alike.
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include "model/model.h"
#include "surfaces/surface_attachment_service.h"

namespace {

struct FlagName {
  unsigned bit;
  const char* name;
};

const FlagName kGeomNames[] = {{0x80, "Clo"}, {0x10, "Hol"}, {0x08, "Wir"}, {0x02, "Por"},
                               {0x04, "Mor"}, {0x40, "Bac"}, {0x20, "Hyp"}, {0x01, "3d"}};
const FlagName kStateNames[] = {{0x02, "Com"}, {0x01, "Inv"}, {0x04, "Ugr"}, {0x08, "Act"},
                                {0x10, "Sel"}, {0x20, "Unl"}, {0x40, "Don"}, {0x80, "Hid"}};
const FlagName kKindNames[] = {{0x0002, "Ecl"}, {0x0004, "Npl"}, {0x0008, "Hgn"},
                               {0x0010, "Trn"}, {0x0200, "Don"}, {0x0100, "Tmp"}};

template <size_t N>
void AppendNames(char* buffer, unsigned bits, const FlagName (&names)[N]) {
  bool first = true;
  for (const FlagName& f : names) {
    if (!(bits & f.bit)) continue;
    if (!first) strcat(buffer, "+");
    strcat(buffer, f.name);
    first = false;
  }
}

unsigned long long Address(const void* p) { return (unsigned long long)(uintptr_t)p; }

// What the dump says of the polygon's plane.
void PlaneText(const PLANE* plane, bool fileForm, char* out, size_t size) {
  if (!plane) snprintf(out, size, "Null");
  else if (plane == BasePlane) snprintf(out, size, "Base");
  else if (plane == HyperPlane) snprintf(out, size, "Hyper");
  else if (plane == YZPlane) snprintf(out, size, "YZ-plane");
  else if (plane == ZXPlane) snprintf(out, size, "ZX-plane");
  else
    snprintf(out, size, fileForm ? "%12.8lf,%12.8lf,%12.8lf,%12.8lf" : "%6.3lf,%6.3lf,%6.3lf,%6.3lf",
             plane->eq.a, plane->eq.b, plane->eq.c, plane->eq.d);
}

double PlaneDistance(const PLANE* plane, const Vec3& p) {
  if (!plane) return 0;
  return plane->eq.a * p.x + plane->eq.b * p.y + plane->eq.c * p.z + plane->eq.d;
}

// The kind of the first node above the polygon that is not a polygon; 0 without one.
int OwnerKind(const POLY* poly) {
  const Node* n = poly;
  while (n && NodeKind(n) == kKindPoly) n = GetFather(n);
  return n ? NodeKind(n) : 0;
}

// " !!" when the vertex list is shorter or longer than the polygon's count.
const char* CountMark(const POLY* poly) {
  const EDGE* e = poly->edges;
  int j = 0;
  for (; j < poly->count && e; ++j) e = e->next;
  return (j < poly->count || e) ? " !!" : "";
}

enum DumpForm { kWindowDump, kFileDump, kSurfaceDump };

void (*const kWriters[])(const char*, ...) = {TraceToWindow, TraceToFile, TraceToWindow};

// Bit 0 of the lowest byte of a screen x: the point lies before the near plane.
bool NearFlag(const Vec3& p) {
  unsigned char low;
  memcpy(&low, &p.x, 1);
  return (low & 1) != 0;
}

// A window dump looks the owner up only for a new dump (no label given); the file dump always.
void DumpOne(const POLY* poly, const char* label, const Vec3* point, DumpForm form,
             bool lookOwner, bool isHole) {
  void (*write)(const char*, ...) = kWriters[form];
  if (!poly) {
    write("%s (null)%s", label, form == kFileDump ? "\n" : "");
    return;
  }
  int owner = (form == kFileDump || lookOwner) ? OwnerKind(poly) : 0;
  char flags[kFlagTextSize];
  PolyFlagText(poly, flags);
  const char* mark = CountMark(poly);
  char plane[80];
  PlaneText(poly->plane, form == kFileDump, plane, sizeof plane);
  if (form == kWindowDump)
    write("%s (n=%d%s): [%s] (%016llx) (%016llx=%s) (O=%d)", label, poly->count, mark, flags,
          Address(poly), Address(poly->plane), plane, owner);
  else if (form == kFileDump)
    write("%s (n=%d%s): [%s] (%016llx) (pln=%s) (O=%d)\n", label, poly->count, mark, flags,
          Address(poly), plane, owner);
  else
    write("%s (n=%d%s): [%s] (%016llx) (next=%016llx)", label, poly->count, mark, flags,
          Address(poly), Address(poly->link));
  write(form == kFileDump ? "     shade=%d, col=%d, deep=%d\n" : "     shade=%d, col=%d, deep=%d",
        poly->shade, poly->wire, poly->depth);
  if (form == kSurfaceDump) {
    const SurfaceAttachment* s = poly->surface;
    if (s && s->texMapping) {
      const double* m = static_cast<const double*>(s->texMapping);  // offsets, scales, angle
      write("      surf:  ((%4.2lf,%4.2lf),%4.2lf,(%4.2lf,%4.2lf))", m[0], m[1], m[4], m[2], m[3]);
    } else if (s) {
      write("      surf:  (-)");
    }
  } else if (point) {
    write(form == kFileDump ? " -1: (%6.2lf,%6.2lf,%6.2lf) %12lf\n"
                            : " -1: (%6.2lf,%6.2lf,%6.2lf) %12lf",
          point->x, point->y, point->z, PlaneDistance(poly->plane, *point));
  }
  const EDGE* e = poly->edges;
  for (int j = 0; j < poly->count && e; ++j, e = e->next) {
    char vflags[kFlagTextSize];
    VertexFlagText(e, vflags);
    const VRTX* v = e->point;
    Vec3 pos = v ? v->pos : Vec3{0, 0, 0};
    Vec3 proj = v ? v->proj : Vec3{0, 0, 0};
    const char* out = (v && NearFlag(v->proj)) ? " out" : "";
    if (form == kWindowDump)
      write("%3d: [%s] norm %08x (%6.2lf,%6.2lf,%6.2lf) -> (%8.3lf,%8.3lf,%8.3lf)%s %12lf", j,
            vflags, e->word, pos.x, pos.y, pos.z, proj.x, proj.y, proj.z, out,
            PlaneDistance(poly->plane, pos));
    else if (form == kFileDump)
      write("%3d: [%s] norm %08x (%14.8lf,%14.8lf,%14.8lf) -> (%6.1lf,%6.1lf,%6.1lf)%s %12lf\n", j,
            vflags, e->word, pos.x, pos.y, pos.z, proj.x, proj.y, proj.z, out,
            PlaneDistance(poly->plane, pos));
    else
      write("%3d: [%s] norm %08x (%6.2lf,%6.2lf,%6.2lf) -> (%8.3lf,%8.3lf,%8.3lf)%s", j, vflags,
            e->word, pos.x, pos.y, pos.z, proj.x, proj.y, proj.z, out);
  }
  if (isHole) return;  // the holes of a hole are not followed
  int number = 1;
  for (const POLY* h = poly->chain; h; ++number) {
    char holeLabel[16];
    snprintf(holeLabel, sizeof holeLabel, "Hole %2d:", number);
    DumpOne(h, holeLabel, nullptr, form, false, true);
    if (IsLastSibling(h)) break;
    h = static_cast<const POLY*>(h->link);
  }
}

void Dump(const POLY* poly, const char* label, const Vec3* point, DumpForm form) {
  bool fresh = label == nullptr;
  if (fresh) {
    kWriters[form](form == kFileDump ? "= = = NEW = = =\n" : "= = = NEW = = =");
    label = "Poly:";
  }
  DumpOne(poly, label, point, form, fresh, false);
}

}  // namespace

char* PolyFlagText(const POLY* poly, char* buffer) {
  strcpy(buffer, "geom:");
  AppendNames(buffer, poly->attr, kGeomNames);
  strcat(buffer, " attr:");
  AppendNames(buffer, poly->state, kStateNames);
  strcat(buffer, " kind:");
  AppendNames(buffer, poly->drawFlags, kKindNames);
  return buffer;
}

char* VertexFlagText(const EDGE* vertex, char* buffer) {
  buffer[0] = 0;
  AppendNames(buffer, vertex->flags, kStateNames);
  return buffer;
}

void TracePoly(const POLY* poly, const char* label, const Vec3* point) {
  Dump(poly, label, point, kWindowDump);
}

void TracePolyToFile(const POLY* poly, const char* label, const Vec3* point) {
  Dump(poly, label, point, kFileDump);
}

void TracePolySurface(const POLY* poly, const char* label) {
  Dump(poly, label, nullptr, kSurfaceDump);
}
