// Demo files: the file records (header in its current and old form, block heads, event records,
// the synchronisation-count word), the run-time state of the open input and output file, and the
// block primitives every part of the recorder uses. The GUI thread and the wave threads share
// the files; each block read or write holds its file's lock for the whole operation.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <atomic>

// ---- file records ---------------------------------------------------------------------------

#pragma pack(push, 1)
struct DemoRect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(DemoRect) == 16, "a rectangle of the demo file is four int32");

struct DemoFileHeader {
  char magic[15];            // "Kormanexus Demo", no terminator
  uint8_t version;           // 1 (old files: 0)
  int32_t dialogBaseX;       // dialog base units at recording time
  int32_t dialogBaseY;
  int32_t channels;          // 1 or 2
  int32_t bitsPerSample;     // 8 or 16
  int32_t samplesPerSec;     // 11025, 22050 or 44100
  int32_t bufferSize;        // block buffer size in bytes
  DemoRect frameRect;        // the frame's normal-position rectangle
  DemoRect windowRect;       // the frame's rectangle on the screen
  DemoRect clientRect;       // the frame's client area on the screen
  uint8_t reserved;          // readers ignore it
  uint8_t hasSound;          // 1: the file holds sound
  uint8_t hasModel;          // 1: a model section follows the layout section
  uint8_t toggleKeys;        // bit 0 Caps Lock, bit 1 Num Lock, bit 2 Scroll Lock
  int32_t doubleClickTime;   // ms
  int32_t displayCaps;       // informative
  uint8_t zero[16];
};
static_assert(sizeof(DemoFileHeader) == 116, "the demo file header is 116 bytes");

const size_t kDemoOldHeaderSize = 67;  // version 0: bytes 0-55, then the three flag bytes

struct DemoBlockHead {
  uint8_t mark;     // kDemoBlockMark, with kDemoLastBit on the last block of its kind
  uint32_t length;  // bytes of data that follow
  int16_t id;       // 0 events; a sound block: the language of its track
};
static_assert(sizeof(DemoBlockHead) == 7, "a block head is 7 bytes");

struct DemoOldBlockHead {
  uint8_t type;  // low seven bits 1 events, 2 sound; bit 7 last
  uint32_t length;
};
static_assert(sizeof(DemoOldBlockHead) == 5, "an old block head is 5 bytes");

// One recorded input event as the file holds it. The system's EVENTMSG differs in size between
// 32- and 64-bit programs, so a record is filled field by field, never copied from it.
struct DemoEventRecord {
  uint32_t message;   // the window message; kDemoSoundStart marks a sound-start event
  uint32_t paramL;    // keys: virtual key and scan code; mouse: screen x; sound: channels
  uint32_t paramH;    // keys: repeat count and flags; mouse: screen y; sound: bits per sample
  uint32_t time;      // ms since recording started
  uint32_t window;    // the window as recorded; sound: samples per second
  DemoRect rect;      // the target on the screen: menu item, dialog control or the menu bar
  uint32_t syncCounts;  // SyncCounts word of mouse events
  uint32_t position;    // target bits and the relation bits below
};
static_assert(sizeof(DemoEventRecord) == 44, "an event record is 44 bytes");
#pragma pack(pop)

const char kDemoMagic[] = "Kormanexus Demo";  // the first 15 bytes of every demo file
const int kDemoMagicSize = 15;
const uint8_t kDemoVersion = 1;
const uint8_t kDemoBlockMark = 0x3F;  // a head is valid while its low six bits are all set
const uint8_t kDemoLastBit = 0x80;
const uint8_t kDemoOldEvents = 1, kDemoOldSound = 2;
const uint32_t kDemoSoundStart = 1024;  // the message of a sound-start event
const uint32_t kDemoNoSoundBufferSize = 22528;  // 512 event records
const int kDemoRecordSize = (int)sizeof(DemoEventRecord);

// The position word of an event record.
const uint32_t kDemoTargetMask = 0x07FFFFFF;  // control id, or menu level << 16 | item
const uint32_t kDemoMenuRelative = 1u << 28, kDemoDialogRelative = 1u << 29,
               kDemoMenuBarStart = 1u << 30;

// ---- the synchronisation counts -------------------------------------------------------------

// Seven 4-bit fields, lowest first. An event adds its amount to the whole word, so a field that
// passes 15 carries into the next.
enum SyncField { kSyncInitMenu, kSyncExitMenuLoop, kSyncShowWindow, kSyncHideWindow,
                 kSyncInitDialog, kSyncMenuSelect, kSyncDestroy, kSyncFieldCount };
const char* SyncFieldName(int field);
inline uint32_t SyncUnit(int field) { return 1u << (4 * field); }
inline int SyncFieldValue(uint32_t counts, int field) { return (counts >> (4 * field)) & 15; }
// The amounts the window events add: WM_INITDIALOG and WM_EXITMENULOOP add their message number.
const uint32_t kSyncAddInitMenu = 1u << 0, kSyncAddShowWindow = 1u << 8,
               kSyncAddHideWindow = 1u << 12, kSyncAddMenuSelect = 1u << 20,
               kSyncAddDestroy = 1u << 24, kSyncAddInitDialog = WM_INITDIALOG,
               kSyncAddExitMenuLoop = WM_EXITMENULOOP;

// ---- run-time state ---------------------------------------------------------------------------

// The input file: read by the GUI thread (event blocks) and the wave-output thread (sound).
struct DemoInFile {
  HANDLE handle;             // null when closed
  uint8_t* buffer;           // block buffer of bufferSize bytes
  uint32_t bufferSize;
  uint32_t eventReadPos;     // within the current event block
  uint32_t eventBlockLength;
  uint32_t soundReadPos;     // file offset after the last sound block read
  uint32_t soundBlockLength;
  bool lastEvents;           // the block marked last was read
  std::atomic<bool> lastSound;  // the last block of the current sound stretch was read
  bool damaged;              // a block head did not fit the buffer or the file
  bool damageReported;
  uint8_t version;           // 0 old file, 1 current
};
// The output file: written by the GUI thread (events, layout, model) and the wave-input thread.
struct DemoOutFile {
  HANDLE handle;
  uint8_t* buffer;  // event records collected for the next event block
  uint32_t bufferSize;
  uint32_t fill;
  std::atomic<bool> writeError;
};

extern DemoInFile DemoIn;
extern DemoOutFile DemoOut;
extern DemoFileHeader DemoHeader;   // of the file being played or recorded
extern std::atomic<bool> DBErr;     // read error: playback ends at the next event
extern std::atomic<int> DemoLanguage;  // the current sound language
extern bool DemoKaraoke;            // a played file's sound is being recorded anew
extern char DemoFilePath[MAX_PATH]; // the file last opened
extern bool DemoCapture;            // capture mode: a log of screen areas is written while playing
extern char DemoCapturePath[MAX_PATH];  // its name, given when a file opens for playing

// The capture log's name: the demo file's path with the extension of its last part replaced by
// ".mpg" (appended when it has none).
void MakeCapturePath(const char* demoPath, char* out, size_t size);

// The caption and the texts of the demo file's messages.
const int kMsgDemoCaption = 9741, kMsgDemoReplace = 9743, kMsgDemoBadMagic = 9749,
          kMsgDemoCreate = 9750, kMsgDemoScreen = 9751, kMsgDemoOpen = 9752,
          kMsgDemoNumLock = 9763, kMsgDemoNoMemory = 9001, kMsgDemoShort = 9006,
          kMsgDemoWrite = 9742, kMsgDemoDamaged = 9007;

// The folder the Demo menu's files are in is Demo\ below the working folder, the program's
// folder unless set; the Help menu's files are in the DemoPath folder.
void SetDemoWorkFolder(const char* folder);  // null: the program's folder again
const char* GetDemoWorkFolder();             // ends with a backslash

// The block buffer size of a recording: one second of sound rounded up to whole event records,
// or 22528 without sound.
uint32_t DemoBufferSize(bool withSound, int samplesPerSec, int bitsPerSample, int channels);

// Fills the header of a new recording from the options, the frame window and the system.
void FillDemoHeader(DemoFileHeader* header, bool withSound, bool withModel);

// Mode 0 opens for playing, mode 1 creates for recording; playList takes the DemoPath folder.
// 1 on success; failures are reported by number (caption 9741).
const int kDemoPlay = 0, kDemoRecord = 1;
int OpenDemoFile(int mode, const char* name, int playList);
// Reads the header (the old form converted); 1 when it is usable. whyNot gets the message.
int ReadDemoHeader(HANDLE file, DemoFileHeader* header, int* whyNot = nullptr);
// Writes one block (head and data) to the output file; 0 when the write-error flag is or
// becomes set. A successful event block empties the collected records.
int WriteDemoBlock(int id, int last, const void* data, uint32_t length);
// Appends an event record to the output buffer, writing the full buffer first as a block that
// is not last; 0 on a write error (the record is dropped).
int AppendDemoRecord(const DemoEventRecord& record);
// The records collected as the final event block, then the closing empty head.
int FinishDemoFile();
// Finds the next block of the id in the input file and reads its data into the buffer (of the
// input file's block buffer size; null: the input buffer), its length into length when given.
// 1 when a block was read.
int ReadNextBlock(int id, uint8_t* buffer = nullptr, uint32_t* length = nullptr);
// The next event record of the input file: 1 with the record, 0 at the end or a read error.
int NextDemoRecord(DemoEventRecord* record);
void CloseOutFile();
void CloseInFile();

// The event record of a journal event, and the journal event of a record.
DemoEventRecord DemoRecordFromEvent(const EVENTMSG& event);
EVENTMSG DemoEventFromRecord(const DemoEventRecord& record);
