// The heights of the modification and plateau tools: the three fall-off profiles that turn a
// grid point's weight into the share of the change it follows, the lift of the weighted
// region from the backup or on top of the current heights, and the blend of the zone onto a
// plane. Owns the chosen profile.
#include "terrain/terrain.h"

#include <math.h>

#include "display/projection_service.h"

double LinearFalloff(double w) { return w; }
double SquareFalloff(double w) { return w * w; }
double SmoothFalloff(double w) {
  if (w <= 0.5) return 2 * w * w;
  return 1 - 2 * (1 - w) * (1 - w);
}

FalloffFn const FalloffProfiles[kFalloffProfileCount] = {LinearFalloff, SquareFalloff,
                                                         SmoothFalloff};
int FalloffProfile = 0;

double ApplyFalloff(double w) {
  int k = FalloffProfile >= 0 && FalloffProfile < kFalloffProfileCount ? FalloffProfile : 0;
  return FalloffProfiles[k](w);
}

static bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 0 && t->Nv > 0; }

// Every profile gives 0 at weight 0, so a point of no weight keeps its backup height and is
// left alone; whoever ends a drag marks every point stale once for the normals of the cells
// next to the changed ones.
// A changed point (world, or local while the terrain is held so) is projected through its world position and its planes taken again.
void ReprojectGridPoint(TerrainPoint& p) {
  Vec3 world = p.pos;
  if (CurrentTerrain && (CurrentTerrain->tflag & kTerrainLocal)) PointToTerrainWorld(&world, &p.pos);
  ProjectPoint(&p.scr, &world);
  p.stamp = 0;
}

int LiftZoneFromBackup(double h) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t)) return 0;
  const TRRN* b = t->backup;
  if (!b || !b->points || b->Nu != t->Nu || b->Nv != t->Nv) return 0;
  for (int c = 0; c < t->Nu; ++c)
    for (int r = 0; r < t->Nv; ++r) {
      const int i = r * t->Nu + c;
      TerrainPoint& p = t->points[i];
      // a point of no weight keeps its backup height: nothing to do once it has it
      if (p.par == 0.0 && p.pos.z == b->points[i].pos.z) continue;
      p.pos.z = b->points[i].pos.z + ApplyFalloff(p.par) * h;
      ReprojectGridPoint(p);
    }
  return 1;
}

int AddZoneLift(double h) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t)) return 0;
  for (int c = 0; c < t->Nu; ++c)
    for (int r = 0; r < t->Nv; ++r) {
      TerrainPoint& p = t->points[r * t->Nu + c];
      p.pos.z += ApplyFalloff(p.par) * h;
      ReprojectGridPoint(p);
    }
  return 1;
}

int BlendZoneToPlane(const double plane[4]) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || fabs(plane[2]) < kTerrainTol) return 0;
  const TRRN* b = t->backup;
  if (!b || !b->points || b->Nu != t->Nu || b->Nv != t->Nv) return 0;
  for (int c = 0; c < t->Nu; ++c)
    for (int r = 0; r < t->Nv; ++r) {
      const int i = r * t->Nu + c;
      TerrainPoint& p = t->points[i];
      if (!(p.flag & kGridInZone)) continue;
      Vec3 world = p.pos;
      if (t->tflag & kTerrainLocal) PointToTerrainWorld(&world, &p.pos);
      double onPlane = -(plane[0] * world.x + plane[1] * world.y + plane[3]) / plane[2];
      double f = ApplyFalloff(p.par);
      p.pos.z = (1 - f) * b->points[i].pos.z + f * onPlane;
      ReprojectGridPoint(p);
    }
  return 1;
}
