// The zone tool of the terrain modification and plateau tools: a click near an edge or a
// corner of the fall-off zone picks that edge, and the drag moves the zone's edges sideways,
// perpendicular to the picked edge on the ground (all edges, or only the picked one while the
// offset panel's one-edge item is down). The widened zone follows the pointer, laid onto the
// terrain; the click that ends the drag (or a right click) keeps it as the zone. Each run
// widens the zone once more.
#include "tools/terrain_tools.h"

#include <math.h>

#include "core/core.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/model_file_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"
#include "terrain/terrain.h"

namespace {

const double kZoneTol = 1e-5;

void DropPreview() {
  ZoneDragRecord& z = ZoneDrag;
  if (z.preview) DeletePolyQuiet(z.preview);
  if (z.previewDraped) DeletePolyQuiet(z.previewDraped);
  z.preview = z.previewDraped = nullptr;
}

EDGE* NodeAt(POLY* poly, int index) {
  EDGE* e = poly->edges;
  for (int k = 0; e && k < index; ++k) e = e->next;
  return e;
}

// The first edge of the zone whose line passes through the point, between its ends.
int EdgeThroughPoint(POLY* poly, const Vec3& p) {
  const int n = poly->count;
  EDGE* e = poly->edges;
  for (int k = 0; e && k < n; ++k, e = e->next) {
    const Vec3& A = e->point->pos;
    const Vec3& B = (k + 1 < n && e->next) ? e->next->point->pos : poly->edges->point->pos;
    const double ax = B.x - A.x, ay = B.y - A.y, bx = p.x - A.x, by = p.y - A.y;
    const double len = sqrt(ax * ax + ay * ay);
    if (len < kZoneTol || fabs(ax * by - ay * bx) / len > kZoneTol) continue;
    const double along = (ax * bx + ay * by) / (len * len);
    if (along >= -kZoneTol && along <= 1 + kZoneTol) return k;
  }
  return -1;
}

// The unit direction of the edge from the vertex to the next vertex lying apart from it.
bool EdgeDirection(POLY* poly, int index, Vec3* dir) {
  const int n = poly->count;
  EDGE* start = NodeAt(poly, index);
  if (!start) return false;
  for (int k = 1; k < n; ++k) {
    EDGE* e = NodeAt(poly, (index + k) % n);
    if (!e) return false;
    const double dx = e->point->pos.x - start->point->pos.x, dy = e->point->pos.y - start->point->pos.y;
    const double len = sqrt(dx * dx + dy * dy);
    if (len >= kZoneTol) {
      *dir = Vec3{dx / len, dy / len, 0};
      if (poly->attr & kPolyWindingB) *dir = Vec3{-dir->x, -dir->y, 0};
      return true;
    }
  }
  return false;
}

void SetReference() {
  SetRefPointDir(&ZoneDrag.point, nullptr);
}

// The drag to the cursor: the distance across the picked edge, the preview offset by it.
int32_t FollowCursor() {
  ZoneDragRecord& z = ZoneDrag;
  if (RubberState == 1) RubberState = 2;
  const double vx = CurrentPoint.point.x - z.point.x, vy = CurrentPoint.point.y - z.point.y;
  // across the edge: dir x up
  double dist = z.dir.y * vx - z.dir.x * vy;
  if (fabs(dist) < kZoneTol) dist = 0;
  if (!z.moved && dist == 0) return 0;
  z.moved = 1;
  if (GetPanelItemState(kItemZoneKeep)) {
    dist = z.lastDist;
  } else {
    z.lastDist = dist;
    RedrawItem(kItemZoneDistance);
  }
  z.dist = dist;
  const bool oneEdge = GetPanelItemState(kItemZoneOneEdge) != 0;
  EDGE* picked = NodeAt(z.poly, z.edge);
  EDGE* e = z.poly->edges;
  for (int k = 0; e && k < z.poly->count; ++k, e = e->next)
    e->roof = (!oneEdge || e == picked) ? dist : 0.0;
  DropPreview();
  z.preview = OffsetPoly(z.poly, 0.0);
  if (z.preview) {
    z.preview->link = nullptr;
    z.previewDraped = DrapePolyOnTerrain(z.preview);
    UpdatePolyView(z.preview);
  }
  if (z.previewDraped) UpdatePolyView(z.previewDraped);
  return 1;
}

int32_t StartZone() {
  ZoneDragRecord& z = ZoneDrag;
  TerrainEditRecord& s = TerrainEdit;
  DisableItem(kItemZoneHeight);
  z.poly = s.zone;
  z.moved = 0;
  z.dist = 0;
  z.preview = z.previewDraped = nullptr;
  const int picked = ZonePickedEdge;
  ZonePickedEdge = -1;
  if (!z.poly || z.poly->count < 2) return 0;
  z.point = picked >= 0 ? ZonePickedPoint : CurrentPoint.point;
  z.point.z = 0;
  z.edge = picked >= 0 ? picked : EdgeThroughPoint(z.poly, z.point);
  if (z.edge < 0 || z.edge >= z.poly->count || !EdgeDirection(z.poly, z.edge, &z.dir)) return 0;
  z.preview = CopyPoly(z.poly, kCopyOne | kCopyNewPoints);
  if (z.preview) {
    z.preview->link = nullptr;
    z.previewDraped = DrapePolyOnTerrain(z.preview);
  }
  SaveStatusState(&z.saved);
  SetReference();
  ++RubberState;
  return 1;
}

void EndZone(bool keep) {
  ZoneDragRecord& z = ZoneDrag;
  TerrainEditRecord& s = TerrainEdit;
  if (s.zoneDraped) DeletePolyQuiet(s.zoneDraped);
  if (s.zone) DeletePolyQuiet(s.zone);
  s.zone = s.zoneDraped = nullptr;
  if (keep) {
    s.zone = z.preview;
    s.zoneDraped = z.previewDraped;
    z.preview = z.previewDraped = nullptr;
  } else {
    DropPreview();
  }
  z.poly = nullptr;
  EnableItem(kItemZoneHeight);
  RestoreStatusState(&z.saved);
}

}  // namespace

int32_t Zona(int32_t msg, int32_t arg) {
  ZoneDragRecord& z = ZoneDrag;
  switch (msg) {
    case INI: return StartZone();
    case HOM: {
      SetRefPointDir(&z.point, nullptr);
      Vec3 normal = z.dir;
      FixCursorPlane(&z.point, &normal, 2);
      return 1;
    }
    case MOV: return FollowCursor();
    case DEF:
      if ((arg & kClickRight) || RubberState > 1) return 0;
      ++RubberState;
      SetReference();
      FollowCursor();
      return 1;
    case DRW:
      if (TerrainEdit.zone) {
        DrawPolyRubber(z.preview);
        DrawPolyRubber(z.previewDraped);
      }
      return 1;
    case TRF:
      if (z.preview) UpdatePolyView(z.preview);
      if (z.previewDraped) UpdatePolyView(z.previewDraped);
      return 1;
    case END:
      EndZone(true);
      SetModelModified();
      return 0;
    case ESC: EndZone(false); return 0;
    case INP:
      SetFocusItem(kItemZoneDistance);
      SetFocusItem(kItemZoneHeight);
      return 1;
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
        case TRC: TraceName = "Zona"; return 0;
        case HLP:
          if (RubberState != 0) return kPromptZoneDrag;
          return GetPanelItemState(kItemZoneOneEdge) ? kPromptZoneOne : kPromptZoneAll;
        case DONEBIT:
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case SUB:
    case TRC: return 0;
    default: return 1;
  }
}
