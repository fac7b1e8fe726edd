// Calls of the colour system into higher subsystems. Each entry is set by the subsystem named
// beside it (Set...ColourHooks at start-up, and each file that holds a called function when it
// is linked); while an entry is null the colour system does the plain thing said beside it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/vector_math.h"

struct Node;
struct MsgFilterNode;

// The facts of the display device the palette set-up reads.
struct PaletteDevice {
  int32_t initialised;    // the display check has run
  int32_t paletteSize;    // 256, or 16 on a device with a smaller palette
  int32_t useSpecBuffer;  // rubbers are drawn through palette entries of the special buffer
  int32_t paletteCaps;    // the device animates palettes
};

struct ColourHookTable {
  // ---- shell --------------------------------------------------------------------------------
  // The main window's palette realized again after the colour dialog (RealizeMainPalette);
  // null: nothing is done.
  void (*realizeMainPalette)(int force);
  // The parts of the model the next save writes (SetSaveParts(-1), kPart... bits); null: 0.
  int (*savedParts)();
  // ---- display ------------------------------------------------------------------------------
  // The model drawn again after new colours (DrawModel); null: nothing is drawn.
  void (*drawModel)(Node* head);
  // Pens of palette indexes (CreateIndexPen, GetIndexPen from the cache, CreateIndexPenIfNoSpec
  // when the special buffer does not draw the index, CreateRubberPen) and the cached pen of an
  // index deleted (DropIndexPen); null: no pen (null), nothing deleted.
  HPEN (*createIndexPen)(int index);
  HPEN (*getIndexPen)(int index);
  HPEN (*createIndexPenIfNoSpec)(int index);
  HPEN (*createRubberPen)(int index);
  void (*dropIndexPen)(int index);
  // The device facts (GetPaletteDeviceFacts); null: all 0, the display check has not run.
  PaletteDevice (*paletteDevice)();
  // DispPalette realized in the current device context (RealizeDispPalette), and the palette
  // it replaced there selected back (RestoreDispDCPalette); null: there is no device context.
  void (*realizeDispPalette)();
  void (*restoreDispDCPalette)();
  // ---- render -------------------------------------------------------------------------------
  // A colour chosen for an item of the render setup dialog (SetRenderDlgColor): 1 when the
  // item was one of it; null: 0.
  int (*setRenderDialogColour)(int item, int code);
  // Texture pictures rendered one after the other under one wait dialog (BeginPreviewBatch,
  // RenderBatchPreview: 1 when the picture was written, EndPreviewBatch); null: nothing is
  // rendered (0).
  void (*beginPreviewBatch)(int count);
  int (*renderBatchPreview)(const char* path, int size, int surface, int colourCode, int index,
                            const char* name);
  void (*endPreviewBatch)();
  // ---- interaction --------------------------------------------------------------------------
  // The current main tool group (CurMainTool); null: 0, no group.
  int (*mainTool)();
  // ---- demo ---------------------------------------------------------------------------------
  // The shared message filter of modal loops (AddMsgFilter, RemoveMsgFilter); null: no filter
  // is installed and the node is null.
  MsgFilterNode* (*addMsgFilter)(MsgFilterCallback callback);
  void (*removeMsgFilter)(MsgFilterNode* node);
};
extern ColourHookTable ColourHooks;

// The colour system's calls through the hooks, with the plain answer while a hook is null.
inline void HookColourRealizeMainPalette(int force) {
  if (ColourHooks.realizeMainPalette) ColourHooks.realizeMainPalette(force);
}
inline int HookColourSavedParts() { return ColourHooks.savedParts ? ColourHooks.savedParts() : 0; }
inline void HookColourDrawModel(Node* head) {
  if (ColourHooks.drawModel) ColourHooks.drawModel(head);
}
inline HPEN HookColourCreateIndexPen(int index) {
  return ColourHooks.createIndexPen ? ColourHooks.createIndexPen(index) : nullptr;
}
inline HPEN HookColourGetIndexPen(int index) {
  return ColourHooks.getIndexPen ? ColourHooks.getIndexPen(index) : nullptr;
}
inline HPEN HookColourCreateIndexPenIfNoSpec(int index) {
  return ColourHooks.createIndexPenIfNoSpec ? ColourHooks.createIndexPenIfNoSpec(index) : nullptr;
}
inline HPEN HookColourCreateRubberPen(int index) {
  return ColourHooks.createRubberPen ? ColourHooks.createRubberPen(index) : nullptr;
}
inline void HookColourDropIndexPen(int index) {
  if (ColourHooks.dropIndexPen) ColourHooks.dropIndexPen(index);
}
inline PaletteDevice HookColourPaletteDevice() {
  return ColourHooks.paletteDevice ? ColourHooks.paletteDevice() : PaletteDevice{};
}
inline void HookColourRealizeDispPalette() {
  if (ColourHooks.realizeDispPalette) ColourHooks.realizeDispPalette();
}
inline void HookColourRestoreDispDCPalette() {
  if (ColourHooks.restoreDispDCPalette) ColourHooks.restoreDispDCPalette();
}
inline int HookColourSetRenderDialogColour(int item, int code) {
  return ColourHooks.setRenderDialogColour ? ColourHooks.setRenderDialogColour(item, code) : 0;
}
inline void HookColourBeginPreviewBatch(int count) {
  if (ColourHooks.beginPreviewBatch) ColourHooks.beginPreviewBatch(count);
}
inline int HookColourRenderBatchPreview(const char* path, int size, int surface, int colourCode,
                                        int index, const char* name) {
  return ColourHooks.renderBatchPreview
             ? ColourHooks.renderBatchPreview(path, size, surface, colourCode, index, name)
             : 0;
}
inline void HookColourEndPreviewBatch() {
  if (ColourHooks.endPreviewBatch) ColourHooks.endPreviewBatch();
}
inline int HookColourMainTool() { return ColourHooks.mainTool ? ColourHooks.mainTool() : 0; }
inline MsgFilterNode* HookColourAddMsgFilter(MsgFilterCallback callback) {
  return ColourHooks.addMsgFilter ? ColourHooks.addMsgFilter(callback) : nullptr;
}
inline void HookColourRemoveMsgFilter(MsgFilterNode* node) {
  if (ColourHooks.removeMsgFilter) ColourHooks.removeMsgFilter(node);
}
