// The shadowed picture of the view: the software renderer run in five extra passes over the
// depth list. The eye depth buffer is filled once; each light draws its own depth map, marks
// the surface pixels it reaches (a test against the map) and clears its bit on the ground
// where polygons projected along it fall; a last pass colours the true-colour picture lit or
// unlit by the light mask. Owns the render targets of the passes and the light table.
#include "display/disp_device.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "render/picture_service.h"
#include "shell/busy_service.h"
#include "shell/view_service.h"

int32_t SmoothBufferOn = 0;
int32_t ShadowLightCount = 1;
ShadowLight ShadowLights[kMaxShadowLights] = {{0, 30.0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}}};

void ReadSmoothBufferOption() { SmoothBufferOn = SmoothBuffer.Get() ? 1 : 0; }

namespace {

const int16_t kEmptyDepth = 0x7F7F;
const double kDepthLimit = 30000.0;
const double kTiny = 1e-8;
const int kTickEvery = 20, kTickRows = 32;
const int kPlaceEyeSpan = 9577, kPlaceLightSpan = 9578, kPlaceTestSpan = 9579,
          kPlaceColourSpan = 9580, kPlaceGroundSpan = 9581;
const uint8_t kSkyRed = 128, kSkyGreen = 251, kSkyBlue = 255;

enum Target { kEyeDepth = 1, kLightDepth, kShadowTest, kColour, kGroundShadow };

// What the passes share.
struct ShadowPasses {
  int target;
  uint8_t lightBit;
  int32_t width, height;     // the view
  int16_t* eyeDepth;         // the depth buffer, rows as BufferRow gives them
  uint8_t* mask;             // the drawing bitmap's bytes, rows as BufferRow gives them
  int32_t stride;            // elements per row of both (the drawing bitmap's row bytes)
  int16_t* lightMap;         // top-down rows of stride depths
  DrawBitmap* picture;       // 24 bits, bottom-up
  PlaneEq baseLight;         // the base plane seen from the light
  PlaneEq receiver;          // the receiving plane seen from the light (pass 3)
  double receiverSlope[2];
  Matrix4 eyeToLight;        // eye screen -> light clip (or light screen when parallel)
  Matrix4 lightToEye;        // light screen -> eye clip (or eye screen when parallel)
  Matrix4 lightNormToScreen, eyeNormToScreen;
  int lightPerspective, eyePerspective;
  int32_t count;
  int aborted;
  const POLY* colourPoly;  // the polygon whose unlit colour is cached
  uint32_t unlit;
};
ShadowPasses P;

inline long Trunc(double v) { return (long)v; }

inline int16_t ClampDepth(long v) {
  return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// The span's rows in the two eye buffers, or false (reported) when it lies outside them.
bool SpanInside(const TargetSpan& s, int place) {
  if (s.y >= 0 && s.y < P.height && s.xs >= 0 && s.xe < P.width) return true;
  Warning(place, kMsgDisplayError);
  return false;
}

size_t EyeRow(int32_t y) { return (size_t)BufferRow(y) * (size_t)P.stride; }

void DepthSpan(int16_t* row, const TargetSpan& s) {
  int n = s.xe - s.xs;
  double dz = (s.zb - s.za) / (n ? n : 1), z = s.za;
  for (int x = s.xs; x <= s.xe; ++x, z += dz) {
    if (!(z <= kDepthLimit)) continue;
    int16_t d = ClampDepth(Trunc(z + 0.5));
    if (d < row[x]) row[x] = d;
  }
}

void ShadowTestSpan(const TargetSpan& s) {
  int16_t* eye = P.eyeDepth + EyeRow(s.y);
  uint8_t* mask = P.mask + EyeRow(s.y);
  int n = s.xe - s.xs;
  double dz = (s.zb - s.za) / (n ? n : 1), z = s.za;
  const double sx = P.receiverSlope[0], sy = P.receiverSlope[1];
  const long tolerance = Trunc(fabs(sx) + fabs(sy));
  const bool fromPlane = fabs(P.receiver.c) > kTiny;
  for (int x = s.xs; x <= s.xe; ++x, z += dz) {
    if (!(z < kDepthLimit) || Trunc(z + 0.5) != eye[x]) continue;
    Vec4 p = {(double)x, (double)s.y, z, 1}, q;
    Vec4Transform(&q, &P.eyeToLight, &p);
    double w = fabs(q.w);
    if (w <= kTiny) continue;
    Vec3 l = {q.x / w, q.y / w, q.z / w};
    if (P.lightPerspective) MatTransformPoint(&l, &P.lightNormToScreen, &l);
    if (fromPlane) l.z = -(P.receiver.a * l.x + P.receiver.b * l.y + P.receiver.d) / P.receiver.c;
    if (!(l.x + 0.5 >= 0 && l.y + 0.5 >= 0 && l.x + 0.5 < P.width && l.y + 0.5 < P.height))
      continue;
    long xi = Trunc(l.x + 0.5), yi = Trunc(l.y + 0.5);
    long zc = Trunc((xi - l.x) * sx + (yi - l.y) * sy + l.z + 0.5);
    if (labs(P.lightMap[(size_t)yi * P.stride + xi] - zc) <= tolerance) mask[x] |= P.lightBit;
  }
}

void GroundShadowSpan(const TargetSpan& s) {
  const int16_t* eye = P.eyeDepth + EyeRow(s.y);
  uint8_t* mask = P.mask + EyeRow(s.y);
  const uint8_t keep = (uint8_t)~P.lightBit;
  for (int x = s.xs; x <= s.xe; ++x)
    if (eye[x] == kEmptyDepth) mask[x] &= keep;
}

inline void PutBgr(uint8_t* at, uint32_t rgb) {
  at[0] = (uint8_t)(rgb >> 16);
  at[1] = (uint8_t)(rgb >> 8);
  at[2] = (uint8_t)rgb;
}

// The unlit colour of the polygon being filled, kept while the same polygon goes on.
uint32_t UnlitColour() {
  const POLY* p = FillingPolygon;
  if (p != P.colourPoly) {
    P.colourPoly = p;
    P.unlit = p ? GammaRGB(ShadeRGB(p->shade, 0)) : 0;
  }
  return P.unlit;
}

void ColourSpan(const TargetSpan& s) {
  const int16_t* eye = P.eyeDepth + EyeRow(s.y);
  const uint8_t* mask = P.mask + EyeRow(s.y);
  uint8_t* row = P.picture->pixels + (size_t)(P.height - 1 - s.y) * P.picture->rowBytes;
  uint32_t unlit = UnlitColour();
  int n = s.xe - s.xs;
  double step = 1.0 / (n ? n : 1);
  double dz = (s.zb - s.za) * step, z = s.za;
  if (!s.ca || !s.cb) {
    uint32_t lit = s.rgb;
    if (lit == kNoSpanColour)
      lit = FillingPolygon ? ShadeRGB(FillingPolygon->shade, PolyLightIntensity(FillingPolygon)) : 0;
    lit = GammaRGB(lit);
    for (int x = s.xs; x <= s.xe; ++x, z += dz)
      if (z <= kDepthLimit && Trunc(z + 0.5) == eye[x]) PutBgr(row + 3 * x, mask[x] ? lit : unlit);
    return;
  }
  // smooth: the colours come in cube units with the gamma applied
  static const double kToByte[3] = {255.0 / 5, 255.0 / 5, 255.0 / 4};
  double c[3], dc[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = s.ca[i] * kToByte[i];
    dc[i] = (s.cb[i] - s.ca[i]) * kToByte[i] * step;
  }
  for (int x = s.xs; x <= s.xe; ++x, z += dz, c[0] += dc[0], c[1] += dc[1], c[2] += dc[2]) {
    if (!(z <= kDepthLimit) || Trunc(z + 0.5) != eye[x]) continue;
    if (!mask[x]) {
      PutBgr(row + 3 * x, unlit);
      continue;
    }
    uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
      double v = c[i] < 0 ? 0 : c[i] > 255 ? 255 : c[i];
      rgb |= (uint32_t)(v + 0.5) << (8 * i);
    }
    PutBgr(row + 3 * x, rgb);
  }
}

void TargetSpanRoutine(const TargetSpan& s) {
  switch (P.target) {
    case kEyeDepth:
      if (SpanInside(s, kPlaceEyeSpan)) DepthSpan(P.eyeDepth + EyeRow(s.y), s);
      break;
    case kLightDepth:
      if (SpanInside(s, kPlaceLightSpan)) DepthSpan(P.lightMap + (size_t)s.y * P.stride, s);
      break;
    case kShadowTest:
      if (SpanInside(s, kPlaceTestSpan)) ShadowTestSpan(s);
      break;
    case kColour:
      if (SpanInside(s, kPlaceColourSpan)) ColourSpan(s);
      break;
    case kGroundShadow:
      if (SpanInside(s, kPlaceGroundSpan)) GroundShadowSpan(s);
      break;
  }
}

// ---- the walks -------------------------------------------------------------------------------

// Every 20 polygons the user may stop the picture.
bool Tick() {
  if (++P.count % kTickEvery == 0 && BusyTick(1)) P.aborted = 1;
  return !P.aborted;
}

bool IsConstructor(const POLY* p) { return (p->attr & kPolyCnstr) != 0; }

void MarkForTarget(POLY* p) {
  if (P.target == kLightDepth) p->state |= kStateMark;
  else if (P.target == kEyeDepth || P.target == kColour) p->state &= (uint8_t)~kStateMark;
}

void ClearPlacedMark(POLY* p) { p->state &= (uint8_t)~kStateMark; }

void ClearLightMark(POLY* p) {
  p->state &= (uint8_t)~kStateMark;
  if (p->child) ForEachPlacedPoly(p, ClearPlacedMark);
}

void FillPlaced(POLY* p) {
  if (P.aborted || (p->attr & kPolyHole) || IsConstructor(p)) return;
  MarkForTarget(p);
  DrawPolygon(p);
  Tick();
}

// One polygon of the depth list in the current pass, with the objects placed on it.
void ShadowPassItem(POLY* p) {
  if (P.aborted || !p || NodeKind(p) != kKindPoly || (p->attr & kPolyHole)) return;
  MarkForTarget(p);
  UpdatePolyView(p);
  if (!IsConstructor(p)) DrawPolygon(p);
  if (p->child) ForEachPlacedPoly(p, FillPlaced);
  Tick();
}

void RunDepthListPass(int target) {
  P.target = target;
  P.colourPoly = nullptr;
  ForEachDepthPolyByPlane(ShadowPassItem);
}

// The colour pass draws the polygons farthest first, so that where two of them meet at one
// depth (the edges of a solid) the nearer one shows, whatever the order of the list.
std::vector<POLY*> ColourOrder;

void CollectForColour(POLY* p) {
  if (!p || NodeKind(p) != kKindPoly || (p->attr & kPolyHole)) return;
  UpdatePolyView(p);
  ColourOrder.push_back(p);
}

void RunColourPass() {
  P.target = kColour;
  P.colourPoly = nullptr;
  ColourOrder.clear();
  ForEachDepthPolyByPlane(CollectForColour);
  std::stable_sort(ColourOrder.begin(), ColourOrder.end(), [](const POLY* a, const POLY* b) {
    return a->screenMax.z > b->screenMax.z;
  });
  for (POLY* p : ColourOrder) ShadowPassItem(p);
  ColourOrder.clear();
  ColourOrder.shrink_to_fit();
}

// A polygon the light saw, on a plane of the plane list, that casts or receives shadows.
bool LightSaw(const Node* item) {
  if (!item || NodeKind(item) != kKindPoly) return false;
  const POLY* p = static_cast<const POLY*>(item);
  if (!(p->state & kStateMark) || (p->attr & kPolyHole)) return false;
  Node* father = GetFather(p);
  return father && NodeKind(father) != kKindCnstr && NodeKind(father) != kKindCvrtx;
}

void MatrixProduct(Matrix4* out, int firstKind, int secondKind) {
  Matrix4 a, b;
  GetViewMatrix(firstKind, &a);
  GetViewMatrix(secondKind, &b);
  MatMultiply(out, &a, &b);
}

// Eye screen -> model and model -> clip (parallel views: straight to the screen).
void ScreenToWorldOfView(Matrix4* out, int perspective) {
  if (perspective) MatrixProduct(out, kViewScreenToNorm, kViewClipToWorld);
  else GetViewMatrix(kViewScreenToWorldFlat, out);
}
void WorldToClipOfView(Matrix4* out, int perspective) {
  GetViewMatrix(perspective ? kViewWorldToClip : kViewWorldToScreen, out);
}

// A vertex seen from the light moved along it onto the base plane, then into the eye's screen.
void MoveOntoGround(VRTX* v) {
  const PlaneEq& g = P.baseLight;
  Vec4 p = {v->proj.x, v->proj.y, 0, 1}, q;
  p.z = -(g.a * p.x + g.b * p.y + g.d) / g.c;
  Vec4Transform(&q, &P.lightToEye, &p);
  Vec3 s = {q.x, q.y, q.z};
  double w = fabs(q.w);
  if (w > kTiny) s = Vec3{q.x / w, q.y / w, q.z / w};
  if (P.eyePerspective) MatTransformPoint(&s, &P.eyeNormToScreen, &s);
  SetNearFlag(&s, 0);
  v->proj = s;
  v->viewStamp = 0;
}

void MoveLoop(POLY* loop, POLY* owner) {
  EDGE* e = loop->edges;
  for (int i = 0; i < loop->count && e; ++i, e = e->next) {
    if (e->point->viewStamp != 0) MoveOntoGround(e->point);
    ExtendScreenBox(&owner->screenMin, &owner->screenMax, &e->point->proj);
  }
  loop->viewStamp = ViewGeneration;
}

// The shadow a polygon seen by the light casts on the ground: its light bit cleared there.
void DrawGroundShadow(POLY* p) {
  if (fabs(P.baseLight.c) <= kTiny) return;
  EmptyScreenBox(&p->screenMin, &p->screenMax);
  MoveLoop(p, p);
  for (Node* h = p->chain; h; h = NextSibling(h)) MoveLoop(static_cast<POLY*>(h), p);
  PLANE* own = p->plane;
  p->plane = BasePlane;
  DrawPolygon(p);
  p->plane = own;
  p->viewStamp = 0;
  for (Node* h = p->chain; h; h = NextSibling(h)) static_cast<POLY*>(h)->viewStamp = 0;
}

// Pass 5 and pass 3 over the plane list.
void RunPlanePasses(const PlaneEq& baseEq, const double baseSlope[2]) {
  P.target = kGroundShadow;
  for (PLANE* plane = PlaneHead; plane && !P.aborted; plane = plane->next)
    for (LINK* l = plane->members; l && !P.aborted; l = l->next)
      if (LightSaw(static_cast<Node*>(l->item))) {
        DrawGroundShadow(static_cast<POLY*>(l->item));
        Tick();
      }
  P.target = kShadowTest;
  for (PLANE* plane = PlaneHead; plane && !P.aborted; plane = plane->next) {
    if (plane == BasePlane) {
      P.receiver = baseEq;
      P.receiverSlope[0] = baseSlope[0];
      P.receiverSlope[1] = baseSlope[1];
    } else {
      P.receiver = plane->viewEq;
      P.receiverSlope[0] = plane->viewSlope[0];
      P.receiverSlope[1] = plane->viewSlope[1];
    }
    UpdatePlaneView(plane);
    for (LINK* l = plane->members; l && !P.aborted; l = l->next)
      if (LightSaw(static_cast<Node*>(l->item))) {
        POLY* p = static_cast<POLY*>(l->item);
        UpdatePolyView(p);
        DrawPolygon(p);
        Tick();
      }
  }
}

// Every pixel that shows nothing of the model (ground or sky) is lit by the current light.
void MarkBackgroundLit(int32_t firstRow) {
  for (int32_t y = firstRow; y < P.height; ++y) {
    const int16_t* eye = P.eyeDepth + EyeRow(y);
    uint8_t* mask = P.mask + EyeRow(y);
    for (int32_t x = 0; x < P.width; ++x)
      if (eye[x] == kEmptyDepth) mask[x] |= P.lightBit;
  }
}

// The first row below the horizon (perspective views whose horizon is known), else 0. A
// perspective view whose bottom row does not reach the ground in front of the eye looks
// above the horizon altogether: every row is sky.
int32_t GroundRow(const ViewRecord& eye) {
  if (!eye.perspective) return 0;
  if (!HorizonValid) {
    Vec3 ground;
    bool seen = BasePlane && ScreenPointOnPlane(&ground, BasePlane, (Disp.viewLeft + Disp.viewRight) / 2.0,
                                                Disp.viewBottom - 1.0);
    return seen ? 0 : P.height;
  }
  int32_t row = HorizonRow + 1;
  return row < 0 ? 0 : row > P.height ? P.height : row;
}

void PaintGroundAndSky(int32_t groundRow) {
  Vec3 origin = {0, 0, 0}, up = {0, 0, 1};
  int shade = BuildDefaults.parcelShade;
  uint32_t ground = ShadeRGB(shade, PointLightIntensity(&origin, &up));
  uint32_t shadow = ShadeRGB(shade, 0);
  uint32_t sky = kSkyRed | (uint32_t)kSkyGreen << 8 | (uint32_t)kSkyBlue << 16;
  for (int32_t y = 0; y < P.height && !P.aborted; ++y) {
    uint8_t* row = P.picture->pixels + (size_t)(P.height - 1 - y) * P.picture->rowBytes;
    const uint8_t* mask = P.mask + EyeRow(y);
    for (int32_t x = 0; x < P.width; ++x)
      PutBgr(row + 3 * x, y < groundRow ? sky : mask[x] ? ground : shadow);
    if (y % kTickRows == kTickRows - 1 && BusyTick(1)) P.aborted = 1;
  }
}

// Each colour byte of the inner rows and columns becomes the mean of the nine around it.
void SmoothPicture() {
  DrawBitmap* b = P.picture;
  size_t rowBytes = (size_t)b->rowBytes;
  uint8_t* rows = (uint8_t*)Allocate(3 * rowBytes);
  if (!rows) return;
  memcpy(rows, b->pixels, 2 * rowBytes);  // the first two source rows
  for (int32_t r = 1; r + 1 < b->height; ++r) {
    uint8_t* above = rows + ((r - 1) % 3) * rowBytes;
    uint8_t* here = rows + (r % 3) * rowBytes;
    uint8_t* below = rows + ((r + 1) % 3) * rowBytes;
    memcpy(below, b->pixels + (size_t)(r + 1) * rowBytes, rowBytes);
    uint8_t* out = b->pixels + (size_t)r * rowBytes;
    for (int32_t i = 3; i < 3 * (b->width - 1); ++i) {
      int sum = above[i - 3] + above[i] + above[i + 3] + here[i - 3] + here[i] + here[i + 3] +
                below[i - 3] + below[i] + below[i + 3];
      out[i] = (uint8_t)(sum / 9);
    }
  }
  Free(rows);
}

// The light map borrows the picture's memory when it is large enough.
int16_t* TakeLightMap(bool* own) {
  size_t need = (size_t)P.stride * (size_t)P.height * sizeof(int16_t);
  size_t have = (size_t)P.picture->rowBytes * (size_t)P.picture->height;
  *own = need > have;
  return *own ? (int16_t*)Allocate(need) : (int16_t*)P.picture->pixels;
}

void FillDepths(int16_t* at, size_t count) {
  for (size_t i = 0; i < count; ++i) at[i] = kEmptyDepth;
}

// The light's view: from its position toward its target, fitted to the whole model.
void LookFromLight(const ShadowLight& light, const ViewRecord& eye) {
  CurView = eye;
  CurView.eye = light.position;
  CurView.target = light.target;
  CurView.kind = 0;
  CurView.perspective = light.perspective;
  CurView.fieldOfView = light.fieldOfView;
  CurView.zoomOn = 0;
  SetViewTransform(&CurView, 0, 0, P.width, P.height);
  FitViewForPicture();
  SetViewTransform(&CurView, 0, 0, P.width, P.height);
  ComputeHorizon();
}

}  // namespace

DrawBitmap* RenderShadowedPicture() {
  if (CurView.eye.z < 0 || CurView.kind != 0) return nullptr;
  bool depthAvailable = DispCfg.useExtraZBuffer || DispCfg.useAuxForZBuffer;
  if (!Disp.depthBuffer && !depthAvailable) return nullptr;
  if (!Disp.depthValues || !Disp.drawPixels || !DispCfg.useBuffer) return nullptr;
  memset(&P, 0, sizeof P);
  P.width = Disp.width;
  P.height = Disp.height;
  P.stride = Disp.rowBytes;
  P.eyeDepth = Disp.depthValues;
  P.mask = Disp.drawPixels;
  if (P.width <= 0 || P.height <= 0) return nullptr;
  P.picture = CreateDrawBitmap(P.width, P.height, 24, 0, 0);
  if (!P.picture) return nullptr;
  bool ownMap = false;
  P.lightMap = TakeLightMap(&ownMap);
  if (!P.lightMap) {
    Free(P.picture);
    return nullptr;
  }

  const DispState keptSwitches = Disp;
  const uint8_t keptDib = DispCfg.useDib;
  const ScreenRect keptClip = Disp.clp;
  SetDisplayMode(1, 0, 1, 0);
  DispCfg.useDib = 1;
  Disp.clp = Disp.view;
  int keptNearFlags = SetNearFlagsOff(1);
  const ViewRecord eyeView = CurView;
  SetViewTransform(&CurView, 0, 0, P.width, P.height);
  ComputeHorizon();
  FillDepths(P.eyeDepth, (size_t)P.stride * P.height);
  memset(P.mask, 0, (size_t)P.stride * P.height);
  RenderTargetSpan = TargetSpanRoutine;
  BeginBusy();

  RunDepthListPass(kEyeDepth);
  const int32_t eyeHorizonRow = HorizonRow, eyeHorizonValid = HorizonValid;
  P.eyePerspective = eyeView.perspective != 0;
  GetViewMatrix(kViewNormToScreen, &P.eyeNormToScreen);
  Matrix4 eyeScreenToWorld, eyeWorldToClip;
  ScreenToWorldOfView(&eyeScreenToWorld, P.eyePerspective);
  WorldToClipOfView(&eyeWorldToClip, P.eyePerspective);
  ShadowLights[0].position = GetAnimRecordState() == 2 ? AnimSunPosition : SunPosition;
  ShadowLights[0].target = eyeView.target;
  int lights = ShadowLightCount < 1 ? 1 : ShadowLightCount > kMaxShadowLights ? kMaxShadowLights
                                                                              : ShadowLightCount;
  for (int i = 0; i < lights && !P.aborted; ++i) {
    P.lightBit = (uint8_t)(1u << i);
    LookFromLight(ShadowLights[i], eyeView);
    P.lightPerspective = CurView.perspective != 0;
    FillDepths(P.lightMap, (size_t)P.stride * P.height);
    RunDepthListPass(kLightDepth);
      if (P.aborted) break;
    UpdatePlaneView(BasePlane);
    PlaneEq baseEq = BasePlane ? BasePlane->viewEq : PlaneEq{0, 0, 0, 0};
    double baseSlope[2] = {BasePlane ? BasePlane->viewSlope[0] : 0,
                           BasePlane ? BasePlane->viewSlope[1] : 0};
    P.baseLight = baseEq;
    GetViewMatrix(kViewNormToScreen, &P.lightNormToScreen);
    Matrix4 lightScreenToWorld, lightWorldToClip;
    ScreenToWorldOfView(&lightScreenToWorld, P.lightPerspective);
    WorldToClipOfView(&lightWorldToClip, P.lightPerspective);
    MatMultiply(&P.eyeToLight, &eyeScreenToWorld, &lightWorldToClip);
    MatMultiply(&P.lightToEye, &lightScreenToWorld, &eyeWorldToClip);
    // back to the eye
    CurView = eyeView;
    SetViewTransform(&CurView, 0, 0, P.width, P.height);
    HorizonRow = eyeHorizonRow;
    HorizonValid = eyeHorizonValid;
    MarkBackgroundLit(GroundRow(eyeView));
    UpdatePlaneView(BasePlane);
    RunPlanePasses(baseEq, baseSlope);
  }
  if (!P.aborted) PaintGroundAndSky(GroundRow(eyeView));
  if (!P.aborted) RunColourPass();
  if (!P.aborted && SmoothBufferOn && P.height > 3) SmoothPicture();

  EndBusy();
  RenderTargetSpan = nullptr;
  if (ownMap) Free(P.lightMap);
  CurView = eyeView;
  SetViewTransform(&CurView, 0, 0, P.width, P.height);
  HorizonRow = eyeHorizonRow;
  HorizonValid = eyeHorizonValid;
  SetNearFlagsOff(keptNearFlags);
  SetDisplayMode(keptSwitches.shaded, keptSwitches.hidden, keptSwitches.depthBuffer,
                 keptSwitches.contours);
  DispCfg.useDib = keptDib;
  Disp.clp = keptClip;
  DrawBitmap* picture = P.picture;
  if (P.aborted) {
    ForEachDepthPoly(ClearLightMark);  // the light pass's marks are not left behind
    Free(picture);
    picture = nullptr;
  }
  memset(&P, 0, sizeof P);
  return picture;
}
