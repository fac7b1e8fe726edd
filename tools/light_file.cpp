// The light list in model and library files as packed 155-byte records, and the saved camera
// state that opening a model takes from its view.
#include "tools/tools.h"

#include <string.h>

#include "core/core.h"
#include "modelfile/modelfile.h"
#include "shell/view_service.h"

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
static_assert(sizeof(LightRecordFile) == 155, "a light is 155 bytes in files");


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
  f->viewStamp = l->viewStamp;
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

void LinkLoadedLights(LightRecord* list) {
  LightRecord** tail = &LightList;
  while (*tail) tail = &(*tail)->next;
  *tail = list;
}

CameraStateRecord SavedCamera = {{30, 20, 15}, {0, 0, 0}};

void SaveCameraState() {
  SavedCamera.eye = CurView.eye;
  SavedCamera.target = CurView.target;
}
