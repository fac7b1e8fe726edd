// The program's cursors. So far the arrow cursor that the window classes use; the cursor ini
// file and the tools' cursors are built by the cursor set-up when it comes.
#include "core/core.h"
#include "shell/shell.h"

static HCURSOR ArrowCursor = nullptr;

void InitCursors() {
  if (!ArrowCursor) ArrowCursor = LoadCursor(nullptr, IDC_ARROW);
}

void DestroyCursors() { ArrowCursor = nullptr; }  // a system cursor is shared, not destroyed

HCURSOR ProgramArrowCursor() { return ArrowCursor ? ArrowCursor : LoadCursor(nullptr, IDC_ARROW); }
