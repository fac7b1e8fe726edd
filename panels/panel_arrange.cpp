// The arrangement of the displayed panel set in the frame window: the placement of panels and
// frames by the configuration's attachment rules (docked ones first, around the free area that
// holds the view window, then the floating ones inside it), the four border strips that hold
// the docked panels, and the following of the frame window's size.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/panel_paint.h"

#include <string.h>

FreeAreaRect FreeArea;
int PanelWindowsDefined = 0;
int LayoutApplied = 0;

static const int kUnsetEdge = 21845;  // an area edge not placed yet
static HWND Strips[4];                // left, top, right, bottom
static FreeAreaRect PlacedEdges = {kUnsetEdge, kUnsetEdge, kUnsetEdge, kUnsetEdge};
static RECT LastUsable;  // the usable client rectangle (right: the client's) at the last placing

// The set whose painting objects (PanelPaint) are made.
static PanelSet* PaintObjectsSet = nullptr;

// A placement record of the arrangement: the six position words with their fixed marks and
// the actual size. The two records of the client area are built in.
struct Placement {
  int16_t* position;
  uint8_t* fixed;
  int width, height;
  int side;
};
static int16_t ClientPosition[6];
static uint8_t ClientFixed[6];

static int SideIndex(int side) {
  switch (side) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
  }
  return -1;
}

HWND GetBorderStrip(int side) {
  int i = SideIndex(side);
  return i < 0 ? nullptr : Strips[i];
}

void ResetPanelArrangement() {
  for (HWND& s : Strips) {
    if (s && IsWindow(s)) KX_CHECK(DestroyWindow(s));
    s = nullptr;
  }
  PlacedEdges = {kUnsetEdge, kUnsetEdge, kUnsetEdge, kUnsetEdge};
  memset(&LastUsable, 0, sizeof LastUsable);
  FreePanelPaintObjects();
  PaintObjectsSet = nullptr;
  PanelWindowsDefined = 0;
  LayoutApplied = 0;
  memset(&FreeArea, 0, sizeof FreeArea);
}

void GetUsableClientRect(RECT* rect) {
  SetRect(rect, 0, 0, 0, 0);
  if (MainFrameWindow) KX_CHECK(GetClientRect(MainFrameWindow, rect));
  PanelSet* set = Config.displayedSet;
  if (set) rect->bottom -= set->look[1];
}

void MoveViewToFreeArea() {
  if (!ViewWindow) return;
  int w = FreeArea.right - FreeArea.left, h = FreeArea.bottom - FreeArea.top;
  if (w > 0 && h > 0) KX_CHECK(MoveWindow(ViewWindow, FreeArea.left, FreeArea.top, w, h, TRUE));
}

// ---- the buttons of a shown row in their items' control lists --------------------------------

void LinkShownRow(PanelWindow* panel) {
  if (!panel->currentRow) return;
  for (PanelButton* b = panel->currentRow->buttons; b; b = b->next) {
    b->panel = panel;
    bool listed = false;  // a row linked twice must not make a loop of the list
    for (PanelButton* c = b->item ? b->item->controls : nullptr; c && !listed; c = c->nextControl)
      listed = c == b;
    if (b->item && !listed) {
      b->nextControl = b->item->controls;
      b->item->controls = b;
      b->state = (uint16_t)((b->state & ~kButtonShownPressed) | (b->item->state & kItemPressed));
    }
    listed = false;
    for (PanelButton* c = b->subPanel ? b->subPanel->openers : nullptr; c && !listed;
         c = c->nextOpener)
      listed = c == b;
    if (b->subPanel && !listed) {
      b->nextOpener = b->subPanel->openers;
      b->subPanel->openers = b;
    }
  }
}

void UnlinkShownRow(PanelWindow* panel) {
  if (!panel->currentRow) return;
  for (PanelButton* b = panel->currentRow->buttons; b; b = b->next) {
    if (b->item)
      for (PanelButton** at = &b->item->controls; *at; at = &(*at)->nextControl)
        if (*at == b) {
          *at = b->nextControl;
          break;
        }
    if (b->subPanel)
      for (PanelButton** at = &b->subPanel->openers; *at; at = &(*at)->nextOpener)
        if (*at == b) {
          *at = b->nextOpener;
          break;
        }
    b->nextControl = b->nextOpener = nullptr;
  }
}

// ---- placement by the attachment rules ---------------------------------------------------------

static void RowSize(PanelRow* row, int* w, int* h) {
  *w = row ? row->sizes[0] : 0;
  *h = row ? row->sizes[1] : 0;
}

static void ActualSize(PanelWindow* p) {
  int w = 0, h = 0;
  if (!p->isFrame) {
    RowSize(p->currentRow, &w, &h);
  } else if (p->shown) {
    RowSize(((PanelWindow*)p->shown)->currentRow, &w, &h);
  } else {
    for (PanelRef* r = (PanelRef*)p->frame; r; r = r->next) {
      int rw, rh;
      RowSize(r->panel ? r->panel->currentRow : nullptr, &rw, &rh);
      if (rw > w) w = rw;
      if (rh > h) h = rh;
    }
  }
  p->actualWidth = (int16_t)(p->widthWord > 0 ? p->widthWord : w);
  p->actualHeight = (int16_t)(p->heightWord > 0 ? p->heightWord : h);
}

static int DockingSide(PanelWindow* p) {
  if (p->isFrame) return p->look[17] == 255 ? 0 : p->look[17];
  return p->currentRow ? p->currentRow->side : 0;
}

static void SetClientRecord(int left, int top, int right, int bottom) {
  int16_t v[6] = {(int16_t)left, (int16_t)((left + right) / 2), (int16_t)right,
                  (int16_t)top,  (int16_t)((top + bottom) / 2), (int16_t)bottom};
  memcpy(ClientPosition, v, sizeof v);
  memset(ClientFixed, 1, sizeof ClientFixed);
}

// The record an attachment code names, or false (kinds: 1 panel, 2 client area, 3 frame).
static bool RecordOf(PanelSet* set, int32_t code, bool mayBeClient, Placement* out) {
  if (!IsAttachCode(code)) return false;
  int index = AttachIndex(code);
  PanelWindow* p = nullptr;
  switch (AttachKind(code)) {
    case kAttachPanel:
      if (index < set->panelCount) p = &set->panels[index];
      break;
    case kAttachFrame:
      if (index < set->frameCount) p = &set->frames[index];
      break;
    case kAttachClient:
      if (!mayBeClient || index > 1) return false;
      *out = {ClientPosition, ClientFixed, 0, 0, -1};
      return true;
  }
  if (!p) return false;
  *out = {p->position, p->fixed, p->actualWidth, p->actualHeight, DockingSide(p)};
  return true;
}

// One rule on a copy of the attached record's words; stored only when both axes succeed.
static bool TryRule(PanelSet* set, PanelAttachment* rule, bool docked) {
  Placement own, ref;
  if (!RecordOf(set, rule->side, false, &own) || !RecordOf(set, rule->target, true, &ref))
    return false;
  if ((own.side != 0) != docked) return false;
  int ownFactor[2], refFactor[2];
  DecodeAnchor(AttachAnchor(rule->side), &ownFactor[0], &ownFactor[1]);
  DecodeAnchor(AttachAnchor(rule->target), &refFactor[0], &refFactor[1]);
  int16_t words[6];
  memcpy(words, own.position, sizeof words);
  uint8_t fixedNow[2];
  for (int axis = 0; axis < 2; ++axis) {
    int base = axis * 3;
    int refWord = base + refFactor[axis] + 1, ownWord = base + ownFactor[axis] + 1;
    int v = ref.position[refWord];
    if (v == kUnsetPosition) return false;
    if (own.fixed[ownWord] && own.position[ownWord] != kUnsetPosition && own.position[ownWord] != v)
      return false;
    words[ownWord] = (int16_t)v;
    fixedNow[axis] = ref.fixed[refWord];
    int s = axis == 0 ? own.width : own.height;
    if (s < 1) continue;
    int16_t& lo = words[base];
    int16_t& mid = words[base + 1];
    int16_t& hi = words[base + 2];
    if (ownFactor[axis] < 0) {
      if (hi == kUnsetPosition) hi = (int16_t)(v + s);
      if (mid == kUnsetPosition) mid = (int16_t)(v + s / 2);
    } else if (ownFactor[axis] > 0) {
      if (lo == kUnsetPosition) lo = (int16_t)(v - s);
      if (mid == kUnsetPosition) mid = (int16_t)(v - s / 2);
    } else if (lo == kUnsetPosition && hi == kUnsetPosition) {
      lo = (int16_t)(v - s / 2);
      hi = (int16_t)(lo + s);
    } else if (lo == kUnsetPosition) {
      lo = (int16_t)(2 * v - hi);
    } else if (hi == kUnsetPosition) {
      hi = (int16_t)(2 * v - lo);
    }
  }
  memcpy(own.position, words, sizeof words);
  for (int axis = 0; axis < 2; ++axis) own.fixed[axis * 3 + ownFactor[axis] + 1] = fixedNow[axis];
  rule->done = 1;
  return true;
}

static void PlacePass(PanelSet* set, bool docked) {
  bool placed = true;
  while (placed) {
    placed = false;
    for (PanelAttachment* r = set->attachments; r; r = r->next)
      if (!r->done && TryRule(set, r, docked)) placed = true;
  }
}

static bool IsSet(int v) { return v != kUnsetPosition; }

// The free area leaves room for the docked panels and frames.
static void ShrinkFreeArea(PanelWindow* p) {
  switch (DockingSide(p)) {
    case 1:
      if (IsSet(p->position[2]) && p->position[2] > FreeArea.left) FreeArea.left = p->position[2];
      break;
    case 2:
      if (IsSet(p->position[5]) && p->position[5] > FreeArea.top) FreeArea.top = p->position[5];
      break;
    case 4:
      if (IsSet(p->position[0]) && p->position[0] < FreeArea.right) FreeArea.right = p->position[0];
      break;
    case 8:
      if (IsSet(p->position[3]) && p->position[3] < FreeArea.bottom) FreeArea.bottom = p->position[3];
      break;
  }
}

// Steps 6 to 10 of the arrangement: every panel of the set gets its place.
static void PlacePanels(PanelSet* set) {
  RECT usable;
  GetUsableClientRect(&usable);
  FreeArea = {usable.left, usable.top, usable.right, usable.bottom};
  SetClientRecord(usable.left, usable.top, usable.right, usable.bottom);
  auto reset = [](PanelWindow* p) {
    for (int16_t& w : p->position) w = kUnsetPosition;
    memset(p->fixed, 0, sizeof p->fixed);
  };
  for (int i = 0; i < set->panelCount; ++i) {
    reset(&set->panels[i]);
    ActualSize(&set->panels[i]);
  }
  for (int i = 0; i < set->frameCount; ++i) {
    reset(&set->frames[i]);
    ActualSize(&set->frames[i]);
  }
  for (PanelAttachment* r = set->attachments; r; r = r->next) r->done = 0;
  PlacePass(set, true);
  for (int i = 0; i < set->panelCount; ++i)
    if (!set->panels[i].frame) ShrinkFreeArea(&set->panels[i]);
  for (int i = 0; i < set->frameCount; ++i) ShrinkFreeArea(&set->frames[i]);
  if (FreeArea.left < FreeArea.right && FreeArea.top < FreeArea.bottom)
    SetClientRecord(FreeArea.left + 1, FreeArea.top + 1, FreeArea.right - 1, FreeArea.bottom - 1);
  PlacePass(set, false);
  bool failed = false;
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (PanelWindow* frame = (PanelWindow*)p->frame)
      for (int k = 0; k < 6; ++k)
        if (!IsSet(p->position[k])) p->position[k] = frame->position[k];
    for (int k = 0; k < 6; ++k)
      if (!IsSet(p->position[k])) {
        WarningMessagef("Panel %s is not located correctly", p->name ? p->name : "");
        failed = true;
        break;
      }
  }
  if (failed) AbortMessagef("Configuration error");
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    PanelRow* row = p->currentRow;
    if (!row) continue;
    row->left = p->position[0];
    row->right = p->position[2];
    row->top = p->position[3];
    row->bottom = p->position[5];
    row->sizes[0] = p->actualWidth;
    row->sizes[1] = p->actualHeight;
  }
}

// ---- the border strips ---------------------------------------------------------------------------

// A border strip knows its side (1, 2, 4, 8) from its window's user data.
static HWND MakeStrip(int index) {
  HWND strip = KX_CHECK(CreateWindowExA(0, kBorderClassName, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                                        1, 1, MainFrameWindow, nullptr, GetModuleHandleA(nullptr),
                                        nullptr));
  if (strip) SetWindowLongPtrA(strip, GWLP_USERDATA, (LONG_PTR)(1 << index));
  return strip;
}

static void PlaceStrip(int index, int left, int top, int right, int bottom) {
  if (!Strips[index]) {
    Strips[index] = MakeStrip(index);
    if (!Strips[index]) return;
  }
  int w = right - left + 1, h = bottom - top + 1;
  KX_CHECK(MoveWindow(Strips[index], left, top, w > 0 ? w : 0, h > 0 ? h : 0, TRUE));
  ShowWindow(Strips[index], SW_SHOWNA);
}

void PlaceBorderStrips() {
  if (!MainFrameWindow) return;
  RECT client, usable;
  KX_CHECK(GetClientRect(MainFrameWindow, &client));
  GetUsableClientRect(&usable);
  const FreeAreaRect& a = FreeArea;
  PlaceStrip(1, client.left, client.top, client.right, a.top + 1);
  PlaceStrip(3, client.left, a.bottom - 2, client.right, usable.bottom - 1);
  PlaceStrip(0, client.left, a.top - 2, a.left, a.bottom - 1);
  PlaceStrip(2, a.right - 3, a.top - 2, client.right - 1, a.bottom - 1);
  // the view lies over the strips' inner edges
  if (ViewWindow)
    KX_CHECK(
        SetWindowPos(ViewWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  PlacedEdges = a;
  LastUsable = usable;
  LastUsable.right = client.right;
}

// ---- defining the displayed set -------------------------------------------------------------------

static PanelSet* ChooseSet(const char* which) {
  PanelSet* displayed = Config.displayedSet;
  if (!which) return Config.currentSet ? Config.currentSet : Config.sets;
  if (which == (const char*)1) {
    if (displayed && displayed->next) return displayed->next;
    return Config.sets;
  }
  if (which == (const char*)2) return displayed ? displayed : Config.sets;
  for (PanelSet* s = Config.sets; s; s = s->next)
    if (s->name && strcmp(s->name, which) == 0) return s;
  return Config.sets;
}

static void TakeDownSet(PanelSet* set) {
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    p->look[16] = IsPanelVisible(p) ? 0 : 1;
    if (p->window) {
      ShowWindow(p->window, SW_HIDE);
      DestroyItemControls(p);
      KX_CHECK(DestroyWindow(p->window));
      p->window = nullptr;
    }
    p->flags &= ~kPanelVisible;
    RemoveWindowMenuEntry(p);
    if (p->boundVariable) *p->boundVariable = nullptr;
  }
  for (int i = 0; i < set->frameCount; ++i) RemoveWindowMenuEntry(&set->frames[i]);
  for (PanelItem* item = Config.items; item; item = item->next) item->controls = nullptr;
  for (int i = 0; i < set->panelCount; ++i) set->panels[i].openers = nullptr;
}

void DefinePanelWindow(const char* which) {
  PanelSet* set = ChooseSet(which);
  if (!set) return;
  PanelSet* old = Config.displayedSet;
  bool again = which == (const char*)2 || (PanelWindowsDefined && old == set);
  if (old && old != set && PanelWindowsDefined) TakeDownSet(old);
  Config.displayedSet = set;
  Config.currentSet = set;
  if (PaintObjectsSet != set) {
    MakePanelPaintObjects(set);
    PaintObjectsSet = set;
  }
  if (!LayoutApplied)
    for (int f = 0; f < set->frameCount; ++f) {
      PanelRef* first = (PanelRef*)set->frames[f].frame;
      if (!set->frames[f].shown && first) set->frames[f].shown = first->panel;
    }
  // a set defined again first lets go of its rows
  if (PanelWindowsDefined && old == set) {
    for (PanelItem* item = Config.items; item; item = item->next) item->controls = nullptr;
    for (int i = 0; i < set->panelCount; ++i) set->panels[i].openers = nullptr;
  }
  if (!LayoutApplied || again) PlacePanels(set);
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (p->boundVariable) *p->boundVariable = p;
    LinkShownRow(p);
  }
  PlaceBorderStrips();
  MoveViewToFreeArea();
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    TraceToFile("DefinePanelWindow(%s)\n", p->name ? p->name : "");
    PlacePanelWindow(p);
  }
  PanelWindowsDefined = 1;
}

// ---- following the frame window's size -----------------------------------------------------------

void PanelFrameResized(int width, int height) {
  PanelSet* set = Config.displayedSet;
  if (!set || !PanelWindowsDefined) return;
  if (PanelState.restoreOnResize) {
    DefinePanelWindow((const char*)2);
    for (int i = 0; i < set->panelCount; ++i) {
      PanelWindow* p = &set->panels[i];
      if (p->look[16] == 0 && (!p->frame || ((PanelWindow*)p->frame)->shown == p)) ShowPanel(p);
    }
    return;
  }
  // the docked panels at the bottom and at the right keep their distance to those edges
  (void)width;
  RECT usable, client;
  GetUsableClientRect(&usable);
  KX_CHECK(GetClientRect(MainFrameWindow, &client));
  int dh = LastUsable.bottom ? usable.bottom - LastUsable.bottom : 0;
  int dw = LastUsable.right ? client.right - LastUsable.right : 0;
  (void)height;
  for (int i = 0; i < set->panelCount; ++i) {
    PanelRow* row = set->panels[i].currentRow;
    if (!row) continue;
    if (row->side == 8) {
      row->top = (int16_t)(row->top + dh);
      row->bottom = (int16_t)(row->bottom + dh);
    }
    if (row->side == 4) {
      row->left = (int16_t)(row->left + dw);
      row->right = (int16_t)(row->right + dw);
    }
  }
  const FreeAreaRect before = FreeArea;
  FreeArea.bottom += dh;
  FreeArea.right += dw;
  PlaceBorderStrips();
  MoveViewToFreeArea();
  // the lines that run along the changed size close up again
  if (dw < 0) {
    DockSide(kSideBottom);
    DockSide(kSideTop);
  }
  if (FreeArea.bottom - FreeArea.top != before.bottom - before.top) {
    DockSide(kSideLeft);
    DockSide(kSideRight);
  }
  for (int i = 0; i < set->panelCount; ++i)
    if (set->panels[i].window && set->panels[i].currentRow && set->panels[i].currentRow->side)
      PlacePanelWindow(&set->panels[i]);
  FollowFreeArea(before);
}
