// The row layout: places the buttons of a panel row by their placement rules, on one line or
// wrapped into lines, keeps the row's list of shapes and turns a row between its floating and
// its docked form. All sizes are pixels; the layouts produce the docked form of a row.
#include "panels/row_layout.h"

#include "core/core.h"
#include "core/options.h"

#include <math.h>

#include <vector>

double PanelScaleFactor() {
  double scale = Magnify.Get();
  if (!(scale >= 0)) return 1;  // negative (or not a number)
  if (scale < 0.25) scale = 0.25;
  if (scale > 4) scale = 4;
  return (float)scale;  // kept as a 32-bit float: sizes round as the stored factor gives them
}

int ScaleConfigSize(int value, double scale) { return (int)floor(value * scale + 0.5); }

int SetLookByte(int n) {
  PanelSet* set = Config.displayedSet ? Config.displayedSet : Config.currentSet;
  if (!set || n < 0 || n > 15) return 0;
  return n == 0 ? set->look[0] : set->look[n + 1];  // look[1] is the bottom reserve
}

static bool IsFirstRow(const PanelWindow* panel, const PanelRow* row) {
  return panel && panel->rows == row;
}

static PanelButton* ButtonShowing(PanelRow* row, int32_t itemId) {
  for (PanelButton* b = row->buttons; b; b = b->next)
    if (b->item && b->item->id == itemId) return b;
  return nullptr;
}

static void SetRowSize(PanelRow* row, int width, int height) {
  row->left = 0;
  row->top = 0;
  row->right = (int16_t)width;
  row->bottom = (int16_t)height;
  row->sizes[0] = (int16_t)width;
  row->sizes[1] = (int16_t)height;
}

static void SetButtonPlace(PanelButton* b, int x, int y) {
  b->left = (int16_t)x;
  b->top = (int16_t)y;
  b->right = (int16_t)(x + b->width - 1);
  b->bottom = (int16_t)(y + b->height - 1);
}

// ---- rule placement ---------------------------------------------------------------------------

static int RuleSize(PanelRow* row, PanelButton* b, int32_t rule, bool horizontal, double scale) {
  PanelItem* item = b->item;
  int own = item ? (horizontal ? item->width : item->height) : 0;
  if (rule == -1) return own;
  if (IsAttachCode(rule)) {
    if (AttachKind(rule) != kAttachItem) return own;
    PanelButton* other = ButtonShowing(row, AttachIndex(rule));
    return other ? (horizontal ? other->width : other->height) : own;
  }
  int s = ScaleConfigSize(rule, scale);
  if (horizontal && item && item->type == kItemValue && (b->state & kButtonRoundWidth) && s >= 1)
    return (item->width + s - 1) / s * s;
  return s;
}

// Where a factor puts an edge: -1 the left edge, +1 the right edge plus one, 0 the centre.
static int EdgeOf(int start, int size, int factor) {
  if (factor < 0) return start;
  if (factor > 0) return start + size;
  return start + size / 2;
}

static int PlaceAgainst(int edge, int refFactor, int ownFactor, int gap, int size) {
  if (refFactor < 0 && ownFactor > 0) edge -= gap;
  if (refFactor > 0 && ownFactor < 0) edge += gap;
  if (ownFactor < 0) return edge;
  if (ownFactor > 0) return edge - size;
  return edge - size / 2;
}

int PlaceRowButtons(PanelWindow* panel) {
  if (!panel || !panel->currentRow) return 0;
  PanelRow* row = panel->currentRow;
  double scale = PanelScaleFactor();
  const uint8_t* look = panel->look;
  bool leftToRight = (look[18] & kFlowLeftToRight) != 0;
  int x = 0, y = 0;
  bool first = true;
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  bool any = false;
  for (PanelButton* b = row->buttons; b; b = b->next) {
    b->width = (int16_t)RuleSize(row, b, b->widthRule, true, scale);
    b->height = (int16_t)RuleSize(row, b, b->heightRule, false, scale);
    PanelButton* ref = nullptr;
    if (IsAttachCode(b->reference) && AttachKind(b->reference) == kAttachItem)
      ref = ButtonShowing(row, AttachIndex(b->reference));
    if (ref == b) ref = nullptr;
    int bx, by;
    if (ref && IsAttachCode(b->anchor)) {
      int refH, refV, ownH, ownV;
      DecodeAnchor(AttachAnchor(b->reference), &refH, &refV);
      DecodeAnchor(AttachAnchor(b->anchor), &ownH, &ownV);
      bx = PlaceAgainst(EdgeOf(ref->left, ref->width, refH), refH, ownH, look[4], b->width);
      by = PlaceAgainst(EdgeOf(ref->top, ref->height, refV), refV, ownV, look[5], b->height);
    } else {
      if ((b->layout & kLayoutWideGap) && !first) {
        if (leftToRight) x += look[8] - look[4];
        else y += look[9] - look[5];
      }
      bx = x;
      by = y;
      if (leftToRight) x += b->width + look[4];
      else y += b->height + look[5];
    }
    SetButtonPlace(b, bx, by);
    if (!any || bx < minX) minX = bx;
    if (!any || by < minY) minY = by;
    if (!any || b->right > maxX) maxX = b->right;
    if (!any || b->bottom > maxY) maxY = b->bottom;
    any = true;
    first = false;
  }
  // the margins around the buttons
  bool firstRow = IsFirstRow(panel, row);
  int marginX, marginY, title = 0;
  if (row->side != kSideFloating) {
    int frame = SetLookByte(3);
    marginX = frame + (firstRow ? look[14] : look[10]);
    marginY = frame + (firstRow ? look[15] : look[11]);
  } else {
    int frame = SetLookByte(2);
    marginX = frame + (firstRow ? look[12] : look[10]);
    marginY = frame + (firstRow ? look[13] : look[11]);
    title = SetLookByte(0);
  }
  int dx = marginX - minX, dy = marginY + title - minY;
  for (PanelButton* b = row->buttons; b; b = b->next) SetButtonPlace(b, b->left + dx, b->top + dy);
  int width = any ? maxX - minX + 1 + 2 * marginX : 2 * marginX;
  int height = any ? maxY - minY + 1 + 2 * marginY + title : 2 * marginY + title;
  SetRowSize(row, width, height);
  return height;
}

// ---- line layout ------------------------------------------------------------------------------

static int FrameMarginX(PanelWindow* panel) { return panel->look[14] + SetLookByte(3); }
static int FrameMarginY(PanelWindow* panel) { return panel->look[15] + SetLookByte(3); }
static int GapBefore(PanelWindow* panel, const PanelButton* b) {
  return (b->layout & kLayoutWideGap) ? panel->look[8] : panel->look[6];
}
static int LineGapBefore(PanelWindow* panel, const PanelButton* b) {
  return (b->layout & kLayoutWideGap) ? panel->look[9] : panel->look[7];
}
static bool KeptWithPrevious(const PanelButton* b) {
  return (b->layout & kLayoutKeepWithPrevious) != 0;
}

int LayoutOneLine(PanelWindow* panel, PanelRow* row) {
  if (!panel || !row || !row->buttons) return -1;
  int mx = FrameMarginX(panel), my = FrameMarginY(panel);
  int x = mx + 1, y = my + 1;
  int count = 0, total = 0, tallest = 0, run = 0, widestRun = 0;
  for (PanelButton* b = row->buttons; b; b = b->next) {
    if (count > 0) {
      int gap = GapBefore(panel, b);
      x += gap;
      total += gap;
      if (KeptWithPrevious(b)) run += gap + b->width;
      else run = b->width;
    } else {
      run = b->width;
    }
    SetButtonPlace(b, x, y);
    x += b->width;
    total += b->width;
    if (b->height > tallest) tallest = b->height;
    if (run > widestRun) widestRun = run;
    ++count;
  }
  row->lineLayout[0] = (int16_t)widestRun;
  row->lineLayout[1] = (int16_t)tallest;
  row->lineLayout[2] = (int16_t)total;
  SetRowSize(row, total + 2 * mx + 1, tallest + 2 * my + 1);
  return count;
}

namespace {

// The buttons of a row with the state of one attempt to wrap them into n lines: line j holds
// the buttons from start[j] up to start[j + 1].
struct LineWrap {
  std::vector<PanelButton*> buttons;
  std::vector<int> gap;   // the gap before each button when it is not first on its line
  std::vector<int> start;
  std::vector<int> width;

  int Count(int line) const { return start[line + 1] - start[line]; }
  bool SingleRun(int line) const {
    for (int i = start[line] + 1; i < start[line + 1]; ++i)
      if (!KeptWithPrevious(buttons[i])) return false;
    return true;
  }
  // Moves the first button of a line to the end of the line before.
  void MoveFirst(int line) {
    int i = start[line];
    int w = buttons[i]->width;
    width[line - 1] += w + (Count(line - 1) > 0 ? gap[i] : 0);
    width[line] -= w;
    ++start[line];
    if (Count(line) > 0) width[line] -= gap[start[line]];
  }
};

bool TryLines(LineWrap& wrap, int n, int limit, int oneLineWidth) {
  int count = (int)wrap.buttons.size();
  wrap.start.assign(n + 1, 0);
  wrap.start[n] = count;
  wrap.width.assign(n, 0);
  wrap.width[n - 1] = oneLineWidth;
  for (;;) {
    int moves = 0;
    for (int line = n - 1; line >= 1; --line) {
      for (;;) {
        if (wrap.Count(line) == 0) break;
        int first = wrap.start[line];
        // a run kept together is never split: its members follow their first button
        bool splitsRun = first > 0 && KeptWithPrevious(wrap.buttons[first]);
        if (!splitsRun) {
          if (wrap.SingleRun(line)) break;
          if (wrap.width[line] <= limit && wrap.width[line] <= wrap.width[line - 1]) break;
        }
        wrap.MoveFirst(line);
        ++moves;
      }
    }
    bool ordered = true;
    for (int line = 1; line < n && ordered; ++line) {
      bool notWider = wrap.width[line] <= wrap.width[line - 1];
      bool runAfterLine = wrap.SingleRun(line) && wrap.Count(line - 1) > 0;
      ordered = notWider || runAfterLine;
    }
    if (ordered) {
      int widest = 0;
      for (int line = 0; line < n; ++line)
        if (wrap.width[line] > widest) widest = wrap.width[line];
      return widest <= limit;
    }
    if (moves == 0) return false;
  }
}

}  // namespace

int LayoutInLines(PanelWindow* panel, PanelRow* row, int lines, int limit, int mostLines,
                  void* work) {
  if (lines < 2) return LayoutOneLine(panel, row) < 0 ? -1 : 1;
  if (!panel || !row || !row->buttons) return -1;
  LineWrap wrap;
  int oneLine = 0;
  for (PanelButton* b = row->buttons; b; b = b->next) {
    int gap = GapBefore(panel, b);
    oneLine += b->width + (wrap.buttons.empty() ? 0 : gap);
    wrap.buttons.push_back(b);
    wrap.gap.push_back(gap);
  }
  int last = mostLines < 0 ? lines : mostLines;
  int n = lines;
  for (; n <= last; ++n)
    if (TryLines(wrap, n, limit, oneLine)) break;
  if (n > last) return -1;

  int mx = FrameMarginX(panel), my = FrameMarginY(panel);
  int y = 0, widest = 0, previousTallest = 0;
  bool anyLine = false;
  for (int line = 0; line < n; ++line) {
    if (wrap.Count(line) == 0) continue;
    PanelButton* first = wrap.buttons[wrap.start[line]];
    if (anyLine) y += previousTallest + LineGapBefore(panel, first);
    int x = 0, tallest = 0;
    for (int i = wrap.start[line]; i < wrap.start[line + 1]; ++i) {
      PanelButton* b = wrap.buttons[i];
      if (i > wrap.start[line]) x += wrap.gap[i];
      SetButtonPlace(b, x + mx + 1, y + my + 1);
      x += b->width;
      if (b->height > tallest) tallest = b->height;
    }
    if (x > widest) widest = x;
    previousTallest = tallest;
    anyLine = true;
  }
  SetRowSize(row, widest + 2 * mx + 1, y + previousTallest + 2 * my + 1);
  return n;
}

// ---- shapes -----------------------------------------------------------------------------------

bool AddRowShape(PanelRow* row, int lines, int limit) {
  RowShape* shape = (RowShape*)Allocate(sizeof(RowShape));
  if (!shape) return false;
  shape->next = nullptr;
  shape->spare = 0;
  shape->width = row->sizes[0];
  shape->height = row->sizes[1];
  shape->lines = (int16_t)lines;
  shape->limit = (int16_t)limit;
  RowShape** end = (RowShape**)&row->shapes;
  while (*end) end = &(*end)->next;
  *end = shape;
  return true;
}

int RowShapeCount(const PanelRow* row) {
  int n = 0;
  for (RowShape* s = (RowShape*)row->shapes; s; s = s->next) ++n;
  return n;
}

RowShape* RowShapeAt(const PanelRow* row, int index) {
  RowShape* s = (RowShape*)row->shapes;
  for (; s && index > 0; --index) s = s->next;
  return index < 0 ? nullptr : s;
}

void FreeRowShapes(PanelRow* row) {
  RowShape* s = (RowShape*)row->shapes;
  while (s) {
    RowShape* next = s->next;
    Free(s);
    s = next;
  }
  row->shapes = nullptr;
}

// ---- turning between the floating and the docked form ----------------------------------------

static int FloatingExtraFrame() { return SetLookByte(2) - SetLookByte(3); }
static int FirstRowDX(PanelWindow* panel, PanelRow* row) {
  return IsFirstRow(panel, row) ? panel->look[12] - panel->look[14] : 0;
}
static int FirstRowDY(PanelWindow* panel, PanelRow* row) {
  return IsFirstRow(panel, row) ? panel->look[13] - panel->look[15] : 0;
}

int RowSideOffsetX(PanelWindow* panel, PanelRow* row) {
  return FloatingExtraFrame() + FirstRowDX(panel, row) - 1;
}
int RowSideOffsetY(PanelWindow* panel, PanelRow* row) {
  return FloatingExtraFrame() + SetLookByte(0) + FirstRowDY(panel, row) - 1;
}
int RowGrowthX(PanelWindow* panel, PanelRow* row) {
  return 2 * (FloatingExtraFrame() + FirstRowDX(panel, row)) - 1;
}
int RowGrowthY(PanelWindow* panel, PanelRow* row) {
  return 2 * FloatingExtraFrame() + SetLookByte(0) + 2 * FirstRowDY(panel, row) - 1;
}

void TurnRow(PanelWindow* panel, PanelRow* row, int side) {
  bool wasFloating = row->side == kSideFloating, toFloating = side == kSideFloating;
  if (wasFloating == toFloating) {
    row->side = (uint8_t)side;
    return;
  }
  int sign = toFloating ? 1 : -1;
  int growX = sign * RowGrowthX(panel, row), growY = sign * RowGrowthY(panel, row);
  int moveX = sign * RowSideOffsetX(panel, row), moveY = sign * RowSideOffsetY(panel, row);
  row->right = (int16_t)(row->right + growX);
  row->sizes[0] = (int16_t)(row->sizes[0] + growX);
  row->bottom = (int16_t)(row->bottom + growY);
  row->sizes[1] = (int16_t)(row->sizes[1] + growY);
  for (PanelButton* b = row->buttons; b; b = b->next) {
    b->left = (int16_t)(b->left + moveX);
    b->right = (int16_t)(b->right + moveX);
    b->top = (int16_t)(b->top + moveY);
    b->bottom = (int16_t)(b->bottom + moveY);
  }
  row->side = (uint8_t)side;
}

void ApplyRowShape(PanelWindow* panel, PanelRow* row) {
  if (!panel || !row) return;
  int index = row->side != kSideFloating ? row->dockedShape : row->floatingShape;
  RowShape* shape = RowShapeAt(row, index);
  if (!shape) shape = (RowShape*)row->shapes;
  if (!shape) return;
  if (shape->lines < 2) LayoutOneLine(panel, row);
  else LayoutInLines(panel, row, shape->lines, shape->limit, -1, nullptr);
  SetRowSize(row, shape->width, shape->height);
  int former = row->side;
  row->side = kSideBottom;
  TurnRow(panel, row, former);
}
