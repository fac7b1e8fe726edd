// The table of section handlers the higher subsystems register and the hooks they fill.
#include "modelfile/modelfile_hooks.h"

#include <windows.h>

#include <stdio.h>

#include "core/core.h"
#include "modelfile/modelfile.h"

ModelFileHookTable ModelFileHooks = {};

namespace {

ModelFileSectionHandlers sections[kSectionCount];
bool registered[kSectionCount];
ModelFilePolyDataHandlers polyData;
bool polyDataRegistered = false;

bool Complete(const ModelFileSectionHandlers& h) { return h.save && h.load && h.skip; }

// A call of a section nobody registered is a fault of the program's start-up: it is traced and
// reads as a failure, so that no file is written or read without the section.
const ModelFileSectionHandlers* Handlers(int section) {
  if (section < 0 || section >= kSectionCount || !registered[section]) {
    TraceToFile("model file: no handlers of section %d\n", section);
    return nullptr;
  }
  return &sections[section];
}

}  // namespace

void RegisterModelFileSection(int section, const ModelFileSectionHandlers& handlers) {
  if (section < 0 || section >= kSectionCount) return;
  sections[section] = handlers;
  registered[section] = Complete(handlers);
}

void UnregisterModelFileSection(int section) {
  if (section < 0 || section >= kSectionCount) return;
  sections[section] = ModelFileSectionHandlers{};
  registered[section] = false;
}

const ModelFileSectionHandlers* ModelFileSectionOf(int section) {
  if (section < 0 || section >= kSectionCount || !registered[section]) return nullptr;
  return &sections[section];
}

const char* MissingModelFileHandler() {
  static const char* const kNames[kSectionCount] = {
      "view blocks", "render settings", "animation settings", "sun",   "palette",
      "preferences", "units",           "lights",             "layers"};
  for (int i = 0; i < kSectionCount; ++i)
    if (!registered[i]) return kNames[i];
  if (!polyDataRegistered) return "exchange data of polygons";
  if (!ModelFileHooks.readOldViewState) return "view state of old files";
  if (!ModelFileHooks.animPairs) return "animation pairs";
  if (!ModelFileHooks.planeNameOf || !ModelFileHooks.addPlaneName) return "plane names";
  return nullptr;
}

void SaveSection(int section, int form) {
  const ModelFileSectionHandlers* h = Handlers(section);
  if (h)
    h->save(form);
  else
    MarkModelWriteFailed();
}

int LoadSection(int section, int version, int form) {
  const ModelFileSectionHandlers* h = Handlers(section);
  return h ? h->load(version, form) : 0;
}

int SkipSection(int section, int version, int form) {
  const ModelFileSectionHandlers* h = Handlers(section);
  return h ? h->skip(version, form) : 0;
}

int CheckSection(int section, int version, int form) {
  const ModelFileSectionHandlers* h = Handlers(section);
  if (!h) return 0;
  return h->check ? h->check(version, form) : h->skip(version, form);
}

void RestoreSection(int section) {
  const ModelFileSectionHandlers* h = Handlers(section);
  if (h && h->restore) h->restore();
}

int LoadMergedSection(int section, int version, Node* mergedTree, Node* mergedCnstrs) {
  const ModelFileSectionHandlers* h = Handlers(section);
  if (!h) return 0;
  return h->loadMerged ? h->loadMerged(version, mergedTree, mergedCnstrs)
                       : h->skip(version, kSectionInModel);
}

void RegisterModelFilePolyData(const ModelFilePolyDataHandlers& handlers) {
  polyData = handlers;
  polyDataRegistered = handlers.toWrite && handlers.save && handlers.load && handlers.skip;
}

const ModelFilePolyDataHandlers* ModelFilePolyData() {
  return polyDataRegistered ? &polyData : nullptr;
}

LINK** AnimPairs() {
  static LINK* none = nullptr;
  return ModelFileHooks.animPairs ? ModelFileHooks.animPairs() : &none;
}

void HookReplaceExtension(char* out, const char* name, const char* extension) {
  if (ModelFileHooks.replaceExtension) {
    ModelFileHooks.replaceExtension(out, name, extension);
    return;
  }
  snprintf(out, MAX_PATH, "%s.%s", name ? name : "", extension ? extension : "");
}
