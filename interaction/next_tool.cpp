// The next tool: the current main and sub tool turned into the tool code that the next click
// starts, with the switch that says whether the finished outline becomes an element of the
// main tool's kind (ElemSwitch, which the tool groups call MakesElement).
#include "interaction/interaction.h"

#include <stdio.h>

int16_t SolidChoice = 4493;
int32_t ToolAppRunning = 0;

namespace {

struct PairRecord {
  int16_t sub;
  int16_t code;
};

const PairRecord kSelectPairs[] = {
    {4408, 57}, {4409, 57},  {4410, 17},  {4411, 18}, {4412, 20}, {4413, 19},
    {4414, 24}, {4415, 22},  {4416, 21},  {4417, 117}, {4418, 1}, {4419, 100},
    {4420, 95}, {4421, 96},  {4422, 111}, {4423, 57},
};
const PairRecord kParcelPairs[] = {{4428, 43}, {4429, 41}, {4430, 55},
                                   {4431, 45}, {4432, 42}, {4433, 44}};
const PairRecord kBuildPairs[] = {{4437, 92}, {4438, 51}, {4439, 52}, {4440, 91}};
const PairRecord kFloorPairs[] = {{4447, 92}, {4448, 51}, {4449, 52},
                                  {4450, 91}, {4451, 91}, {4452, 91}};
const PairRecord kSlabPairs[] = {{4457, 92}, {4458, 91}};
const PairRecord kWallPairs[] = {{4467, 89}, {4468, 90}, {4469, 51}, {4470, 52}};
const PairRecord kRoofPairs[] = {{4477, 92},  {4478, 23}, {4479, 110}, {4480, 116},
                                 {4481, 24},  {4482, 51}, {4483, 52},  {4484, 22}};
const PairRecord kLibraryPairs[] = {{4507, 58}, {4508, 59}, {4509, 60}};
const PairRecord kObjectPairs[] = {
    {4487, 92}, {4488, 51}, {4489, 52}, {4490, 22}, {4491, 4},  {4492, 112},
    {4493, 84}, {4494, 30}, {4495, 85}, {4496, 86}, {4497, 31}, {4498, 32},
    {4500, 33}, {4501, 87}, {4502, 54}, {4503, 53},
};
const PairRecord kCnstrPairs[] = {
    {4420, 95}, {4421, 96},  {4517, 92}, {4518, 103}, {4521, 40}, {4523, 113},
    {4527, 8},  {4528, 9},   {4529, 10}, {4530, 35},  {4531, 34}, {4532, 61},
    {4533, 38}, {4534, 92},  {4535, 62}, {4536, 36},  {4538, 121},
};
const PairRecord kScenePairs[] = {{4419, 100}, {4422, 111}, {4553, 97}, {4554, 27}, {4555, 26}};
const PairRecord kFreeFormPairs[] = {
    {4578, 120}, {4579, 121}, {4580, 125}, {4581, 123}, {4582, 122}, {4583, 124},
    {4584, 127}, {4585, 126}, {4586, 131}, {4587, 129}, {4588, 130},
};

template <size_t N>
int Find(const PairRecord (&pairs)[N], int sub) {
  for (const PairRecord& p : pairs)
    if (p.sub == sub) return p.code;
  return 0;
}

}  // namespace

int ToolCodeOfPair(int mainId, int subId, int* makesElement) {
  int makes = 1, code = 0;
  switch (mainId) {
    case kMainSelect:
      makes = 0;
      code = Find(kSelectPairs, subId);
      if (!code) code = 1;  // any other selection sub tool draws, without a warning
      break;
    case kMainParcel: code = Find(kParcelPairs, subId); break;
    case kMainBuilding: code = Find(kBuildPairs, subId); break;
    case kMainFloor: code = Find(kFloorPairs, subId); break;
    case kMainSlab: code = Find(kSlabPairs, subId); break;
    case kMainWall: code = Find(kWallPairs, subId); break;
    case kMainRoof:
      code = Find(kRoofPairs, subId);
      makes = subId == 4481 ? 0 : 1;
      break;
    case kMainLibrary: code = Find(kLibraryPairs, subId); break;
    case kMainObject:
    case kMainSolid:
      if (subId == kMainSolid) subId = SolidChoice;
      code = Find(kObjectPairs, subId);
      makes = subId >= 4487 && subId <= 4491 ? 1 : 0;
      break;
    case kMainCnstr:
    case kMainModifier:
      code = Find(kCnstrPairs, subId);
      makes = subId == 4517 ? 1 : 0;
      break;
    case kMainScene:
      code = Find(kScenePairs, subId);
      makes = 0;
      break;
    case kMainFreeForm:
      code = Find(kFreeFormPairs, subId);
      makes = 0;
      break;
    default: break;
  }
  if (makesElement) *makesElement = code ? makes : 1;
  return code;
}

void SetNextCnstr() {
  int makes = 1;
  int code = ToolCodeOfPair(CurMainTool, CurSubTool, &makes);
  ElemSwitch = makes;
  if (!code) {
    if (ToolAppRunning) {
      char text[96];
      snprintf(text, sizeof text, "Wrong (sub)tool type? Main = %d,Sub = %d", CurMainTool,
               CurSubTool);
      WarningText(text, "SetNextCnstr");
    }
    code = 1;
  }
  ChooseNextConstr(code);
  if (ToolNotBuilt(code))
    TraceToFile("SetNextCnstr: the tool of code %d (main %d, sub %d) is not built yet\n", code,
                CurMainTool, CurSubTool);
  SetPromptBase(0);
  if (!ConstrActive) {
    CurConstr = NextConstr;
    SelectCurProc();
  }
}
