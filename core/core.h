// Core services that every subsystem calls: the allocator with block checks and fault guards,
// the trace facility and stopwatches, reports by message number with the message-box layer,
// the numbered string file with its text helpers, colour values, program-relative paths and
// the options system (core/options.h).
#pragma once

#include <windows.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// Vectors, matrices and math helpers; mapped files.
#include "core/vector_math.h"
#include "core/mapped_file.h"
// Shared state words and the hooks of higher subsystems.
#include "core/shared_state.h"

// ---------------------------------------------------------------------------------------------
// Allocator, block checks and fault guards (allocator.cpp, fault_guard.cpp)
// ---------------------------------------------------------------------------------------------

// Value of every block header's id in checking mode.
const uint16_t kBlockId = 19760;  // 0x4D30

// Header in front of every block in checking mode. The link runs from the newest block to the
// oldest. The header is padded so that the caller's block stays 16-byte aligned; the block id
// sits right in front of the caller's block.
struct BlockHeader {
  BlockHeader* link;
  uint8_t pad[14 - sizeof(BlockHeader*)];
  uint16_t blockId;
};
static_assert(sizeof(BlockHeader) == 16, "BlockHeader keeps the caller's block 16-byte aligned");
const size_t kBlockHeaderSize = sizeof(BlockHeader);

extern int AllocChecking;            // -1 undecided (checking on); 0 plain; other: checking
extern BlockHeader* AllocChainHead;  // newest live block, null when the chain is empty
extern int PtrProbing;               // probes on (1) or off (0)
extern int FreeProbing;              // Free probes its pointer first
extern int MemErrorCount;            // allocator boxes shown since the counter was cleared

void* Allocate(size_t size);
int Free(void* p);
// Blocks outside the checking chain and the failure hook, for what outlives a change of the
// allocator's mode (option texts, made before the mode is decided and freed after it) and for
// the arrays of the indexes, which stay from model to model. Null when memory runs out (or
// count * size overflows); FreeLasting(null) does nothing.
void* AllocateLasting(size_t size);
void* AllocateLastingZeroed(size_t count, size_t size);
void FreeLasting(void* p);
char* CopyLastingText(const char* text);  // null for null
// Test hook: the n-th call of Allocate from now on returns null (1: the next one); 0 turns
// the failure off. Only tests set it; it is off in the program.
void FailNthAllocation(int n);
void ExerciseHeap();
void SetDebugAlloc(int on);
void SetFreeChecking(int on);
void SetPtrProbing(int on);
int MemErrorBox(int exitAfter, const char* caption, const char* text);
int CompareWords(const void* a, const void* b);

int IsReadablePtr(const void* p);
int IsReadableBlock(const void* p, long n);
int RunGuarded(void (*fn)(void*), void* data);
int RunGuardedNoArg(void (*fn)());
// RunGuarded with a jump point of its own even inside another guarded run: a fault in fn
// returns 0 here and the enclosing run goes on.
int RunGuardedStep(void (*fn)(void*), void* data);

// Ends the program at once with exit code -1; nothing is saved on the way out.
[[noreturn]] void ExitProgram();

// ---------------------------------------------------------------------------------------------
// Trace facility and stopwatches (trace.cpp, trace_window.cpp, stopwatch.cpp)
// ---------------------------------------------------------------------------------------------

const size_t kTraceLineSize = 1024;     // the shared line buffer
const int kTraceWindowLineMax = 252;    // longer window lines are cut and get "..."
const int kTraceSaveCommand = 256;      // "Save &As..." in the trace window's system menu

void InitTrace(HINSTANCE instance, const char* folder);
void SetTraceMasks();
void ExitTrace();
int SetFileTrace(int on);
int SetWindowTrace(int on);
uint32_t SetTraceMask(uint32_t mask);
uint32_t GetWindowTraceMask();
void SetTraceWindowRect(int x, int y, int width, int height);
void SetTraceFont(HFONT font);
void SetTraceLineLimit(int n);

void TraceToFile(const char* format, ...);
void TraceMasked(uint32_t mask, const char* format, ...);
void TraceToWindow(const char* format, ...);
void TraceToWindowMasked(uint32_t mask, const char* format, ...);
void TracePrintf(const char* format, ...);
int TraceIndented(uint32_t mask, int level, const char* format, ...);
int TraceAtIndent(uint32_t mask, int indent, const char* format, ...);
void ResetTraceIndent();
int GetTraceIndent();
void PumpTraceMessages();

// State that tests and the shell look at.
const char* GetTraceFileName();  // null until InitTrace
HWND GetTraceWindow();           // null while the window does not exist
HWND GetTraceList();

const int kStopwatchCount = 8;
int NewStopwatch();
void StartStopwatch(int i);
void StopStopwatch(int i);
void ResumeStopwatch(int i);
double StopwatchSeconds(int i);
void FreeStopwatch(int i);
uint32_t GetTime();

// ---------------------------------------------------------------------------------------------
// Error reports and the message-box layer (reports.cpp, message_box.cpp, format_position.cpp)
// ---------------------------------------------------------------------------------------------

typedef uint32_t MsgFlags;
const MsgFlags kMsgButtonMask = 0x0F;
const MsgFlags kMsgIconMask = 0xF0;
const MsgFlags kMsgBeep = 0x008;
const MsgFlags kMsgTrace = 0x100;
const MsgFlags kMsgNoBox = 0x200;
// The button field (kMsgButtonMask): 0 is OK alone.
const MsgFlags kMsgOk = 0x00, kMsgOkCancel = 0x01, kMsgAbortRetryIgnore = 0x02,
               kMsgYesNoCancel = 0x03, kMsgYesNo = 0x04, kMsgRetryCancel = 0x05;
// The icon field (kMsgIconMask): 0 names no icon.
const MsgFlags kMsgIconStop = 0x10, kMsgIconQuestion = 0x20, kMsgIconWarning = 0x40,
               kMsgIconInfo = 0x80;
// The warning box (as WarningBox shows it): OK, the warning icon, and a trace line.
const MsgFlags kMsgWarning = kMsgTrace | kMsgIconWarning;

const int kMsgUnexpected = 9290;   // text of Unexpected
const int kMsgWarnOrBeep = 9270;   // text of WarnOrBeep in "text" mode
const int kMsgNumber = 9363;       // text of WarningNumber and FatalNumber

const size_t kReportBufferSize = 264;

// Type codes of FormatByPosition: up to four letters in one word, the letter of %1 in the
// highest non-zero byte ('sd' is %1 a text, %2 a number).
char* GetMessageText(int id);
int GetStringCopy(int id, char* buffer, int size);
char* FormatByPosition(const char* format, uint32_t typeCodes, ...);
// filled, when given, receives the number of placeholders that were filled in.
char* FormatByPositionV(const char* format, uint32_t typeCodes, va_list args,
                        int* filled = nullptr);

int MessageBoxByFlags(MsgFlags flags, const char* caption, const char* text);
int MessageById(MsgFlags flags, int captionId, int textId);
int MessageByIdf(MsgFlags flags, int captionId, int textId, uint32_t typeCodes, ...);

int WarningBox(int captionId, int textId);
[[noreturn]] void FatalError(int captionId, int textId);
int FatalOkCancel(int captionId, int textId);
bool AskYesNo(int captionId, int textId);
int AskYesNoCancel(int captionId, int textId);
int WarningNumber(int captionId, int n);
[[noreturn]] void FatalNumber(int captionId, int n);

void Warning(int placeId, int textId);
void Error(int placeId, int textId);
void AbortErro_(int placeId, int textId);
void Unexpected(int placeId);
void WarnOrBeep(int placeId);
void WarningText(const char* text, const char* caption);
void AbortError(const char* text, const char* caption);
// AbortError with the text made from a printf format (at most 199 characters).
void AbortErrorFormat(const char* caption, const char* format, ...);
void ShowLastError();
void WarningMessagef(const char* format, ...);
[[noreturn]] void AbortMessagef(const char* format, ...);

// Every box of the program is shown through ShowSystemBox. A script procedure, when set, is
// asked instead of the system (tests answer boxes with it); it receives what the box would
// show and returns the answer.
typedef int (*MessageBoxScript)(HWND owner, const char* text, const char* caption, UINT style);
extern MessageBoxScript BoxScript;
int ShowSystemBox(HWND owner, const char* text, const char* caption, UINT style);
// Called before every box opens (null: nothing); a nested input loop that borrows the program's
// state gives it back here.
extern void (*BoxOpeningHook)();

// A beep of the box layer: MessageBeep(type), or, with a script set, the script is told
// instead with a null text and caption and the sound type as style.
void ReportBeep(UINT type);

// ---------------------------------------------------------------------------------------------
// Numbered string file and text helpers (string_file.cpp, string_text.cpp, dialog_text.cpp)
// ---------------------------------------------------------------------------------------------

const char kStringFileName[] = "Kormanex.str";
const char kStringFileMagic[] = "Kormanexa Strings";  // 17 characters and a zero byte
const int kStringHeaderSize = 30;
const int kStringIndexOffset = 30;
const int kStringCount = 10000;

// The five separator characters of the header: three for the panel help texts (centre mark,
// emphasis start, emphasis end), the line marker and the label separator.
extern char StringSeparators[5];
const int kSepCentre = 0, kSepEmphasisStart = 1, kSepEmphasisEnd = 2, kSepLineMarker = 3,
          kSepLabel = 4;

HFILE OpenStringFile();
void CloseStringFile(HFILE file);
int ReadStringRecord(HFILE file, int number, char* buffer, int size, char** label, char** tail);
char* GetStringText(int number);
char* GetStringText2(int number);
char* GetStringLabel(int number);
char* GetStringText2Lines(int number);
char* GetStringText2Plain(int number);
char* FormatStringId(char* format, uint32_t typeCodes, ...);

void SetDialogTexts(int base, HWND dialog);
// A control of a dialog shown or hidden, enabled or disabled (nothing for an id it lacks).
void ShowDialogItem(HWND dialog, int id, bool shown);
void EnableDialogItem(HWND dialog, int id, bool enabled);
void SetContextHelpStyle(HWND dialog);
int DialogContextHelp(int base, HWND dialog, HELPINFO* help);
INT_PTR StdDialogMessage(int base, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

int ParseLength(const char* text, double* value);
int ParseAngle(const char* text, double* value);
int FormatLength(char* buffer, double value);
int FormatAngle(char* buffer, double value);

const char* GetVersionText();
const char* GetVersionSuffix();

// ---------------------------------------------------------------------------------------------
// Colour values (colour_value.cpp)
// ---------------------------------------------------------------------------------------------

// The high byte of a colour word says what its low 24 bits hold; any other high byte is read
// as RGB with the byte kept.
const uint32_t kColorKindMask = 0xFF000000;
const uint32_t kColorRGB = 0x00000000;     // byte 0 red, byte 1 green, byte 2 blue
const uint32_t kColorCode = 0x10000000;    // a Coloroid colour code
const uint32_t kColorTriple = 0x20000000;  // byte 0 hue number, byte 1 saturation, byte 2 lightness
const int kColorTextSize = 16;             // room for the longest text form, "(255, 255, 255)"

// Events told to the owner of a colour value.
const int kColorBeforeRead = 0, kColorAfterRead = 1, kColorBeforeChange = 2,
          kColorAfterChange = 3;

constexpr uint32_t RGBWord(int r, int g, int b) {
  return (uint32_t)(r & 0xFF) | (uint32_t)(g & 0xFF) << 8 | (uint32_t)(b & 0xFF) << 16;
}
constexpr uint32_t TripleWord(int hueNumber, int t, int v) {
  return kColorTriple | RGBWord(hueNumber, t, v);
}

// Told before and after every read and change of a colour value that points at it.
class ColorOwner {
 public:
  virtual void Notify(int event) = 0;

 protected:
  ~ColorOwner() = default;
};

struct ColorValue {
  ColorOwner* owner;  // null: no notifications
  uint32_t word;

  uint32_t Get();
  uint32_t GetRGB();     // kind 0x00: red | green << 8 | blue << 16
  uint32_t GetCode();    // the bare code, without a kind byte
  uint32_t GetTriple();  // kind 0x20
  void Set(uint32_t newWord);  // keeps the kind the value held
  // Writes the text form (at most kColorTextSize bytes with the terminator) and returns the
  // position after it. FromText returns the position after the colour and the separator
  // behind it, or null when no colour could be read (the value is then unchanged).
  char* ToText(char* buffer) const;
  const char* FromText(const char* text);
};

// ---------------------------------------------------------------------------------------------
// Program-relative paths and the ini file name (program_paths.cpp)
// ---------------------------------------------------------------------------------------------

const char kIniFileName[] = "Kormanex.ini";

const char* GetProgramFolder();  // the folder of the program file, ending with a backslash
// Resolves ".\", "cd:\" and relative paths against the program folder. The result goes into
// buffer when it fits (size bytes), otherwise into a new block that the caller frees; null
// for a null path, and for a ".\" path while deferRelative is set.
char* ResolvePathEx(const char* path, char* buffer, size_t size, int deferRelative,
                    int trailingBackslash);
char* ResolvePath(const char* path);
char* ResolvePathTo(const char* path, char* buffer, size_t size);
// A path inside the program folder as ".\" and the rest; other paths copied. Into buffer
// when it fits, otherwise a new block.
char* MakeProgramRelative(const char* path, char* buffer, size_t size);
int IsFolder(const char* path);
char* StrDup(const char* text);
void SetIniFile(const char* name);         // null: no ini file
void SetDefaultIniFile(const char* name);  // null or empty: Kormanex.ini in the program folder
const char* GetIniFileName();              // null until set

#include "core/options.h"
#include "core/hash_index.h"
