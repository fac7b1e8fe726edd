// The Gis intersection stack: sixteen element slots with their kind and link tables, the free
// list, the constructors, pushing a chain (which intersects it with the top), the result
// codes, the consistency check with its warning, and the trace dump of a chain.
#include "geometry/gis_internal.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int32_t GisKind[kGisSlots];
int32_t GisNext[kGisSlots];
GisElement GisElem[kGisSlots];
int32_t GisStackInd = -1;
int32_t GisEmptyInd = -1;
int32_t GisPushTrace = 0;

static char DumpLine[512];

// ---- the check ----------------------------------------------------------------------------------

static void ReportStackError(int code, int place) {
  SetFileTrace(1);
  TraceToFile("\nGisStackError: %d (%d) !!!\n", code, place);
  TraceToFile("     StackInd= %d\n", GisStackInd);
  TraceToFile("     EmptyInd= %d\n", GisEmptyInd);
  char links[16 + kGisSlots * 12] = "     NextBuf=";  // room for any int links
  size_t n = strlen(links);
  for (int i = 0; i < kGisSlots; ++i)
    n += (size_t)snprintf(links + n, sizeof links - n, " %2d", GisNext[i]);
  TraceToFile("%s\n", links);
  WarningNumber(kGisErrorCaption, code);
}

// Each check is reported once, however many slots fail it.
int GisStackError(int place) {
  if (GisStackInd > kGisSlots - 1) ReportStackError(kGisTopTooLarge, place);

  bool tooLarge = false, shared = false;
  int targeted[kGisSlots] = {0};
  for (int i = 0; i < kGisSlots; ++i) {
    int link = GisNext[i];
    if (link > kGisSlots - 1) {
      tooLarge = true;  // and left out of the next check
    } else if (link >= 0) {
      if (targeted[link]) shared = true;
      targeted[link] = 1;
    }
  }
  if (tooLarge) ReportStackError(kGisLinkTooLarge, place);
  if (shared) ReportStackError(kGisSlotShared, place);

  if (GisEmptyInd < 0)
    ReportStackError(kGisNoFreeSlot, place);
  else if (GisEmptyInd < kGisSlots && targeted[GisEmptyInd])
    ReportStackError(kGisFreeHeadLinked, place);
  return GisEmptyInd;
}

// ---- slots and chains ---------------------------------------------------------------------------

int GisNewElement(int32_t kind, int next) {
  GisStackError(kGisAtAllocate);
  int slot = GisEmptyInd;
  if (slot < 0 || slot >= kGisSlots) return -1;
  GisEmptyInd = GisNext[slot];
  GisKind[slot] = kind;
  GisNext[slot] = next;
  memset(&GisElem[slot], 0, sizeof GisElem[slot]);
  return slot;
}

int GisNewPoint(int next, const Vec3* point, const PlaneEq* plane) {
  int slot = GisNewElement(kGisPoint, next);
  if (slot < 0) return -1;
  GisElem[slot].point = *point;
  if (plane) {
    GisElem[slot].plane = *plane;
    GisElem[slot].hasPlane = 1;
  }
  return slot;
}

void GisPrependPoint(int* chain, const Vec3* point, const PlaneEq* plane) {
  int slot = GisNewPoint(*chain, point, plane);
  if (slot >= 0) *chain = slot;
}

int GisChainLast(int chain) {
  while (GisNext[chain] >= 0) chain = GisNext[chain];
  return chain;
}

int GisJoinChains(int a, int b) {
  if (a < 0) return b;
  if (b >= 0) GisNext[GisChainLast(a)] = b;
  return a;
}

int GisNewPlane(int next, const Vec3* point, const PlaneEq* plane) {
  int slot = GisNewElement(kGisPlane, next);
  if (slot < 0) return -1;
  GisElem[slot].point = *point;
  GisElem[slot].plane = *plane;
  return slot;
}

int GisNewSphere(int next, const Vec3* centre, double radius) {
  int slot = GisNewElement(kGisSphere, next);
  if (slot < 0) return -1;
  GisElem[slot].point = *centre;
  GisElem[slot].size = radius;
  return slot;
}

int GisNewCone(int next, const Vec3* axis, double halfAngle) {
  int slot = GisNewElement(kGisCone, next);
  if (slot < 0) return -1;
  GisElem[slot].direction = *axis;
  GisElem[slot].size = halfAngle;
  return slot;
}

int GisNewLine(int next, const Vec3* point, const Vec3* direction, const PlaneEq* plane,
               int hasPlane, int halfLine) {
  int slot = GisNewElement(kGisLine, next);
  if (slot < 0) return -1;
  GisElement& e = GisElem[slot];
  e.point = *point;
  e.direction = *direction;
  if (hasPlane) e.plane = *plane;
  e.hasPlane = hasPlane;
  e.halfLine = halfLine;
  return slot;
}

int GisNewCircle(int next, const Vec3* centre, const PlaneEq* plane, double radius) {
  int slot = GisNewElement(kGisCircle, next);
  if (slot < 0) return -1;
  GisElement& e = GisElem[slot];
  e.point = *centre;
  e.plane = PlaneThrough(NormalOf(*plane), *centre);
  e.size = radius;
  return slot;
}

void GisReset() {
  for (int i = 0; i < kGisSlots; ++i) {
    GisKind[i] = kGisFree;
    GisNext[i] = i - 1;  // 15 -> 14 -> ... -> 0 -> -1
  }
  GisStackInd = -1;
  GisEmptyInd = kGisSlots - 1;
  GisPushTrace = 0;
}

void GisFree(int chain) {
  GisStackError(kGisAtFree);
  if (chain < 0) return;
  int last = chain;
  for (;;) {
    GisKind[last] = kGisFree;
    if (GisNext[last] < 0) break;
    last = GisNext[last];
  }
  GisNext[last] = GisEmptyInd;
  GisEmptyInd = chain;
}

int GisTop() { return GisStackInd; }

int GisTopKind() { return GisStackInd < 0 ? GisStackInd : GisKind[GisStackInd]; }

// ---- intersecting and pushing -------------------------------------------------------------------

int GisIntersectChains(int a, int b) {
  int result = -1;
  for (int i = a; i >= 0; i = GisNext[i]) {
    for (int j = b; j >= 0; j = GisNext[j]) {
      int r;
      if (GisKind[i] <= GisKind[j])
        r = GisPairTable[GisKind[i]][GisKind[j]](&GisElem[i], &GisElem[j]);
      else
        r = GisPairTable[GisKind[j]][GisKind[i]](&GisElem[j], &GisElem[i]);
      if (r >= 0) result = GisJoinChains(r, result);
    }
  }
  return result;
}

int GisPush(int chain) {
  if (GisPushTrace) {
    TraceToFile("   GisPush:\n");
    GisDumpChain(chain);
  }
  if (chain < 0) return -1;
  if (GisStackInd < 0) {
    GisStackInd = chain;
  } else {
    int r = GisIntersectChains(GisStackInd, chain);
    if (r < 0) {
      GisFree(chain);
      return -1;
    }
    GisFree(GisStackInd);
    GisFree(chain);
    GisStackInd = r;
  }
  if (GisPushTrace) GisDumpChain(GisStackInd);
  return GisResultCode(GisStackInd);
}

static int KindClass(int32_t kind) {
  if (kind >= kGisPlane && kind <= kGisCone) return 2;
  if (kind >= kGisLine && kind <= kGisParabola) return 1;
  if (kind == kGisPoint) return 0;
  return 3;
}

int GisResultCode(int chain) {
  if (chain == -1) chain = GisStackInd;
  if (chain < 0) return kGisEmptyStackCode;
  int count = 0, last = chain;
  for (int i = chain; i >= 0; i = GisNext[i]) {
    ++count;
    last = i;
  }
  return KindClass(GisKind[last]) * 8 + count % 8;
}

// ---- the dump -----------------------------------------------------------------------------------

// Appends to the dump line; the line is cut at its end rather than overrun.
static size_t Put(size_t n, const char* format, ...) {
  if (n >= sizeof DumpLine - 1) return sizeof DumpLine - 1;
  va_list args;
  va_start(args, format);
  int k = vsnprintf(DumpLine + n, sizeof DumpLine - n, format, args);
  va_end(args);
  if (k < 0) return n;
  return n + (size_t)k < sizeof DumpLine - 1 ? n + (size_t)k : sizeof DumpLine - 1;
}

// Values are printed with + 0.0 so that a negative zero shows as 0.00.
static size_t PutPoint(size_t n, const Vec3& p) {
  return Put(n, " (%7.2lf,%7.2lf,%7.2lf)", p.x + 0.0, p.y + 0.0, p.z + 0.0);
}

static size_t PutDirection(size_t n, const Vec3& v) {
  return Put(n, " (%5.2lf,%5.2lf,%5.2lf)", v.x + 0.0, v.y + 0.0, v.z + 0.0);
}

static size_t PutPlane(size_t n, const PlaneEq& p) {
  return Put(n, " (%5.2lf,%5.2lf,%5.2lf,%7.2lf)", p.a + 0.0, p.b + 0.0, p.c + 0.0, p.d + 0.0);
}

static size_t PutValue(size_t n, double v) { return Put(n, " %7.2lf", v + 0.0); }

static size_t PutFlag(size_t n, int32_t v) { return Put(n, " %1d", v); }

static const char* KindLabel(int32_t kind) {
  static const char* const labels[kGisKindCount] = {
      "???", "PLN:", "SPH:", "CON:", "LIN:", "CIR:", "ELL:", "HYP:", "PAR:", "PNT:"};
  return kind > kGisFree && kind < kGisKindCount ? labels[kind] : labels[0];
}

void GisDumpChain(int chain) {
  if (chain < 0) {
    TraceToFile("     >  ---\n");
    return;
  }
  for (int i = chain; i >= 0; i = GisNext[i]) {
    const GisElement& e = GisElem[i];
    size_t n = Put(0, "     >%1c %s", i == GisStackInd ? '>' : ' ', KindLabel(GisKind[i]));
    switch (GisKind[i]) {
      case kGisPlane:
        n = PutPlane(n, e.plane);
        break;
      case kGisSphere:
        n = PutPoint(n, e.point);
        n = PutValue(n, e.size);
        break;
      case kGisCone:
        n = PutDirection(n, e.direction);
        n = PutValue(n, e.size);
        break;
      case kGisLine:
        n = PutPoint(n, e.point);
        n = PutDirection(n, e.direction);
        n = PutFlag(n, e.hasPlane);
        if (e.hasPlane) n = PutPlane(n, e.plane);
        n = PutFlag(n, e.halfLine);
        break;
      case kGisCircle:
        n = PutPoint(n, e.point);
        n = PutPlane(n, e.plane);
        n = PutValue(n, e.size);
        break;
      case kGisEllipse:
      case kGisHyperbola:
        n = PutPoint(n, e.point);
        n = PutPlane(n, e.plane);
        n = PutDirection(n, e.direction);
        n = PutValue(n, e.size);
        n = PutValue(n, e.across);
        break;
      case kGisParabola:
        n = PutPoint(n, e.point);
        n = PutPlane(n, e.plane);
        n = PutDirection(n, e.direction);
        n = PutValue(n, e.size);
        break;
      case kGisPoint:
        n = PutPoint(n, e.point);
        n = PutFlag(n, e.hasPlane);
        if (e.hasPlane) n = PutPlane(n, e.plane);
        break;
      default:
        break;
    }
    TraceToFile("%s\n", DumpLine);
  }
}
