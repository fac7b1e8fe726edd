// Robustness of the readers a user or another program feeds, besides the model loader, the
// texture library and the Struktor import (each with a test of its own): the stored layout
// state (Current.cfg), .cur cursor files, option values from the ini file and the city list. Each
// reader gets at least ten thousand damaged copies of a valid input (cuts, bit flips, bytes and
// words set to extremes, slices repeated, dropped and swapped; in texts, numbers replaced by
// extremes and lines repeated, dropped and swapped), each read under the fault guard with a
// watchdog for hangs. Counted: crashes, hangs, refusals that changed anything, accepted input
// that damages something later (numbers a model file refuses, lists out of order) and changes
// on re-write (what the reader accepted, written and read again, is not the same). The
// figures are printed as a table; KX_ROBUST_READERS sets the copies per reader (CI: 10,000).
#include "tests/model/model_test_env.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "exchange/stk_import.h"
#include "interaction/interaction.h"
#include "modelfile/modelfile.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "render/render.h"
#include "shell/shell.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace model_test;
using namespace robust_test;

namespace {

// Tens of thousands of reads: the allocator runs without its block checks, decided before the
// first block is made.
const bool kPlainAllocator = (AllocChecking = 0, true);

std::string Texts() {
  std::string s = StringSource();
  s += "8134 \"unit %s\"\n8135 \"no unit%s\"\n8313 \"City list\"\n8314 \"line %1, %2 in all\"\n";
  for (int n : {9364, 9365, 9366}) s += std::to_string(n) + " \"m" + std::to_string(n) + " %1\"\n";
  for (int n : {9004, 9006, 9009}) AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

class ReaderRobustness : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetFileTrace(0);  // tens of thousands of warnings: none written to the trace file
  }
  void TearDown() override {
    BoxScript = nullptr;
    ModelTest::TearDown();
  }
  ScratchFolder scratch;
};

// ---- the stored layout state ---------------------------------------------------------------------

std::string LayoutStateBytes() {
  int32_t previous = GetModelFile();
  SaveLayoutState(MemoryModelFile(1));
  SetModelFile(previous);
  ClearModelFileErrors();
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  return std::string(bytes ? bytes : "", n);
}

// The bytes in the second file in memory, the one the layout state is not saved into.
void PutLayoutBytes(const std::string& bytes) {
  SetModelFile(EnvironmentCopyFile(1));
  ModelWrite((uint32_t)bytes.size(), bytes.data());
  SetModelFile(-1);
  ClearModelFileErrors();
}

struct LayoutCase {
  int version;
  int result;
};
void LoadLayoutOne(void* data) {
  LayoutCase* c = (LayoutCase*)data;
  c->result = LoadCurrentConfig(EnvironmentCopyFile(0), c->version);
  SetModelFile(-1);
  ClearModelFileErrors();
}

TEST_F(ReaderRobustness, StoredLayoutState) {
  StartingUp = 0;
  RestoringFlag = 0;
  InitMainPalette();
  ResetLayers();
  strcpy(LayerTable[3].name, "Walls");
  strcpy(LibSelection.library, "Furniture");
  InitRenderSetup();
  InitAnimSetup();
  const std::string good = LayoutStateBytes();
  Figures f;
  f.reader = "stored layout";
  std::vector<std::string> copies = DamagedCopies(good, CopiesPerReader(), 12, false);
  SetLayoutFolder(scratch.path.c_str());
  const std::string current = std::string(GetLayoutFolder()) + "Current.cfg";
  const int kVersions[] = {kLayoutHasLayers | 14, kLayoutHasLayers | 14, kLayoutHasLayers | 14,
                           14, 13, kLayoutHasLayers | 13, 0, 1, 15, kLayoutHasLayers | 0xFFF};
  Watch watch;
  CurrentReader = f.reader;
  GoOnBoxes boxes;
  double start = Now();
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    const std::string before = LayoutStateBytes();
    PutLayoutBytes(copies[i]);
    LayoutCase c = {kVersions[i % 10], 0};
    ++f.tried;
    int guarded = RunGuarded(LoadLayoutOne, &c);
    // now and then as the program reads it at start-up: Current.cfg behind its header
    if (guarded == 1 && !c.result && i % 100 == 0) {
      LayoutFileHeader header;
      memset(&header, 0, sizeof header);
      strcpy(header.text, kLayoutHeaderText);
      header.version = (uint16_t)c.version;
      WriteWholeFile(current, std::string((const char*)&header, sizeof header) + copies[i]);
      guarded = RunGuarded([](void* r) { *(int*)r = LoadCurrentConfig(0, 0); }, &c.result);
      ClearModelFileErrors();
    }
    if (guarded != 1) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      continue;
    }
    RestoringFlag = 0;
    if (!c.result) {
      ++f.refused;
      const std::string after = LayoutStateBytes();
      if (after != before) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused with changes",
               "version " + std::to_string(c.version) + ", damage from byte " +
                   std::to_string(FirstDifference(good, copies[i])) + ", state changed from byte " +
                   std::to_string(FirstDifference(before, after)));
      }
      continue;
    }
    ++f.accepted;
    if (f.accepted % 3) continue;
    // what was taken, written and read again, is the same
    const std::string taken = LayoutStateBytes();
    PutLayoutBytes(taken);
    LayoutCase again = {kLayoutHasLayers | kSaveVersion, 0};
    if (RunGuarded(LoadLayoutOne, &again) != 1 || !again.result) {
      ++f.acceptedDamaging;
      f.Fail((int)i, "its own save is refused");
    } else if (LayoutStateBytes() != taken) {
      ++f.rewriteChanged;
      f.Fail((int)i, "written and read again, not the same");
    }
    RestoringFlag = 0;
  }
  f.seconds = Now() - start;
  DeleteFileA(current.c_str());
  SetLayoutFolder(nullptr);
  f.Print();
  f.Expect();
}

// ---- cursor files ------------------------------------------------------------------------------

// A one-image .cur file of w x h pixels with rows of row bytes, a diagonal drawn.
std::string CurBytes(int w, int h, int row) {
  std::string out;
  auto put16 = [&](unsigned v) {
    out += (char)(v & 0xff);
    out += (char)((v >> 8) & 0xff);
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  put16(0);
  put16(2);
  put16(1);
  out += (char)w;
  out += (char)h;
  out += (char)2;
  out += (char)0;
  put16(3);
  put16(4);
  put32((uint32_t)(40 + 8 + 2 * row * h));
  put32(22);
  put32(40);
  put32((uint32_t)w);
  put32((uint32_t)(2 * h));
  put16(1);
  put16(1);
  for (int i = 0; i < 6; ++i) put32(i == 4 ? 2 : 0);
  put32(0);
  put32(0x00ffffff);
  std::string colour((size_t)row * h, '\0'), mask((size_t)row * h, '\xff');
  for (int y = 0; y < h && y < w; ++y) mask[(size_t)y * row + y / 8] &= (char)~(0x80 >> (y % 8));
  return out + colour + mask;
}

struct CursorCase {
  const uint8_t* bytes;
  size_t size;
  CursorShape* shape;
};
void ReadCursorOne(void* data) {
  CursorCase* c = (CursorCase*)data;
  c->shape = ReadCursorBytes(c->bytes, c->size, "damaged.cur");
}

TEST_F(ReaderRobustness, CursorFiles) {
  Figures f;
  f.reader = "cursor files";
  const std::string seeds[] = {CurBytes(32, 32, 4), CurBytes(16, 16, 2), CurBytes(24, 8, 3),
                               CurBytes(64, 64, 8)};
  std::vector<std::string> copies;
  for (int k = 0; k < 4; ++k) {
    std::vector<std::string> part = DamagedCopies(seeds[k], CopiesPerReader() / 4 + 1, 20 + k,
                                                  false);
    copies.insert(copies.end(), part.begin(), part.end());
  }
  // each copy ends where readable memory ends: a read past it faults
  const size_t kRoom = 16 * 4096;
  uint8_t* region = (uint8_t*)VirtualAlloc(nullptr, kRoom + 4096, MEM_RESERVE | MEM_COMMIT,
                                           PAGE_READWRITE);
  ASSERT_NE(nullptr, region);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(region + kRoom, 4096, PAGE_NOACCESS, &old));
  const std::string path = scratch.File("damaged.cur");
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    if (copies[i].size() > kRoom) continue;
    uint8_t* at = region + kRoom - copies[i].size();
    memcpy(at, copies[i].data(), copies[i].size());
    CursorCase c = {at, copies[i].size(), nullptr};
    // now and then through a file, as the program reads them
    if (i % 100 == 0) {
      WriteWholeFile(path, copies[i]);
      CursorShape* fromFile = ReadCursorFile(path.c_str());
      FreeCursorShape(fromFile);
    }
    ++f.tried;
    if (RunGuarded(ReadCursorOne, &c) != 1) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      continue;
    }
    if (!c.shape) {
      ++f.refused;
      continue;
    }
    ++f.accepted;
    const std::string& b = copies[i];
    // the shape has the size its directory entry gives, and a copy is the same shape
    if (c.shape->width != (uint8_t)b[6] || c.shape->height != (uint8_t)b[7] ||
        c.shape->width % 8) {
      ++f.acceptedDamaging;
      f.Fail((int)i, "a shape of another size");
    } else {
      CursorShape* copy = CopyCursorShape(c.shape);
      size_t plane = (size_t)c.shape->width / 8 * c.shape->height;
      if (!copy || memcmp(copy->colour, c.shape->colour, plane) ||
          memcmp(copy->mask, c.shape->mask, plane)) {
        ++f.rewriteChanged;
        f.Fail((int)i, "copied, not the same");
      }
      FreeCursorShape(copy);
    }
    FreeCursorShape(c.shape);
  }
  VirtualFree(region, 0, MEM_RELEASE);
  f.seconds = Now() - start;
  f.Print();
  f.Expect();
}

// ---- option values -------------------------------------------------------------------------------

// Units that show values below ten million and write their overflow mark for larger ones, as
// the panels' units do.
int UnitFormat(int, char* buffer, double value) {
  if (fabs(value) >= 1e7) strcpy(buffer, "#######");
  else snprintf(buffer, kOptionTextSize, "%.6g", value);
  return 1;
}
int UnitParse(int, const char* text, double* value) {
  char* end = nullptr;
  *value = strtod(text, &end);
  return end != text && *text != '#' && isfinite(*value);
}

struct OptionCase {
  Option* option;
  const char* text;
  bool read;
};
void ReadOptionOne(void* data) {
  OptionCase* c = (OptionCase*)data;
  c->read = c->option->FromText(c->text);
}

TEST_F(ReaderRobustness, OptionValues) {
  CoreHookTable kept = CoreHooks;
  CoreHooks.formatItemValue = UnitFormat;
  CoreHooks.parseItemValue = UnitParse;
  const char kSection[] = "kxrobust";
  // the kinds whose read takes a value whole or leaves it
  // (a two-word kind takes any other text as its second word, and is not among them)
  struct Kind {
    const char* name;
    std::function<Option*()> make;
  };
  std::vector<Kind> kinds = {
      {"length", [&] { return new LengthOption(kSection, "L", 0.3); }},
      {"angle", [&] { return new AngleOption(kSection, "A", 45); }},
      {"real", [&] { return new RealOption(kSection, "R", 1.5); }},
      {"int", [&] { return new IntOption(kSection, "I", 7); }},
      {"percent", [&] { return new PercentOption(kSection, "P", 1); }},
      {"point", [&] { return new Pnt3dOption(kSection, "D", 1, 2, 3); }},
      {"rectangle", [&] { return new RectOption(kSection, "Q", 0, 0, 800, 600); }},
  };
  const char* seeds[] = {"12.5", "-3.25", "1e3", "inf", "4, 5.5 ,6", "1, 2, 3, 4", "yes", "3%",
                         "2147483647", "0.001"};
  std::vector<std::string> copies;
  for (size_t k = 0; k < sizeof seeds / sizeof seeds[0]; ++k) {
    std::vector<std::string> part =
        DamagedCopies(seeds[k], CopiesPerReader() / 10 + 1, 30 + (unsigned)k, true);
    copies.insert(copies.end(), part.begin(), part.end());
  }
  Figures f;
  f.reader = "option values";
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    std::string text = copies[i].c_str();  // an ini value ends at its first zero
    ++f.tried;
    bool any = false;
    for (const Kind& kind : kinds) {
      std::unique_ptr<Option> o(kind.make());
      const std::string before = o->ToText();
      OptionCase c = {o.get(), text.c_str(), false};
      if (RunGuarded(ReadOptionOne, &c) != 1) {
        ++f.crashed;
        f.Fail((int)i, "crashed", std::string(kind.name) + " " + text);
        break;
      }
      if (!c.read) {
        if (o->ToText() != before) {
          ++f.refusedChanged;
          f.Fail((int)i, "refused with changes",
                 std::string(kind.name) + " " + text + ": " + before + " -> " + o->ToText());
        }
        continue;
      }
      any = true;
      // what is written back at exit reads again as the same text
      const std::string written = o->ToText();
      std::unique_ptr<Option> again(kind.make());
      if (!again->FromText(written.c_str())) {
        ++f.acceptedDamaging;
        f.Fail((int)i, "written back as a text no start reads",
               std::string(kind.name) + " " + text + " -> " + written);
      } else if (std::string(again->ToText()) != written) {
        ++f.rewriteChanged;
        f.Fail((int)i, "read again, another text",
               std::string(kind.name) + " " + text + " -> " + written);
      }
    }
    (any ? f.accepted : f.refused)++;
  }
  f.seconds = Now() - start;
  CoreHooks = kept;
  f.Print();
  f.Expect();
}

// ---- the city list -------------------------------------------------------------------------------

std::string CityListText() {
  std::string s = std::to_string(CityList.countryCount) + "/" +
                  std::to_string(CityList.cityCount) + "\n";
  for (int i = 0; i < CityList.countryCount; ++i)
    s += std::string(CityList.countries[i].name) + "@" +
         std::to_string(CityList.countries[i].firstCity) + "\n";
  for (int i = 0; i < CityList.cityCount; ++i) {
    const CityEntry& c = CityList.cities[i];
    char line[200];
    snprintf(line, sizeof line, "%s %.6f %.6f %d\n", c.name, c.latitude, c.longitude,
             (int)c.timeZone);
    s += line;
  }
  return s;
}

// The entries' first cities in order, each city with a name and a place on the globe.
bool CityListSound() {
  if (CityList.countryCount <= 0) return false;
  int previous = 0;
  for (int i = 0; i <= CityList.countryCount; ++i) {
    int first = CityList.countries[i].firstCity;
    if (first < previous || first > CityList.cityCount) return false;
    if (i < CityList.countryCount && !CityList.countries[i].name) return false;
    previous = first;
  }
  if (CityList.countries[CityList.countryCount].firstCity != CityList.cityCount) return false;
  for (int i = 0; i < CityList.cityCount; ++i)
    if (!CityList.cities[i].name || !(fabs(CityList.cities[i].latitude) <= 90) ||
        !(fabs(CityList.cities[i].longitude) <= 180))
      return false;
  return true;
}

struct CityCase {
  const std::string* text;
  int result;
};
void ParseCityOne(void* data) {
  CityCase* c = (CityCase*)data;
  c->result = ParseCityList(c->text->data(), (uint32_t)c->text->size());
}

TEST_F(ReaderRobustness, CityList) {
  const std::string good = ReadWholeFile(KX_TEST_DATA_DIR "/../interaction/Cities.txt");
  ASSERT_GT(good.size(), 100u);
  ASSERT_EQ(1, ParseCityList(good.data(), (uint32_t)good.size()));
  Figures f;
  f.reader = "city list";
  std::vector<std::string> copies = DamagedCopies(good, CopiesPerReader(), 40, true);
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    const std::string before = CityListText();
    CityCase c = {&copies[i], 0};
    ++f.tried;
    if (RunGuarded(ParseCityOne, &c) != 1) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      continue;
    }
    if (!c.result) {
      ++f.refused;
      if (CityListText() != before) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused with changes");
      }
      continue;
    }
    ++f.accepted;
    if (!CityListSound()) {
      ++f.acceptedDamaging;
      f.Fail((int)i, "a list out of order or a place off the globe",
             CityListText().substr(0, 60));
    }
    // read twice, the same list
    const std::string taken = CityListText();
    ParseCityList(copies[i].data(), (uint32_t)copies[i].size());
    if (CityListText() != taken) {
      ++f.rewriteChanged;
      f.Fail((int)i, "read again, another list");
    }
    if (i % 3 == 0) ParseCityList(good.data(), (uint32_t)good.size());
  }
  f.seconds = Now() - start;
  FreeCityList();
  f.Print();
  f.Expect();
}

}  // namespace
