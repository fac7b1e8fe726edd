// The information fields of the status area (the current building, floor and slab, and the
// counts of the selection), the info window's messages, and the Redraw command. What is asked
// of them is kept here: the field texts, which fields must be written again at the next paint
// of the status line, and the last message.
#include "shell/shell.h"

#include <stdarg.h>
#include <stdio.h>

#include "core/core.h"
#include "display/display.h"
#include "model/model.h"

char InfoCurrentText[128] = "";
char InfoSelectionText[128] = "";
int InfoCurrentStale = 0;
int InfoSelectionStale = 0;
char InfoText[256] = "";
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

static void SetInfoText(const char* format, va_list args) {
  vsnprintf(InfoText, sizeof InfoText, format, args);
  TraceToFile("%s\n", InfoText);
}

void ShowInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetInfoText(format, args);
  va_end(args);
}

void WaitInfoMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetInfoText(format, args);
  va_end(args);
}

void RedrawCommand() {
  FullRedraw = 1;
  DrawFullPicture();
}
