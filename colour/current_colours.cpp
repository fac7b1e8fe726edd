// The current colours: the shade entry and the wire entry chosen last, which the paint tools
// apply and the colour-sensitive selection compares polygons with.
#include "colour/colour.h"

static int CurShade = 0;
static int CurWire = 0;

int CurShadeNumber() { return CurShade; }
int CurWireNumber() { return CurWire; }
void SetCurShadeNumber(int shade) { CurShade = shade; }
void SetCurWireNumber(int wire) { CurWire = wire; }
