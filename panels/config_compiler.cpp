// The panel configuration compiler: reads the readable source line by line into lists of
// records, resolves names (item identifiers to item indices, procedure names to slots,
// sub-panel and frame names to indices), fills the string pool and writes the file records in
// the order LoadConfig reads them.
#include "panels/config_compiler.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct SourceButton {
  ButtonRecord record;
  std::string sub;
  std::string codes[4];  // anchor, reference, width and height rules: resolved with the set
  int line;
};
struct SourceRow {
  RowRecord record;
  std::vector<SourceButton> buttons;
};
struct SourcePanel {
  PanelRecord record;
  std::vector<SourceRow> rows;
};
struct SourceFrame {
  FrameRecord record;
  std::vector<int16_t> refs;
};
struct SourceSet {
  PanelSetRecord record;
  std::vector<SourcePanel> panels;
  std::vector<SourceFrame> frames;
  std::vector<std::string> panelNames, frameNames;
  std::vector<std::vector<std::string>> attachTexts;  // resolved after the set is read
  std::vector<int> attachLines;
};
struct SourceUnitType {
  UnitTypeRecord record;
  std::vector<UnitRecord> units;
};
struct SourceFormat {
  FormatRecord record;
  std::vector<FormatEntryRecord> entries;
};

class Compiler {
 public:
  bool Run(const char* text, size_t size);
  void Write(ConfigWriter* out);
  std::string error;

 private:
  bool Line(std::vector<std::string>& w);
  bool Fail(const char* format, ...);
  bool Number(const std::string& s, long* v);
  bool Code(const std::string& s, SourceSet& set, int32_t* code);
  int32_t Pool(const std::string& text, bool leadByte);
  bool ResolveSet(SourceSet& set);

  ConfigHeaderRecord header{};
  std::string pool;
  std::vector<FontRecord> fonts;
  std::vector<SourceUnitType> unitTypes;
  std::vector<SourceFormat> formats;
  std::vector<ItemRecord> items;
  std::map<int32_t, int> itemIndex;
  std::map<std::string, int> slots;
  std::vector<SourceSet> sets;
  int line = 0;
};

bool Compiler::Fail(const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  error = "line " + std::to_string(line) + ": " + text;
  return false;
}

bool Compiler::Number(const std::string& s, long* v) {
  if (s.empty()) return false;
  char* end;
  *v = strtol(s.c_str(), &end, 0);
  return *end == 0;
}

int32_t Compiler::Pool(const std::string& text, bool leadByte) {
  int32_t offset = (int32_t)pool.size();
  if (leadByte) pool.push_back('\x01');
  pool += text;
  pool.push_back('\0');
  return offset;
}

// "none", a number (width and height rules) or KIND:INDEX:ANCHOR.
bool Compiler::Code(const std::string& s, SourceSet& set, int32_t* code) {
  if (s == "none") {
    *code = -1;
    return true;
  }
  long v;
  if (Number(s, &v)) {
    *code = (int32_t)v;
    return true;
  }
  size_t a = s.find(':'), b = s.rfind(':');
  if (a == std::string::npos || a == b) return Fail("bad attachment code %s", s.c_str());
  std::string kindText = s.substr(0, a), index = s.substr(a + 1, b - a - 1);
  long anchor;
  if (!Number(s.substr(b + 1), &anchor)) return Fail("bad anchor in %s", s.c_str());
  int kind;
  if (kindText == "item") kind = kAttachItem;
  else if (kindText == "panel") kind = kAttachPanel;
  else if (kindText == "client") kind = kAttachClient;
  else if (kindText == "frame") kind = kAttachFrame;
  else return Fail("bad attachment kind %s", kindText.c_str());
  long i;
  if (!Number(index, &i)) {
    const std::vector<std::string>& names = kind == kAttachFrame ? set.frameNames : set.panelNames;
    i = -1;
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == index) i = (long)k;
    if (i < 0) return Fail("no panel or frame %s in the set", index.c_str());
  }
  *code = MakeAttachCode(kind, (int)anchor, (int)i);
  return true;
}

// Splits a line into words; quoted texts are one word each (quotes dropped, a leading 0x02
// marks a quoted word so that "" stays a word); \xHH is the byte of two hex digits.
static bool SplitLine(const char* p, const char* end, std::vector<std::string>* words) {
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p >= end) break;
    std::string w;
    if (*p == '"') {
      ++p;
      w.push_back('\x02');
      while (p < end && *p != '"') {
        if (*p == '\\' && p + 3 < end && p[1] == 'x' && isxdigit((unsigned char)p[2]) &&
            isxdigit((unsigned char)p[3])) {
          char hex[3] = {p[2], p[3], 0};
          w.push_back((char)strtol(hex, nullptr, 16));
          p += 4;
          continue;
        }
        if (*p == '\\' && p + 1 < end) ++p;
        w.push_back(*p++);
      }
      if (p >= end) return false;
      ++p;
    } else {
      while (p < end && *p != ' ' && *p != '\t' && *p != '\r') w.push_back(*p++);
    }
    words->push_back(w);
  }
  return true;
}

static std::string Text(const std::string& w) {
  return !w.empty() && w[0] == '\x02' ? w.substr(1) : w;
}

bool Compiler::Run(const char* text, size_t size) {
  memcpy(header.version, kConfigVersionText, sizeof kConfigVersionText);
  header.startSet = -1;
  const char* p = text;
  const char* end = text + size;
  while (p < end) {
    const char* eol = (const char*)memchr(p, '\n', (size_t)(end - p));
    if (!eol) eol = end;
    ++line;
    std::vector<std::string> words;
    if (!SplitLine(p, eol, &words)) return Fail("unterminated text");
    p = eol + 1;
    if (words.empty() || words[0][0] == '#') continue;
    if (!Line(words)) return false;
  }
  for (SourceSet& set : sets)
    if (!ResolveSet(set)) return false;
  for (SourceSet& set : sets)
    for (size_t k = 0; k < set.attachTexts.size(); ++k) {
      line = set.attachLines[k];
      int32_t code;
      if (!Code(set.attachTexts[k][0], set, &code) || !Code(set.attachTexts[k][1], set, &code))
        return false;
    }
  if (header.startSet >= (long)sets.size()) return Fail("start set %d out of range", header.startSet);
  return true;
}

// Sub-panel names and attachment rules, once every panel and frame of the set is known.
bool Compiler::ResolveSet(SourceSet& set) {
  for (SourcePanel& panel : set.panels)
    for (SourceRow& row : panel.rows)
      for (SourceButton& b : row.buttons) {
        line = b.line;
        int32_t* fields[4] = {&b.record.anchor, &b.record.reference, &b.record.widthRule,
                              &b.record.heightRule};
        for (int k = 0; k < 4; ++k)
          if (!b.codes[k].empty() && !Code(b.codes[k], set, fields[k])) return false;
        b.record.subPanel = -1;
        if (b.sub.empty()) continue;
        for (size_t k = 0; k < set.panelNames.size(); ++k)
          if (set.panelNames[k] == b.sub) b.record.subPanel = (int32_t)k;
        if (b.record.subPanel < 0)
          for (size_t k = 0; k < set.frameNames.size(); ++k)
            if (set.frameNames[k] == b.sub) {
              b.record.subPanel = (int32_t)k;
              b.record.layout |= kLayoutSubIsFrame;
            }
        if (b.record.subPanel < 0) return Fail("no sub-panel %s", b.sub.c_str());
      }
  return true;
}

bool Compiler::Line(std::vector<std::string>& w) {
  const std::string& kind = w[0];
  long v = 0;
  auto need = [&](size_t i, long* out) {
    if (i >= w.size() || !Number(w[i], out)) return Fail("%s: number expected", kind.c_str());
    return true;
  };
  if (kind == "config") {
    for (size_t i = 1; i < w.size(); i += 2) {
      if (!need(i + 1, &v)) return false;
      if (w[i] == "id") header.configId = (int32_t)v;
      else if (w[i] == "start") header.startSet = (int16_t)v;
      else return Fail("config: unknown word %s", w[i].c_str());
    }
    return true;
  }
  if (kind == "font") {
    if (w.size() < 2) return Fail("font: name expected");
    FontRecord f{};
    f.name = Pool(Text(w[1]), true);
    f.face = -1;
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& k = w[i];
      if (k == "face" && i + 1 < w.size()) f.face = Pool(Text(w[++i]), true);
      else if (k == "width" && need(++i, &v)) f.width = (int16_t)v;
      else if (k == "height" && need(++i, &v)) f.height = (int16_t)v;
      else if (k == "weight" && need(++i, &v)) f.weight = (int16_t)v;
      else if (k == "precision" && need(++i, &v)) f.outPrecision = (int16_t)v;
      else if (k == "pitch" && need(++i, &v)) {
        f.pitchFamily1 = (int16_t)v;
        if (!need(++i, &v)) return false;
        f.pitchFamily2 = (int16_t)v;
      } else if (k == "italic") f.italic = 1;
      else if (k == "underline") f.underline = 1;
      else if (k == "strike") f.strikeOut = 1;
      else return Fail("font: unknown word %s", k.c_str());
    }
    fonts.push_back(f);
    return true;
  }
  if (kind == "unittype") {
    SourceUnitType t{};
    if (w.size() < 2) return Fail("unittype: name expected");
    t.record.name = Pool(Text(w[1]), true);
    t.record.display = -1;
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "id" && need(++i, &v)) t.record.id = (int16_t)v;
      else if (w[i] == "display" && i + 1 < w.size()) t.record.display = Pool(Text(w[++i]), true);
      else return Fail("unittype: unknown word %s", w[i].c_str());
    }
    unitTypes.push_back(t);
    return true;
  }
  if (kind == "unit") {
    if (unitTypes.empty() || w.size() < 2) return Fail("unit: outside a unit type");
    UnitRecord u{};
    u.name = Pool(Text(w[1]), true);
    u.display = -1;
    int codes = 0;
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "key" && need(++i, &v)) u.key = (int16_t)v;
      else if (w[i] == "display" && i + 1 < w.size()) u.display = Pool(Text(w[++i]), true);
      else if (w[i] == "codes") {
        while (i + 1 < w.size() && Number(w[i + 1], &v)) {
          if (codes == 5) return Fail("unit: more than five codes");
          u.codes[codes++] = (uint8_t)v;
          ++i;
        }
      } else return Fail("unit: unknown word %s", w[i].c_str());
    }
    unitTypes.back().units.push_back(u);
    return true;
  }
  if (kind == "format") {
    SourceFormat f{};
    if (w.size() < 2) return Fail("format: name expected");
    f.record.name = Pool(Text(w[1]), true);
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "id" && need(++i, &v)) f.record.id = (int16_t)v;
      else if (w[i] == "type" && need(++i, &v)) f.record.unitType = (int16_t)v;
      else return Fail("format: unknown word %s", w[i].c_str());
    }
    formats.push_back(f);
    return true;
  }
  if (kind == "entry") {
    if (formats.empty()) return Fail("entry: outside a format");
    FormatEntryRecord e{};
    e.templ = -1;
    for (size_t i = 1; i < w.size(); ++i) {
      if (w[i] == "key" && need(++i, &v)) e.unitKey = (int16_t)v;
      else if (w[i] == "precision" && need(++i, &v)) e.precision = (uint8_t)v;
      else if (w[i] == "template" && i + 1 < w.size()) e.templ = Pool(Text(w[++i]), true);
      else return Fail("entry: unknown word %s", w[i].c_str());
    }
    formats.back().entries.push_back(e);
    return true;
  }
  if (kind == "item") {
    if (w.size() < 3 || !Number(w[1], &v)) return Fail("item: identifier and type expected");
    ItemRecord it{};
    it.id = (int32_t)v;
    if (itemIndex.count(it.id)) return Fail("item %d defined twice", it.id);
    const std::string& type = w[2];
    if (type == "button") it.type = kItemMomentary;
    else if (type == "toggle") it.type = kItemToggle;
    else if (type == "value") it.type = kItemValue;
    else if (type == "combo") it.type = kItemCombo;
    else return Fail("item: unknown type %s", type.c_str());
    it.look = it.type <= kItemToggle ? it.id : 0;
    it.slot = -1;
    it.name = it.shortcut = it.key = -1;
    for (size_t i = 3; i < w.size(); ++i) {
      const std::string& k = w[i];
      if (k == "look" && need(++i, &v)) it.look = (int32_t)v;
      else if (k == "help" && need(++i, &v)) it.help = (int32_t)v;
      else if (k == "group" && need(++i, &v)) it.group = (int16_t)v;
      else if (k == "state" && need(++i, &v)) it.state = (uint16_t)v;
      else if (k == "on") it.configured = 1;
      else if (k == "off") it.configured = 2;
      else if (k == "width" && need(++i, &v)) it.width = (int16_t)v;
      else if (k == "height" && need(++i, &v)) it.height = (int16_t)v;
      else if (k == "flags" && need(++i, &v)) it.flags = (uint8_t)v;
      else if (k == "shortcut" && i + 1 < w.size()) it.shortcut = Pool(Text(w[++i]), false);
      else if (k == "key" && i + 1 < w.size()) it.key = Pool(Text(w[++i]), false);
      else if (k == "proc" && i + 1 < w.size()) {
        std::string name = Text(w[++i]);
        auto found = slots.find(name);
        int slot = found == slots.end() ? (int)slots.size() : found->second;
        slots[name] = slot;
        it.slot = (int16_t)slot;
        it.name = Pool(name, true);
      } else if (k == "name" && i + 1 < w.size()) {
        it.name = Pool(Text(w[++i]), true);
      } else {
        return Fail("item: unknown word %s", k.c_str());
      }
    }
    itemIndex[it.id] = (int)items.size();
    items.push_back(it);
    return true;
  }
  if (kind == "set") {
    SourceSet s{};
    if (w.size() < 2) return Fail("set: name expected");
    s.record.name = Pool(Text(w[1]), false);
    const uint8_t looks[16] = {2, 3, 1, 4, 2, 2, 3, 3, 6, 6, 2, 2, 3, 3, 2, 2};
    s.record.look0 = looks[0];
    memcpy(s.record.look, looks + 1, sizeof s.record.look);
    // a style word the source does not give is unset: start-up gives it its default colour
    for (int32_t& word : s.record.styles) word = -1;
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "word" && need(++i, &v)) s.record.setWord = (int16_t)v;
      else if (w[i] == "reserve" && need(++i, &v)) s.record.reserve = (uint8_t)v;
      else if (w[i] == "look") {
        for (int k = 0; k < 16; ++k) {
          if (!need(++i, &v)) return false;
          if (k == 0) s.record.look0 = (uint8_t)v;
          else s.record.look[k - 1] = (uint8_t)v;
        }
      } else if (w[i] == "style") {
        long index;
        if (!need(++i, &index) || !need(++i, &v) || index < 0 || index > 15)
          return Fail("set: bad style");
        s.record.styles[index] = (int32_t)v;
      } else {
        return Fail("set: unknown word %s", w[i].c_str());
      }
    }
    sets.push_back(s);
    return true;
  }
  if (sets.empty()) return Fail("%s outside a set", kind.c_str());
  SourceSet& set = sets.back();
  if (kind == "panel" || kind == "frame") {
    bool isPanel = kind == "panel";
    if (isPanel && !set.frames.empty()) return Fail("panels come before the frames of a set");
    if (w.size() < 2) return Fail("%s: name expected", kind.c_str());
    PanelRecord r{};
    r.firstRow = -1;
    r.name = Pool(Text(w[1]), false);
    r.menu = r.title = -1;
    memset(r.look, 255, sizeof r.look);
    r.look[16] = 0;
    r.look[17] = 0;
    r.look[18] = 0x40;
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& k = w[i];
      if (k == "id" && need(++i, &v)) r.id = (int16_t)v;
      else if (k == "menu" && i + 1 < w.size()) r.menu = Pool(Text(w[++i]), false);
      else if (k == "title" && i + 1 < w.size()) r.title = Pool(Text(w[++i]), false);
      else if (k == "width" && need(++i, &v)) r.width = (int16_t)v;
      else if (k == "height" && need(++i, &v)) r.height = (int16_t)v;
      else if (k == "place" && need(++i, &v)) r.placement = (uint8_t)v;
      else if (k == "first" && need(++i, &v)) r.firstRow = (int16_t)v;
      else if (k == "dock" && need(++i, &v)) r.look[17] = (uint8_t)v;
      else if (k == "hidden") r.look[16] = 1;
      else if (k == "flow") r.look[18] |= 0x40;
      else if (k == "column") r.look[18] &= ~0x40;
      else if (k == "shape" && need(++i, &v)) r.look[18] = (uint8_t)((r.look[18] & 0x40) | (v & 31));
      else if (k == "lookbyte") {
        long index;
        if (!need(++i, &index) || !need(++i, &v) || index < 0 || index > 18)
          return Fail("%s: bad look byte", kind.c_str());
        r.look[index] = (uint8_t)v;
      } else {
        return Fail("%s: unknown word %s", kind.c_str(), k.c_str());
      }
    }
    if (isPanel) {
      SourcePanel panel{};
      panel.record = r;
      set.panels.push_back(panel);
      set.panelNames.push_back(Text(w[1]));
    } else {
      SourceFrame frame{};
      frame.record.name = r.name;
      frame.record.menu = r.menu;
      frame.record.title = r.title;
      frame.record.id = r.id;
      frame.record.width = r.width;
      frame.record.height = r.height;
      frame.record.placement = r.placement;
      memcpy(frame.record.look, r.look, sizeof r.look);
      set.frames.push_back(frame);
      set.frameNames.push_back(Text(w[1]));
    }
    return true;
  }
  if (kind == "row") {
    if (set.panels.empty() || !set.frames.empty()) return Fail("row outside a panel");
    SourceRow row{};
    row.record.docks = 15;
    for (size_t i = 1; i < w.size(); ++i) {
      if (w[i] == "docks" && need(++i, &v)) row.record.docks = (uint8_t)v;
      else return Fail("row: unknown word %s", w[i].c_str());
    }
    set.panels.back().rows.push_back(row);
    return true;
  }
  if (kind == "button") {
    if (set.panels.empty() || set.panels.back().rows.empty() || !set.frames.empty())
      return Fail("button outside a row");
    if (w.size() < 2) return Fail("button: item expected");
    SourceButton b{};
    b.record.item = -1;
    b.record.anchor = b.record.reference = -1;
    b.record.widthRule = b.record.heightRule = -1;
    b.record.subPanel = -1;
    if (w[1] != "-") {
      if (!Number(w[1], &v)) return Fail("button: item identifier expected");
      auto found = itemIndex.find((int32_t)v);
      if (found == itemIndex.end()) return Fail("button: no item %ld", v);
      b.record.item = found->second;
    }
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& k = w[i];
      if (i + 1 < w.size() && (k == "anchor" || k == "ref" || k == "w" || k == "h")) {
        int which = k == "anchor" ? 0 : k == "ref" ? 1 : k == "w" ? 2 : 3;
        b.codes[which] = w[++i];
      } else if (k == "state" && need(++i, &v)) {
        b.record.state = (uint16_t)v;
      } else if (k == "gap") {
        b.record.layout |= 1;
      } else if (k == "keep") {
        b.record.layout |= 2;
      } else if (k == "sub" && i + 1 < w.size()) {
        b.sub = Text(w[++i]);
      } else {
        return Fail("button: unknown word %s", k.c_str());
      }
    }
    b.line = line;
    SourceRow& row = set.panels.back().rows.back();
    row.buttons.push_back(b);
    return true;
  }
  if (kind == "holds") {
    if (set.frames.empty()) return Fail("holds outside a frame");
    for (size_t i = 1; i < w.size(); ++i) {
      if (Number(w[i], &v)) {
        set.frames.back().refs.push_back((int16_t)v);
        continue;
      }
      size_t k = 0;
      while (k < set.panelNames.size() && set.panelNames[k] != w[i]) ++k;
      if (k == set.panelNames.size()) return Fail("holds: no panel %s", w[i].c_str());
      set.frames.back().refs.push_back(set.panels[k].record.id);
    }
    return true;
  }
  if (kind == "attach") {
    if (w.size() != 3) return Fail("attach: two codes expected");
    int32_t a, b;
      (void)a;
    (void)b;
    set.attachTexts.push_back({w[1], w[2]});
    set.attachLines.push_back(line);
    return true;
  }
  return Fail("unknown line kind %s", kind.c_str());
}

void Compiler::Write(ConfigWriter* out) {
  header.poolSize = (int32_t)pool.size();
  header.fontCount = (int16_t)fonts.size();
  header.unitTypeCount = (int16_t)unitTypes.size();
  int units = 0, entries = 0;
  for (SourceUnitType& t : unitTypes) {
    t.record.unitCount = (int16_t)t.units.size();
    units += (int)t.units.size();
  }
  for (SourceFormat& f : formats) {
    f.record.entryCount = (int16_t)f.entries.size();
    entries += (int)f.entries.size();
  }
  header.unitCount = (int16_t)units;
  header.formatCount = (int16_t)formats.size();
  header.entryCount = (int16_t)entries;
  header.itemCount = (int16_t)items.size();
  header.setCount = (int16_t)sets.size();
  header.slotCount = (int16_t)slots.size();
  WriteConfigHeaderRecord(out, header);
  WriteConfigBytes(out, pool.data(), pool.size());
  for (const FontRecord& f : fonts) WriteFontRecord(out, f);
  for (const SourceUnitType& t : unitTypes) WriteUnitTypeRecord(out, t.record);
  for (const SourceUnitType& t : unitTypes)
    for (const UnitRecord& u : t.units) WriteUnitRecord(out, u);
  for (const SourceFormat& f : formats) WriteFormatRecord(out, f.record);
  for (const SourceFormat& f : formats)
    for (const FormatEntryRecord& e : f.entries) WriteFormatEntryRecord(out, e);
  for (const ItemRecord& it : items) WriteItemRecord(out, it);
  for (SourceSet& s : sets) {
    s.record.panelCount = (int16_t)s.panels.size();
    s.record.frameCount = (int16_t)s.frames.size();
    s.record.attachCount = (int16_t)s.attachTexts.size();
    WritePanelSetRecord(out, s.record);
    for (SourcePanel& p : s.panels) {
      p.record.rowCount = (int16_t)p.rows.size();
      WritePanelRecord(out, p.record);
      for (SourceRow& r : p.rows) {
        r.record.buttonCount = (int32_t)r.buttons.size();
        WriteRowRecord(out, r.record);
        for (const SourceButton& b : r.buttons) WriteButtonRecord(out, b.record);
      }
    }
    for (SourceFrame& f : s.frames) {
      f.record.refCount = (int16_t)f.refs.size();
      WriteFrameRecord(out, f.record);
      for (int16_t id : f.refs) WriteFrameRefRecord(out, FrameRefRecord{id});
    }
    for (const std::vector<std::string>& a : s.attachTexts) {
      AttachmentRecord r{};
      Code(a[0], s, &r.side);
      Code(a[1], s, &r.target);
      WriteAttachmentRecord(out, r);
    }
  }
}

}  // namespace

bool CompileConfigText(const char* text, size_t size, ConfigWriter* out, char* error,
                       int errorSize) {
  Compiler c;
  if (!c.Run(text, size)) {
    snprintf(error, (size_t)errorSize, "%s", c.error.c_str());
    return false;
  }
  c.Write(out);
  if (out->failed) {
    snprintf(error, (size_t)errorSize, "out of memory");
    return false;
  }
  return true;
}
