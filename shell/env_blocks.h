// The environment blocks of model and layout files that hold the shell's state (the view,
// display, mode and building-defaults blocks, the palette and preference blocks): their file
// forms, the steps shared by the model-file and the layout-file sections, and the sections
// registered with the model files (env_sections.cpp).
#pragma once

#include <stdint.h>

#include "modelfile/modelfile.h"
#include "shell/view_service.h"

// The view blocks of layout files (412 bytes) written, read and applied, or read past.
void SaveViewBlocks();
int LoadViewBlocks();
int SkipViewBlocks();
// The palette block: 23 colour words (21 before version 14); the preference block.
void SavePaletteColors();
int LoadPaletteColors(int version);
void SavePrefBlock();
int LoadPrefBlock();
int SkipPrefBlock();

// The words of the display block.
uint16_t SaveOptionsWord();
void ApplyOptionsWord(uint16_t word);
uint16_t SaveGridWord();
void ApplyGridWord(uint16_t word);
void SaveSnapValues(float steps[5], float* gridStep, uint8_t* switches);
void LoadSnapValues(const float steps[5], float gridStep, uint8_t switches);

// Registers the view-block, palette and preference sections (start-up; also runs by itself).
void RegisterEnvironmentSections();

#pragma pack(push, 1)
struct ViewBlockFile {
  ViewRecordFile view;
  double sun[3];
  uint8_t items;
  uint8_t reserved;
};
struct DisplayBlockFile {
  float snap[5];
  float gridStep;
  uint8_t snapSwitches;
  uint8_t zero1;
  double origin[3];
  double xAxis[3];
  double zAxis[3];
  uint8_t displayBits;
  uint8_t zero2;
  uint16_t options;
  uint16_t grid;
  uint8_t zero3[12];
};
struct ModeBlockFile {
  uint16_t drawMethod;
  uint16_t sideCount;
  uint16_t modeWord;
  uint16_t mainTool;
  uint16_t subTool;
};
struct DefaultsBlockFile {
  double reals[10];  // floor height ... roof vertical offset
  int16_t shades[7];  // wall, roof, slab, parcel, object, building, seventh
  uint8_t wire;
  uint8_t roofFitFlags;
  uint8_t roofFitOptions;
  uint8_t twoBytes[2];
  int16_t buildValues[2];
  uint8_t floorFlag;
};
struct PaletteBlockFile {
  uint32_t words[23];
};
struct PrefBlockFile {
  int32_t undoLevels;
  int32_t timeZone;
  double rubberTolerance;
  double birdHeight;
  ViewRecordFile homeView;
  double navSteps[12];
  double raster[5];
};
#pragma pack(pop)
static_assert(sizeof(ViewBlockFile) == kViewBlockSize, "view block");
static_assert(sizeof(DisplayBlockFile) == kDisplayBlockSize, "display block");
static_assert(sizeof(ModeBlockFile) == kModeBlockSize, "mode block");
static_assert(sizeof(DefaultsBlockFile) == kDefaultsBlockSize, "building defaults block");
static_assert(sizeof(PaletteBlockFile) == kPaletteBlockSize, "palette block");
static_assert(sizeof(PrefBlockFile) == kPrefBlockSize, "preference block");

// View-block panel items by bit (0x01 ... 0x40).
const int kViewItems[7] = {4021, 4019, 4020, 4022, 4029, 4023, 4031};
const int kViewItemCountOld = 6;  // 4031 is taken only from environment version 7

// Display bits.
const uint8_t kDispShaded = 0x01, kDispHidden = 0x02, kDispContours = 0x04, kDispSmooth = 0x08,
              kDispPerspective = 0x10, kDispFourth = 0x20;

// Mode word: toggled items by bit (0x01 ... 0x20, and 0x200 for 4030), the pick-mode items
// (0x40, 0x80, 0x100), the select flags of model files.
const int kModeToggleItems[6] = {4176, 4002, 4004, 4005, 4018, 4024};
const int kModeItem4030 = 4030;
const uint16_t kModeBit4030 = 0x200;
const int kModePickItems[3] = {4153, 4154, 4155};
// The radio group of the drawing-method buttons, whose pressed item the mode block names.
const int kDrawMethodGroup = 4167;
const uint16_t kModeSelectFlagsFollow = 0x400;
const int kModeSelectShift = 11;

// Composing the blocks from the state in force.
void ComposeViewBlock(ViewBlockFile* block);
void ComposeDisplayBlock(DisplayBlockFile* block);
void ComposeModeBlock(ModeBlockFile* block, bool layoutForm);
void ComposeDefaultsBlock(DefaultsBlockFile* block);
// Writes the view, display, mode and building-defaults blocks in this order; the mode word in
// its layout form when asked.
void WriteViewBlocks(bool layoutForm);

// Checks of what was read: false for values no writer makes (a damaged file).
bool ViewBlockIsSane(const ViewBlockFile* block);
bool DisplayBlockIsSane(const DisplayBlockFile* block);
bool DefaultsBlockIsSane(const DefaultsBlockFile* block);

// Reads the building-defaults block of a file of version (102 bytes before 8) into block.
int ReadDefaultsBlock(DefaultsBlockFile* block, int version);
void ApplyDefaultsBlock(const DefaultsBlockFile* block, bool keepShades);
// One 104-byte environment block of the current model file by the environment version: files
// up to version 7 stored 102 bytes (bytes 0 to 98 in place, then bytes 99 and 100 as the 16-bit
// fields at 99 and 101 and byte 101 at 103). 1, or 0 after a short read.
int ReadBlock104(void* block);

// Applying: the sun vector and the view panel items (with 4031 when withItem4031).
void ApplySunAndViewItems(const ViewBlockFile* block, bool withItem4031);
// The snap values, the options word, the grid word (when withGrid), the origin frame (when
// withOrigin) and the display bits.
void ApplyDisplayBlock(const DisplayBlockFile* block, bool withGrid, bool withOrigin);
// The side count, the drawing method (and the sub tool when withSubTool), the cleared fixings,
// the toggled mode items (4030 when with4030) and the pick-mode item.
void ApplyModeBlock(const ModeBlockFile* block, bool withSubTool, bool with4030);

// The palette and preference blocks read and checked as their loaders check them, without
// applying anything: 0 when short or damaged (the sticky read error set).
int CheckPaletteColors(int version);
int CheckPrefBlock();
