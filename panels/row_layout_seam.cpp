// Row layout as far as the panel start-up needs it until the row layout proper is part of the
// program: button sizes by their rules, all buttons on one line, the shape list and the turn
// between the floating and the docked form. Wrapping into several lines is not done here: it
// traces and reports that no count fits, so every first row has its one-line shape only.
#include "panels/panels.h"
#include "panels/row_layout_seam.h"

#include "core/core.h"

#include <string.h>

static PanelSet* LayoutSet() { return Config.displayedSet ? Config.displayedSet : Config.sets; }
static int SetLook(int byte) {  // set look byte 0-15 (the bottom reserve is kept apart)
  PanelSet* set = LayoutSet();
  if (!set) return 0;
  return byte == 0 ? set->look[0] : set->look[byte + 1];
}

static PanelButton* ButtonShowing(PanelRow* row, int32_t id) {
  for (PanelButton* b = row->buttons; b; b = b->next)
    if (b->item && b->item->id == id) return b;
  return nullptr;
}

static int RuleSize(PanelRow* row, PanelButton* b, int32_t rule, bool width) {
  int own = b->item ? (width ? b->item->width : b->item->height) : 0;
  if (rule == -1) return own;
  if (IsAttachCode(rule)) {
    if (AttachKind(rule) != kAttachItem) return own;
    PanelButton* other = ButtonShowing(row, AttachIndex(rule));
    return other && other != b ? (width ? other->width : other->height) : own;
  }
  int s = ScalePanelSize(rule);
  if (width && b->item && b->item->type == kItemValue && (b->state & 0x1000) && s >= 1)
    return (own + s - 1) / s * s;
  return s;
}

static void SizeButtons(PanelRow* row) {
  for (PanelButton* b = row->buttons; b; b = b->next) {
    b->width = (int16_t)RuleSize(row, b, b->widthRule, true);
    b->height = (int16_t)RuleSize(row, b, b->heightRule, false);
  }
}

int LayoutOneLine(PanelWindow* panel, PanelRow* row) {
  if (!row->buttons) return -1;
  SizeButtons(row);
  int frame = SetLook(3);
  int x = panel->look[14] + frame + 1, y = panel->look[15] + frame + 1;
  int count = 0, tallest = 0, run = 0, widestRun = 0, start = x;
  for (PanelButton* b = row->buttons; b; b = b->next) {
    int gap = 0;
    if (count > 0) gap = (b->layout & 1) ? panel->look[8] : panel->look[6];
    x += gap;
    if (count > 0 && (b->layout & 2)) run += gap + b->width;
    else run = b->width;
    if (run > widestRun) widestRun = run;
    b->left = (int16_t)x;
    b->top = (int16_t)y;
    b->right = (int16_t)(x + b->width - 1);
    b->bottom = (int16_t)(y + b->height - 1);
    x += b->width;
    if (b->height > tallest) tallest = b->height;
    ++count;
  }
  int total = x - start;
  row->lineLayout[0] = (int16_t)widestRun;
  row->lineLayout[1] = (int16_t)tallest;
  row->lineLayout[2] = (int16_t)total;
  row->sizes[0] = (int16_t)(total + 2 * (panel->look[14] + frame) + 1);
  row->sizes[1] = (int16_t)(tallest + 2 * (panel->look[15] + frame) + 1);
  return count;
}

int LayoutInLines(PanelWindow* panel, PanelRow* row, int lines, int limit, int most, void* work) {
  (void)limit;
  (void)most;
  (void)work;
  if (lines < 2) {
    LayoutOneLine(panel, row);
    return 1;
  }
  TraceToFile("LayoutInLines(%s, %d): lines are not laid out here\n",
              panel->name ? panel->name : "", lines);
  return -1;
}

void AddRowShape(PanelRow* row, int lines, int limit) {
  RowShape* shape = (RowShape*)Allocate(sizeof(RowShape));
  if (!shape) AbortMessagef("Allocation error");
  memset(shape, 0, sizeof *shape);
  shape->width = row->sizes[0];
  shape->height = row->sizes[1];
  shape->lines = (int16_t)lines;
  shape->limit = (int16_t)limit;
  RowShape** tail = (RowShape**)&row->shapes;
  while (*tail) tail = &(*tail)->next;
  *tail = shape;
}

void FreeRowShapes(PanelRow* row) {
  for (RowShape* s = (RowShape*)row->shapes; s;) {
    RowShape* next = s->next;
    Free(s);
    s = next;
  }
  row->shapes = nullptr;
}

void TurnRow(PanelWindow* panel, PanelRow* row, int side) {
  bool wasDocked = row->side != 0, docked = side != 0;
  row->side = (uint8_t)side;
  if (wasDocked == docked) return;
  int f = SetLook(2) - SetLook(3), t = SetLook(0);
  bool first = row == panel->rows;
  int dx = first ? panel->look[12] - panel->look[14] : 0;
  int dy = first ? panel->look[13] - panel->look[15] : 0;
  int sign = docked ? -1 : 1;
  int grow = sign * (2 * (f + dx) - 1), growH = sign * (2 * f + t + 2 * dy - 1);
  int moveX = sign * (f + dx - 1), moveY = sign * (f + t + dy - 1);
  row->right = (int16_t)(row->right + grow);
  row->sizes[0] = (int16_t)(row->sizes[0] + grow);
  row->bottom = (int16_t)(row->bottom + growH);
  row->sizes[1] = (int16_t)(row->sizes[1] + growH);
  for (PanelButton* b = row->buttons; b; b = b->next) {
    b->left = (int16_t)(b->left + moveX);
    b->right = (int16_t)(b->right + moveX);
    b->top = (int16_t)(b->top + moveY);
    b->bottom = (int16_t)(b->bottom + moveY);
  }
}
