// The program's file choices: one front end over the system's Open and Save As dialogs
// (explorer style, with a hook of the program and an optional template of its own), and the
// helpers for file-type lists (filters) and file names that its callers share.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <stdint.h>

// ---- file-type lists (file_dialogs.cpp) ------------------------------------------------------

// A file-type list: pairs of NUL-terminated strings, a description that starts with a
// three-letter type code and a blank, and a pattern "*." followed by the extension; an empty
// string ends the list. Entries are counted from 1.

// The pattern of entry index; null for index 0 or less, a null list, a list with fewer
// entries, or a pattern that does not begin with "*.".
const char* FilterPattern(const char* list, int index);
// The number of the first entry whose pattern is "*." and ext (case ignored); 0 when none or
// an argument is null.
int FindFilterIndex(const char* list, const char* ext);
// A new list (the caller frees it with Free) without the entries whose description begins with
// a code whose flag is set (count pairs of int flag and const char* code, at most 10); *pIndex
// drops by one for each removed entry in front of it. Null when no flag is set or the list
// cannot be had; *pIndex is then unchanged and the caller uses its own list.
char* RemoveFilterEntries(const char* list, int* pIndex, int count, ...);
// The number of entries of a list.
int FilterEntryCount(const char* list);

// ---- the dialogs (file_dialogs.cpp) ------------------------------------------------------------

// The full path chosen, in the dialog's own buffer (valid until the next dialog), or null when
// the user cancelled or the dialog failed. pIndex (may be null) gives the 1-based type to
// start with and receives the type chosen; initialName is split into the folder the dialog
// starts in and the proposed name; templateName names a dialog template of the program that
// the common dialog embeds, hook receives its messages (both may be null). helpBase 0: no
// texts or help from the string file.
char* FileDialog(int isSave, int helpBase, HWND owner, const char* title, const char* filter,
                 const char* defaultExt, int* pIndex, const char* initialName,
                 const char* templateName, LPOFNHOOKPROC hook);
char* OpenFileDlg(HWND owner, const char* title, const char* filter, const char* defaultExt,
                  const char* initialName, const char* templateName, LPOFNHOOKPROC hook);
char* SaveFileDlg(HWND owner, const char* title, const char* filter, const char* defaultExt,
                  const char* initialName, const char* templateName, LPOFNHOOKPROC hook);
char* OpenFileDlgHelp(HWND owner, int helpBase, const char* title, const char* filter,
                      int* pIndex, const char* initialName, const char* templateName,
                      LPOFNHOOKPROC hook);
char* SaveFileDlgHelp(HWND owner, int helpBase, const char* title, const char* filter,
                      int* pIndex, const char* initialName, const char* templateName,
                      LPOFNHOOKPROC hook);
// The help bases of the Open and the Save As dialog.
const int kHelpBaseOpen = 2620, kHelpBaseSaveAs = 2640;

// Who answers a dialog without a user (the demo player, tests): called with the common dialog
// when it has finished its set-up (round 0) and again after each name it refused (round 1,
// 2, ...). It fills the name and presses a button as a user would (AnswerFileDialog).
typedef void (*FileDialogAnswer)(HWND dialog, int round);
extern FileDialogAnswer FileDialogAnswerHook;
// Types the name into the dialog's file-name field and presses OK (a null name: Cancel). The
// presses are posted, so they take effect when the dialog reads its messages again.
void AnswerFileDialog(HWND dialog, const char* name);
// Chooses type index (1-based) in the dialog's type list as a user would.
void ChooseFileDialogType(HWND dialog, int index);

// Lets the user pick a texture library file for a dialog's edit field: the texture-library
// types without excludedCode are offered, starting at the field's file (or, when it does not
// have the type expectedCode, in the folder it names). True when the field took a new name.
bool BrowseFileField(HWND dialog, int editId, int titleId, int isSave, const char* expectedCode,
                     const char* excludedCode);

// Number fields of dialogs (dialog, control id, the value). The Read functions take the text
// (at most 40 characters) in the program's units and write the value back formatted, so the
// field always shows the program's notation; ReadCountField keeps a count within 2..99.
void ReadLengthField(HWND dialog, int id, double* value);
void ReadAngleField(HWND dialog, int id, double* value);
void ShowLengthField(HWND dialog, int id, const double* value);
void ShowAngleField(HWND dialog, int id, const double* value);
void ReadCountField(HWND dialog, int id, int32_t* value);
void ShowIntField(HWND dialog, int id, const int32_t* value);
// The plain send, for the callers that hand messages on.
LRESULT SendMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
