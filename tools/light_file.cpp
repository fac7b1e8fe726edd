// The light list in model and library files as packed 155-byte records, and the lights written
// for the outside renderer as 40-byte float records (its light file lampinp.dac).
#include "tools/tools.h"

#include <windows.h>

#include <stddef.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "modelfile/modelfile.h"
#include "render/raytrace/raytrace_files.h"
#include "render/render_input.h"

namespace {

#pragma pack(push, 1)
struct LightRecordFile {
  uint32_t next;  // pointer slot, written 0
  uint8_t kind;
  uint8_t flags;
  int32_t colour;
  double intensity;
  double position[3];
  double direction[3];
  double angle1;
  double angle2;
  double foot[3];
  uint8_t reserved[24];
  double projected[3];
  uint8_t viewStamp;
};
#pragma pack(pop)
static_assert(sizeof(LightRecordFile) == kLightRecordBytes, "a light is 155 bytes in files");
static_assert(offsetof(LightRecordFile, kind) == 4 && offsetof(LightRecordFile, colour) == 6 &&
                  offsetof(LightRecordFile, intensity) == 10 &&
                  offsetof(LightRecordFile, position) == 18 &&
                  offsetof(LightRecordFile, direction) == 42 &&
                  offsetof(LightRecordFile, angle1) == 66 &&
                  offsetof(LightRecordFile, foot) == 82 &&
                  offsetof(LightRecordFile, projected) == 130 &&
                  offsetof(LightRecordFile, viewStamp) == 154,
              "the fields of a light record lie where files have them");
static_assert(sizeof(RendererLight) == 40, "a renderer light is 40 bytes");


const int kMostLights = 65535;

void Put(double out[3], const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vec3 Get(const double in[3]) { return Vec3{in[0], in[1], in[2]}; }

void PackLight(LightRecordFile* f, const LightRecord* l) {
  memset(f, 0, sizeof *f);
  f->kind = l->kind;
  f->flags = l->flags;
  f->colour = l->colour;
  f->intensity = l->intensity;
  Put(f->position, l->position);
  Put(f->direction, l->direction);
  f->angle1 = l->angle1;
  f->angle2 = l->angle2;
  Put(f->foot, l->foot);
  memcpy(f->reserved, l->reserved, sizeof f->reserved);
  Put(f->projected, l->projected);
  // The view generation counts on past 255; its low byte would make the file depend on how
  // often the view changed. A saved light is one to project again, as a loaded one is.
  f->viewStamp = 0;
}

void UnpackLight(LightRecord* l, const LightRecordFile* f) {
  memset(l, 0, sizeof *l);
  l->kind = f->kind;
  l->flags = f->flags & (uint8_t) ~(kLightSelected | kLightSelectedBefore);
  l->colour = f->colour;
  l->intensity = f->intensity;
  l->position = Get(f->position);
  l->direction = Get(f->direction);
  l->angle1 = f->angle1;
  l->angle2 = f->angle2;
  l->foot = Get(f->foot);
  memcpy(l->reserved, f->reserved, sizeof l->reserved);
  l->projected = Get(f->projected);
}

}  // namespace

int SaveLights(int32_t handle, int all) {
  int32_t previous = GetModelFile();
  if (handle) SetModelFile(handle);
  uint16_t count = 0;
  for (LightRecord* l = LightList; l; l = l->next)
    if (all || (l->flags & kLightSelected)) ++count;
  ModelWrite(sizeof count, &count);
  for (LightRecord* l = LightList; l; l = l->next) {
    if (!all && !(l->flags & kLightSelected)) continue;
    LightRecordFile f;
    PackLight(&f, l);
    ModelWrite(sizeof f, &f);
  }
  if (handle) SetModelFile(previous);
  return 1;
}

LightRecord* LoadLights(int32_t handle, int version) {
  if (version < 6) return nullptr;
  int32_t previous = GetModelFile();
  if (handle) SetModelFile(handle);
  LightRecord* head = nullptr;
  LightRecord** tail = &head;
  uint16_t count = 0;
  if (ModelRead(sizeof count, &count)) {
    for (int i = 0; i < count && i < kMostLights; ++i) {
      LightRecordFile f;
      if (!ModelRead(sizeof f, &f)) break;
      LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
      if (!l) continue;
      UnpackLight(l, &f);
      *tail = l;
      tail = &l->next;
    }
  }
  if (handle) SetModelFile(previous);
  return head;
}

void AppendLights(LightRecord* chain) {
  while (chain) {
    LightRecord* next = chain->next;
    chain->next = LightList;
    LightList = chain;
    chain = next;
  }
}

int SkipLights(int version) {
  if (version < 6) return 1;
  uint16_t count = 0;
  if (!ModelRead(sizeof count, &count)) return 0;
  if (count) ModelSeek((int32_t)count * kLightRecordBytes);
  return !ModelReadFailed();
}

void FillRendererLight(RendererLight* out, const LightRecord* light) {
  const double toRadians = 3.14159265358979323846 / 180.0;
  out->colour = FlipCodeLightness(light->colour);
  out->intensity = (float)light->intensity;
  out->direction[0] = (float)light->direction.x;
  out->direction[1] = (float)light->direction.y;
  out->direction[2] = (float)light->direction.z;
  out->position[0] = (float)light->position.x;
  out->position[1] = (float)light->position.y;
  out->position[2] = (float)light->position.z;
  out->angle1 = (float)(light->angle1 * toRadians);
  out->angle2 = (float)(light->angle2 * toRadians);
}

int WriteLightsForRenderer(int32_t file) {
  for (LightRecord* l = LightList; l; l = l->next) {
    if (!(l->flags & kLightOn)) continue;
    RendererLight record;
    FillRendererLight(&record, l);
    // through the render files' writer, so that a short write is counted like theirs
    if (!WriteBytes((HANDLE)(intptr_t)file, &record, sizeof record)) {
      TraceToFile("WriteLightsForRenderer: short write, the light file is incomplete\n");
      return 0;
    }
  }
  return 1;
}

// The lights' section of model files: every light, read into the model's list.
static void SaveLightSection(int) { SaveLights(0, 1); }
static int LoadLightSection(int version, int) {
  AppendLights(LoadLights(0, version));
  return !ModelReadFailed();
}
static int SkipLightSection(int version, int) { return SkipLights(version); }

void RegisterLightSection() {
  RegisterModelFileSection(kSectionLights, {"lights", SaveLightSection, LoadLightSection,
                                            SkipLightSection, nullptr, nullptr, nullptr});
}
static const bool LightSectionSet = (RegisterLightSection(), true);
