// The view history: a ring of the views that the view commands replaced, stepped back (Last
// View) and forward again, allocated at the first push and kept for the run; and the end of
// every view command, which makes the view window rebuild its transformation and redraw.
#include "shell/shell.h"

#include <string.h>

#include "core/core.h"
#include "display/display.h"

ViewHistoryState ViewHistory = {kViewHistorySize, nullptr, 0, 0, 0};

static int Wrap(int index) {
  return (index % ViewHistory.size + ViewHistory.size) % ViewHistory.size;
}

static bool SlotEmpty(int index) { return ViewHistory.slots[index].kind == kViewSlotEmpty; }

int PushViewHistory() {
  ViewHistoryState& h = ViewHistory;
  if (h.skipNext) {
    h.skipNext = 0;
    return 1;
  }
  if (!h.slots) {
    h.slots = static_cast<ViewRecord*>(Allocate(sizeof(ViewRecord) * h.size));
    if (!h.slots) return 1;  // tried again at the next push
    memset(h.slots, 0, sizeof(ViewRecord) * h.size);
    for (int i = 0; i < h.size; ++i) h.slots[i].kind = kViewSlotEmpty;
    h.current = h.newest = 0;
  }
  h.slots[h.current] = CurView;
  h.current = Wrap(h.current + 1);
  h.newest = h.current;
  return 1;
}

void ViewBack() {
  ViewHistoryState& h = ViewHistory;
  if (!h.slots) return;
  int a = Wrap(h.current - 1);
  if (a == h.newest || SlotEmpty(a)) return;
  // the current view enters the ring the first time the user steps back from it
  if (h.current == h.newest) h.slots[h.current] = CurView;
  h.current = a;
  CurView = h.slots[a];
  ApplyViewChange();
}

void ViewForward() {
  ViewHistoryState& h = ViewHistory;
  if (!h.slots || h.current == h.newest) return;
  h.current = Wrap(h.current + 1);
  CurView = h.slots[h.current];
  ApplyViewChange();
}

void LastViewCommand() {
  ViewBack();
  CheckMenuCmd(kMenuPerspective, CurView.perspective ? 1 : 0);
}

// (ApplyViewChange, the end of every view command, is the view navigation's.)
