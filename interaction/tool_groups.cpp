// The tool groups: the fourteen main tools, each with its group of sub tools, the table of
// the sub tool each group remembers and of its panel, and the item procedures of the main and
// sub buttons that turn a press into the current main and sub tool.
#include "interaction/interaction.h"

#include "panels/panels.h"

// The sub tool each group starts with, in main-id order. The panel configuration's pressed
// items, once it is read, choose them instead.
static const int16_t kDefaultSubs[kToolGroupCount] = {
    4408,  // selection
    4429,  // parcel and terrain
    4437,  // building
    4447,  // floor
    4457,  // slab
    4468,  // wall
    4478,  // roof
    4507,  // library
    4493,  // object
    4517,  // constructor
    4553,  // scene
    4527,  // modifier
    4501,  // solid
    4582,  // free-form
};

ToolGroupRecord ToolGroupTable[kToolGroupCount] = {
    {4408, nullptr}, {4429, nullptr}, {4437, nullptr}, {4447, nullptr}, {4457, nullptr},
    {4468, nullptr}, {4478, nullptr}, {4507, nullptr}, {4493, nullptr}, {4517, nullptr},
    {4553, nullptr}, {4527, nullptr}, {4501, nullptr}, {4582, nullptr},
};

int DefaultSubTool(int mainId) {
  if (mainId < kMainToolFirst || mainId > kMainToolLast) return 0;
  return kDefaultSubs[mainId - kMainToolFirst];
}

void ResetToolGroups() {
  for (int i = 0; i < kToolGroupCount; ++i) ToolGroupTable[i].rememberedSub = kDefaultSubs[i];
}

static bool IsPress(int32_t notification) {
  return notification == kNotifyPressed || notification == kNotifyKeyPressed;
}

static ToolGroupRecord& Group(int mainId) { return ToolGroupTable[mainId - kMainToolFirst]; }

// The sub-tool handler of a group, by its main id.
static ItemProc SubHandler(int mainId);

// Pressed: the group's main tool becomes current with the sub tool it remembers, whose
// handler then takes the press. Released: the current sub tool's handler takes the release,
// unless the group keeps its releases.
static int32_t MainToolProc(int mainId, int32_t notification, bool passReleases) {
  if (IsPress(notification)) {
    CurMainTool = mainId;
    CurSubTool = Group(mainId).rememberedSub;
    SubHandler(mainId)(CurSubTool, notification, 0);
  } else if (notification == kNotifyReleased && passReleases) {
    SubHandler(mainId)(CurSubTool, kNotifyReleased, 0);
  }
  return 0;
}

// Pressed: the item becomes the sub tool and the group remembers it; while another main tool
// is current the group's main button is pressed instead, which brings the item back here.
static int32_t SubToolProc(int mainId, int32_t id, int32_t notification) {
  if (!IsPress(notification)) return 0;
  CurSubTool = id;
  Group(mainId).rememberedSub = (int16_t)id;
  if (CurMainTool != mainId) return MainToolProc(mainId, notification, true);
  return 0;
}

int32_t MainSELECT(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainSelect, n, true); }
int32_t MainPARCEL(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainParcel, n, true); }
int32_t MainBUILD(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainBuilding, n, true); }
int32_t MainFLOOR(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainFloor, n, true); }
int32_t MainSLAB(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainSlab, n, true); }
int32_t MainWALL(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainWall, n, true); }
int32_t MainROOF(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainRoof, n, true); }
int32_t MainOBJECT(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainObject, n, true); }
int32_t MainSOLID(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainSolid, n, true); }
int32_t MainLIBRARY(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainLibrary, n, false); }
int32_t MainCNSTR(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainCnstr, n, true); }
int32_t MainMDFRS(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainModifier, n, true); }
int32_t MainSCENE(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainScene, n, true); }
int32_t MainFREEFORM(int32_t, int32_t n, intptr_t) {
  return MainToolProc(kMainFreeForm, n, true);
}

int32_t SubSELECT(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainSelect, id, n); }
int32_t SubPARCEL(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainParcel, id, n); }
int32_t SubBUILD(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainBuilding, id, n); }
int32_t SubFLOOR(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainFloor, id, n); }
int32_t SubSLAB(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainSlab, id, n); }
int32_t SubWALL(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainWall, id, n); }
int32_t SubROOF(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainRoof, id, n); }
int32_t SubOBJECT(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainObject, id, n); }
int32_t SubLIBRARY(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainLibrary, id, n); }
int32_t SubCNSTR(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainCnstr, id, n); }
int32_t SubMDFRS(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainModifier, id, n); }
int32_t SubSOLID(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainSolid, id, n); }
int32_t SubSCENE(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainScene, id, n); }
int32_t SubFREEFORM(int32_t id, int32_t n, intptr_t) {
  return SubToolProc(kMainFreeForm, id, n);
}

static ItemProc SubHandler(int mainId) {
  static const ItemProc kHandlers[kToolGroupCount] = {
      SubSELECT, SubPARCEL, SubBUILD,  SubFLOOR, SubSLAB,  SubWALL,  SubROOF,
      SubLIBRARY, SubOBJECT, SubCNSTR, SubSCENE, SubMDFRS, SubSOLID, SubFREEFORM,
  };
  return kHandlers[mainId - kMainToolFirst];
}
