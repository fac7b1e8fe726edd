// Instance parameters filled by the placement tools, and written out for reading: the trace of
// a block under the instance-parameter category, and the dump of the instance under the cursor
// to the trace window.
#include "objects/objects.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"

static const uint32_t kInstTrace = 1024;

void SetInstParams(const ORIGO* origin, const ORIGO* liborigin, uint8_t mirror, const Vec3* min,
                   const Vec3* max, const Vec3* scale, const Vec3* twistaxis, double twistangle,
                   double rotz, double roty) {
  OpenedLibElem* element = GetCurLibElem();
  if (!element || !element->root || !element->root->params) return;
  InstParams* p = element->root->params;
  TraceToFile("SetInstParams\n");
  p->version = 2;
  p->flags |= kInstFilledByTool;
  p->mirror = mirror;
  p->origin = *origin;
  p->liborigin = *liborigin;
  p->rotz = rotz;
  p->roty = roty;
  p->twistangle = twistangle;
  p->twistaxis = *twistaxis;
  p->min = *min;
  p->max = *max;
  p->scale = *scale;
  TraceInstParams(p);
  TraceToFile("SetInstParams\n");
}

// The lines of a block, each handed to the writer with the prefix in place of the four blanks
// of the trace; ending is the line end ("" for the window, whose lines are lines already).
typedef void (*InstLineProc)(const char* line);

static void PutLine(InstLineProc put, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  put(line);
}

static void PutOrigo(InstLineProc put, const char* prefix, const char* name, const ORIGO& o,
                     const char* ending) {
  PutLine(put, "%s%s(%6.3lf,%6.3lf,%6.3lf), (%6.3lf,%6.3lf,%6.3lf), (%6.3lf,%6.3lf,%6.3lf)%s",
          prefix, name, o.origin.x, o.origin.y, o.origin.z, o.xAxis.x, o.xAxis.y, o.xAxis.z,
          o.zAxis.x, o.zAxis.y, o.zAxis.z, ending);
}

static void PutBlock(InstLineProc put, const InstParams* p, const char* prefix,
                     const char* runPrefix, const char* ending) {
  PutLine(put, "%sversion=%d  flags=%02x  entryflags=%02x%s", prefix, (int)p->version,
          (unsigned)p->flags, (unsigned)p->entryflags, ending);
  PutOrigo(put, prefix, "origin=   ", p->origin, ending);
  PutOrigo(put, prefix, "liborigin=", p->liborigin, ending);
  PutLine(put, "%smin=(%6.3lf,%6.3lf,%6.3lf)  max=(%6.3lf,%6.3lf,%6.3lf)%s", prefix, p->min.x,
          p->min.y, p->min.z, p->max.x, p->max.y, p->max.z, ending);
  PutLine(put, "%smirror=%d, scale=(%6.3lf,%6.3lf,%6.3lf)%s", prefix, (int)p->mirror, p->scale.x,
          p->scale.y, p->scale.z, ending);
  PutLine(put, "%srotz=%6.3lf,  roty=%6.3lf%s", prefix, p->rotz, p->roty, ending);
  PutLine(put, "%stwistaxis=(%6.3lf,%6.3lf,%6.3lf), twistangle=%6.3lf%s", prefix, p->twistaxis.x,
          p->twistaxis.y, p->twistaxis.z, p->twistangle, ending);
  PutLine(put, "%sinstcolors=%4d(%08x)%s", prefix, (int)p->colourCount,
          (unsigned)(uintptr_t)p->colours, ending);
  for (int32_t i = 0; i < p->colourCount && p->colours; ++i)
    PutLine(put, "%s%3d: polyind=%4d, shade=%3d, wire=%2d, repetition=%d%s", runPrefix, (int)i,
            (int)p->colours[i].polyind, (int)p->colours[i].shade, (int)p->colours[i].wire,
            (int)p->colours[i].repetition, ending);
}

static void ToTraceFile(const char* line) { TraceMasked(kInstTrace, "%s", line); }
static void ToTraceWindow(const char* line) { TraceToWindow("%s", line); }

void TraceInstParams(const InstParams* params) {
  if (!params) {
    TraceMasked(kInstTrace, "    NO instparams\n");
    return;
  }
  PutBlock(ToTraceFile, params, "    ", "     ", "\n");
}

void DumpInstanceUnderCursor(Node* polygon) {
  Node* n = polygon;
  while (n && NodeKind(n) == kKindPoly) n = GetFather(n);
  if (!n || IsHead(n) || NodeKind(n) != kKindObjct) return;
  OBJCT* o = static_cast<OBJCT*>(n);
  int was = SetWindowTrace(1);
  const char* elem = GetTextStr(o->elemName);
  const char* lib = GetTextStr(o->libName);
  if (elem) TraceToWindow("\nname:%s of library:%s\n", elem, lib ? lib : "");
  else TraceToWindow("\nUnnamed object\n");
  if (o->params) {
    TraceToWindow(" === InstParams:");
    PutBlock(ToTraceWindow, o->params, " =    ", " =      ", "");
    TraceToWindow(" === end of InstParams");
  } else {
    TraceToWindow(" =   NO instparams\n");
  }
  SetWindowTrace(was);
}
