// The thin tools between the tool groups and the polygon input: the polygon input under other
// prompts (tool codes 101 to 103), the element outline (92), whose finished outline the model
// store turns into the current main tool's element, the wall outline (89), which runs the
// input nested and builds the wall from its result, and the auxiliary outline (88), drawn in
// the second rubber colour. Each forwards to the proc of code 1 of the running input.
#include "interaction/interaction.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "panels/panels.h"

// The prompt of the polygon input behind a head text; the prompt line is then shown (-1).
static int PromptBehind(int head) {
  SetPromptBase(head);
  ShowToolPrompt(1);
  SetPromptBase(0);
  return -1;
}

static int32_t ForwardToInput(int32_t msg, int32_t arg) { return RunningInputProc()(msg, arg); }

int32_t PolyPrompt101(int32_t msg, int32_t arg) {
  if (msg == ASK && arg == HLP) return PromptBehind(8382);
  return ForwardToInput(msg, arg);
}

int32_t PolyPrompt102(int32_t msg, int32_t arg) {
  if (msg == ASK && arg == HLP) return PromptBehind(8383);
  return ForwardToInput(msg, arg);
}

int32_t PolyPrompt103(int32_t msg, int32_t arg) {
  // before the first click: the polygon input counts its steps by vertices, not RubberState
  if (msg == ASK && arg == HLP)
    return !ConstrActive || RubberClicks == 0 ? 8384 : PromptBehind(8385);
  return ForwardToInput(msg, arg);
}

// ---- ElemOutline ------------------------------------------------------------------------------

static int ElemPromptHead(int subTool) {
  switch (subTool) {
    case 4437: return 8375;
    case 4447: return 8377;
    case 4457: return 8378;
    case 4477: return 8380;
    case 4487: return 8381;
    case 4534: return 8382;
    case 4517: return 8383;
    default: return 0;
  }
}

int32_t ElemOutline(int32_t msg, int32_t arg) {
  if (msg == ASK && arg == HLP) return PromptBehind(ElemPromptHead(CurSubTool));
  return ForwardToInput(msg, arg);
}

// ---- WallOutline ------------------------------------------------------------------------------

static RubberProc WallInputProc = nullptr;

int32_t WallOutline(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      if (RightButton && !IsCalledNested()) {
        FinishInputPoly(1, nullptr);  // a wall from each active contour
        return 0;
      }
      DisableItem(kItemWallVertical);
      WallInputProc = GetToolProc(1);
      if (IsItemDown(kItemWallVertical)) {
        SetPPolyProc(WallInputProc);
        return CallRubber(50, 1, kWaitForClick);
      }
      return CallRubber(1, 1, kWaitForClick);
    }
    case ASK:
      if (arg == HLP) {
        if (!WallInputProc) WallInputProc = GetToolProc(1);
        SetPromptBase(8379);
        int answer = WallInputProc(ASK, HLP);
        return answer;
      }
      return 0;
    case RET: {
      EnableItem(kItemWallVertical);
      POLY* result = ReturnedPoly;
      ReturnedPoly = nullptr;
      if (arg > 0 && result) {
        result->viewStamp = 0;
        FinishInputPoly(result->count, result);
      } else if (result) {
        DeletePoly(result);
      }
      return 0;
    }
    case ESC:
    case END: EnableItem(kItemWallVertical); return 0;
    default: return 0;
  }
}

// ---- AuxOutline -------------------------------------------------------------------------------

static RubberProc AuxTarget = nullptr;

int32_t AuxOutline(int32_t msg, int32_t arg) {
  RubberProc input = PolyInputProc(CurDrawMethod);
  if (input != InertProc) AuxTarget = input;
  if (!AuxTarget) return InertProc(msg, arg);
  if (msg != DRW) return AuxTarget(msg, arg);
  SetDrawColor(Rubber1Index);
  int answer = AuxTarget(msg, arg);
  SetDrawColor(RubberIndex);
  return answer;
}
