// The reflectivity triangle of the Surface Modification dialog: specular, diffuse and
// plasticity as the corners of a triangle whose marker is the mix. A point dragged in the
// triangle sets all three shares; one share typed or spun re-balances the others by the share
// memory (the share edited just before stays fixed). Owns the geometry and the share memory.
#include "textures/texture_dialogs.h"

#include "textures/textures.h"

#include "core/sys_check.h"

#include <math.h>

ReflectivityTriangle Triangle = {0, 0, 0, 0, 0, 0};
int LastShare = kItemModDiffuse, PreviousShare = kItemModPlasticity;

static const double kSqrt3 = 1.7320508075688772;
static const double kDrawnShare = 0.01;  // smaller parts are not drawn

void ResetShareMemory() {
  LastShare = kItemModDiffuse;
  PreviousShare = kItemModPlasticity;
}

void SetupTriangle(ReflectivityTriangle* t, const RECT* box) {
  int width = box->right - box->left, height = box->bottom - box->top;
  t->H = (4 * (width > height ? height : width)) / 5;
  t->cx = (box->left + box->right) / 2;
  int cy = (box->top + box->bottom) / 2;
  t->w = (int)trunc(t->H / kSqrt3 + 0.5);
  t->by = cy + t->H / 2;
  t->mx = t->cx;
  t->my = t->by - t->H / 3;
}

void MarkerFromShares(ReflectivityTriangle* t, double d, double p) {
  double H = t->H;
  t->mx = (int)trunc((H - H * d - 2 * H * p) / kSqrt3 + t->cx + 0.5);
  t->my = (int)trunc(t->by - H * d + 0.5);
}

void ApplyTrianglePoint(ReflectivityTriangle* t, int x, int y, double* diffuse, double* plasticity) {
  double H = t->H, W = (H / 3.0) * kSqrt3;
  double dx = x - t->cx, dy = y - t->by;
  if (dy > 0) {
    dy = 0;
    if (dx < -W) dx = -W;
    if (dx > W) dx = W;
  } else if (dy <= -H && fabs(dx) < (-H - dy) / kSqrt3) {
    dx = 0;
    dy = -H;
  } else if (dx > 0 && dy < kSqrt3 * dx - H) {
    double k = (2 * H / 3) / (kSqrt3 * dx - dy - H / 3);
    dx = k * dx;
    dy = k * (dy + H / 3) - H / 3;
  } else if (dx < 0 && dy < -kSqrt3 * dx - H) {
    double k = (-2 * H / 3) / (kSqrt3 * dx + dy + H / 3);
    dx = k * dx;
    dy = k * (dy + H / 3) - H / 3;
  }
  double A = (kSqrt3 * (dx + W) + dy) / 2, B = (kSqrt3 * (W - dx) + dy) / 2;
  double n = 1.0 / (A + B - dy);
  *diffuse = dy < 0 ? -dy * n : 0.0;  // on the base line: no diffuse (and no negative zero)
  *plasticity = B * n;
  t->mx = (int)trunc(dx + t->cx + 0.5);
  t->my = (int)trunc(dy + t->by + 0.5);
}

int EditShare(int id, double v, float* diffuse, float* plasticity, int changed[2]) {
  if (id != LastShare) {
    PreviousShare = LastShare;
    LastShare = id;
  }
  int n = 0;
  double d = *diffuse, p = *plasticity, s = 1.0 - d - p;
  if (id == kItemModDiffuse) {
    if (PreviousShare == kItemModSpecular) {
      p -= v - d;
      changed[n++] = kItemModPlasticity;
      if (p < 0) {
        p = 0;
        changed[n++] = kItemModSpecular;
      }
    } else {
      changed[n++] = kItemModSpecular;
      if (v + p > 1) {
        p = 1 - v;
        changed[n++] = kItemModPlasticity;
      }
    }
    d = v;
  } else if (id == kItemModPlasticity) {
    if (PreviousShare == kItemModSpecular) {
      d -= v - p;
      changed[n++] = kItemModDiffuse;
      if (d < 0) {
        d = 0;
        changed[n++] = kItemModSpecular;
      }
    } else {
      changed[n++] = kItemModSpecular;
      if (v + d > 1) {
        d = 1 - v;
        changed[n++] = kItemModDiffuse;
      }
    }
    p = v;
  } else if (id == kItemModSpecular) {
    if (PreviousShare == kItemModDiffuse) {
      p -= v - s;
      changed[n++] = kItemModPlasticity;
      if (p < 0) {
        p = 0;
        d = 1 - v;
        changed[n++] = kItemModDiffuse;
      }
    } else {
      d -= v - s;
      changed[n++] = kItemModDiffuse;
      if (d < 0) {
        d = 0;
        p = 1 - v;
        changed[n++] = kItemModPlasticity;
      }
    }
  } else {
    return 0;
  }
  // the shares stay within 0..1 whatever the stored record held
  if (d < 0) d = 0;
  if (p < 0) p = 0;
  *diffuse = (float)d;
  *plasticity = (float)p;
  return n;
}

static void FillTriangle(HDC dc, int stock, POINT a, POINT b, POINT c) {
  POINT pts[3] = {a, b, c};
  HGDIOBJ old = SelectObject(dc, GetStockObject(stock));
  Polygon(dc, pts, 3);
  SelectObject(dc, old);
}

void DrawReflectivityTriangle(HWND dialog, const ReflectivityTriangle* t, double diffuse,
                              double plasticity) {
  HDC dc = KX_CHECK(GetDC(dialog));
  if (!dc) return;
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  POINT left = {t->cx - t->w, t->by}, right = {t->cx + t->w, t->by};
  POINT apex = {t->cx, t->by - t->H}, marker = {t->mx, t->my};
  if (t->my < t->by) FillTriangle(dc, GRAY_BRUSH, left, right, marker);
  if (plasticity > kDrawnShare) FillTriangle(dc, BLACK_BRUSH, right, apex, marker);
  if (1.0 - diffuse - plasticity > kDrawnShare) FillTriangle(dc, WHITE_BRUSH, apex, left, marker);
  SelectObject(dc, pen);
  ReleaseDC(dialog, dc);
}
