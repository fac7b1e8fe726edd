// Robustness of the configuration loader against damaged files: the program's own compiled
// configuration and a small one with every record kind (sub-panels, frames, attachment rules)
// are damaged at random but reproducibly: bits flipped, counts, indices, offsets and sizes set to
// extremes and off by one, header counts changed, cuts, additions, slices dropped, doubled or
// overwritten. Each copy is loaded under the fault guard with a watchdog against hangs. A copy
// must load, or be refused as damaged (or of a wrong version when the version text was hit)
// leaving the configuration in force untouched; a loaded copy is walked whole (items, panels,
// rows, buttons, frames, units, formatting and parsing) without a fault. KX_ROBUST_FILES raises
// the count; the figures are printed.
#include "tests/panels/panel_config_test.h"

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

using namespace panel_test;

namespace {

// The allocator's plain mode, decided before the first block is made: in the checking mode every
// block operation walks every live block.
const bool kAllocatorMode = (AllocChecking = 0, true);

const int kDefaultCopies = 12000;
const int kHangSeconds = 30;

const char kSmallSource[] = R"(config id 3 start 1
font f1 face "Arial" height 14
unittype length id 6000 display "Length"
  unit metres key 6012 display "m" codes 4
  unit ftin key 6013 display "ft-in" codes 6 7
format length id 1 type 6000
  entry key 6012 precision 2 template "<1.2> m"
  entry key 6013 precision 4 template "<1>'-<1/16>\""
item 4011 value look 0 group 6000 proc Proc_Edit
item 4167 toggle group 4167 on proc Drawing
item 4168 toggle group 4167 proc Drawing
item 4200 button
set main
  panel p1 id 7000 first -1
    row
      button 4011 anchor item:4167:3 ref panel:p2:4 w 50 sub p2
      button -
    row
      button 4167 sub f w item:4011:5
  panel p2 id 7001
    row
      button 4168 ref frame:f:9
  frame f id 7100
    holds p1 p2 7999
  attach panel:p1:3 client:1:3
  attach frame:f:4 panel:p2:6
set second
  panel p1 id 7000
    row
      button 4200
)";

volatile LONG Beat = 0;

DWORD WINAPI Watchdog(void*) {
  LONG last = -1;
  int still = 0;
  for (;;) {
    Sleep(1000);
    LONG now = Beat;
    still = now == last ? still + 1 : 0;
    last = now;
    if (still >= kHangSeconds) {
      fprintf(stderr, "copy %ld hangs (no progress for %d s)\n", (long)now, kHangSeconds);
      fflush(stderr);
      ExitProcess(3);
    }
  }
}

struct Work {
  const std::string* bytes;
  ConfigStatus status;
  int walked;
};

// Walks everything a loaded configuration offers; every pointer must stay inside its arrays.
void Walk(Work* w) {
  int n = 0;
  for (PanelItem* item = Config.items; item; item = item->next) {
    if (item < Config.items || item >= Config.items + Config.itemCount) abort();
    if (item->slot && !(item->slot >= Config.slots && item->slot <= Config.slots + Config.slotCount))
      abort();
    if (FindItem(item->id) == nullptr) abort();
    GetItemState(item->id);
    char text[kValueTextSize];
    if (FormatItemValue(item->id, text, 1.2345) && strlen(text) >= (size_t)kValueTextSize)
      abort();
    if (FormatItemValue(item->id, text, -98765.4321) && strlen(text) >= (size_t)kValueTextSize)
      abort();
    GetWidestValueText(item->id, text);
    double v;
    ParseItemValue(item->id, "1 1/2", &v);
    ParseItemValue(item->id, "5'-6\" + 2m", &v);
    const char* cursor = "3.5 m, 2";
    ParseItemValueAt(item->id, 0, &cursor, &v);
    GetItemFormatKind(item->id);
    if (item->name) n += (int)strlen(item->name);
    if (item->key) n += (int)strlen(item->key);
    if (item->shortcuts) n += (int)strlen(item->shortcuts);
  }
  for (PanelFont* f = Config.fonts; f; f = f->next) {
    if (f->name) n += (int)strlen(f->name);
    if (f->face) n += (int)strlen(f->face);
  }
  for (UnitType* t = Config.unitTypes; t; t = t->next) {
    GetUnitKindAndPrecision(t, nullptr, nullptr);
    for (UnitEntry* u = t->units; u; u = u->next) GetUnitKindAndPrecision(t, u, nullptr);
  }
  for (NumberFormat* f = Config.formats; f; f = f->next)
    for (FormatEntry* e = f->entries; e; e = e->next)
      if (e->templ) n += (int)strlen(e->templ);
  for (PanelSet* s = Config.sets; s; s = s->next) {
    if (s->name) n += (int)strlen(s->name);
    for (int i = 0; i < s->panelCount; ++i) {
      PanelWindow* p = &s->panels[i];
      NextPanelItem(p, 0);
      for (PanelRow* r = p->rows; r; r = r->next)
        for (PanelButton* b = r->buttons; b; b = b->next) {
          if (b->item && (b->item < Config.items || b->item >= Config.items + Config.itemCount))
            abort();
          if (b->subPanel && !(b->subPanel >= s->panels && b->subPanel < s->panels + s->panelCount) &&
              !(b->subPanel >= s->frames && b->subPanel < s->frames + s->frameCount))
            abort();
          if (b->item) NextPanelItem(p, b->item->id);
        }
      if (p->name) n += (int)strlen(p->name);
      if (p->menuText) n += (int)strlen(p->menuText);
      if (p->helpText) n += (int)strlen(p->helpText);
    }
    for (int i = 0; i < s->frameCount; ++i)
      for (PanelRef* r = (PanelRef*)s->frames[i].frame; r; r = r->next)
        if (r->panel) n += r->panel->id;
    for (PanelAttachment* a = s->attachments; a; a = a->next) n += a->side & 1;
  }
  w->walked = n;
}

void LoadAndWalk(void* data) {
  Work* w = (Work*)data;
  w->status = Load(*w->bytes);
  if (w->status == kConfigLoaded) Walk(w);
}

// ---- damage --------------------------------------------------------------------------------------

struct Damager {
  std::mt19937 rng;
  explicit Damager(unsigned seed) : rng(seed) {}
  size_t Below(size_t n) { return n ? (size_t)(rng() % n) : 0; }
  int32_t Extreme(int32_t v, int32_t size) {
    const int32_t values[] = {0, -1, 1, 0x7FFF, -0x8000, 0x7FFFFFFF, (int32_t)0x80000000,
                              v + 1, v - 1, v * 2, size, size - 1, size + 1, (int32_t)rng()};
    return values[Below(sizeof values / sizeof values[0])];
  }
  // An offset outside the string pool (the records), or anywhere now and then.
  size_t RecordOffset(const std::string& b, const Blocks& blocks, size_t width) {
    if (b.size() <= width) return 0;
    if (Below(8) == 0) return Below(b.size() - width);
    size_t records = b.size() - blocks.fonts;
    size_t pick = Below(sizeof(ConfigHeaderRecord) + records);
    size_t at = pick < sizeof(ConfigHeaderRecord) ? pick : blocks.fonts + pick - sizeof(ConfigHeaderRecord);
    return at + width <= b.size() ? at : b.size() - width;
  }
  std::string Damage(const std::string& base, int* kind) {
    std::string b = base;
    Blocks blocks = BlockOffsets(base);
    *kind = (int)Below(9);
    switch (*kind) {
      case 0:  // bit flips
        for (size_t k = 1 + Below(4); k > 0; --k) b[Below(b.size())] ^= (char)(1 << Below(8));
        break;
      case 1: {  // a 16-bit field
        size_t at = RecordOffset(b, blocks, 2);
        int16_t v;
        memcpy(&v, &b[at], 2);
        Poke<int16_t>(&b, at, (int16_t)Extreme(v, (int32_t)b.size()));
        break;
      }
      case 2: {  // a 32-bit field
        size_t at = RecordOffset(b, blocks, 4);
        int32_t v;
        memcpy(&v, &b[at], 4);
        Poke<int32_t>(&b, at, Extreme(v, (int32_t)b.size()));
        break;
      }
      case 3: {  // a count or size of the header
        size_t field = 26 + 4 + Below(11) * 2;  // pool size (as two words) and the counts
        if (field == 30) {
          int32_t v;
          memcpy(&v, &b[30], 4);
          Poke<int32_t>(&b, 30, Extreme(v, (int32_t)b.size()));
        } else {
          if (field == 32) field = 26;  // the configuration identifier
          int16_t v;
          memcpy(&v, &b[field], 2);
          Poke<int16_t>(&b, field, (int16_t)Extreme(v, (int32_t)b.size()));
        }
        break;
      }
      case 4:  // cut
        b.resize(Below(b.size()));
        break;
      case 5:  // added bytes
        for (size_t k = 1 + Below(64); k > 0; --k) b.push_back((char)rng());
        break;
      case 6: {  // a slice doubled
        size_t at = Below(b.size()), n = 1 + Below(200);
        b.insert(at, b.substr(at, n));
        break;
      }
      case 7: {  // a slice dropped
        size_t at = Below(b.size());
        b.erase(at, 1 + Below(200));
        break;
      }
      case 8: {  // a slice overwritten
        size_t at = Below(b.size());
        for (size_t k = 0; k < 1 + Below(16) && at + k < b.size(); ++k) b[at + k] = (char)rng();
        break;
      }
    }
    return b;
  }
};

long EnvNumber(const char* name, long fallback) {
  char value[32];
  DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n && n < sizeof value ? atol(value) : fallback;
}

TEST(ConfigRobustness, DamagedConfigurationsLoadSoundOrAreRefusedWhole) {
  const std::string bases[2] = {Compile(RepositorySource()), Compile(kSmallSource)};
  ASSERT_FALSE(bases[0].empty());
  ASSERT_FALSE(bases[1].empty());
  HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  ASSERT_NE(nullptr, watchdog);
  const long copies = EnvNumber("KX_ROBUST_FILES", kDefaultCopies);
  long loaded = 0, refused = 0, badVersion = 0, crashed = 0, changed = 0, wrongVersion = 0;
  long byKind[9][2] = {};
  Damager damager(20261215);
  std::string held;
  for (long i = 0; i < copies; ++i) {
    InterlockedExchange(&Beat, i);
    const std::string& base = bases[i % 2];
    // the configuration in force: the other base
    if (Config.items == nullptr || Config.configId != (i % 2 ? 20261215 : 3)) {
      held = bases[(i + 1) % 2];
      ASSERT_EQ(kConfigLoaded, Load(held));
    }
    PanelItem* itemsBefore = Config.items;
    int32_t idBefore = Config.configId;
    int kind;
    std::string copy = damager.Damage(base, &kind);
    Work w = {&copy, kConfigDamaged, 0};
    if (!RunGuarded(LoadAndWalk, &w)) {
      ++crashed;
      if (crashed <= 10) fprintf(stderr, "copy %ld (damage %d) faults\n", i, kind);
      InitPanelSystem();
      continue;
    }
    switch (w.status) {
      case kConfigLoaded:
        ++loaded;
        ++byKind[kind][0];
        InitPanelSystem();
        break;
      case kConfigBadVersion:
        ++badVersion;
        if (copy.size() >= 26 && memcmp(copy.data(), base.data(), 26) == 0) ++wrongVersion;
        break;
      default:
        ++refused;
        ++byKind[kind][1];
        break;
    }
    if (w.status != kConfigLoaded && (Config.items != itemsBefore || Config.configId != idBefore))
      ++changed;
  }
  InitPanelSystem();
  TerminateThread(watchdog, 0);
  CloseHandle(watchdog);
  printf("  %ld damaged configurations: %ld loaded, %ld refused as damaged, %ld of a wrong "
         "version, %ld faulted\n",
         copies, loaded, refused, badVersion, crashed);
  const char* kinds[9] = {"bit flips", "16-bit field", "32-bit field", "header count", "cut",
                          "added bytes", "slice doubled", "slice dropped", "slice overwritten"};
  for (int k = 0; k < 9; ++k)
    printf("    %-18s loaded %5ld  refused %5ld\n", kinds[k], byKind[k][0], byKind[k][1]);
  EXPECT_GE(copies, 10000);
  EXPECT_EQ(0, crashed);
  EXPECT_EQ(0, changed) << "a refused copy changed the configuration in force";
  EXPECT_EQ(0, wrongVersion) << "an intact version text refused as a wrong version";
  EXPECT_GT(refused, copies / 4);
  EXPECT_GT(loaded, copies / 20);
}

}  // namespace
