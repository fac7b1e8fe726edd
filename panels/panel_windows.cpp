// The panel windows' start-up, showing and layout file: the least form that the program's
// start-up and shutdown call until the panel system is built. Each call leaves a trace line.
#include "core/core.h"
#include "panels/panels.h"

void CreatePanels() { TraceToFile("CreatePanels: no panel system yet\n"); }
void ShowPanels() { TraceToFile("ShowPanels: no panel system yet\n"); }
void SaveLayout() { TraceToFile("SaveLayout: no panel system yet\n"); }
