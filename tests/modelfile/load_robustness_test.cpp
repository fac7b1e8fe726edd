// Robustness of the model loader: many thousands of damaged copies of files the program saved
// (cut at and around every section tag, counts and lengths of the header table and of the
// records set to 0, -1 and 0x7fffffff, random bit flips) are loaded in one run. None may crash
// or hang; a refused copy leaves the model in force exactly as it was (its text dump), and an
// accepted one leaves a model that saves and is freed by the next load.
#include "tests/modelfile/model_file_env.h"

#include "tools/tools.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <vector>

using namespace model_test;
using namespace model_file_test;

namespace {

// Thousands of loads: the allocator runs without its block checks (each of which walks every
// live block), decided before the first block is made.
const bool kPlainAllocator = (AllocChecking = 0, true);

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

// What the watchdog and the fault filter print when a load does not come back.
volatile LONG CurrentCase = -1;
const char* volatile CurrentKind = "";
volatile LONG Finished = 0;

LONG WINAPI ReportFault(EXCEPTION_POINTERS* info) {
  fprintf(stderr, "fault %08lx in damaged copy %ld (%s)\n",
          (unsigned long)info->ExceptionRecord->ExceptionCode, (long)CurrentCase, CurrentKind);
  fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Ends the program when one load takes more than 20 seconds: a hang, named by its copy.
DWORD WINAPI Watchdog(void*) {
  LONG seen = -2;
  int still = 0;
  while (!Finished) {
    Sleep(1000);
    LONG now = CurrentCase;
    still = now == seen ? still + 1 : 0;
    seen = now;
    if (still >= 20) {
      fprintf(stderr, "damaged copy %ld (%s) hangs\n", (long)now, CurrentKind);
      fflush(stderr);
      ExitProcess(3);
    }
  }
  return 0;
}

struct Damaged {
  const char* kind;
  std::string bytes;
  size_t at = 0;  // where the damage begins
};

std::string Word(int32_t v) { return std::string((const char*)&v, 4); }

// Offsets of every section tag of the file.
std::vector<size_t> TagOffsets(const std::string& file) {
  static const char* const kTags[] = {"#VRTX",  "#PLANE", "#MHEAD", "#CHEAD", "#BUILD",
                                      "#FLOOR", "#SLAB",  "#WALL",  "#ROOF",  "#OBJECT",
                                      "#POLY",  "#CNSTR", "#CVRTX", "#TEXT"};
  std::vector<size_t> at;
  for (const char* tag : kTags) {
    size_t i = file.find(tag);
    if (i != std::string::npos) at.push_back(i);
  }
  return at;
}

// The damaged copies of one file.
void AddDamagedCopies(const std::string& good, std::vector<Damaged>* out, std::mt19937* random) {
  const size_t table = good.find('\0', kHeaderLineSize) + 1 + 4;
  const int32_t kValues[] = {0, -1, 0x7fffffff};
  // cuts at every section boundary and a few bytes either side, and at every 29th byte
  for (size_t at : TagOffsets(good))
    for (int d = -3; d <= 8; ++d)
      if ((int64_t)at + d > 0) out->push_back({"cut at a section", good.substr(0, at + d)});
  for (size_t n = 0; n < good.size(); n += 29) out->push_back({"cut", good.substr(0, n)});
  // every word of the header table
  for (int w = 0; w < kHeaderWords; ++w)
    for (int32_t v : kValues) {
      std::string s = good;
      s.replace(table + 4 * w, 4, Word(v));
      out->push_back({"header word", s});
    }
  // counts, lengths and indices: a word of each value at every byte of the sections and the
  // tail; one value, in turn, at every byte of the environment blocks; at every 7th byte of
  // the layer table (256 layers of at least 9 bytes behind a 16-bit count, at the end)
  const size_t sections = good.find("#VRTX");
  const size_t layers = good.size() - 2 - 256 * 9;
  for (size_t at = sections; at + 4 <= layers; ++at)
    for (int32_t v : kValues) {
      std::string s = good;
      s.replace(at, 4, Word(v));
      out->push_back({"section word", s, at});
    }
  for (size_t at = table + 4 * kHeaderWords; at < sections; at += 5) {
    std::string s = good;
    s.replace(at, 4, Word(kValues[at % 3]));
    out->push_back({"environment word", s});
  }
  for (size_t at = layers; at + 4 <= good.size(); at += 13) {
    std::string s = good;
    s.replace(at, 4, Word(kValues[at % 3]));
    out->push_back({"layer table word", s});
  }
  // 16-bit counts (edge counts of polygons, kind words of the heads)
  for (size_t at = sections; at + 2 <= layers; at += 5) {
    std::string s = good;
    s[at] = (char)0xFF;
    s[at + 1] = (char)0x7F;
    out->push_back({"section half word", s});
  }
  // one to three random bit flips anywhere
  std::uniform_int_distribution<size_t> byte(0, good.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7), flips(1, 3);
  for (int i = 0; i < 220; ++i) {
    std::string s = good;
    for (int k = flips(*random); k > 0; --k) s[byte(*random)] ^= (char)(1 << bit(*random));
    out->push_back({"bit flips", s});
  }
}

class LoadRobustness : public ModelFileTest, public ModelFiles {
 protected:
  void TearDown() override {
    NewModel();
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    ModelFileTest::TearDown();
  }
};

// The second model: a building whose object has a polygon, a set of constructor points and an
// animation pair.
void BuildModelWithObjectAndPoints() {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  SLAB* slab = Elem(NewSlab(), floor, Square(0));
  Elem(NewObject(), slab, Square(1));
  CVRTX* points = NewCvrtx();
  LINK* a = NewLink();
  a->item = NewVrtx();
  static_cast<VRTX*>(a->item)->pos = Vec3{1, 2, 3};
  LINK* b = NewLink();
  b->item = NewVrtx();
  a->next = b;
  points->points = a;
  LinkChild(&CnstrHead, points);
  POLY* path = Line(5);
  POLY* target = Line(6);
  path->link = target;
  target->link = nullptr;
  LINK* entry = NewLink();
  entry->item = path;
  AnimHead = entry;
}

TEST_F(LoadRobustness, DamagedCopiesOfSavedModelsNeverCrashAndARefusedOneChangesNothing) {
  SetUnhandledExceptionFilter(ReportFault);
  const int probing = PtrProbing;
  HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  std::mt19937 random(12);
  std::vector<Damaged> copies;
  BuildSmallModel();
  std::string first = SaveBytes();
  ASSERT_FALSE(first.empty());
  AddDamagedCopies(first, &copies, &random);
  NewModel();
  BuildModelWithObjectAndPoints();
  std::string second = SaveBytes();
  ASSERT_FALSE(second.empty());
  AddDamagedCopies(second, &copies, &random);
  // the model in force while the copies are loaded: the first file, loaded
  NewModel();
  {
    GoOnBoxes boxes;
    ASSERT_EQ(1, Load(first));
    ASSERT_EQ(0, boxes.count) << boxes.last;
  }
  std::string before = Dump();
  int refused = 0, accepted = 0, unchanged = 0;
  DWORD start = GetTickCount();
  // To find a copy that fails: KX_ONLY_COPY starts at that copy, KX_TRACE_COPIES names each.
  const char* only = getenv("KX_ONLY_COPY");
  for (size_t i = only ? (size_t)atoi(only) : 0; i < copies.size(); ++i) {
    CurrentCase = (LONG)i;
    if (getenv("KX_TRACE_COPIES"))
      fprintf(stderr, "copy %zu %s at %zu\n", i, copies[i].kind, copies[i].at);
    if (i % 2000 == 0) {
      fprintf(stderr, "%zu of %zu after %.1f s\n", i, copies.size(),
              (GetTickCount() - start) / 1000.0);
      fflush(stderr);
    }
    CurrentKind = copies[i].kind;
    // the pointer probes (and with them the model check a load runs) cost a system call per
    // pointer: every 25th copy is loaded with them, the others without
    SetPtrProbing(i % 25 == 0 ? probing : 0);
    GoOnBoxes boxes;
    int ok = Load(copies[i].bytes);
    if (!ok) {
      ++refused;
      std::string after = Dump();
      if (after == before)
        ++unchanged;
      else
        ADD_FAILURE() << "damaged copy " << i << " (" << copies[i].kind
                      << ") was refused and changed the model";
      EXPECT_GT(boxes.count, 0) << "damaged copy " << i << " (" << copies[i].kind
                                << ") was refused without a message";
    } else {
      // accepted: it must save (its text dump is a whole save), and the next load frees it
      ++accepted;
      before = Dump();
      EXPECT_FALSE(ModelWriteFailed()) << "damaged copy " << i;
    }
  }
  SetPtrProbing(probing);
  Finished = 1;
  WaitForSingleObject(watchdog, 5000);
  CloseHandle(watchdog);
  printf("damaged copies tried: %zu (refused %d, each leaving the model unchanged: %d; "
         "accepted %d) in %.1f s\n",
         copies.size(), refused, unchanged, accepted, (GetTickCount() - start) / 1000.0);
  EXPECT_GE(copies.size(), 10000u);
  EXPECT_EQ(refused, unchanged);
  EXPECT_GT(refused, 0);
}

}  // namespace
