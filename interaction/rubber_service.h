// The rubber engine as the display pipeline calls it: the rubbers drawn again after a flush
// or a repaint overwrote the view, and the tools' own polygons recognised while constructor
// polygons are drawn.
#pragma once

struct POLY;

void RedrawRubbers();
int IsRubberPoly(const POLY* polygon);
