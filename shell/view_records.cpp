// The description of views: the current and the home view record with their 156-byte file form,
// the navigation steps with their 96-byte exchange block, the perspective angle and the
// bird's-eye height, and the start-up readers that fill them and the grid and snap settings
// from the options, correcting values out of range.
#include "shell/shell.h"

#include <math.h>
#include <string.h>

#include "core/core.h"
#include "display/view_transform.h"

static ViewRecord HomeViewRecord = kInitialView;
int StartingUp = 1;
int ShiftNTKeyCodes = 1;

// ---- the file form of a view record ----------------------------------------------------------

static void PutVec(double out[3], const Vec3* v) {
  out[0] = v->x;
  out[1] = v->y;
  out[2] = v->z;
}

static Vec3 GetVec(const double in[3]) { return Vec3{in[0], in[1], in[2]}; }

void PackViewRecord(ViewRecordFile* out, const ViewRecord* view) {
  memset(out, 0, sizeof *out);
  out->reserved0 = view->reserved0;
  out->reserved1 = view->reserved1;
  out->perspective = view->perspective;
  out->kind = view->kind;
  out->changed = view->changed;
  out->zoomOn = view->zoomOn;
  PutVec(out->eye, &view->eye);
  PutVec(out->target, &view->target);
  PutVec(out->up, &view->up);
  PutVec(out->nearNormal, &view->nearNormal);
  out->nearConstant = view->nearConstant;
  out->fieldOfView = view->fieldOfView;
  out->nearDistance = view->nearDistance;
  out->farDistance = view->farDistance;
  out->zoom = view->zoom;
  out->panX = view->panX;
  out->panY = view->panY;
  out->reserved2 = view->reserved2;
}

static bool Finite3(const double v[3]) {
  return isfinite(v[0]) && isfinite(v[1]) && isfinite(v[2]);
}

int ViewRecordFileIsSane(const ViewRecordFile* v) {
  return Finite3(v->eye) && Finite3(v->target) && Finite3(v->up) && Finite3(v->nearNormal) &&
                 isfinite(v->nearConstant) && isfinite(v->fieldOfView) &&
                 isfinite(v->nearDistance) && isfinite(v->farDistance) && isfinite(v->zoom) &&
                 isfinite(v->panX) && isfinite(v->panY) && v->kind >= -3 && v->kind <= 16
             ? 1
             : 0;
}

void UnpackViewRecord(ViewRecord* out, const ViewRecordFile* file) {
  out->reserved0 = file->reserved0;
  out->reserved1 = file->reserved1;
  out->perspective = file->perspective;
  out->kind = file->kind;
  out->changed = file->changed;
  out->zoomOn = file->zoomOn;
  out->eye = GetVec(file->eye);
  out->target = GetVec(file->target);
  out->up = GetVec(file->up);
  out->nearNormal = GetVec(file->nearNormal);
  out->nearConstant = file->nearConstant;
  out->fieldOfView = file->fieldOfView;
  out->nearDistance = file->nearDistance;
  out->farDistance = file->farDistance;
  out->zoom = file->zoom;
  out->panX = file->panX;
  out->panY = file->panY;
  out->reserved2 = file->reserved2;
}

void WriteViewRecordBytes(uint8_t out[kViewRecordBytes], const ViewRecord* view) {
  ViewRecordFile file;
  PackViewRecord(&file, view);
  memcpy(out, &file, sizeof file);
}

void ReadViewRecordBytes(ViewRecord* out, const uint8_t in[kViewRecordBytes]) {
  ViewRecordFile file;
  memcpy(&file, in, sizeof file);
  UnpackViewRecord(out, &file);
}

// ---- the home view ---------------------------------------------------------------------------

void GetHomeView(ViewRecord* record) { *record = HomeViewRecord; }

void SetHomeView(const ViewRecord* record) {
  HomeViewRecord = *record;
  if (StartingUp) {
    CurView = *record;
    CurView.changed = 1;
  }
}

// ---- navigation steps, perspective angle and bird height -------------------------------------

static NavSteps CurNavSteps = {30, 30, 10, 10, 5, 5, 1, 1, 1.5, 1.5, 1.15, 1.15};
static double BirdHeightValue = 20.0;
static double PerspAngleValue = 30.0;

void GetNavSteps(NavSteps* out) { *out = CurNavSteps; }
void SetNavSteps(const NavSteps* steps) { CurNavSteps = *steps; }

void GetNavSteps(double steps[kNavStepCount]) {
  static_assert(sizeof(NavSteps) == kNavStepCount * sizeof(double), "twelve steps");
  memcpy(steps, &CurNavSteps, sizeof CurNavSteps);
}

void SetNavSteps(const double steps[kNavStepCount]) {
  memcpy(&CurNavSteps, steps, sizeof CurNavSteps);
}

double GetBirdHeight() { return BirdHeightValue; }
void SetBirdHeight(double value) { BirdHeightValue = value; }
double GetPerspAngle() { return PerspAngleValue; }
void SetPerspAngle(double angle) { PerspAngleValue = angle; }

// A zoom ratio must enlarge and stay usable: 1.0 or less becomes 1.01, above 3.0 becomes 3.0.
static double ClampZoomStep(double factor) {
  if (!(factor > 1.0)) return 1.01;
  return factor > 3.0 ? 3.0 : factor;
}

void InitViewFromOptions() {
  ShiftNTKeyCodes = ShiftNTCharCode.Get() ? 1 : 0;
  PerspAngleValue = PerspAngle.Get();
  HomeViewRecord.fieldOfView = PerspAngleValue;
  BirdHeightValue = BirdHeight.Get();
  NavSteps steps;
  steps.rotate = RotateAngle.Get();
  steps.targetRotate = TargetRotateAngle.Get();
  steps.smallRotate = SmallRotateAngle.Get();
  steps.smallTargetRotate = SmallTargetRotateAngle.Get();
  steps.lift = LiftAngle.Get();
  steps.targetLift = TargetLiftAngle.Get();
  steps.smallLift = SmallLiftAngle.Get();
  steps.smallTargetLift = SmallTargetLiftAngle.Get();
  steps.zoomNearer = steps.zoomFarther = ClampZoomStep(ZoomFactor.Get());
  steps.smallZoomNearer = steps.smallZoomFarther = ClampZoomStep(SmallZoomFactor.Get());
  CurNavSteps = steps;
  const double* eye = ViewPos.Get();
  HomeViewRecord.eye = Vec3{eye[0], eye[1], eye[2]};
  CurView = HomeViewRecord;
  CurView.changed = 1;
  Vec3 toEye;
  VecSub(&toEye, &CurView.eye, &CurView.target);
  VecNormalize(&ViewerDirection, &toEye);
}

// ---- grid and snap ---------------------------------------------------------------------------

GridSnapStateRecord GridSnapState = {
    {1, 1, 1, 15, 1}, {0, 0, 0, 0, 0}, 1.0, {1, 1, 1.0, 1, 1}, 0, 0, 0, 0, 10, 10, 20};

static int ClampInt(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

static double AtLeast(double value, double low) { return value < low ? low : value; }

void InitGridFromOptions() {
  GridSnapState.cellsX = ClampInt(xRasterN.Get(), 2, 50);
  GridSnapState.cellsY = ClampInt(yRasterN.Get(), 2, 50);
  GridSnapState.raster[0] = AtLeast(RasterSizeX.Get(), 0.001);
  GridSnapState.raster[1] = AtLeast(RasterSizeY.Get(), 0.001);
  GridSnapState.raster[2] = 1.0;
  GridSnapState.raster[3] = AtLeast(RasterSizeR.Get(), 0.001);
  double angle = RasterSizeB.Get();
  GridSnapState.raster[4] = angle < 1.0 ? 1.0 : angle > 90.0 ? 90.0 : angle;
  GridSnapState.gridStep = GridSnapState.raster[0];
  GridSnapState.snapToGrid = SnapToGrid.Get() ? 1 : 0;
  GridSnapState.gridToOrigo = GridToOrigo.Get() ? 1 : 0;
  GridSnapState.origoSize = ClampInt(OrigoSize.Get(), 4, 200);
}

void InitSnapFromOptions() {
  LengthOption* keys[5] = {&SnapGridX, &SnapGridY, &SnapGridZ, &SnapGridR, &SnapGridB};
  static const uint8_t kInitialOn[5] = {1, 1, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    double step = fabs(keys[i]->Get());
    GridSnapState.snapOn[i] = keys[i]->IsFound() ? (step > 0 ? 1 : 0) : kInitialOn[i];
    if (i < 4)
      step = AtLeast(step, 0.001);
    else
      step = step < 0.01 ? 0.01 : step > 90.0 ? 90.0 : step;
    GridSnapState.snapSteps[i] = step;
  }
  GridSnapState.gridToSnap = GridToSnap.Get() ? 1 : 0;
}

void InitViewSettings() {
  InitGridFromOptions();
  InitSnapFromOptions();
  InitViewFromOptions();
}
