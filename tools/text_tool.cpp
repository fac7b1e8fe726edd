// The text tools: the text object (command 4492, tool 112) and the text lines (command 4523,
// tool 113) place the clipboard's formatted text into a drawn quadrilateral or along a drawn
// path, with the letters' height and depth from the mouse or the panel fields; the nested
// polygon input (tool 115), the panel procedure Dyn_RichText and the set-up of the polygon
// input's items while a text command is chosen. Owns the tool's working state.
#include "tools/text_objects.h"

#include <math.h>
#include <stdio.h>

#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "geometry/geometry.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"
#include "tools/tools.h"

namespace {

const double kTextTol = 1e-5;
const int kStyleQuadInput = 360, kStyleConstrained = 362;
const int kKeyToggleLock = 8713;

struct TextToolWork {
  uint8_t useConstrained;
  uint8_t savedMode;
  int savedStyle, savedSubType, savedClose;
  int state;  // 0 no polygon yet, 1 height input, 2 depth input
  POLY* input;
  POLY* backPreview;
  int objSavedStyle;  // -1: none saved
  Vec3 constrainedPoint, constrainedDirection;
};
TextToolWork Work = {0, 1, 0, 0, 0, 0, nullptr, nullptr, -1, {0, 0, 0}, {0, 0, 1}};

Vec3 Plus(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Times(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }

Vec3 NormalOf(const PLANE* plane) {
  if (!plane) return Vec3{0, 0, 1};
  return Vec3{plane->eq.a, plane->eq.b, plane->eq.c};
}

const Vec3& FirstVertex() { return Work.input->edges->point->pos; }

// The pointer put on the model point and the cursor fixed to the line from the first vertex.
void PointAlong(const Vec3& direction, double length) {
  if (!Work.input || !Work.input->edges) return;
  Vec3 at = Plus(FirstVertex(), Times(direction, length)), screen;
  ProjectPoint(&screen, &at);
  SetCursorToViewPoint((int)floor(screen.x + 0.5), (int)floor(screen.y + 0.5));
  ClearFixing();
  FixCursorLine(&FirstVertex(), &direction, 2);
}

void DeleteBackPreview() {
  if (Work.backPreview) DeletePolyQuiet(Work.backPreview);
  Work.backPreview = nullptr;
}

// One outline of the rubber: the polygon's edges and, in path mode, the band of the letters'
// height above it.
void DrawBand(POLY* in, bool band) {
  Vec3 lift = Times(TextPlacement.up, TextToolState.height);
  Vec3 previous = {0, 0, 0};
  bool any = false;
  for (EDGE* e = in->edges; e; e = e->next) {
    if (any) RubberModelLine(previous, e->point->pos);
    if (band) {
      Vec3 top = Plus(e->point->pos, lift);
      if (any) RubberModelLine(Plus(previous, lift), top);
      if (!e->next || !any) RubberModelLine(e->point->pos, top);
    }
    previous = e->point->pos;
    any = true;
  }
  if (in->attr & kPolyClosed) {
    RubberModelLine(previous, in->edges->point->pos);
    if (band) RubberModelLine(Plus(previous, lift), Plus(in->edges->point->pos, lift));
  }
}

// The rubber: the input polygon, in path mode the band of the letters' height above it, in
// the depth input the back preview (along a path with its band: the back of the letters).
void DrawTextRubber() {
  POLY* in = Work.input;
  if (!in || !in->edges) return;
  bool band = TextToolState.mode == 0;
  DrawBand(in, band);
  if (Work.state == 2 && Work.backPreview && Work.backPreview->edges)
    DrawBand(Work.backPreview, band);
}

// Adjusting the polygon input for a quadrilateral: the closed polygon or the rectangle only.
void AdjustPolyInput() {
  if (TextToolState.savedItems) return;
  Work.savedStyle = SetPolyDrawStyle(kStyleQuadInput);
  Work.savedSubType = CurDrawMethod;
  Work.savedClose = GetPanelItemState(kItemClosePoly) ? 1 : 0;
  if (!Work.savedClose) PressPanelItem(kItemClosePoly);
  for (int id : {kItemClosePoly, kSubTypeSide, kSubTypeDiameter, kSubTypeCentre, kSubTypeDiameter2,
                 kSubTypeCentre2})
    DisableItem(id);
  if (CurDrawMethod != kSubTypeVertical && CurDrawMethod != kSubTypeRect)
    PressPanelItem(kSubTypeVertical);
  DisableItem(kItemTextHeightLock);
  DisableItem(kItemTextHeight);
  TextToolState.savedItems = 1;
}

void RestorePolyInput() {
  if (!TextToolState.savedItems) return;
  SetPolyDrawStyle(Work.savedStyle);
  EnableItem(kItemClosePoly);
  if (!Work.savedClose) ReleasePanelItem(kItemClosePoly);
  for (int id : {kSubTypeSide, kSubTypeCentre, kSubTypeDiameter, kSubTypeCentre2,
                 kSubTypeDiameter2, kItemClosePoly})
    EnableItem(id);
  if (Work.savedSubType) PressPanelItem(Work.savedSubType);
  EnableItem(kItemTextHeightLock);
  EnableItem(kItemTextHeight);
  TextToolState.savedItems = 0;
}

void StartHeightInput() {
  Work.state = 1;
  PointAlong(TextPlacement.up, TextToolState.height);
  SetFocusItem(kItemTextHeight);
}

void StartDepthInput() {
  POLY* in = Work.input;
  DeleteBackPreview();
  if (TextToolState.mode == 1) {
    Work.backPreview = CopyPoly(in, kCopyOne | kCopyNewPoints | kCopyNoPlane);
    PLANE* plane = in->plane && in->plane != HyperPlane ? in->plane : CurPlane;
    TextPlacement.depthDirection = NormalOf(plane);
  } else {
    Vec3 along = Minus(in->edges->next->point->pos, in->edges->point->pos), d;
    VecCross(&d, &TextPlacement.up, &along);
    VecNormalize(&TextPlacement.depthDirection, &d);
    Work.backPreview = OffsetTextPath(in, TextPlacement.up, TextToolState.depth);
  }
  UpdateTextPreview();
  Work.state = 2;
  PointAlong(TextPlacement.depthDirection, TextToolState.depth);
  SetFocusItem(kItemTextDepth);
}

void EndTextTool() {
  if (Work.input && !(Work.input->state & kStateMark)) DeletePolyQuiet(Work.input);
  Work.input = nullptr;
  DeleteBackPreview();
  Work.state = 0;
  ClearFixing();
}

}  // namespace

void UpdateTextPreview() {
  POLY* in = Work.input;
  if (!in) return;
  if (TextToolState.mode == 0) {
    // along a path: the path beside it at the depth, where the letters' backs will lie
    if (!Work.backPreview) return;
    DeleteBackPreview();
    Work.backPreview = OffsetTextPath(in, TextPlacement.up, TextToolState.depth);
    return;
  }
  if (!Work.backPreview) return;
  Vec3 shift = Times(TextPlacement.depthDirection, TextToolState.depth);
  EDGE* b = Work.backPreview->edges;
  for (EDGE* e = in->edges; e && b; e = e->next, b = b->next) {
    b->point->pos = Plus(e->point->pos, shift);
    b->point->viewStamp = 0;
  }
  Work.backPreview->viewStamp = 0;
}

void TextToolCommand(int command) {
  TextToolStateRecord& t = TextToolState;
  if (command == 0) {
    t.mode = 1;
    t.objectCommand = 1;
    ReleasePanelItem(kItemTextPathMode);
    t.height = 0.1;
    t.depth = 0.01;
    t.savedItems = 0;
    return;
  }
  if (command == kCmdTextObject) {
    t.objectCommand = 1;
    if (t.mode == 0) {
      DisableItem(kItemTrsurfConstrain);
    } else {
      AdjustPolyInput();
      EnableItem(kItemTrsurfConstrain);
    }
  } else if (command == kCmdTextLines) {
    Work.savedMode = t.mode;
    t.mode = 1;
    t.objectCommand = 0;
    AdjustPolyInput();
  }
}

void TextToolRelease(int command) {
  RestorePolyInput();
  if (command == kCmdTextObject) EnableItem(kItemTrsurfConstrain);
  if (command == kCmdTextLines) TextToolState.mode = Work.savedMode;
}

int32_t Dyn_RichText(int32_t id, int32_t notification, intptr_t data) {
  char* text = reinterpret_cast<char*>(data);
  TextToolStateRecord& t = TextToolState;
  switch (notification) {
    case kNotifyPressed:
    case kNotifyKeyPressed:
    case kNotifyReleased:
    case kNotifyKeyReleased:
    default: {
      if (id != kItemTextPathMode) return 0;
      bool pressed = notification == kNotifyPressed || notification == kNotifyKeyPressed;
      if (pressed) {
        t.mode = 0;
        RestorePolyInput();
        DisableItem(kItemTrsurfConstrain);
      } else {
        t.mode = 1;
        AdjustPolyInput();
        EnableItem(kItemTrsurfConstrain);
      }
      if (Work.state == 0) ShowCurrentPrompt();
      return 0;
    }
    case kNotifySetText: {
      if (!text || (id != kItemTextHeight && id != kItemTextDepth)) return 0;
      double v;
      if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return 0;
      if (id == kItemTextHeight) {
        t.height = v;
        PressPanelItem(kItemTextHeightLock);
        if (t.mode == 0 && Work.state != 0) Text(SET, 0);
      } else {
        t.depth = v;
        PressPanelItem(kItemTextDepthLock);
        if (Work.state == 2) Text(SET, 0);
      }
      return 1;
    }
    case kNotifyGetText:
      if (!text || (id != kItemTextHeight && id != kItemTextDepth)) return 0;
      {
        double v = id == kItemTextHeight ? t.height : t.depth;
        if (!FormatItemValue(id, text, v)) snprintf(text, kValueTextSize, "%8.3lf", v);
      }
      return 0;
    case kNotifyWidestText:
      if (!text || (id != kItemTextHeight && id != kItemTextDepth)) return 0;
      if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%8.3lf", -999.999);
      return 0;
  }
}

namespace {

int InputCount() { return TempPoly ? TempPoly->count : 0; }

// The constrained quadrilateral: from two corners on, the cursor keeps to the plane through the
// first corner across the first edge (the text stands on its first edge), or, for the
// rectangle input, to the line up from the first corner.
void FixConstrainedInput() {
  if (!CurPlane || !TempPoly || !TempPoly->edges || InputCount() < 2) return;
  Vec3 normal = NormalOf(CurPlane);
  // the input keeps its newest corner first: the first corner given is the last one
  EDGE* oldest = TempPoly->edges;
  while (oldest->next) oldest = oldest->next;
  if (InputCount() == 2) {
    Work.constrainedPoint = oldest->point->pos;
    if (CurDrawMethod == kSubTypeRect) {
      Work.constrainedDirection = normal;
    } else {
      Vec3 back = Minus(oldest->point->pos, TempPoly->edges->point->pos), across;
      VecCross(&across, &normal, &back);
      VecNormalize(&Work.constrainedDirection, &across);
      // the corners to come lie in that plane: the input takes it as its plane
      PlaneEq eq = {Work.constrainedDirection.x, Work.constrainedDirection.y,
                    Work.constrainedDirection.z,
                    -VecDot(&Work.constrainedDirection, &Work.constrainedPoint)};
      if (PLANE* upright = FindPlane(&eq, nullptr)) InputPlane = upright;
    }
  }
  if (CurDrawMethod == kSubTypeRect && InputCount() == 2)
    FixCursorLine(&Work.constrainedPoint, &Work.constrainedDirection, 3);
  else
    FixCursorPlane(&Work.constrainedPoint, &Work.constrainedDirection, 3);
}

}  // namespace

int32_t TextObjTool(int32_t msg, int32_t arg) {
  const bool constrained = TextToolState.mode == 1 && Work.useConstrained;
  if (constrained && msg == ASK && arg == HOME) return 1;
  if (constrained && (msg == DEF || msg == SUB) && InputCount() < 2 && Work.objSavedStyle < 0)
    Work.objSavedStyle = SetPolyDrawStyle(kStyleConstrained);
  if (constrained && msg == HOM) ClearFixing();
  RubberProc input = RunningInputProc();
  int32_t answer = input(msg, arg);
  if (constrained) {
    if (msg == DEF && CurPlane && InputCount() < 4) FixConstrainedInput();
    if (msg == HOM && InputCount() >= 2) FixConstrainedInput();
    if (msg == SUB && InputCount() == 1) ClearFixing();
  }
  if (msg == DEF && TextToolState.mode == 1 && answer > 0 && InputCount() >= 4)
    answer = 0;  // the quadrilateral is complete
  if (Work.objSavedStyle >= 0 && (InputCount() >= 2 || msg == ESC || msg == END)) {
    SetPolyDrawStyle(Work.objSavedStyle);
    Work.objSavedStyle = -1;
  }
  return answer;
}

int32_t Text(int32_t msg, int32_t arg) {
  TextToolStateRecord& t = TextToolState;
  switch (msg) {
    case INI:
      Work.useConstrained =
          t.mode == 0 || (t.objectCommand && GetPanelItemState(kItemTrsurfConstrain));
      Work.state = 0;
      Work.input = nullptr;
      return CallRubber(kToolTextInput, 1, kWaitForClick);
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case SUB: return Work.state == 2;
        case TRC: TraceName = "Text"; return 0;
        case HLP:
          return Work.state == 0 ? kPromptTextPath + t.mode : kPromptTextQuad + Work.state;
        case 20: return RubberState != 0;
        case DONEBIT:
        case HOME: return 1;
        default: return 0;
      }
    case RET: {
      if (!arg || !ReturnedPoly) return 0;
      POLY* in = ReturnedPoly;
      ReturnedPoly = nullptr;
      if ((in->state & kStateMark) && RubberPoly) in = CopyPoly(RubberPoly, kCopyFlags | kCopyNewPoints);
      if (!in) return 0;
      Work.input = in;
      TextPlacement.up = NormalOf(CurPlane);
      if (t.mode == 0) {
        if (in->plane && in->plane != HyperPlane) TextPlacement.up = NormalOf(in->plane);
        if (in->count < 2) return 0;
        StartHeightInput();
        return 1;
      }
      if (!(in->attr & kPolyClosed) || in->count != 4) return 0;
      if (!t.objectCommand) return -1;  // the text lines are built at once
      StartDepthInput();
      return 1;
    }
    case MOV:
      if (!Work.input || !Work.input->edges) return 1;
      if (Work.state == 1 && !GetPanelItemState(kItemTextHeightLock)) {
        Vec3 d = Minus(CurrentPoint.point, FirstVertex());
        t.height = VecLength(&d);
        if (t.height > kTextTol) VecNormalize(&TextPlacement.up, &d);
        RedrawItem(kItemTextHeight);
      } else if (Work.state == 2 && !GetPanelItemState(kItemTextDepthLock)) {
        Vec3 d = Minus(CurrentPoint.point, FirstVertex());
        t.depth = VecDot(&TextPlacement.depthDirection, &d);
        UpdateTextPreview();
        RedrawItem(kItemTextDepth);
      }
      return 1;
    case DEF:
      if (Work.state == 1) {
        StartDepthInput();
        return 1;
      }
      return 0;
    case SUB:
      if (Work.state == 2) {
        DeleteBackPreview();
        StartHeightInput();
      }
      return 1;
    case SET:
      if (Work.state != 0) {
        DrawTextRubber();
        UpdateTextPreview();
        DrawTextRubber();
      }
      return 1;
    case DRW:
      if (Work.state != 0) DrawTextRubber();
      return 1;
    case HOM:
      if (Work.state == 1) PointAlong(TextPlacement.up, t.height);
      if (Work.state == 2) PointAlong(TextPlacement.depthDirection, t.depth);
      return 1;
    case KEY:
      if (arg != kKeyToggleLock) return 0;
      // fall through
    case CHG:
      if (Work.state == 1) TogglePanelItem(kItemTextHeightLock);
      if (Work.state == 2) TogglePanelItem(kItemTextDepthLock);
      return ASKED_FEATURE_HANDLED;
    case INP:
      if (t.objectCommand) {
        SetFocusItem(kItemTextDepth);
        SetFocusItem(kItemTextHeight);
      }
      return 1;
    case END: {
      HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
      POLY* polys = Work.input ? BuildTextFromWindow(Work.input) : nullptr;
      if (polys) PlaceTextPolys(polys, CurMainTool == kMainObject);
      SetCursor(cursor);
      EndTextTool();
      DrawFullPicture();
      return 1;
    }
    case ESC: EndTextTool(); return 1;
    default: return 1;
  }
}

POLY* BuildTextFromWindow(POLY* input) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!OpenTextWindow(instance, &TextChars)) {
    CloseTextWindow(instance, &TextChars);
    return nullptr;
  }
  FreeTextChain(CurrentText);
  CurrentText = nullptr;
  TextPlacement.target = input;
  TextPlacement.height = TextToolState.height;
  TextPlacement.depth = TextToolState.depth;
  TextPlacement.backPath = nullptr;
  // along a path the letters are solid when a depth was given: their backs lie on the path
  // beside it
  if (TextToolState.mode == 0 && input == Work.input && Work.backPreview &&
      fabs(TextToolState.depth) > kTextTol)
    TextPlacement.backPath = Work.backPreview;
  CurrentText = GlyphOutlines(nullptr, &TextChars);
  POLY* polys = nullptr;
  if (CurrentText && CurrentText->lineCount > 0) {
    double bounds[4];
    FillTextBoxes(CurrentText);
    LayoutText(CurrentText);
    GetTextBounds(CurrentText, bounds);
    polys = TextToolState.mode == 1 ? BuildTextInQuad(CurrentText, bounds)
                                    : BuildTextAlongPath(CurrentText, bounds);
  }
  FreeTextChain(CurrentText);
  CurrentText = nullptr;
  TextPlacement.backPath = nullptr;
  CloseTextWindow(instance, &TextChars);
  return polys;
}

void SetTextTools() {
  SetToolProc(kToolText, Text);
  SetToolProc(kToolTextLines, Text);
  SetToolProc(kToolTextInput, TextObjTool);
}
