// Calls of the texture library into higher subsystems. Each entry is set by the subsystem named
// beside it (Set...TexturesHooks at start-up, and the file that holds the called functions when
// it is linked); while an entry is null the texture code does the plain thing said beside it.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "core/vector_math.h"

struct MsgFilterNode;

struct TexturesHookTable {
  // ---- shell --------------------------------------------------------------------------------
  // A busy period around reading or writing a library (BeginBusy, EndBusy); null: no wait
  // cursor.
  void (*beginBusy)();
  void (*endBusy)();
  // The Open or Save As dialog (FileDialog: the full path chosen, or null); null: no dialog,
  // as if the user cancelled.
  char* (*fileDialog)(int isSave, int helpBase, HWND owner, const char* title, const char* filter,
                      const char* defaultExt, int* pIndex, const char* initialName,
                      const char* templateName, LPOFNHOOKPROC hook);
  // ---- demo ---------------------------------------------------------------------------------
  // Whether a demonstration is played (bit 0) or recorded (bit 1) (GetDemoState); null: 0.
  int (*demoState)();
  // The shared message filter of modal loops (AddMsgFilter, RemoveMsgFilter); null: no filter
  // is installed and the node is null.
  MsgFilterNode* (*addMsgFilter)(MsgFilterCallback callback);
  void (*removeMsgFilter)(MsgFilterNode* node);
};
extern TexturesHookTable TexturesHooks;

// The texture library's calls through the hooks, with the plain answer while a hook is null.
inline void HookTexBeginBusy() {
  if (TexturesHooks.beginBusy) TexturesHooks.beginBusy();
}
inline void HookTexEndBusy() {
  if (TexturesHooks.endBusy) TexturesHooks.endBusy();
}
inline char* HookTexFileDialog(int isSave, int helpBase, HWND owner, const char* title,
                               const char* filter, const char* defaultExt, int* pIndex,
                               const char* initialName, const char* templateName,
                               LPOFNHOOKPROC hook) {
  return TexturesHooks.fileDialog
             ? TexturesHooks.fileDialog(isSave, helpBase, owner, title, filter, defaultExt, pIndex,
                                        initialName, templateName, hook)
             : nullptr;
}
inline int HookTexDemoState() { return TexturesHooks.demoState ? TexturesHooks.demoState() : 0; }
inline MsgFilterNode* HookTexAddMsgFilter(MsgFilterCallback callback) {
  return TexturesHooks.addMsgFilter ? TexturesHooks.addMsgFilter(callback) : nullptr;
}
inline void HookTexRemoveMsgFilter(MsgFilterNode* node) {
  if (TexturesHooks.removeMsgFilter) TexturesHooks.removeMsgFilter(node);
}
// The Open and Save As dialogs without help or a type index (OpenFileDlg, SaveFileDlg).
inline char* HookTexOpenFileDlg(HWND owner, const char* title, const char* filter,
                                const char* defaultExt, const char* initialName,
                                const char* templateName, LPOFNHOOKPROC hook) {
  return HookTexFileDialog(0, 0, owner, title, filter, defaultExt, nullptr, initialName,
                           templateName, hook);
}
inline char* HookTexSaveFileDlg(HWND owner, const char* title, const char* filter,
                                const char* defaultExt, const char* initialName,
                                const char* templateName, LPOFNHOOKPROC hook) {
  return HookTexFileDialog(1, 0, owner, title, filter, defaultExt, nullptr, initialName,
                           templateName, hook);
}
