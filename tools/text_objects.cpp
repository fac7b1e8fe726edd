// Three-dimensional text: the smoothness tolerance with which the glyph outlines of text objects
// are flattened into contours, and the text tools' panel state with its reset. Owns the
// tolerance, kept as a fraction (start-up and the Preferences sheet set it in percent), and
// the text tools' state record.
#include "tools/tools.h"

#include "shell/item_state_service.h"

namespace {

double TextToleranceFraction = 0.01;  // 1 %
const double kLeastPercent = 0.1, kMostPercent = 25;

}  // namespace

void SetTextTolerance(double percent) {
  // a value that is no number fails both comparisons and takes the least
  if (!(percent >= kLeastPercent)) percent = kLeastPercent;
  if (percent > kMostPercent) percent = kMostPercent;
  TextToleranceFraction = percent * 0.01;
}

double GetTextTolerance() { return TextToleranceFraction * 100; }

// ---- the text tools' panel state ------------------------------------------------------------

TextToolStateRecord TextToolState = {1, 1, 0, 0.1, 0.01};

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
  // the text tools themselves (their polygon input set-up) are not built yet
  TraceToFile("TextToolCommand: the text tool of command %d is not built yet\n", command);
}

void MakeTextObject() { TraceToFile("MakeTextObject: not part of this program yet\n"); }
void TextToolRelease(int command) {
  TraceToFile("TextToolRelease: the text tool of command %d is not built yet\n", command);
}
