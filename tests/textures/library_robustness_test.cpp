// Robustness of the texture library reader: well over ten thousand damaged copies of the seed
// library that the build installs beside the program (cut at every byte, header words and
// every node's level, count and id set to extremes, bitmap and node names made into paths,
// random bit flips) are loaded one by one under the fault guard. None may crash or hang; each
// is accepted (and then walks, tables and writes back cleanly) or refused with its reason,
// leaving the loaded library as it was.
#include "tests/textures/texture_test_env.h"

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

using namespace texture_test;

namespace {

// Thousands of loads: the allocator runs without its block checks, decided before the first
// block is made.
const bool kPlainAllocator = (AllocChecking = 0, true);

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

volatile LONG CurrentCase = -1;
volatile LONG Finished = 0;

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
      fprintf(stderr, "damaged copy %ld hangs\n", (long)now);
      fflush(stderr);
      ExitProcess(3);
    }
  }
  return 0;
}

std::string SeedLibraryPath() {
  return std::string(GetProgramFolder()) + "..\\bin\\Texture\\" + kTextureLibraryName;
}

std::string Word(int32_t v) { return std::string((const char*)&v, 4); }

struct Damaged {
  const char* kind;
  std::string bytes;
};

void AddDamagedCopies(const std::string& good, std::vector<Damaged>* out) {
  int32_t idCount;
  memcpy(&idCount, &good[44], 4);
  const size_t tree = 48 + 140 * (size_t)idCount;
  const int32_t kValues[] = {0, -1, 1, 0x7fffffff, INT32_MIN, 32767, 32768, idCount, -idCount};
  for (size_t n = 0; n < good.size(); ++n) out->push_back({"cut", good.substr(0, n)});
  out->push_back({"one byte more", good + "x"});
  out->push_back({"a node more", good + good.substr(tree, 66)});
  for (int w = 0; w < 4; ++w)
    for (int32_t v : kValues) {
      std::string s = good;
      s.replace(32 + 4 * w, 4, Word(v));
      out->push_back({"header word", s});
    }
  for (const char* text : {"Kormanexus_Texture_Library 1.0", "Ideator_Texture_Library 1.1",
                           "Ideator_Texture_Library 1.0"}) {
    std::string s = good;
    memset(&s[0], 0, 32);
    memcpy(&s[0], text, strlen(text));
    out->push_back({"other header text", s});
  }
  // every node's level (16 bits), count and id
  for (size_t at = tree; at + 66 <= good.size(); at += 66) {
    for (int16_t level : {(int16_t)-1, (int16_t)0x7fff, (int16_t)5}) {
      std::string s = good;
      memcpy(&s[at], &level, 2);
      out->push_back({"node level", s});
    }
    for (size_t field : {2, 6})
      for (int32_t v : kValues) {
        std::string s = good;
        s.replace(at + field, 4, Word(v));
        out->push_back({field == 2 ? "node count" : "node id", s});
      }
    for (size_t field : {10, 26, 50}) {
      std::string s = good;
      memset(&s[at + field], 'Z', field == 26 ? 24 : 16);
      out->push_back({"node name without terminator", s});
      s = good;
      memcpy(&s[at + field], "..\\..\\win.ini", 14);
      out->push_back({"node name as a path", s});
    }
  }
  // the bitmap names of every record slot: paths, no terminator
  for (size_t slot = 48; slot + 140 <= tree; slot += 140)
    for (size_t field : {4, 68, 112}) {
      std::string s = good;
      memcpy(&s[slot + field], "..\\x.bmp", 9);
      out->push_back({"bitmap name as a path", s});
      s = good;
      memset(&s[slot + field], 'B', 16);
      out->push_back({"bitmap name without terminator", s});
    }
  // one to three random bit flips anywhere
  std::mt19937 random(24);
  std::uniform_int_distribution<size_t> byte(0, good.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7), flips(1, 3);
  for (int i = 0; i < 6000; ++i) {
    std::string s = good;
    for (int k = flips(random); k > 0; --k) s[byte(random)] ^= (char)(1 << bit(random));
    out->push_back({"bit flips", s});
  }
}

struct LoadCase {
  const std::string* bytes;
  TextureGroupNode* tree;
  LibraryHeader header;
  std::string rewritten;  // an accepted copy, written again by the writer
  int walked;
};

int CountNode(TextureGroupNode* n) {
  GetNodeDisplayName(n);
  return 1;
}

// The load of one copy and, when accepted, everything the program does with a tree.
void LoadOne(void* data) {
  LoadCase* c = (LoadCase*)data;
  c->tree = ParseTextureLibrary((const uint8_t*)c->bytes->data(), c->bytes->size(), &c->header);
  if (!c->tree) return;
  TextureGroupNode* kept = TextureLibrary.tree;
  TextureLibraryState saved = TextureLibrary;
  TextureLibrary.tree = c->tree;
  TextureLibrary.idCount = c->header.idCount;
  TextureLibrary.surfaceCount = c->header.surfaceCount;
  TextureLibrary.defaultId = c->header.defaultId;
  TextureLibrary.firstUserId = c->header.firstUserId;
  TextureLibrary.idTable = nullptr;
  TextureLibrary.libraryNumbers = nullptr;
  TextureLibrary.idCapacity = 0;
  ForEachTreeNode(c->tree, CountNode, 1);
  c->walked = CountTreeSurfaces(c->tree);
  BuildTextureIdTable(c->tree, 0);
  for (int id = -1; id <= c->header.idCount; ++id) {
    GetSurfaceName(id);
    char name[kBitmapNameSize];
    MakeTextureFileName(id, id, name);
  }
  size_t size = 0;
  uint8_t* bytes = BuildTextureLibraryBytes(&size);
  if (bytes) c->rewritten.assign((const char*)bytes, size);
  Free(bytes);
  Free(TextureLibrary.idTable);
  Free(TextureLibrary.libraryNumbers);
  TextureLibrary = saved;
  TextureLibrary.tree = kept;
}

class LibraryRobustness : public TextureTest {};

TEST_F(LibraryRobustness, DamagedCopiesOfTheSeedLibraryNeverCrashAndARefusedOneChangesNothing) {
  std::string good = ReadWholeFile(SeedLibraryPath());
  ASSERT_GT(good.size(), 48u + 140u) << "the seed library is missing: " << SeedLibraryPath();
  // the seed library itself opens through the file as the program opens it
  std::string seedFolder = SeedLibraryPath().substr(0, SeedLibraryPath().rfind('\\') + 1);
  {
    BoxRecorder boxes;
    int count = InitTextureLibrary(nullptr, seedFolder.c_str(), nullptr, 1, 0);
    EXPECT_GE(count, 12);
    EXPECT_TRUE(boxes.boxes.empty());
    std::vector<int> ids;
    ASSERT_TRUE(LoadTextureTree());
    for (int id = 0; id < TextureLibrary.idCount; ++id)
      if (FindSurfaceNode(TextureLibrary.tree, id)) ids.push_back(id);
    EXPECT_EQ((size_t)count, ids.size());
    SurfaceRecord* records = ReadSurfaceRecords((int)ids.size(), ids.data());
    EXPECT_NE(nullptr, records) << "a seed bitmap is missing";
    Free(records);
    EXPECT_TRUE(boxes.boxes.empty());
  }
  // the library in force while the copies are loaded
  std::string before = TreeText(TextureLibrary.tree);
  const int32_t counts[4] = {TextureLibrary.surfaceCount, TextureLibrary.defaultId,
                             TextureLibrary.firstUserId, TextureLibrary.idCount};
  const int32_t version = TextureLibrary.fileVersion;

  std::vector<Damaged> copies;
  AddDamagedCopies(good, &copies);
  HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  int refused = 0, accepted = 0;
  DWORD start = GetTickCount();
  const char* only = getenv("KX_ONLY_COPY");
  for (size_t i = only ? (size_t)atoi(only) : 0; i < copies.size(); ++i) {
    CurrentCase = (LONG)i;
    LoadCase c = {&copies[i].bytes, nullptr, {}, "", 0};
    ASSERT_EQ(1, RunGuarded(LoadOne, &c)) << "damaged copy " << i << " (" << copies[i].kind
                                          << ") faulted";
    if (!c.tree) {
      ++refused;
      EXPECT_STRNE("", GetTextureLibraryError())
          << "damaged copy " << i << " (" << copies[i].kind << ") refused without a reason";
    } else {
      ++accepted;
      // what the writer makes of an accepted copy reads back to the same tree
      TextureGroupNode* again = ParseTextureLibrary((const uint8_t*)c.rewritten.data(),
                                                    c.rewritten.size(), nullptr);
      EXPECT_NE(nullptr, again) << "damaged copy " << i << " (" << copies[i].kind
                                << "), written again: " << GetTextureLibraryError();
      if (again) {
        EXPECT_EQ(TreeText(c.tree), TreeText(again)) << "damaged copy " << i;
      }
      FreeTreeList(again);
      FreeTreeList(c.tree);
    }
    ASSERT_EQ(before, TreeText(TextureLibrary.tree)) << "damaged copy " << i;
    ASSERT_EQ(counts[3], TextureLibrary.idCount) << "damaged copy " << i;
    ASSERT_EQ(version, TextureLibrary.fileVersion) << "damaged copy " << i;
  }
  // through the file as well: a sample of the copies replaces the library file, and a
  // refused one leaves the loaded library and its counts as they were
  ScratchFolder scratch;
  ASSERT_EQ(counts[0], InitTextureLibrary(nullptr, seedFolder.c_str(), nullptr, 1, 0));
  ASSERT_TRUE(LoadTextureTree());
  SetTextureLibraryPath(scratch.path.c_str());
  int fileRefused = 0;
  for (size_t i = 0; i < copies.size(); i += 37) {
    CurrentCase = (LONG)i;
    WriteWholeFile(scratch.File(kTextureLibraryName), copies[i].bytes);
    std::string inForce = TreeText(TextureLibrary.tree);
    const int32_t versionInForce = TextureLibrary.fileVersion;
    TextureGroupNode* tree = LoadTextureTree();
    if (!tree) {
      ++fileRefused;
      EXPECT_EQ(inForce, TreeText(TextureLibrary.tree)) << "damaged copy " << i;
      EXPECT_EQ(versionInForce, TextureLibrary.fileVersion) << "damaged copy " << i;
    }
  }
  Finished = 1;
  WaitForSingleObject(watchdog, 5000);
  CloseHandle(watchdog);
  printf("damaged copies tried: %zu (refused %d, accepted %d) in %.1f s; through the file: "
         "%d refused\n",
         copies.size(), refused, accepted, (GetTickCount() - start) / 1000.0, fileRefused);
  EXPECT_GE(copies.size(), 10000u);
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
  EXPECT_GT(fileRefused, 0);
}

}  // namespace
