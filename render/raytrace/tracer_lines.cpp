// The ray tracer's hidden-line mode: the lines of a printed view cut into the pieces that no
// triangle covers. Lines and triangles come in page coordinates, so every sight ray runs along
// the depth axis; the triangles go into the tracer's hierarchy and each sample of a line asks
// whether anything lies between it and the viewer.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "render/raytrace/tracer.h"

bool ParseLineArea(const char* text, TraceLineArea* area) {
  if (!text || *text != '/') return false;
  long v[4];
  const char* c = text + 1;
  for (int i = 0; i < 4; ++i) {
    char* end;
    v[i] = strtol(c, &end, 10);
    if (end == c || *end != (i < 3 ? ',' : '\0')) return false;
    c = end + 1;
  }
  if (v[2] < v[0] || v[3] < v[1]) return false;
  *area = {(float)v[0], (float)v[1], (float)v[2], (float)v[3]};
  return true;
}

namespace {

// Cuts the segment p + t (q - p), t in 0..1, to the rectangle in x and y; false when nothing
// is left.
bool ClipToArea(const float p[3], const float q[3], const TraceLineArea& a, float* t0, float* t1) {
  *t0 = 0, *t1 = 1;
  const float d[2] = {q[0] - p[0], q[1] - p[1]};
  const float lo[2] = {a.left - 1, a.top - 1}, hi[2] = {a.right + 1, a.bottom + 1};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    *t0 = std::max(*t0, ta);
    *t1 = std::min(*t1, tb);
  }
  return *t0 <= *t1;
}

TVec At(const RayLineInput& line, float t) {
  const float* p = line.end[0];
  const float* q = line.end[1];
  return {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), p[2] + t * (q[2] - p[2])};
}

// A triangle in front of the point by more than the tolerance, which grows with the depth
// (the faces the line lies on meet it at the point itself).
bool Hidden(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris, TVec point) {
  const float tolerance = 0.05f + 2e-5f * fabsf(point.z);
  return TraceBlocked(bvh, tris, point, {0, 0, -1}, tolerance, 1e30f);
}

void AddPiece(const RayLineInput& line, float ta, float tb, std::vector<RayLineOutput>* out) {
  RayLineOutput piece;
  const TVec a = At(line, ta), b = At(line, tb);
  piece.end[0][0] = a.x, piece.end[0][1] = a.y, piece.end[0][2] = a.z;
  piece.end[1][0] = b.x, piece.end[1][1] = b.y, piece.end[1][2] = b.z;
  piece.colour = (int32_t)line.colour;
  out->push_back(piece);
}

// The visible pieces of one line.
void LinePieces(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris,
                const RayLineInput& line, const TraceLineArea& area,
                std::vector<RayLineOutput>* out) {
  float t0, t1;
  if (!ClipToArea(line.end[0], line.end[1], area, &t0, &t1)) return;
  const float dx = line.end[1][0] - line.end[0][0], dy = line.end[1][1] - line.end[0][1];
  const float length = sqrtf(dx * dx + dy * dy) * (t1 - t0);
  const int steps = std::max(1, (int)ceilf(length * 2));  // a sample every half pixel
  bool open = false;
  float start = t0, previous = t0;
  for (int i = 0; i <= steps; ++i) {
    const float t = t0 + (t1 - t0) * (float)i / (float)steps;
    const bool seen = !Hidden(bvh, tris, At(line, t));
    if (seen && !open) {
      start = i == 0 ? t : (previous + t) / 2;
      open = true;
    } else if (!seen && open) {
      AddPiece(line, start, (previous + t) / 2, out);
      open = false;
    }
    previous = t;
  }
  if (open) AddPiece(line, start, t1, out);
}

}  // namespace

bool FindVisibleLines(const std::vector<RayLineTriangle>& triangles,
                      const std::vector<RayLineInput>& lines, const TraceLineArea& area,
                      std::vector<RayLineOutput>* out,
                      const std::function<bool(int done, int total)>& watch) {
  out->clear();
  std::vector<TraceTriangle> tris;
  tris.reserve(triangles.size());
  for (const RayLineTriangle& t : triangles) {
    const float(*c)[3] = t.corner;
    tris.push_back({{c[0][0], c[0][1], c[0][2]},
                    {c[1][0], c[1][1], c[1][2]},
                    {c[2][0], c[2][1], c[2][2]},
                    -1});
  }
  TraceBvh bvh;
  BuildTraceBvh(tris, &bvh);
  const int total = (int)lines.size();
  for (int i = 0; i < total; ++i) {
    LinePieces(bvh, tris, lines[(size_t)i], area, out);
    if (watch && watch(i + 1, total)) return false;
  }
  return true;
}

bool WriteLineOutput(const char* path, const std::vector<RayLineOutput>& lines) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok =
      lines.empty() || fwrite(lines.data(), sizeof(RayLineOutput), lines.size(), f) == lines.size();
  return fclose(f) == 0 && ok;
}
