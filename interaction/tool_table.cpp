// The tool table: the proc of each tool code 1 to 132. Code 1 is chosen by the selected
// polygon-input sub-type; the drawing tools of this folder are fixed entries; the tools of
// other folders bind theirs as they register (SetToolProc), and a bound proc comes first. A
// code without a tool gives InertProc, with which nothing can be started.
#include "interaction/interaction.h"

static RubberProc ToolProcs[kToolCodeLast + 1];

int32_t InertProc(int32_t msg, int32_t) {
  return msg == INI || msg == ASK || msg == DEF || msg == TRC || msg == END ? 0 : 1;
}

RubberProc PolyInputProc(int subType) {
  switch (subType) {
    case kSubTypePoly:
    case kSubTypePolyB:
    case kSubTypeVertical: return Poly;
    case kSubTypeSide:
    case kSubTypeCentre:
    case kSubTypeDiameter:
    case kSubTypeCentre2:
    case kSubTypeDiameter2: return RegularPoly;
    case kSubTypeRect: return RectPoly;
    default: return InertProc;
  }
}

// The tools of this folder by code.
static RubberProc FixedToolProc(int code) {
  switch (code) {
    case 1: return PolyInputProc(CurDrawMethod);
    case 8:
    case 9:
    case 10: return ModPoly;
    case 50: return PPoly;
    case 88: return AuxOutline;
    case 89: return WallOutline;
    case 92: return ElemOutline;
    case 101: return PolyPrompt101;
    case 102: return PolyPrompt102;
    case 103: return PolyPrompt103;
    case kToolSun: return Sun;
    case kToolGlobSun: return GlobSun;
    default: return InertProc;
  }
}

RubberProc GetToolProc(int code) {
  if (code < 1 || code > kToolCodeLast) return InertProc;
  if (ToolProcs[code]) return ToolProcs[code];
  return FixedToolProc(code);
}

// The proc of code 1 for the input that runs: the one of the sub-type it started with, so that
// a drawing method chosen while an outline is drawn waits for the next outline (the running
// input never gets another input's polygon). With no input running, the chosen sub-type's.
RubberProc RunningInputProc() {
  if (ToolProcs[1]) return ToolProcs[1];
  return ConstrActive ? PolyInputProc(RunSubType) : FixedToolProc(1);
}

// The codes without a tool; every other code of 1 to 132 names one.
static bool HasNoTool(int code) {
  static const int kNone[] = {2, 3, 5, 11, 12, 13, 14, 25, 28, 37, 39, 48, 64, 81, 82, 83, 93, 94,
                              98, 99, 106, 107, 108, 109, 114};
  for (int c : kNone)
    if (c == code) return true;
  return false;
}

int ToolNotBuilt(int code) {
  if (code < 2 || code > kToolCodeLast || HasNoTool(code)) return 0;
  return GetToolProc(code) == InertProc ? 1 : 0;
}

int SetToolProc(int code, RubberProc proc) {
  if (code < 1 || code > kToolCodeLast) return 0;
  ToolProcs[code] = proc;
  return 1;
}
