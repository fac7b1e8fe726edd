// The free-form panels' item procedure: the counts, the default tessellation tolerance, the
// revolution axis, angle and helix height and the projection direction typed or pressed in the
// panels, formatted for their fields, and the presses forwarded to the running surface tool.
#include "tools/surface_tools.h"

#include <stdio.h>

#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "surfaces/surfaces.h"
#include "tools/tools.h"

double SavedTessTolerance = 0.01;

static const int kMsgToleranceCaption = 9432, kMsgToleranceTooSmall = 9433;

static bool ToolRuns(int code) { return CurProc && CurConstr == code; }
static bool AnyToolRuns() { return CurProc != nullptr; }

static void SendToTool(int code, int32_t argument) {
  if (ToolRuns(code)) CurProc(SET, argument);
}

static bool ProjectionRuns() {
  return ToolRuns(kToolSurfProjTrim) || ToolRuns(kToolSurfProjWalls) ||
         ToolRuns(kToolSurfProjHole);
}

static void SendToProjection(int32_t argument) {
  if (ProjectionRuns()) CurProc(SET, argument);
}

// ---- presses ------------------------------------------------------------------------------------

static void UpdateEditedCurves() {
  if (!ToolRuns(kToolModSurf) || !EditPatches) return;
  HCURSOR kept = SetCursorOverride(LoadCursorA(nullptr, IDC_WAIT));
  Vec3 lo, hi;
  SurfaceScreenBox(EditPatches, 1, &lo, &hi);
  for (SurfacePatch* p = EditPatches; p; p = p->next) UpdateIsoCurves(p, MarkedCtrlPoints);
  DrawModel(&ModelHead);
  SetCursorOverride(kept);
}

static void FlipEditedSurface() {
  if (!ToolRuns(kToolModSurf) || !EditPatches) return;
  HCURSOR kept = SetCursorOverride(LoadCursorA(nullptr, IDC_WAIT));
  FlipSurfaceNormals(EditPatches);
  SetCursorOverride(kept);
}

static void CommitEditedSurface() {
  if (!ToolRuns(kToolModSurf)) return;
  if (!EditPatches && EditCurve && EditCurvePoly) {
    // the curve dropped: the polygon keeps only the curve's nodes (when it had a curve of its
    // own; one made for the edit is simply let go)
    EditCurvePoly->state |= 0x40;
    EndRubber(EditCurvePoly->curve ? 1 : 0);
    return;
  }
  if (!EditPatches) return;
  if (!EditSurfPoly || EditSurfPoly->count < 3) {
    Beep();
    return;
  }
  FreeSurfacePatches(EditPatches);
  EditPatches = nullptr;
  // the face goes back to the polygon it was made from: a constructor polygon's bit, kept aside
  // while the polygon carried a surface, comes back (the write-back copies it from here)
  if (EditSurfPoly->drawFlags & kDrawKeptCnstr) {
    EditSurfPoly->drawFlags &= (uint16_t)~kDrawKeptCnstr;
    EditSurfPoly->attr |= kPolyCnstr;
  }
  EndRubber(1);
}

static void SetRevolutionAxis(const Vec3& axis) {
  EraseRubber(1);
  SurfacePanel.revAxis = axis;
  for (int id = kItemSurfRevAxisFirst; id < kItemSurfRevAxisFirst + 3; ++id) RedrawItem(id);
  PressPanelItem(kItemSurfRevAxisSet);
  if (AnyToolRuns()) SendToTool(kToolRotateSweepSurf, kItemSurfRevAxisSet);
}

static void SetProjectionAxis(const Vec3& axis) {
  EraseRubber(1);
  SurfacePanel.projDirection = axis;
  for (int id = kItemSurfProjFirst; id < kItemSurfProjFirst + 3; ++id) RedrawItem(id);
  if (GetPanelItemState(kItemSurfProjFromPanel)) SendToProjection(0);
  PressPanelItem(kItemSurfProjFromPanel);
  PressPanelItem(kItemSurfProjSet);
}

static void PressedByMouse(int32_t id) {
  static const Vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  switch (id) {
    case kItemSurfUpdateCurves: UpdateEditedCurves(); break;
    case kItemSurfFlip: FlipEditedSurface(); break;
    case kItemSurfExactBoundary:
      if (CurSubTool == kSubSurfBoundary) {
        DisableItem(kItemSurfCountU);
        DisableItem(kItemSurfCountV);
      } else if (CurSubTool == kSubCornerSurface) {
        DisableItem(kItemSurfCountU);
      } else if (CurSubTool == kSubRotateSweepSurf && AnyToolRuns()) {
        SendToTool(kToolRotateSweepSurf, kItemSurfExactBoundary);
      }
      break;
    case kItemSurfCommit: CommitEditedSurface(); break;
    case kItemSurfSweepRows:
      if (CurSubTool == kSubRotateSweepSurf && AnyToolRuns())
        SendToTool(kToolRotateSweepSurf, kItemSurfSweepRows);
      break;
    case 5190: case 5191: case 5192: SetRevolutionAxis(kAxes[id - kItemSurfRevAxisX]); break;
    case 5202: case 5203: case 5204: SetProjectionAxis(kAxes[id - kItemSurfProjAxisX]); break;
    default: break;
  }
}

// The part every press and release runs (mouse or key).
static void PressedOrReleased(int32_t id, int32_t notification) {
  SurfacePanelSettings& s = SurfacePanel;
  switch (id) {
    case kItemSurfFlagA:
      s.flagA = (uint8_t)(1 - s.flagA);
      if (ToolRuns(kToolModSurf)) {
        EraseRubber(1);
        DrawRubber(1);
      }
      break;
    case kItemSurfFlagB: s.flagB = (uint8_t)(1 - s.flagB); break;
    case kItemSurfExactBoundary:
      if (notification == kNotifyReleased &&
          (CurSubTool == kSubSurfBoundary || CurSubTool == kSubCornerSurface)) {
        EnableItem(kItemSurfCountU);
        EnableItem(kItemSurfCountV);
      }
      break;
    case kItemSurfProjFromPanel:
      s.projFromPanel =
          notification == kNotifyPressed || notification == kNotifyKeyPressed ? 1 : 0;
      SendToProjection(0);
      break;
    default: break;
  }
}

// ---- value fields -------------------------------------------------------------------------------

static int ParseCount(const char* text, int32_t* count) {
  int n;
  if (sscanf(text, "%d", &n) != 1) return 0;
  *count = n < 1 ? 1 : n;
  return 1;
}

static int ParseValue(int32_t id, const char* text, double* value) {
  return ParseItemValue(id, text, value) || sscanf(text, "%lf", value) == 1;
}

static int SetText(int32_t id, const char* text) {
  SurfacePanelSettings& s = SurfacePanel;
  double value;
  switch (id) {
    case kItemSurfCountU:
      if (!ParseCount(text, &s.countU)) return 0;
      PressPanelItem(kItemSurfFixedU);
      return 1;
    case kItemSurfCountV:
      if (!ParseCount(text, &s.countV)) return 0;
      if (AnyToolRuns()) SendToTool(kToolRotateSweepSurf, kItemSurfCountV);
      PressPanelItem(kItemSurfFixedV);
      return 1;
    case kItemSurfCountA: return ParseCount(text, &s.counts[0]);
    case kItemSurfCountB: return ParseCount(text, &s.counts[1]);
    case kItemSurfTolerance:
      if (!ParseValue(id, text, &value)) return 0;
      if (!(value > kMinTessTolerance)) {
        Warning(kMsgToleranceCaption, kMsgToleranceTooSmall);
        return 0;
      }
      s.tessTolerance = DefaultTessTolerance = SavedTessTolerance = value;
      return 1;
    case 5193: case 5194: case 5195:
      EraseRubber(1);
      if (!ParseValue(id, text, &value)) return 0;
      (&s.revAxis.x)[id - kItemSurfRevAxisFirst] = value;
      PressPanelItem(kItemSurfRevAxisSet);
      if (AnyToolRuns()) SendToTool(kToolRotateSweepSurf, kItemSurfRevAxisSet);
      return 1;
    case kItemSurfRevAngle:
      if (!ParseValue(id, text, &value)) return 0;
      s.revAngle = value;
      PressPanelItem(kItemSurfRevAngleOn);
      if (AnyToolRuns()) SendToTool(kToolRotateSweepSurf, kItemSurfRevAngleOn);
      return 1;
    case kItemSurfHelixHeight:
      if (!ParseValue(id, text, &value)) return 0;
      s.revHelixHeight = value;
      PressPanelItem(kItemSurfHelixOn);
      if (AnyToolRuns()) SendToTool(kToolRotateSweepSurf, kItemSurfHelixOn);
      return 1;
    case 5205: case 5206: case 5207:
      EraseRubber(1);
      if (!ParseValue(id, text, &value)) return 0;
      (&s.projDirection.x)[id - kItemSurfProjFirst] = value;
      if (GetPanelItemState(kItemSurfProjFromPanel)) SendToProjection(1);
      PressPanelItem(kItemSurfProjFromPanel);
      return 1;
    default: return 0;
  }
}

static const char* FormatOf(int32_t id) {
  switch (id) {
    case kItemSurfTolerance: return "%5.3lf";
    case kItemSurfRevAngle: return "%5.2lf";
    default: return "%7.3lf";
  }
}

static double WidestOf(int32_t id) {
  switch (id) {
    case kItemSurfTolerance: return 1.999;
    case kItemSurfRevAngle: return -359.99;
    default: return -9999.99;
  }
}

// The value shown in a field; false for an item without one.
static bool ValueOf(int32_t id, double* value, int32_t* count) {
  const SurfacePanelSettings& s = SurfacePanel;
  switch (id) {
    case kItemSurfCountU: *count = s.countU; return true;
    case kItemSurfCountV: *count = s.countV; return true;
    case kItemSurfCountA: *count = s.counts[0]; return true;
    case kItemSurfCountB: *count = s.counts[1]; return true;
    case kItemSurfTolerance: *value = DefaultTessTolerance; return true;
    case 5193: case 5194: case 5195: *value = (&s.revAxis.x)[id - 5193]; return true;
    case kItemSurfRevAngle: *value = s.revAngle; return true;
    case kItemSurfHelixHeight: *value = s.revHelixHeight; return true;
    case 5205: case 5206: case 5207: *value = (&s.projDirection.x)[id - 5205]; return true;
    default: return false;
  }
}

static bool IsCount(int32_t id) { return id >= kItemSurfCountU && id <= kItemSurfCountB; }

static int GetText(int32_t id, char* text) {
  double value = 0;
  int32_t count = -1;
  if (!ValueOf(id, &value, &count)) return 0;
  if (IsCount(id)) {
    snprintf(text, kValueTextSize, "%3d", count);
    return 1;
  }
  if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, FormatOf(id), value);
  return 1;
}

static int WidestText(int32_t id, char* text) {
  double value = 0;
  int32_t count = -1;
  if (!ValueOf(id, &value, &count)) return 0;
  if (IsCount(id)) {
    snprintf(text, kValueTextSize, "%3d", 99);
    return 1;
  }
  if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, FormatOf(id), WidestOf(id));
  return 1;
}

int32_t Dyn_Grid(int32_t id, int32_t notification, intptr_t data) {
  char* text = reinterpret_cast<char*>(data);
  switch (notification) {
    case kNotifySetText: return text ? SetText(id, text) : 0;
    case kNotifyGetText: return text ? GetText(id, text) : 0;
    case kNotifyWidestText: return text ? WidestText(id, text) : 0;
    case kNotifyPressed:
      PressedByMouse(id);
      PressedOrReleased(id, notification);
      return id;
    case kNotifyReleased:
    case kNotifyKeyPressed:
    case kNotifyKeyReleased: PressedOrReleased(id, notification); return id;
    default: return 0;
  }
}
