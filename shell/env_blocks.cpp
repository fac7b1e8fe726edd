// The view, display, mode and building-defaults blocks of model and layout files: composed
// field by field from the state in force, checked after reading, and applied by replaying the
// menu commands and panel items that set the same state.
#include <math.h>
#include <string.h>

#include "display/display_modes_service.h"
#include "geometry/geometry.h"
#include "interaction/drawing_service.h"
#include "interaction/tool_group_service.h"
#include "interaction/tool_settings_service.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "shell/env_blocks.h"
#include "shell/info_service.h"
#include "shell/item_state_service.h"
#include "shell/menu_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"
#include "shell/frame_service.h"

namespace {

const int kStyleCommands[4] = {kPolyStyleFirst, kPolyStyleParallelogram, kPolyStyleFirst + 2,
                               kPolyStyleLast};
const uint16_t kStyleBits[4] = {0x04, 0x08, 0x10, 0x20};
const uint16_t kOptOneClick = 0x01, kOptAutoRef = 0x40, kOptSpare = 0x80, kOptWithHoles = 0x200,
               kOptAllGroup = 0x400, kOptStandard = 0x800;
const uint16_t kGridSnapToGrid = 0x01, kGridToSnap = 0x02, kGridToOrigo = 0x04,
               kGridFourth = 0x08;
const int kMostSideCount = 10000;

void PutVec(double out[3], const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vec3 GetVec(const double in[3]) { return Vec3{in[0], in[1], in[2]}; }

bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!isfinite(values[i])) return false;
  return true;
}

void SendCommand(int command) { FrameMenuCommand(MainFrameWindow, 0, command, 0); }

void SetItem(int id, bool pressed) {
  if ((GetPanelItemState(id) != 0) != pressed) TogglePanelItem(id);
}

}  // namespace

// ---- snap values, options and grid words -----------------------------------------------------

void SaveSnapValues(float steps[5], float* gridStep, uint8_t* switches) {
  *switches = 0;
  for (int i = 0; i < 5; ++i) {
    steps[i] = (float)GridSnapState.snapSteps[i];
    if (GridSnapState.snapOn[i]) *switches = (uint8_t)(*switches | (1 << i));
  }
  *gridStep = (float)GridSnapState.gridStep;
}

void LoadSnapValues(const float steps[5], float gridStep, uint8_t switches) {
  for (int i = 0; i < 5; ++i) {
    GridSnapState.snapSteps[i] = steps[i];
    GridSnapState.snapOn[i] = (switches >> i) & 1;
  }
  GridSnapState.gridStep = gridStep;
}

uint16_t SaveOptionsWord() {
  uint16_t word = 0;
  if (SetOneClickFixing(-1)) word |= kOptOneClick;
  int style = SetPolyDrawStyle(-1);
  for (int i = 0; i < 4; ++i)
    if (style == kStyleCommands[i]) word |= kStyleBits[i];
  if (SetAutoRefPoint(-1)) word |= kOptAutoRef;
  if (SetSpareToggle(-1)) word |= kOptSpare;
  if (SelWithHoles) word |= kOptWithHoles;
  if (SelAllGroup) word |= kOptAllGroup;
  if (SelStandard) word |= kOptStandard;
  return word;
}

void ApplyOptionsWord(uint16_t word) {
  int32_t restoring = RestoringFlag;
  RestoringFlag = 1;
  SendCommand(word & kOptOneClick ? kMenuOneClickFixing : kMenuFixingUntilCleared);
  for (int i = 0; i < 4; ++i)
    if (word & kStyleBits[i]) SendCommand(kStyleCommands[i]);
  if (((word & kOptAutoRef) != 0) != (SetAutoRefPoint(-1) != 0)) SendCommand(kMenuAutoRefPoint);
  if (((word & kOptSpare) != 0) != (SetSpareToggle(-1) != 0)) SendCommand(kMenuSpareToggle);
  if (((word & kOptWithHoles) != 0) != (SelWithHoles != 0)) SendCommand(kMenuWithHoles);
  if (((word & kOptAllGroup) != 0) != (SelAllGroup != 0)) SendCommand(kMenuAllGroup);
  if (((word & kOptStandard) != 0) != (SelStandard != 0)) SendCommand(kMenuStandardSelect);
  RestoringFlag = restoring;
}

uint16_t SaveGridWord() {
  uint16_t word = 0;
  if (GridSnapState.snapToGrid) word |= kGridSnapToGrid;
  if (GridSnapState.gridToSnap) word |= kGridToSnap;
  if (GridSnapState.gridToOrigo) word |= kGridToOrigo;
  if (GridSnapState.fourthGrid) word |= kGridFourth;
  return word;
}

void ApplyGridWord(uint16_t word) {
  GridSnapState.snapToGrid = (word & kGridSnapToGrid) ? 1 : 0;
  GridSnapState.gridToSnap = (word & kGridToSnap) ? 1 : 0;
  GridSnapState.gridToOrigo = (word & kGridToOrigo) ? 1 : 0;
  GridSnapState.fourthGrid = (word & kGridFourth) ? 1 : 0;
}

// ---- composing -------------------------------------------------------------------------------

void ComposeViewBlock(ViewBlockFile* block) {
  memset(block, 0, sizeof *block);
  PackViewRecord(&block->view, &CurView);
  PutVec(block->sun, SunVector.vector);
  for (int i = 0; i < 7; ++i)
    if (GetPanelItemState(kViewItems[i])) block->items = (uint8_t)(block->items | (1 << i));
}

void ComposeDisplayBlock(DisplayBlockFile* block) {
  memset(block, 0, sizeof *block);
  SaveSnapValues(block->snap, &block->gridStep, &block->snapSwitches);
  PutVec(block->origin, CurOrigo.origin);
  PutVec(block->xAxis, CurOrigo.xAxis);
  PutVec(block->zAxis, CurOrigo.zAxis);
  uint8_t bits = 0;
  if (DisplaySwitches[kDisplayShaded]) bits |= kDispShaded;
  if (DisplaySwitches[kDisplayHidden]) bits |= kDispHidden;
  if (DisplaySwitches[kDisplayContours]) bits |= kDispContours;
  if (SetSmoothShading(-1)) bits |= kDispSmooth;
  if (SetPerspective(-1)) bits |= kDispPerspective;
  if (DisplaySwitches[kDisplayFourth]) bits |= kDispFourth;
  block->displayBits = bits;
  block->options = SaveOptionsWord();
  block->grid = SaveGridWord();
}

void ComposeModeBlock(ModeBlockFile* block, bool layoutForm) {
  memset(block, 0, sizeof *block);
  block->drawMethod = (uint16_t)CurDrawMethod;
  block->sideCount = (uint16_t)PolySideCount;
  block->mainTool = (uint16_t)CurMainTool;
  block->subTool = (uint16_t)CurSubTool;
  uint16_t word = 0;
  for (int i = 0; i < 6; ++i)
    if (GetPanelItemState(kModeToggleItems[i])) word = (uint16_t)(word | (1 << i));
  for (int i = 0; i < 3; ++i)
    if (GetPanelItemState(kModePickItems[i])) word = (uint16_t)(word | (0x40 << i));
  if (GetPanelItemState(kModeItem4030)) word |= kModeBit4030;
  int select = SetSelectFlags(-1) & 7;
  if (layoutForm) {
    if (!(select & 0x02)) word &= (uint16_t)~0x02;
    if (select & 0x04) word |= 0x10;
  } else {
    word = (uint16_t)(word | kModeSelectFlagsFollow | (select << kModeSelectShift));
  }
  block->modeWord = word;
}

void ComposeDefaultsBlock(DefaultsBlockFile* block) {
  memset(block, 0, sizeof *block);
  const BuildDefaultsRecord& d = BuildDefaults;
  const double reals[10] = {d.floorHeight,   d.spareReal,     d.roofFitCut,    d.roofPitch,
                            d.secondAngle,   d.wallThickness, d.slabThickness, d.roofThickness,
                            d.roofHoriOffset, d.roofVertOffset};
  memcpy(block->reals, reals, sizeof reals);
  const int16_t shades[7] = {d.wallShade,  d.roofShade,     d.slabShade,   d.parcelShade,
                             d.objectShade, d.buildingShade, d.seventhShade};
  memcpy(block->shades, shades, sizeof shades);
  block->wire = d.wire;
  block->roofFitFlags = d.roofFitFlags;
  block->roofFitOptions = d.roofFitOptions;
  block->twoBytes[0] = d.twoBytes[0];
  block->twoBytes[1] = d.twoBytes[1];
  block->buildValues[0] = d.buildValues[0];
  block->buildValues[1] = d.buildValues[1];
  block->floorFlag = d.floorFlag;
}

// ---- checks ----------------------------------------------------------------------------------

bool ViewBlockIsSane(const ViewBlockFile* block) {
  return ViewRecordFileIsSane(&block->view) && AllFinite(block->sun, 3);
}

bool DisplayBlockIsSane(const DisplayBlockFile* block) {
  for (int i = 0; i < 5; ++i)
    if (!isfinite(block->snap[i])) return false;
  return isfinite(block->gridStep) && AllFinite(block->origin, 3) && AllFinite(block->xAxis, 3) &&
         AllFinite(block->zAxis, 3);
}

bool DefaultsBlockIsSane(const DefaultsBlockFile* block) {
  if (!AllFinite(block->reals, 10)) return false;
  for (int16_t shade : block->shades)
    if (shade < -1) return false;
  return true;
}

// ---- reading and applying --------------------------------------------------------------------

int ReadDefaultsBlock(DefaultsBlockFile* block, int version) {
  memset(block, 0, sizeof *block);
  if (version >= 8) return ModelRead(sizeof *block, block);
  // Versions before 8: the same up to offset 98, then two u8 building values and the floor flag.
  uint8_t old[kOldDefaultsBlockSize];
  if (!ModelRead(sizeof old, old)) return 0;
  memcpy(block, old, 99);
  block->buildValues[0] = old[99];
  block->buildValues[1] = old[100];
  block->floorFlag = old[101];
  return 1;
}

void ApplyDefaultsBlock(const DefaultsBlockFile* block, bool keepShades) {
  BuildDefaultsRecord& d = BuildDefaults;
  double* reals[10] = {&d.floorHeight,   &d.spareReal,     &d.roofFitCut,    &d.roofPitch,
                       &d.secondAngle,   &d.wallThickness, &d.slabThickness, &d.roofThickness,
                       &d.roofHoriOffset, &d.roofVertOffset};
  for (int i = 0; i < 10; ++i) *reals[i] = block->reals[i];
  if (!keepShades) {
    int16_t* shades[7] = {&d.wallShade,  &d.roofShade,     &d.slabShade,   &d.parcelShade,
                          &d.objectShade, &d.buildingShade, &d.seventhShade};
    for (int i = 0; i < 7; ++i) *shades[i] = block->shades[i];
  }
  d.wire = block->wire;
  d.roofFitFlags = block->roofFitFlags;
  d.roofFitOptions = block->roofFitOptions;
  d.twoBytes[0] = block->twoBytes[0];
  d.twoBytes[1] = block->twoBytes[1];
  d.buildValues[0] = block->buildValues[0];
  d.buildValues[1] = block->buildValues[1];
  d.floorFlag = block->floorFlag;
}

void ApplySunAndViewItems(const ViewBlockFile* block, bool withItem4031) {
  Vec3 stored = GetVec(block->sun);
  double length = VecLength(&stored);
  if (length > kGeomTol) {
    VecScale(&SunVector.direction, &stored, 1.0 / length);
    if (fabs(length - 1.0) <= 0.1)
      VecScale(&SunVector.vector, &SunVector.direction, SunVector.distance);
    else
      SunVector.vector = stored;
  }
  int count = withItem4031 ? 7 : kViewItemCountOld;
  for (int i = 0; i < count; ++i) SetItem(kViewItems[i], (block->items >> i) & 1);
}

void ApplyDisplayBlock(const DisplayBlockFile* block, bool withGrid, bool withOrigin) {
  LoadSnapValues(block->snap, block->gridStep, block->snapSwitches);
  ApplyOptionsWord(block->options);
  if (withGrid) ApplyGridWord(block->grid);
  if (withOrigin) {
    CurOrigo.origin = GetVec(block->origin);
    CurOrigo.xAxis = GetVec(block->xAxis);
    CurOrigo.zAxis = GetVec(block->zAxis);
  }
  uint8_t bits = block->displayBits;
  bool shaded = DisplaySwitches[kDisplayShaded] != 0;
  bool hidden = DisplaySwitches[kDisplayHidden] != 0;
  if ((bits & kDispShaded) && !shaded)
    SendCommand(kMenuShaded);
  else if (!(bits & (kDispShaded | kDispHidden)) && (shaded || hidden))
    SendCommand(kMenuWireFrame);
  else if ((bits & kDispHidden) && !(bits & kDispShaded) && (shaded || !hidden))
    SendCommand(kMenuHiddenLines);
  if (((bits & kDispContours) != 0) != (DisplaySwitches[kDisplayContours] != 0)) SendCommand(kMenuContours);
  if (((bits & kDispSmooth) != 0) != (SetSmoothShading(-1) != 0)) SendCommand(kMenuSmooth);
  if (((bits & kDispPerspective) != 0) != (SetPerspective(-1) != 0)) TogglePerspective();
}

// The words of the mode block name items by their ids; each is pressed only when it names an
// item of the kind it stands for. A damaged word would press whatever item it names (a switch
// of the status line, a button of another group), which the next save would not keep.
static bool IsDrawMethodItem(int id) { return id && GetPanelItemGroup(id) == kDrawMethodGroup; }
static bool IsSubToolItem(int id) {
  if (!id) return false;
  if (id == kSubSolidChoice) return true;  // the object group's stand-in for the chosen solid
  int group = GetPanelItemGroup(id);
  return group > 0 && DefaultSubTool(group) != 0;
}

void ApplyModeBlock(const ModeBlockFile* block, bool withSubTool, bool with4030) {
  if (block->sideCount >= 3 && block->sideCount <= kMostSideCount) PolySideCount = block->sideCount;
  if (IsDrawMethodItem(block->drawMethod)) {
    CurDrawMethod = block->drawMethod;
    PressPanelItem(block->drawMethod);
  }
  if (withSubTool && IsSubToolItem(block->subTool)) {
    CurSubTool = block->subTool;
    PressPanelItem(block->subTool);
  }
  // the main tool the sub tool belongs to comes back with it (an id of no main tool is left)
  if (withSubTool && DefaultSubTool(block->mainTool)) {
    CurMainTool = block->mainTool;
    PressPanelItem(block->mainTool);
  }
  StatusState status;
  SaveStatusState(&status);
  for (int i = 0; i < kFixItemCount; ++i) SetStateItem(&status, kFixItemFirst + i, 0);
  SetStateFixing(&status, 0);
  RestoreStatusState(&status);

  uint16_t word = block->modeWord;
  for (int i = 0; i < 6; ++i) SetItem(kModeToggleItems[i], (word >> i) & 1);
  if (with4030) SetItem(kModeItem4030, (word & kModeBit4030) != 0);
  for (int i = 0; i < 3; ++i) {
    if (word & (0x40 << i)) {
      PressPanelItem(kModePickItems[i]);
      for (int j = 0; j < 3; ++j)
        if (j != i) ReleasePanelItem(kModePickItems[j]);
      break;
    }
  }
}

void WriteViewBlocks(bool layoutForm) {
  ViewBlockFile view;
  ComposeViewBlock(&view);
  ModelWrite(sizeof view, &view);
  DisplayBlockFile display;
  ComposeDisplayBlock(&display);
  ModelWrite(sizeof display, &display);
  ModeBlockFile mode;
  ComposeModeBlock(&mode, layoutForm);
  ModelWrite(sizeof mode, &mode);
  DefaultsBlockFile defaults;
  ComposeDefaultsBlock(&defaults);
  ModelWrite(sizeof defaults, &defaults);
}

int ReadBlock104(void* block) {
  return ReadDefaultsBlock(static_cast<DefaultsBlockFile*>(block), EnvVersion);
}
