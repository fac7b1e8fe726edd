// The file form of an instance's parameters: the 292-byte block, composed field by field into
// its packed form (its two pointer slots written as 0), followed by the instance's colour runs.
// The model-file writer puts it behind the record of every library instance; the readers of
// model files and library elements take it back with its counts checked against the file.
#include "objects/objects.h"

#include <string.h>

#include "colour/colour.h"
#include "modelfile/modelfile.h"

#pragma pack(push, 1)
struct InstParamsFile {
  uint8_t version;
  uint8_t mirror;
  uint8_t flags;
  uint8_t entryflags;
  int32_t key;
  int32_t changeCount;
  int32_t changeCapacity;
  uint32_t changeSlot;  // pointer slot, meaningless in a file
  int32_t colourCount;
  uint32_t colourSlot;  // pointer slot
  double origin[9];
  double liborigin[9];
  double rotz;
  double roty;
  double twistangle;
  double twistaxis[3];
  double min[3];
  double max[3];
  double scale[3];
};
struct InstColorFile {
  uint16_t polyind;
  uint16_t shade;
  uint8_t wire;
  uint8_t repetition;
};
#pragma pack(pop)
static_assert(sizeof(InstParamsFile) == 292, "the instance parameters are 292 bytes in files");
static_assert(sizeof(InstColorFile) == 6, "a colour run is 6 bytes in files");

static void PutVec(double* out, const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

static void PutOrigo(double* out, const ORIGO& o) {
  PutVec(out, o.origin);
  PutVec(out + 3, o.xAxis);
  PutVec(out + 6, o.zAxis);
}

int SaveInstParams(OBJCT* object) {
  if (!object) return 0;
  const char* elem = GetTextStr(object->elemName);
  const char* lib = GetTextStr(object->libName);
  TraceToFile("SaveInstParams(%s of %s)\n", elem ? elem : "", lib ? lib : "");
  InstParamsFile f;
  memset(&f, 0, sizeof f);
  const InstParams* p = object->params;
  if (p) {
    f.version = p->version;
    f.mirror = p->mirror;
    f.flags = p->flags;
    f.entryflags = p->entryflags;
    f.key = p->key;
    f.changeCount = p->changeCount;
    f.changeCapacity = p->changeCapacity;
    f.colourCount = p->colours ? p->colourCount : 0;
    PutOrigo(f.origin, p->origin);
    PutOrigo(f.liborigin, p->liborigin);
    f.rotz = p->rotz;
    f.roty = p->roty;
    f.twistangle = p->twistangle;
    PutVec(f.twistaxis, p->twistaxis);
    PutVec(f.min, p->min);
    PutVec(f.max, p->max);
    PutVec(f.scale, p->scale);
  }
  ModelWrite(sizeof f, &f);
  for (int32_t i = 0; i < f.colourCount; ++i) {
    const InstColor& c = p->colours[i];
    InstColorFile run = {c.polyind, c.shade, c.wire, c.repetition};
    ModelWrite(sizeof run, &run);
    TraceToFile("  %3d: polyind=%4d, shade=%3d, wire=%2d, repetition=%d\n", (int)i,
                (int)c.polyind, (int)c.shade, (int)c.wire, (int)c.repetition);
  }
  TraceToFile("SaveInstParams\n");
  return 1;
}

static Vec3 GetVec(const double* in) { return Vec3{in[0], in[1], in[2]}; }

static ORIGO GetOrigo(const double* in) {
  ORIGO o;
  o.origin = GetVec(in);
  o.xAxis = GetVec(in + 3);
  o.zAxis = GetVec(in + 6);
  return o;
}

static const int kInstParamsVersion = 9;

static void TraceRuns(const InstParams* p) {
  for (int32_t i = 0; i < p->colourCount; ++i)
    TraceToFile("  %3d: polyind=%4d, shade=%3d, wire=%2d, repetition=%d\n", (int)i,
                (int)p->colours[i].polyind, (int)p->colours[i].shade, (int)p->colours[i].wire,
                (int)p->colours[i].repetition);
}

void ConvInstColorIndices(InstParams* params) {
  if (!params || !params->colours || params->colourCount <= 0 ||
      (params->flags & kInstColorsConverted) || !HaveColorConv())
    return;
  TraceToFile("ConvInstColorIndices\n");
  TraceToFile(" InstColorTab before conversion:\n");
  TraceRuns(params);
  for (int32_t i = 0; i < params->colourCount; ++i)
    ConvertColorNumbers(&params->colours[i].wire, &params->colours[i].shade);
  params->flags |= kInstColorsConverted;
  TraceToFile(" InstColorTab After conversion:\n");
  TraceRuns(params);
}

int LoadInstParams(OBJCT* object, int version) {
  if (!object) return 0;
  InstParamsFile f;
  memset(&f, 0, sizeof f);
  if (version >= kInstParamsVersion) {
    if (ModelFileRemaining() < (int64_t)sizeof f) {
      ReportDamagedFile(kMsgDamagedCount);
      return 0;
    }
    if (!ModelRead(sizeof f, &f)) return 0;
  }
  int32_t colours = f.colourCount;
  if (colours < 0 || colours > kInstColorMax ||
      (int64_t)colours * (int64_t)sizeof(InstColorFile) > ModelFileRemaining()) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  InstColorFile* runs = nullptr;
  if (colours > 0) {
    runs = (InstColorFile*)Allocate((size_t)colours * sizeof(InstColorFile));
    if (!runs) {
      ModelSeek((int32_t)(colours * (int32_t)sizeof(InstColorFile)));
      colours = 0;
    } else if (!ModelRead((uint32_t)colours * (uint32_t)sizeof(InstColorFile), runs)) {
      FreeBlock(runs);
      return 0;
    }
  }
  FreeInstParams(object);
  InstParams* p = (InstParams*)Allocate(sizeof(InstParams));
  if (!p) {
    FreeBlock(runs);
    TraceToFile("LoadInstParams -> -1\n");
    return 1;
  }
  memset(p, 0, sizeof *p);
  p->version = f.version;
  p->mirror = f.mirror;
  p->flags = f.version < 2 ? kInstFromFile
                           : (uint8_t)((f.flags & ~(kInstFromFile | kInstFilledByTool)) |
                                       kInstFromFile);
  p->entryflags = f.entryflags;
  p->key = f.key;
  p->origin = GetOrigo(f.origin);
  p->liborigin = GetOrigo(f.liborigin);
  p->rotz = f.rotz;
  p->roty = f.roty;
  p->twistangle = f.twistangle;
  p->twistaxis = GetVec(f.twistaxis);
  p->min = GetVec(f.min);
  p->max = GetVec(f.max);
  p->scale = GetVec(f.scale);
  if (runs && colours > 0) {
    p->colours = (InstColor*)Allocate((size_t)colours * sizeof(InstColor));
    if (p->colours) {
      p->colourCount = colours;
      for (int32_t i = 0; i < colours; ++i) {
        p->colours[i] = InstColor{runs[i].polyind, runs[i].shade, runs[i].wire,
                                  runs[i].repetition};
        TraceToFile("  %3d: polyind=%4d, shade=%3d, wire=%2d, repetition=%d\n", (int)i,
                    (int)runs[i].polyind, (int)runs[i].shade, (int)runs[i].wire,
                    (int)runs[i].repetition);
      }
    }
  }
  FreeBlock(runs);
  ConvInstColorIndices(p);
  object->params = p;
  const char* elem = GetTextStr(object->elemName);
  const char* lib = GetTextStr(object->libName);
  TraceToFile("LoadInstParams(%s of %s) ->%d\n", elem ? elem : "", lib ? lib : "",
              (p->flags & kInstTraced) ? 1 : 0);
  return 1;
}
