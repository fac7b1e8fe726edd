// Reading the panel configuration file: every count is checked against the bytes that remain,
// every index against its array and every text offset against the string pool before a record
// is used, so that a damaged file is refused whole and leaves the configuration in force as it
// was. The loaded records live in one chain of blocks that ReleaseConfig frees at once.
#include "panels/panel_config.h"
#include "panels/units.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <string.h>

PanelConfig Config;

// ---- record bytes ------------------------------------------------------------------------------

bool ReadConfigBytes(ConfigReader* r, void* record, size_t size) {
  if (r->at > r->size || r->size - r->at < size) return false;
  memcpy(record, r->data + r->at, size);
  r->at += size;
  return true;
}

void WriteConfigBytes(ConfigWriter* w, const void* record, size_t size) {
  if (w->failed) return;
  if (w->capacity - w->size < size) {
    size_t capacity = w->capacity ? w->capacity : 4096;
    while (capacity - w->size < size) capacity *= 2;
    uint8_t* grown = (uint8_t*)Allocate(capacity);
    if (!grown) {
      w->failed = 1;
      return;
    }
    if (w->size) memcpy(grown, w->data, w->size);
    Free(w->data);
    w->data = grown;
    w->capacity = capacity;
  }
  memcpy(w->data + w->size, record, size);
  w->size += size;
}

void FreeConfigWriter(ConfigWriter* w) {
  Free(w->data);
  memset(w, 0, sizeof *w);
}

void DecodeAnchor(int anchor, int* horizontal, int* vertical) {
  static const int8_t kH[9] = {-1, 1, 0, -1, 1, 0, -1, 1, 0};
  static const int8_t kV[9] = {-1, -1, -1, 1, 1, 1, 0, 0, 0};
  bool known = anchor >= 3 && anchor <= 11;
  *horizontal = known ? kH[anchor - 3] : 0;
  *vertical = known ? kV[anchor - 3] : 0;
}

// ---- the block chain of a configuration --------------------------------------------------------

struct ArenaBlock {
  ArenaBlock* next;
};
static ArenaBlock* LoadedBlocks = nullptr;  // the blocks of Config

struct Loading {
  ArenaBlock* blocks;
  bool noMemory;
  ConfigReader in;
  PanelConfig cfg;
};

// A cleared block of count records of size bytes, or null (count 0 gives null without failing).
static void* NewRecords(Loading* L, size_t count, size_t size) {
  if (count == 0) return nullptr;
  size_t bytes = count * size;
  ArenaBlock* b = (ArenaBlock*)Allocate(sizeof(ArenaBlock) + 16 + bytes);
  if (!b) {
    L->noMemory = true;
    return nullptr;
  }
  b->next = L->blocks;
  L->blocks = b;
  uint8_t* p = (uint8_t*)b + 16;
  memset(p, 0, bytes);
  return p;
}

static void FreeBlocks(ArenaBlock* b) {
  while (b) {
    ArenaBlock* next = b->next;
    Free(b);
    b = next;
  }
}

// ---- checks ------------------------------------------------------------------------------------

// A pool text: with the lead byte the text starts one byte after the offset. Negative: none.
// False when the text does not start inside the pool or runs past its end unterminated.
static bool PoolText(const PanelConfig& c, int32_t offset, bool leadByte, const char** text) {
  *text = nullptr;
  if (offset < 0) return true;
  int64_t start = (int64_t)offset + (leadByte ? 1 : 0);
  if (start >= c.poolSize) return false;
  if (!memchr(c.pool + start, 0, (size_t)(c.poolSize - start))) return false;
  *text = c.pool + start;
  return true;
}

// Whether count records of the size can still be read.
static bool Fits(const ConfigReader& r, int64_t count, size_t size) {
  return count >= 0 && (uint64_t)count * size <= r.size - r.at;
}

// An attachment code of a rule or button: kinds that name a panel, frame or the client area
// must name one that exists; an item of the row is found by identifier when placed.
static bool AttachCodeFits(int32_t code, const PanelSet* set) {
  if (!IsAttachCode(code)) return true;
  int index = AttachIndex(code);
  switch (AttachKind(code)) {
    case kAttachPanel:
      return index < set->panelCount;
    case kAttachFrame:
      return index < set->frameCount;
    case kAttachClient:
      return index <= 1;
  }
  return true;
}

// ---- reading -----------------------------------------------------------------------------------

static bool ReadFonts(Loading* L, int count) {
  if (!Fits(L->in, count, sizeof(FontRecord))) return false;
  PanelFont* fonts = (PanelFont*)NewRecords(L, count, sizeof(PanelFont));
  if (count && !fonts) return false;
  for (int i = 0; i < count; ++i) {
    FontRecord r;
    if (!ReadFontRecord(&L->in, &r)) return false;
    PanelFont* f = &fonts[i];
    if (!PoolText(L->cfg, r.name, true, &f->name) || !PoolText(L->cfg, r.face, true, &f->face))
      return false;
    f->reserved = r.reserved;
    f->width = r.width;
    f->height = r.height;
    f->pitchFamily1 = r.pitchFamily1;
    f->outPrecision = r.outPrecision;
    f->weight = r.weight;
    f->pitchFamily2 = r.pitchFamily2;
    f->italic = r.italic;
    f->underline = r.underline;
    f->strikeOut = r.strikeOut;
    f->next = i + 1 < count ? &fonts[i + 1] : nullptr;
  }
  L->cfg.fonts = fonts;
  L->cfg.fontCount = count;
  return true;
}

// The unit types take their units from the unit block in order; a type whose count runs past
// the block takes what is left.
static bool ReadUnits(Loading* L, int typeCount, int unitCount) {
  if (!Fits(L->in, typeCount, sizeof(UnitTypeRecord))) return false;
  size_t typesAt = L->in.at;
  L->in.at += (size_t)typeCount * sizeof(UnitTypeRecord);
  if (!Fits(L->in, unitCount, sizeof(UnitRecord))) return false;
  size_t unitsAt = L->in.at;
  L->in.at += (size_t)unitCount * sizeof(UnitRecord);
  UnitType* types = (UnitType*)NewRecords(L, typeCount, sizeof(UnitType));
  UnitEntry* units = (UnitEntry*)NewRecords(L, unitCount, sizeof(UnitEntry));
  if ((typeCount && !types) || (unitCount && !units)) return false;
  ConfigReader tr = {L->in.data, L->in.size, typesAt};
  ConfigReader ur = {L->in.data, L->in.size, unitsAt};
  int used = 0;
  for (int t = 0; t < typeCount; ++t) {
    UnitTypeRecord r;
    if (!ReadUnitTypeRecord(&tr, &r)) return false;
    UnitType* type = &types[t];
    if (!PoolText(L->cfg, r.name, true, &type->name) ||
        !PoolText(L->cfg, r.display, true, &type->display) || r.unitCount < 0)
      return false;
    type->id = r.id;
    type->next = t + 1 < typeCount ? &types[t + 1] : nullptr;
    UnitEntry** tail = &type->units;
    for (int k = 0; k < r.unitCount && used < unitCount; ++k, ++used) {
      UnitRecord u;
      if (!ReadUnitRecord(&ur, &u)) return false;
      UnitEntry* e = &units[used];
      if (!PoolText(L->cfg, u.name, true, &e->name) ||
          !PoolText(L->cfg, u.display, true, &e->display))
        return false;
      e->key = u.key;
      memcpy(e->codes, u.codes, sizeof e->codes);
      *tail = e;
      tail = &e->next;
    }
  }
  L->cfg.unitTypes = types;
  return true;
}

static bool ReadFormats(Loading* L, int formatCount, int entryCount) {
  if (!Fits(L->in, formatCount, sizeof(FormatRecord))) return false;
  size_t formatsAt = L->in.at;
  L->in.at += (size_t)formatCount * sizeof(FormatRecord);
  if (!Fits(L->in, entryCount, sizeof(FormatEntryRecord))) return false;
  size_t entriesAt = L->in.at;
  L->in.at += (size_t)entryCount * sizeof(FormatEntryRecord);
  NumberFormat* formats = (NumberFormat*)NewRecords(L, formatCount, sizeof(NumberFormat));
  FormatEntry* entries = (FormatEntry*)NewRecords(L, entryCount, sizeof(FormatEntry));
  if ((formatCount && !formats) || (entryCount && !entries)) return false;
  ConfigReader fr = {L->in.data, L->in.size, formatsAt};
  ConfigReader er = {L->in.data, L->in.size, entriesAt};
  int used = 0;
  for (int f = 0; f < formatCount; ++f) {
    FormatRecord r;
    if (!ReadFormatRecord(&fr, &r)) return false;
    NumberFormat* format = &formats[f];
    if (!PoolText(L->cfg, r.name, true, &format->name) || r.entryCount < 0) return false;
    format->id = r.id;
    format->unitType = r.unitType;
    format->next = f + 1 < formatCount ? &formats[f + 1] : nullptr;
    FormatEntry** tail = &format->entries;
    for (int k = 0; k < r.entryCount && used < entryCount; ++k, ++used) {
      FormatEntryRecord e;
      if (!ReadFormatEntryRecord(&er, &e)) return false;
      FormatEntry* entry = &entries[used];
      if (!PoolText(L->cfg, e.templ, true, &entry->templ)) return false;
      entry->unitKey = e.unitKey;
      entry->precision = e.precision;
      *tail = entry;
      tail = &entry->next;
    }
  }
  L->cfg.formats = formats;
  return true;
}

static bool ReadItems(Loading* L, int count) {
  if (!Fits(L->in, count, sizeof(ItemRecord))) return false;
  PanelItem* items = (PanelItem*)NewRecords(L, count, sizeof(PanelItem));
  if (count && !items) return false;
  for (int i = 0; i < count; ++i) {
    ItemRecord r;
    if (!ReadItemRecord(&L->in, &r)) return false;
    PanelItem* item = &items[i];
    if (r.slot >= L->cfg.slotCount || r.type > kItemCombo) return false;
    if (!PoolText(L->cfg, r.name, true, &item->name) ||
        !PoolText(L->cfg, r.shortcut, false, &item->shortcuts) ||
        !PoolText(L->cfg, r.key, false, &item->key))
      return false;
    item->id = r.id;
    item->look = r.look;
    item->help = r.help;
    item->group = r.group;
    item->state = r.state;
    item->configured = r.configured;
    item->width = r.width;
    item->height = r.height;
    item->flags = r.flags;
    item->type = r.type;
    if (r.slot < 0) {
      item->slot = &L->cfg.slots[L->cfg.slotCount];
    } else {
      item->slot = &L->cfg.slots[r.slot];
      item->slot->procedure = nullptr;
      item->slot->name = item->name;
    }
    item->next = i + 1 < count ? &items[i + 1] : nullptr;
  }
  L->cfg.items = items;
  L->cfg.itemCount = count;
  return true;
}

// The current row of a panel: the index the file gives (past the end: the last row); negative:
// the second row when there are two or more, else the first.
static PanelRow* ChooseRow(PanelRow* rows, int count, int index) {
  if (count == 0) return nullptr;
  if (index < 0) index = count >= 2 ? 1 : 0;
  if (index >= count) index = count - 1;
  return &rows[index];
}

static bool ReadPanel(Loading* L, PanelSet* set, PanelWindow* panel) {
  PanelRecord r;
  if (!ReadPanelRecord(&L->in, &r) || r.rowCount < 0) return false;
  if (!PoolText(L->cfg, r.name, false, &panel->name) ||
      !PoolText(L->cfg, r.menu, false, &panel->menuText) ||
      !PoolText(L->cfg, r.title, false, &panel->helpText))
    return false;
  panel->id = r.id;
  panel->widthWord = r.width;
  panel->heightWord = r.height;
  panel->placement = r.placement;
  memcpy(panel->look, r.look, sizeof panel->look);
  for (int16_t& p : panel->position) p = -32768;
  // every row takes at least its own record
  if (!Fits(L->in, r.rowCount, sizeof(RowRecord))) return false;
  PanelRow* rows = (PanelRow*)NewRecords(L, r.rowCount, sizeof(PanelRow));
  if (r.rowCount && !rows) return false;
  for (int k = 0; k < r.rowCount; ++k) {
    RowRecord rr;
    if (!ReadRowRecord(&L->in, &rr) || !Fits(L->in, rr.buttonCount, sizeof(ButtonRecord)))
      return false;
    PanelRow* row = &rows[k];
    row->docks = rr.docks;
    row->next = k + 1 < r.rowCount ? &rows[k + 1] : nullptr;
    PanelButton* buttons = (PanelButton*)NewRecords(L, rr.buttonCount, sizeof(PanelButton));
    if (rr.buttonCount && !buttons) return false;
    for (int b = 0; b < rr.buttonCount; ++b) {
      ButtonRecord br;
      if (!ReadButtonRecord(&L->in, &br)) return false;
      PanelButton* button = &buttons[b];
      if (br.item >= L->cfg.itemCount) return false;
      button->item = br.item < 0 ? nullptr : &L->cfg.items[br.item];
      if (br.subPanel >= 0) {
        if (br.layout & kLayoutSubIsFrame) {
          if (br.subPanel >= set->frameCount) return false;
          button->subPanel = &set->frames[br.subPanel];
        } else {
          if (br.subPanel >= set->panelCount) return false;
          button->subPanel = &set->panels[br.subPanel];
        }
      }
      if (!AttachCodeFits(br.anchor, set) || !AttachCodeFits(br.reference, set)) return false;
      button->anchor = br.anchor;
      button->reference = br.reference;
      button->widthRule = br.widthRule;
      button->heightRule = br.heightRule;
      button->state = br.state & ~(uint16_t)3;
      button->layout = br.layout;
      button->panel = panel;
      button->next = b + 1 < rr.buttonCount ? &buttons[b + 1] : nullptr;
    }
    row->buttons = buttons;
  }
  panel->rows = rows;
  panel->currentRow = ChooseRow(rows, r.rowCount, r.firstRow);
  return true;
}

static bool ReadFrame(Loading* L, PanelSet* set, PanelWindow* frame) {
  FrameRecord r;
  if (!ReadFrameRecord(&L->in, &r) || !Fits(L->in, r.refCount, sizeof(FrameRefRecord)))
    return false;
  if (!PoolText(L->cfg, r.name, false, &frame->name) ||
      !PoolText(L->cfg, r.menu, false, &frame->menuText) ||
      !PoolText(L->cfg, r.title, false, &frame->helpText))
    return false;
  frame->isFrame = 1;
  frame->id = r.id;
  frame->widthWord = r.width;
  frame->heightWord = r.height;
  frame->placement = r.placement;
  memcpy(frame->look, r.look, sizeof frame->look);
  for (int16_t& p : frame->position) p = -32768;
  PanelRef* refs = (PanelRef*)NewRecords(L, r.refCount, sizeof(PanelRef));
  if (r.refCount && !refs) return false;
  for (int k = 0; k < r.refCount; ++k) {
    FrameRefRecord fr;
    if (!ReadFrameRefRecord(&L->in, &fr)) return false;
    for (int p = 0; p < set->panelCount; ++p)
      if (set->panels[p].id == fr.panelId) {
        refs[k].panel = &set->panels[p];
        set->panels[p].frame = frame;
        break;
      }
    refs[k].next = k + 1 < r.refCount ? &refs[k + 1] : nullptr;
  }
  frame->frame = refs;
  return true;
}

static bool ReadSet(Loading* L, PanelSet* set, bool first) {
  PanelSetRecord r;
  if (!ReadPanelSetRecord(&L->in, &r)) return false;
  if (r.panelCount < 0 || r.frameCount < 0 || r.attachCount < 0) return false;
  // each panel and frame takes at least its own record
  if (!Fits(L->in, (int64_t)r.panelCount * sizeof(PanelRecord) +
                       (int64_t)r.frameCount * sizeof(FrameRecord) +
                       (int64_t)r.attachCount * sizeof(AttachmentRecord),
            1))
    return false;
  if (!PoolText(L->cfg, r.name, false, &set->name)) return false;
  set->setWord = r.setWord;
  memcpy(set->styles, r.styles, sizeof set->styles);
  set->look[0] = r.look0;
  set->look[1] = r.reserve;
  memcpy(set->look + 2, r.look, sizeof r.look);
  set->panelCount = r.panelCount;
  set->frameCount = r.frameCount;
  set->attachCount = r.attachCount;
  set->panels = (PanelWindow*)NewRecords(L, r.panelCount, sizeof(PanelWindow));
  set->frames = (PanelWindow*)NewRecords(L, r.frameCount, sizeof(PanelWindow));
  if ((r.panelCount && !set->panels) || (r.frameCount && !set->frames)) return false;
  for (int p = 0; p < r.panelCount; ++p) {
    PanelWindow* panel = &set->panels[p];
    if (!ReadPanel(L, set, panel)) return false;
    panel->next = panel->nextInSet = p + 1 < r.panelCount ? panel + 1 : nullptr;
  }
  if (first && r.panelCount) set->currentPanel = &set->panels[0];
  for (int f = 0; f < r.frameCount; ++f) {
    PanelWindow* frame = &set->frames[f];
    if (!ReadFrame(L, set, frame)) return false;
    frame->next = frame->nextInSet = f + 1 < r.frameCount ? frame + 1 : nullptr;
  }
  if (!Fits(L->in, r.attachCount, sizeof(AttachmentRecord))) return false;
  PanelAttachment* rules =
      (PanelAttachment*)NewRecords(L, r.attachCount, sizeof(PanelAttachment));
  if (r.attachCount && !rules) return false;
  for (int a = 0; a < r.attachCount; ++a) {
    AttachmentRecord ar;
    if (!ReadAttachmentRecord(&L->in, &ar)) return false;
    if (!AttachCodeFits(ar.side, set) || !AttachCodeFits(ar.target, set)) return false;
    rules[a].side = ar.side;
    rules[a].target = ar.target;
    rules[a].next = a + 1 < r.attachCount ? &rules[a + 1] : nullptr;
  }
  set->attachments = rules;
  return true;
}

static bool ReadConfiguration(Loading* L, const ConfigHeaderRecord& h) {
  PanelConfig& c = L->cfg;
  if (!Fits(L->in, h.poolSize, 1)) return false;
  c.poolSize = h.poolSize;
  c.configId = h.configId;
  c.pool = (char*)NewRecords(L, (size_t)h.poolSize + 1, 1);
  if (!c.pool) return false;
  ReadConfigBytes(&L->in, c.pool, (size_t)h.poolSize);
  c.slotCount = h.slotCount;
  c.slots = (ItemProcSlot*)NewRecords(L, (size_t)h.slotCount + 1, sizeof(ItemProcSlot));
  if (!c.slots) return false;
  if (!ReadFonts(L, h.fontCount) || !ReadUnits(L, h.unitTypeCount, h.unitCount) ||
      !ReadFormats(L, h.formatCount, h.entryCount) || !ReadItems(L, h.itemCount))
    return false;
  if (!Fits(L->in, h.setCount, sizeof(PanelSetRecord))) return false;
  c.sets = (PanelSet*)NewRecords(L, h.setCount, sizeof(PanelSet));
  if (h.setCount && !c.sets) return false;
  c.setCount = h.setCount;
  for (int s = 0; s < h.setCount; ++s) {
    if (!ReadSet(L, &c.sets[s], s == 0)) return false;
    c.sets[s].next = s + 1 < h.setCount ? &c.sets[s + 1] : nullptr;
  }
  if (L->in.at != L->in.size) return false;  // nothing follows the last set
  if (h.startSet >= h.setCount) return false;
  c.currentSet = h.setCount == 0 ? nullptr : &c.sets[h.startSet < 0 ? 0 : h.startSet];
  c.displayedSet = c.currentSet;
  return true;
}

void ReleaseConfig() {
  for (PanelSet* s = Config.sets; s; s = s->next) {
    for (int i = 0; i < s->panelCount; ++i)
      if (s->panels[i].boundVariable) *s->panels[i].boundVariable = nullptr;
    for (int i = 0; i < s->frameCount; ++i)
      if (s->frames[i].boundVariable) *s->frames[i].boundVariable = nullptr;
  }
  FreeBlocks(LoadedBlocks);
  LoadedBlocks = nullptr;
  memset(&Config, 0, sizeof Config);
}

ConfigStatus LoadConfigBytes(const void* data, size_t size) {
  ConfigHeaderRecord h;
  ConfigReader in = {(const uint8_t*)data, size, 0};
  if (!ReadConfigHeaderRecord(&in, &h)) return kConfigDamaged;
  if (memchr(h.version, 0, sizeof h.version) == nullptr ||
      strcmp(h.version, kConfigVersionText) != 0)
    return kConfigBadVersion;
  if (h.poolSize < 0 || h.fontCount < 0 || h.unitTypeCount < 0 || h.unitCount < 0 ||
      h.formatCount < 0 || h.entryCount < 0 || h.itemCount < 0 || h.setCount < 0 ||
      h.slotCount < 0)
    return kConfigDamaged;
  Loading L;
  memset(&L, 0, sizeof L);
  L.in = in;
  bool ok = ReadConfiguration(&L, h);
  if (!ok) {
    FreeBlocks(L.blocks);
    return L.noMemory ? kConfigNoMemory : kConfigDamaged;
  }
  ReleaseConfig();
  LoadedBlocks = L.blocks;
  Config = L.cfg;
  // every unit type starts at its first unit with the template's precisions
  ResetUnitMenus();
  BuildUnitMenus(nullptr);
  return kConfigLoaded;
}

ConfigStatus LoadConfigFile(const char* path) {
  OFSTRUCT of;
  HFILE file = OpenFile(path, &of, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return kConfigMissing;
  LONG size = KX_CHECK_NOT(_llseek(file, 0, FILE_END), HFILE_ERROR);
  KX_CHECK_NOT(_llseek(file, 0, FILE_BEGIN), HFILE_ERROR);
  ConfigStatus status = kConfigDamaged;
  if (size >= 0) {
    uint8_t* bytes = (uint8_t*)Allocate((size_t)size + 1);
    if (!bytes) {
      status = kConfigNoMemory;
    } else {
      UINT got = size ? KX_CHECK_NOT(_lread(file, bytes, (UINT)size), (UINT)HFILE_ERROR) : 0;
      status = got == (UINT)size ? LoadConfigBytes(bytes, (size_t)size) : kConfigDamaged;
      Free(bytes);
    }
  }
  KX_CHECK_NOT(_lclose(file), HFILE_ERROR);
  return status;
}

void LoadConfig() {
  switch (LoadConfigFile(kConfigFileName)) {
    case kConfigLoaded:
      return;
    case kConfigMissing:
      MessageByIdf(MB_ICONERROR, kConfigMissingCaption, kConfigMissingText, 's', kConfigFileName);
      ExitProgram();
    case kConfigBadVersion:
      AbortMessagef("Bad version of configuration file");
    case kConfigNoMemory:
      AbortMessagef("Allocation error");
    case kConfigDamaged:
      break;
  }
  AbortMessagef("Configuration error");
}

// ---- lookups -----------------------------------------------------------------------------------

PanelItem* FindItem(int32_t id) {
  for (PanelItem* item = Config.items; item; item = item->next)
    if (item->id == id) return item;
  return nullptr;
}

PanelWindow* FindSetPanel(PanelWindow* panel) {
  PanelSet* set = Config.displayedSet;
  if (!set || !panel) return nullptr;
  for (int i = 0; i < set->panelCount; ++i)
    if (&set->panels[i] == panel) return panel;
  return nullptr;
}

int32_t NextPanelItem(PanelWindow* panel, int32_t id) {
  if (!panel || !panel->currentRow) return 0;
  bool take = id == 0;
  for (PanelButton* b = panel->currentRow->buttons; b; b = b->next) {
    if (!b->item) continue;
    if (take) return b->item->id;
    if (b->item->id == id) take = true;
  }
  return 0;
}
