// The information fields of the status area (the current building, floor and slab, and the
// counts of the selection) and the Redraw command. What is asked of them is kept here: the
// field texts and which fields must be written again at the next paint of the status line.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include <stdio.h>

#include "core/core.h"
#include "display/display.h"
#include "model/model.h"

char InfoCurrentText[128] = "";
char InfoSelectionText[128] = "";
int InfoCurrentStale = 0;
int InfoSelectionStale = 0;
int FullRedraw = 0;

static const char* NumberOf(const FLOOR* floor, char* buffer, size_t size) {
  if (!floor) return "-";
  snprintf(buffer, size, "%d", floor->number);
  return buffer;
}

void UpdateInfoCurrent() {
  char floorNumber[16];
  snprintf(InfoCurrentText, sizeof InfoCurrentText, "Building %s  Floor %s  Slab %s",
           CurBuild ? "yes" : "-", NumberOf(CurFloor, floorNumber, sizeof floorNumber),
           CurSlab ? "yes" : "-");
  InfoCurrentStale = 1;
}

void UpdateInfoSelection() {
  int32_t counts[kSelCountsSmall];
  GetSelCounts(counts, nullptr);
  snprintf(InfoSelectionText, sizeof InfoSelectionText, "%d %d %d", (int)counts[0],
           (int)counts[1], (int)counts[2]);
  InfoSelectionStale = 1;
}

void RedrawCommand() {
  FullRedraw = 1;
  DrawFullPicture();
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
