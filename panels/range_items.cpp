// The value and combo items of the 10000 range, whose values live in the panel layer: their
// editor records (a printf format of the bitmap ini's section editor with its sample and
// current value) and combo lists (section combo), and the two procedures that answer for them.
// An editor format is taken only when it holds exactly one conversion of a known kind with a
// bounded width, so that no format of the ini file can write past the value text.
#include "panels/panels.h"

#include "core/core.h"

#include <stdio.h>
#include <string.h>

struct EditorValue {
  EditorValue* next;
  int16_t id;
  int16_t kind;
  char format[kEditorFormatMax];
  union {
    uint8_t c;
    int16_t h;
    int32_t d;
    float f;
    double lf;
  } sample, value;
  char sampleText[kValueTextSize];  // kind 7
  char valueText[kValueTextSize];
};

struct ComboEntry {
  ComboEntry* next;
  uint8_t fixed;  // from the ini file: cannot be deleted
  char text[1];   // the text, in the same block
};

struct ComboList {
  ComboList* next;
  ComboEntry* entries;
  int16_t id;
  int16_t count;
  int16_t current;
};

static EditorValue* Editors = nullptr;
static ComboList* Combos = nullptr;
static EditorValue DefaultEditor;  // kind 3, "%3d", sample 333, value 0
static ComboList DefaultCombo;     // no entries, count 7, current 0
static ItemProcSlot EditorSlot = {EditorItemProc, nullptr};
static ItemProcSlot ComboSlot = {ComboItemProc, nullptr};

static const char kDefaultRangeText[] = "\"%3d\",399,100";
static const uint32_t kPanelTraceMask = 0x1000;

static void InitDefaults() {
  memset(&DefaultEditor, 0, sizeof DefaultEditor);
  DefaultEditor.kind = kEditorInt;
  strcpy(DefaultEditor.format, "%3d");
  DefaultEditor.sample.d = 333;
  memset(&DefaultCombo, 0, sizeof DefaultCombo);
  DefaultCombo.count = 7;
}

void ResetRangeItems() {
  while (Editors) {
    EditorValue* next = Editors->next;
    Free(Editors);
    Editors = next;
  }
  while (Combos) {
    ComboList* next = Combos->next;
    for (ComboEntry* e = Combos->entries; e;) {
      ComboEntry* n = e->next;
      Free(e);
      e = n;
    }
    Free(Combos);
    Combos = next;
  }
  InitDefaults();
}

// ---- formats -----------------------------------------------------------------------------------

static bool ReadBoundedNumber(const char** p) {
  int digits = 0, value = 0;
  while (**p >= '0' && **p <= '9') {
    value = value * 10 + (**p - '0');
    ++*p;
    if (++digits > 2) return false;
  }
  return value <= kEditorWidthMax;
}

int EditorFormatKind(const char* format) {
  if (!format || strlen(format) >= (size_t)kEditorFormatMax) return 0;
  int kind = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    if (kind) return 0;  // a second conversion
    ++p;
    while (*p && strchr("-+ #0", *p)) ++p;
    if (!ReadBoundedNumber(&p)) return 0;
    if (*p == '.') {
      ++p;
      if (!ReadBoundedNumber(&p)) return 0;
    }
    char size = 0;
    if (*p == 'h' || *p == 'l') size = *p++;
    char letter = *p;
    if (!letter) return 0;
    if (letter == 'c' && !size) {
      kind = kEditorChar;
    } else if (letter && strchr("diouxX", letter)) {
      kind = size == 'h' ? kEditorShort : size == 'l' ? kEditorLong : kEditorInt;
    } else if (letter && strchr("efg", letter) && size != 'h') {
      kind = size == 'l' ? kEditorDouble : kEditorFloat;
    } else if (letter == 's' && !size) {
      kind = kEditorText;
    } else {
      return 0;  // "*", "n" and every other letter
    }
  }
  return kind;
}

// The conversion letter of a format that EditorFormatKind took.
static char ConversionLetter(const char* format) {
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++p;
    while (*p && !strchr("cdiouxXefgs", *p)) ++p;
    return *p;
  }
  return 'd';
}

// Writes a value with the record's format into text (kValueTextSize bytes); false when the
// text would not fit.
static bool FormatEditorValue(const EditorValue* e, bool sample, char* text) {
  const char* f = e->format;
  int n = 0;
  switch (e->kind) {
    case kEditorChar:
      n = snprintf(text, kValueTextSize, f, sample ? e->sample.c : e->value.c);
      break;
    case kEditorShort:
      n = snprintf(text, kValueTextSize, f, sample ? e->sample.h : e->value.h);
      break;
    case kEditorInt:
      n = snprintf(text, kValueTextSize, f, sample ? e->sample.d : e->value.d);
      break;
    case kEditorLong:
      n = snprintf(text, kValueTextSize, f, (long)(sample ? e->sample.d : e->value.d));
      break;
    case kEditorFloat:
      n = snprintf(text, kValueTextSize, f, (double)(sample ? e->sample.f : e->value.f));
      break;
    case kEditorDouble:
      n = snprintf(text, kValueTextSize, f, sample ? e->sample.lf : e->value.lf);
      break;
    case kEditorText:
      n = snprintf(text, kValueTextSize, f, sample ? e->sampleText : e->valueText);
      break;
  }
  return n >= 0 && n < kValueTextSize;
}

// Reads a text into the record's sample or current value with the scanf form of its kind;
// a value whose text the format cannot hold in a value text is refused (false, unchanged).
static bool ParseEditorValue(EditorValue* e, bool sample, const char* text) {
  EditorValue trial = *e;
  char scan[8];
  char letter = ConversionLetter(e->format);
  int got = 0;
  switch (e->kind) {
    case kEditorChar:
      got = sscanf(text, "%c", sample ? &trial.sample.c : &trial.value.c);
      break;
    case kEditorShort:
      snprintf(scan, sizeof scan, "%%h%c", letter);
      got = sscanf(text, scan, sample ? &trial.sample.h : &trial.value.h);
      break;
    case kEditorInt:
      snprintf(scan, sizeof scan, "%%%c", letter);
      got = sscanf(text, scan, sample ? &trial.sample.d : &trial.value.d);
      break;
    case kEditorLong: {
      long v = 0;
      snprintf(scan, sizeof scan, "%%l%c", letter);
      got = sscanf(text, scan, &v);
      (sample ? trial.sample.d : trial.value.d) = (int32_t)v;
      break;
    }
    case kEditorFloat:
      got = sscanf(text, "%f", sample ? &trial.sample.f : &trial.value.f);
      break;
    case kEditorDouble:
      got = sscanf(text, "%lf", sample ? &trial.sample.lf : &trial.value.lf);
      break;
    case kEditorText: {
      char* to = sample ? trial.sampleText : trial.valueText;
      size_t n = strlen(text);
      if (n > (size_t)kValueTextSize - 1) n = kValueTextSize - 2;  // a long text keeps 78
      memcpy(to, text, n);
      to[n] = 0;
      got = 1;
      break;
    }
  }
  char check[kValueTextSize];
  if (got != 1 || !FormatEditorValue(&trial, sample, check)) return false;
  *e = trial;
  return true;
}

// ---- set-up from the bitmap ini file -------------------------------------------------------------

static void ReadIniText(const char* ini, const char* section, const PanelItem* item, char* text,
                        int size) {
  if (!ini || !item->key) {
    lstrcpynA(text, kDefaultRangeText, size);
    return;
  }
  GetPrivateProfileStringA(section, item->key, kDefaultRangeText, text, (DWORD)size, ini);
}

static void SetupEditor(PanelItem* item, const char* ini) {
  char text[256];
  ReadIniText(ini, "editor", item, text, sizeof text);
  // "format",sample[,value]
  if (text[0] != '"' || text[1] != '%') return;
  char* close = strchr(text + 1, '"');
  if (!close || close[1] != ',') return;
  *close = 0;
  const char* format = text + 1;
  char* sample = close + 2;
  char* value = strchr(sample, ',');
  if (value) *value++ = 0;
  else value = sample;
  TraceMasked(kPanelTraceMask, "EDITOR_ITEM: %s = \"%s\",'%s',%s\n", item->key ? item->key : "",
              format, sample, value);
  int kind = EditorFormatKind(format);
  if (!kind) return;  // answered by the default record
  EditorValue* e = (EditorValue*)Allocate(sizeof(EditorValue));
  if (!e) AbortMessagef("Allocation error");
  memset(e, 0, sizeof *e);
  e->id = (int16_t)item->id;
  e->kind = (int16_t)kind;
  strcpy(e->format, format);
  ParseEditorValue(e, true, sample);
  ParseEditorValue(e, false, value);
  e->next = Editors;
  Editors = e;
}

static ComboEntry* NewComboEntry(const char* text, size_t n, uint8_t fixed) {
  ComboEntry* e = (ComboEntry*)Allocate(sizeof(ComboEntry) + n);
  if (!e) AbortMessagef("Allocation error");
  e->next = nullptr;
  e->fixed = fixed;
  memcpy(e->text, text, n);
  e->text[n] = 0;
  return e;
}

static void SetupCombo(PanelItem* item, const char* ini) {
  char text[1024];
  ReadIniText(ini, "combo", item, text, sizeof text);
  item->state |= kItemDrawsItself;
  ComboList* list = (ComboList*)Allocate(sizeof(ComboList));
  if (!list) AbortMessagef("Allocation error");
  memset(list, 0, sizeof *list);
  list->id = (int16_t)item->id;
  ComboEntry** tail = &list->entries;
  char trace[1100];
  int traced = snprintf(trace, sizeof trace, "COMBO_ITEM %s=", item->key ? item->key : "");
  for (const char* p = text; *p;) {
    const char* end = strchr(p, ',');
    if (!end) end = p + strlen(p);
    const char* a = p;
    const char* b = end;
    while (a < b && *a == ' ') ++a;
    while (b > a && b[-1] == ' ') --b;
    if (b > a && list->count < 0x7FFF) {
      *tail = NewComboEntry(a, (size_t)(b - a), 1);
      tail = &(*tail)->next;
      if (traced >= 0 && traced < (int)sizeof trace)
        traced += snprintf(trace + traced, sizeof trace - (size_t)traced, "%s%.*s",
                           list->count ? "," : "", (int)(b - a), a);
      ++list->count;
    }
    p = *end ? end + 1 : end;
  }
  TraceMasked(kPanelTraceMask, "%s\n", trace);
  list->next = Combos;
  Combos = list;
}

void SetupRangeItems(const char* bitmapIni) {
  if (!DefaultEditor.kind) InitDefaults();
  for (PanelItem* item = Config.items; item; item = item->next) {
    if (item->id < kFirstConfigItem) continue;
    if (item->type == kItemValue) {
      item->slot = &EditorSlot;
      SetupEditor(item, bitmapIni);
    } else if (item->type == kItemCombo) {
      item->slot = &ComboSlot;
      SetupCombo(item, bitmapIni);
    }
  }
}

// ---- the procedures ----------------------------------------------------------------------------

static EditorValue* FindEditor(int32_t id) {
  for (EditorValue* e = Editors; e; e = e->next)
    if (e->id == (int16_t)id) return e;
  if (!DefaultEditor.kind) InitDefaults();
  return &DefaultEditor;
}

static ComboList* FindCombo(int32_t id) {
  for (ComboList* c = Combos; c; c = c->next)
    if (c->id == (int16_t)id) return c;
  if (!DefaultCombo.count) InitDefaults();
  return &DefaultCombo;
}

int32_t EditorItemProc(int32_t id, int32_t notification, intptr_t argument) {
  EditorValue* e = FindEditor(id);
  char* text = (char*)argument;
  switch (notification) {
    case kNotifySetText:
      if (text && ParseEditorValue(e, false, text)) RedrawItem(id);
      return 0;
    case kNotifyGetText:
    case kNotifyWidestText:
      if (text && !FormatEditorValue(e, notification == kNotifyWidestText, text)) text[0] = 0;
      return 0;
  }
  return 0;
}

static ComboEntry* ComboEntryAt(ComboList* list, int index) {
  ComboEntry* e = list->entries;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

int32_t ComboItemProc(int32_t id, int32_t notification, intptr_t argument) {
  ComboList* list = FindCombo(id);
  ComboRequest* rq = (ComboRequest*)argument;
  switch (notification) {
    case kNotifyComboGet: {
      if (rq->index == -1) rq->index = list->current;
      ComboEntry* e = rq->index >= 0 && rq->index < list->count ? ComboEntryAt(list, rq->index)
                                                                : nullptr;
      rq->text = e ? e->text : nullptr;
      rq->status = e ? 0 : 1;
      return 0;
    }
    case kNotifyComboSelected:
      list->current = (int16_t)argument;
      return 0;
    case kNotifyComboAdd: {
      if (list == &DefaultCombo || !rq->text || !rq->text[0] || list->count == 0x7FFF) {
        rq->index = -1;
        rq->status = -1;
        return 0;
      }
      ComboEntry* e = NewComboEntry(rq->text, strlen(rq->text), 0);
      ComboEntry** tail = &list->entries;
      int index = 0;
      while (*tail) {
        tail = &(*tail)->next;
        ++index;
      }
      *tail = e;
      rq->index = (int16_t)index;
      rq->text = e->text;
      rq->status = 1;
      ++list->count;
      return 0;
    }
    case kNotifyComboDelete: {
      ComboEntry** at = &list->entries;
      for (int i = 0; *at && i < list->current; ++i) at = &(*at)->next;
      if (list->current < 0 || !*at || (*at)->fixed) {
        rq->status = -1;
        rq->index = list->current;
        return 0;
      }
      ComboEntry* gone = *at;
      *at = gone->next;
      Free(gone);
      rq->status = 0;
      rq->otherIndex = list->current;
      --list->count;
      rq->index = -1;
      return 0;
    }
  }
  return 0;
}
