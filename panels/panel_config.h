// The panel configuration: the records of the compiled file Kormanex.cfg (one packed record
// per kind, each with its read and write), the linked in-memory records LoadConfig builds from
// them (fonts, unit types and units, number formats, items, item-procedure slots, panel sets
// with their panels, rows, buttons, frames and attachment rules) and the lookups on them.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include "panels/panel_binding_service.h"

// ---------------------------------------------------------------------------------------------
// File records (little-endian, packed, in file order)
// ---------------------------------------------------------------------------------------------

const char kConfigFileName[] = "Kormanex.cfg";
const char kConfigVersionText[] = "Kormanexa Config-32 v2.41";  // 25 characters and a zero

#pragma pack(push, 1)
struct ConfigHeaderRecord {
  char version[26];
  int32_t configId;
  int32_t poolSize;
  int16_t fontCount;
  int16_t unitTypeCount;
  int16_t unitCount;
  int16_t formatCount;
  int16_t entryCount;
  int16_t itemCount;
  int16_t setCount;
  int16_t slotCount;  // not counting the default slot
  int16_t startSet;   // negative: the first set
};
struct FontRecord {
  int32_t name;  // pool offsets with lead byte
  int32_t face;
  int16_t reserved;
  int16_t width, height;
  int16_t pitchFamily1;
  int16_t outPrecision;
  int16_t weight;
  int16_t pitchFamily2;
  uint8_t italic, underline, strikeOut;
};
struct UnitTypeRecord {
  int32_t name;  // with lead byte
  int32_t display;
  int16_t unitCount;
  int16_t id;
};
struct UnitRecord {
  int32_t name;  // with lead byte
  int32_t display;
  int16_t key;
  uint8_t codes[5];
};
struct FormatRecord {
  int16_t id;
  int16_t unitType;
  int16_t entryCount;
  int32_t name;  // with lead byte
};
struct FormatEntryRecord {
  int32_t templ;  // with lead byte
  int16_t unitKey;
  uint8_t precision;
};
struct ItemRecord {
  int32_t id;
  int32_t look;
  int32_t help;
  int16_t group;
  uint16_t state;
  uint16_t configured;
  int16_t width, height;
  int16_t slot;
  int32_t name;      // with lead byte
  int32_t shortcut;  // plain pool text
  int32_t key;       // plain pool text
  uint8_t flags;
  uint8_t type;
};
struct PanelSetRecord {
  int16_t panelCount;
  int16_t frameCount;
  int16_t attachCount;
  int32_t name;  // plain pool text
  int16_t setWord;
  uint8_t unused[12];
  int32_t styles[16];
  uint8_t reserve;
  uint8_t look0;
  uint8_t look[15];
};
struct PanelRecord {
  int16_t rowCount;
  int16_t firstRow;
  int32_t name;  // plain pool texts
  int32_t menu;
  int32_t title;
  int16_t id;
  int16_t width, height;
  uint8_t placement;
  uint8_t look[19];
};
struct FrameRecord {
  int16_t refCount;
  int32_t name;
  int32_t menu;
  int32_t title;
  int16_t id;
  int16_t width, height;
  uint8_t placement;
  uint8_t look[19];
};
struct RowRecord {
  int32_t buttonCount;
  uint8_t unused[12];
  uint8_t docks;
  uint8_t unused2;
};
struct ButtonRecord {
  int32_t item;  // index in the item block, negative none
  int32_t anchor;
  int32_t reference;
  int32_t widthRule;
  int32_t heightRule;
  uint16_t state;
  uint16_t unused;
  uint16_t layout;
  int32_t subPanel;  // index in the set's panels (or frames, layout bit 2), negative none
};
struct FrameRefRecord {
  int16_t panelId;
};
struct AttachmentRecord {
  int32_t side;
  int32_t target;
};
#pragma pack(pop)

static_assert(sizeof(ConfigHeaderRecord) == 52, "configuration header is 52 bytes");
static_assert(sizeof(FontRecord) == 25, "font record is 25 bytes");
static_assert(sizeof(UnitTypeRecord) == 12, "unit type record is 12 bytes");
static_assert(sizeof(UnitRecord) == 15, "unit record is 15 bytes");
static_assert(sizeof(FormatRecord) == 10, "number format record is 10 bytes");
static_assert(sizeof(FormatEntryRecord) == 7, "format entry record is 7 bytes");
static_assert(sizeof(ItemRecord) == 38, "item record is 38 bytes");
static_assert(sizeof(PanelSetRecord) == 105, "panel set record is 105 bytes");
static_assert(sizeof(PanelRecord) == 42, "panel record is 42 bytes");
static_assert(sizeof(FrameRecord) == 40, "frame record is 40 bytes");
static_assert(sizeof(RowRecord) == 18, "row record is 18 bytes");
static_assert(sizeof(ButtonRecord) == 30, "button record is 30 bytes");
static_assert(sizeof(FrameRefRecord) == 2, "frame panel reference is 2 bytes");
static_assert(sizeof(AttachmentRecord) == 8, "attachment rule is 8 bytes");

// A cursor over the bytes of a configuration: reads copy a whole record or fail (nothing is
// taken from past the end); writes append to a growing byte buffer of the caller.
struct ConfigReader {
  const uint8_t* data;
  size_t size;
  size_t at;
};
struct ConfigWriter {
  uint8_t* data;  // from the program's allocator, grown by doubling
  size_t size;
  size_t capacity;
  int failed;     // an allocation failed: the bytes are incomplete
};
bool ReadConfigBytes(ConfigReader* r, void* record, size_t size);
void WriteConfigBytes(ConfigWriter* w, const void* record, size_t size);
void FreeConfigWriter(ConfigWriter* w);

#define KX_CONFIG_RECORD_IO(Type)                                                      \
  inline bool Read##Type(ConfigReader* r, Type* record) {                              \
    return ReadConfigBytes(r, record, sizeof(Type));                                    \
  }                                                                                     \
  inline void Write##Type(ConfigWriter* w, const Type& record) {                       \
    WriteConfigBytes(w, &record, sizeof(Type));                                         \
  }
KX_CONFIG_RECORD_IO(ConfigHeaderRecord)
KX_CONFIG_RECORD_IO(FontRecord)
KX_CONFIG_RECORD_IO(UnitTypeRecord)
KX_CONFIG_RECORD_IO(UnitRecord)
KX_CONFIG_RECORD_IO(FormatRecord)
KX_CONFIG_RECORD_IO(FormatEntryRecord)
KX_CONFIG_RECORD_IO(ItemRecord)
KX_CONFIG_RECORD_IO(PanelSetRecord)
KX_CONFIG_RECORD_IO(PanelRecord)
KX_CONFIG_RECORD_IO(FrameRecord)
KX_CONFIG_RECORD_IO(RowRecord)
KX_CONFIG_RECORD_IO(ButtonRecord)
KX_CONFIG_RECORD_IO(FrameRefRecord)
KX_CONFIG_RECORD_IO(AttachmentRecord)
#undef KX_CONFIG_RECORD_IO

// Attachment codes: bit 31 set (and not -1); bits 0-23 index or identifier, 24-27 anchor,
// 28-29 kind.
const int kAttachItem = 0, kAttachPanel = 1, kAttachClient = 2, kAttachFrame = 3;
inline bool IsAttachCode(int32_t code) { return code < 0 && code != -1; }
inline int AttachKind(int32_t code) { return (int)(((uint32_t)code >> 28) & 3); }
inline int AttachAnchor(int32_t code) { return (int)(((uint32_t)code >> 24) & 15); }
inline int AttachIndex(int32_t code) { return (int)((uint32_t)code & 0xFFFFFF); }
inline int32_t MakeAttachCode(int kind, int anchor, int index) {
  return (int32_t)(0x80000000u | (uint32_t)(kind & 3) << 28 | (uint32_t)(anchor & 15) << 24 |
                   ((uint32_t)index & 0xFFFFFF));
}
// The horizontal and vertical factor of an anchor: -1 left or top, +1 right or bottom, 0 centre.
void DecodeAnchor(int anchor, int* horizontal, int* vertical);

// ---------------------------------------------------------------------------------------------
// In-memory records
// ---------------------------------------------------------------------------------------------

// (ItemProc, the item procedure, is in panel_binding_service.h.)

struct ItemProcSlot {
  ItemProc procedure;  // null until bound
  const char* name;    // null for the default slot
};

struct PanelFont {
  PanelFont* next;
  HFONT font;  // made at start-up
  const char* name;
  const char* face;
  int16_t reserved, width, height, pitchFamily1, outPrecision, weight, pitchFamily2;
  uint8_t italic, underline, strikeOut;
};

struct UnitEntry {
  UnitEntry* next;
  const char* name;
  const char* display;  // "-" keeps the unit out of the Units menu
  int16_t key;
  uint16_t kindPrecision;  // high byte 1 decimals, 2 fractions, 0 whole; low byte the choice
  uint8_t codes[5];
};
struct UnitType {
  UnitType* next;
  const char* name;
  const char* display;
  int16_t id;
  int16_t currentKey;  // 0 none
  int16_t precisionPosition;
  HMENU popup;
  UnitEntry* units;
};
struct FormatEntry {
  FormatEntry* next;
  const char* templ;
  int16_t unitKey;
  uint8_t precision;
};
struct NumberFormat {
  NumberFormat* next;
  int16_t id;
  int16_t unitType;
  const char* name;
  FormatEntry* entries;
};

struct PanelButton;
struct PanelWindow;

const int kItemMomentary = 0, kItemToggle = 1, kItemValue = 2, kItemCombo = 3;
const uint16_t kItemPressed = 0x0001;
const uint16_t kItemOwnPictures = 0x0800;
const uint16_t kItemDrawsItself = 0x1000;  // combo: has a text list
const uint16_t kItemHidden = 0x4000;
const uint16_t kItemDisabled = 0x8000;

struct PanelItem {
  PanelItem* next;
  PanelButton* controls;  // the buttons that show it in the shown rows of the displayed set
  int32_t id;
  int32_t look;
  int32_t help;
  uint16_t state;
  int16_t group;  // radio group of a toggle, unit type of a value item
  uint16_t configured;
  int16_t listLines;
  int16_t width, height;
  ItemProcSlot* slot;
  const char* name;
  const char* shortcuts;
  const char* key;
  uint8_t flags;
  uint8_t type;
};

struct PanelButton {
  PanelButton* next;
  PanelButton* nextControl;
  PanelItem* item;
  PanelWindow* panel;
  PanelWindow* subPanel;
  HWND controls[2];
  int32_t anchor, reference, widthRule, heightRule;
  uint16_t state;
  int16_t left, right, top, bottom;
  int16_t width, height;
  uint16_t layout;
  PanelButton* nextOpener;  // the next button that opens the same sub-panel
};
const uint16_t kButtonShownPressed = 0x0001;
const uint16_t kLayoutSubIsFrame = 0x0004;

struct PanelRow {
  PanelRow* next;
  PanelButton* buttons;
  void* shapes;
  int16_t left, right, top, bottom;
  int16_t sizes[6];
  int16_t lineLayout[3];
  uint8_t dockedShape, floatingShape;
  uint8_t side;
  uint8_t docks;
};

struct PanelRef {
  PanelRef* next;
  PanelWindow* panel;  // null when no panel of the set has the identifier
};

struct PanelAttachment {
  PanelAttachment* next;
  int32_t side, target;
  uint8_t done;
};

struct PanelWindow {
  PanelWindow* next;
  PanelWindow** boundVariable;  // the program variable bound by AssignPanel
  PanelWindow* nextInSet;
  void* frame;       // panel: its frame (PanelWindow*); frame: its PanelRef list
  PanelRow* rows;
  PanelRow* currentRow;
  void* spare;
  void* shown;       // frame: the panel shown; panel: the button pressed last
  PanelButton* openers;
  const char* name;
  const char* menuText;
  const char* helpText;
  int16_t id;
  HWND window;
  int16_t widthWord, heightWord;
  uint16_t flags;  // bit 0 visible
  uint8_t paintSkip;
  int16_t actualWidth, actualHeight;
  int16_t position[6];
  uint8_t fixed[6];
  uint8_t placement;
  uint8_t startupMark;
  uint8_t look[19];
  uint8_t isFrame;
};
const uint16_t kPanelVisible = 0x0001;

struct PanelSet {
  PanelSet* next;
  PanelWindow* panels;
  PanelWindow* frames;
  PanelWindow* currentPanel;
  PanelAttachment* attachments;
  const char* name;
  int16_t setWord;
  int32_t styles[16];
  uint8_t look[17];  // look byte 0, the bottom reserve, look bytes 1-15
  int16_t panelCount, frameCount, attachCount;
};

// The loaded configuration (all null and 0 before LoadConfig and after InitPanelSystem).
struct PanelConfig {
  char* pool;
  int32_t poolSize;
  int32_t configId;
  ItemProcSlot* slots;  // slotCount + 1 entries, the default slot last
  int slotCount;
  PanelFont* fonts;
  int fontCount;
  UnitType* unitTypes;
  NumberFormat* formats;
  PanelItem* items;
  int itemCount;
  PanelSet* sets;
  int setCount;
  PanelSet* currentSet;
  PanelSet* displayedSet;
};
extern PanelConfig Config;

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

enum ConfigStatus {
  kConfigLoaded = 0,
  kConfigMissing,     // the file cannot be opened
  kConfigBadVersion,  // the header's version text differs
  kConfigDamaged,     // a count, index, offset or size that the data cannot hold
  kConfigNoMemory,
};

// (caption 9650 is the corner-limit caption of the model store; the panels have their own)
const int kConfigMissingCaption = 9733, kConfigMissingText = 9732;

// Reads Kormanex.cfg (found the way the system finds files opened by name) and makes it the
// configuration. A missing file shows message 9732, a wrong version "Bad version of
// configuration file", a damaged file "Configuration error", a failed allocation "Allocation
// error"; each ends the program with exit code -1.
void LoadConfig();
// The same reading of a file or of bytes in memory, without ending the program: the result
// says what went wrong, and the configuration in force is replaced only on success.
ConfigStatus LoadConfigFile(const char* path);
ConfigStatus LoadConfigBytes(const void* data, size_t size);
// Frees the loaded configuration (the panels' bound variables are cleared first).
void ReleaseConfig();

// Lookups: an item by identifier (null when none); a panel of the displayed set by record;
// the item identifier after a given one in a panel's current row (0 gives the first; 0 when
// there is none after it).
PanelItem* FindItem(int32_t id);
PanelWindow* FindSetPanel(PanelWindow* panel);
int32_t NextPanelItem(PanelWindow* panel, int32_t id);
