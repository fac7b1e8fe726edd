// The file form of an instance's parameters: the 292-byte block, composed field by field into
// its packed form (its two pointer slots written as 0), followed by the instance's colour runs.
// The model-file writer puts it behind the record of every library instance.
#include "objects/objects.h"

#include <string.h>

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
