// The demo environment: preparing a demo (recording, recording with the model, playing) swaps
// in the demo's ini file, object library and texture library built beside the program, and
// undoing it gives the user's ini file, libraries, texture library and model file back byte for
// byte; a user's texture library named as the demo's is never touched; with KeepDemoResult the
// model and the library the demo built stay. Also the frame fitted to a played demo.
#include "tests/demo/demo_test_env.h"
#include "tests/modelfile/model_file_env.h"

#include "core/options.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "render/render.h"
#include "textures/textures.h"

#include <map>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

// The names of the files (not folders) of a folder.
std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

void CopyFolder(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  for (const std::string& name : FilesOf(from))
    CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FilesOf(folder)) files[name] = ReadAll(folder + "\\" + name);
  return files;
}

bool ForgetOption(Option* option) {
  option->loaded = 0;
  return true;
}

bool SamePath(const char* a, const std::string& b) { return a && _stricmp(a, b.c_str()) == 0; }

// The user's state: an ini file, an object library, a texture library (the seed library, beside
// it a file of the user's own named as the demo's library) and a saved model, all in a scratch
// work folder that also holds the program's Demo\ folder.
class DemoEnvironment : public model_file_test::ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    CopyFolder(KX_PROGRAM_DIR "/Demo", home.scratch.path + "Demo");
    ini = home.scratch.File("user.ini");
    WriteAll(ini, "[Demo]\nKeepDemoResult=no\n[options]\nSmoothN=24\n");
    SetIniFile(ini.c_str());
    ForEachOption(ForgetOption, 1);
    CreateDirectoryA(home.scratch.File("Mine").c_str(), nullptr);
    library = home.scratch.File("Mine\\mine.lib");
    CopyFileA((home.scratch.path + "Demo\\Demo.lib").c_str(), library.c_str(), FALSE);
    SetCurLibraryName(library.c_str());
    ASSERT_EQ(1, OpenLibrary(library.c_str()));
    textures = home.scratch.File("Tex");
    CopyFolder(KX_PROGRAM_DIR "/Texture", textures);
    WriteAll(textures + "\\Demo.tlb", "the user's own library called Demo.tlb");
    ASSERT_GT(InitTextureLibrary(nullptr, (textures + "\\Kormanex.tlb").c_str(), nullptr, 1, 0), 0);
    model_file_test::BuildSmallModel();
    model = home.scratch.File("Mine\\user.kxm");
    ASSERT_TRUE(SaveModelToPath(model.c_str(), kPartModel));
    before = Snapshot();
  }
  void TearDown() override {
    CloseLibraries();
    SetCurLibraryName(nullptr);
    ResetTextureLibrary();
    UseTestIniFile();
    ForEachOption(ForgetOption, 1);
    DemoWithModel = false;
    ModelFileTest::TearDown();
  }
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> all;
    all["ini"] = ReadAll(ini);
    for (auto& f : FolderBytes(home.scratch.File("Mine"))) all["Mine\\" + f.first] = f.second;
    for (auto& f : FolderBytes(textures)) all["Tex\\" + f.first] = f.second;
    return all;
  }
  void ExpectUsersStateBack(const char* what) {
    EXPECT_TRUE(SamePath(GetIniFileName(), ini)) << what;
    EXPECT_TRUE(SamePath(GetCurLibraryName(), library)) << what;
    int length;
    EXPECT_TRUE(SamePath(GetTextureLibraryPath(&length), textures + "\\Kormanex.tlb")) << what;
    EXPECT_TRUE(before == Snapshot()) << what << ": the user's files changed";
    EXPECT_FALSE(Exists(home.scratch.File("Demo.ini"))) << what;
    EXPECT_EQ(ReadAll(home.scratch.File("Demo\\Demo.lib")), ReadAll(home.scratch.File("Lib\\Demo.lib")))
        << what << ": the demo library is pristine for the next demo";
    EXPECT_FALSE(Exists(home.scratch.File("Lib\\Demo.new"))) << what;
  }
  static bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  DemoFolder home;
  std::string ini, library, textures, model;
  std::map<std::string, std::string> before;
};

}  // namespace

TEST_F(DemoEnvironment, PreparingAndUndoingGivesTheUsersStateBack) {
  struct Case {
    const char* what;
    bool withModel;
    const char* file;
  } cases[] = {{"a recording", false, "env.dem"}, {"a recording with the model", true, "model.dem"}};
  for (const Case& c : cases) {
    BoxRecorder boxes({IDNO});  // the question to save the changed model: No
    DemoWithModel = c.withModel;
    ASSERT_EQ(1, OpenDemoFile(kDemoRecord, c.file, 0)) << c.what;
    ASSERT_EQ(1, PrepareDemo(1)) << c.what;
    // what the recorded model carries of the recording machine's environment
    snprintf(LibSelection.library, sizeof LibSelection.library, "%s", library.c_str());
    strcpy((char*)AnimSetup.record, "the recorder's settings");
    // the demo's environment
    EXPECT_TRUE(SamePath(GetIniFileName(), home.scratch.File("Demo.ini"))) << c.what;
    EXPECT_EQ(ReadAll(home.scratch.File("Demo\\Demo.ini")), ReadAll(home.scratch.File("Demo.ini")));
    EXPECT_EQ(12, SmoothN.Get()) << "read from the demo's ini file";
    EXPECT_TRUE(SamePath(GetCurLibraryName(), home.scratch.File("Lib\\Demo.lib"))) << c.what;
    int length;
    EXPECT_TRUE(SamePath(GetTextureLibraryPath(&length), home.scratch.File("Demo\\Demo.tlb")));
    EXPECT_EQ(c.withModel, ModelHead.child != nullptr) << c.what << ": the model is kept or cleared";
    EXPECT_EQ(0, IsDemoPrepared());
    WriteAll(home.scratch.File("Lib\\Demo.new"), "changes the demo made to its library");
    FinishDemoFile();
    CloseOutFile();
    UndoDemo();
    ExpectUsersStateBack(c.what);
    EXPECT_EQ(24, SmoothN.Get()) << "read from the user's ini file again";
    EXPECT_EQ(nullptr, ModelHead.child) << "the model is gone unless the demo result is kept";

    // the file plays: its layout section is skipped, its model section loaded
    ASSERT_EQ(1, OpenDemoFile(kDemoPlay, c.file, 0)) << c.what;
    ASSERT_EQ(1, PrepareDemo(0)) << c.what;
    EXPECT_EQ(c.withModel, ModelHead.child != nullptr) << c.what << ": the recorded model";
    EXPECT_TRUE(SamePath(GetCurLibraryName(), home.scratch.File("Lib\\Demo.lib")))
        << c.what << ": the library the model names is not applied";
    if (c.withModel) {
      EXPECT_STREQ("", (const char*)AnimSetup.record) << "the settings' name is cleared";
    }
    DemoEventRecord r;
    EXPECT_EQ(1, NextDemoRecord(&r) == 0 && !DBErr) << "the blocks begin after the sections";
    CloseInFile();
    UndoDemo();
    ExpectUsersStateBack(c.what);
    model_file_test::BuildSmallModel();
  }
}

TEST_F(DemoEnvironment, AKeptDemoResultStaysWithItsLibrary) {
  struct Case {
    const char* keep;
    bool modelStays;
  } cases[] = {{"yes", true}, {"no", false}};
  for (const Case& c : cases) {
    WritePrivateProfileStringA("Demo", "KeepDemoResult", c.keep, ini.c_str());
    ForEachOption(ForgetOption, 1);
    BoxRecorder boxes({IDNO});
    ASSERT_EQ(1, OpenDemoFile(kDemoRecord, (std::string("keep") + c.keep + ".dem").c_str(), 0));
    ASSERT_EQ(1, PrepareDemo(1));
    model_file_test::BuildSmallModel();  // what the demo built
    FinishDemoFile();
    CloseOutFile();
    UndoDemo();
    EXPECT_EQ(c.modelStays, ModelHead.child != nullptr) << c.keep;
    EXPECT_FALSE(Exists(home.scratch.File("Models\\_Demo_.kxm"))) << c.keep;
    EXPECT_TRUE(SamePath(GetCurLibraryName(),
                         c.modelStays ? home.scratch.File("Lib\\Demo.lib") : library))
        << c.keep;
    EXPECT_TRUE(SamePath(GetIniFileName(), ini));
    CloseLibraries();
    SetCurLibraryName(library.c_str());
    OpenLibrary(library.c_str());
  }
}

TEST_F(DemoEnvironment, MissingDemoLibrariesFailAndUndoPutsEverythingBack) {
  struct Case {
    const char* missing;
    int message;
  } cases[] = {{"Demo\\Demo.lib", kMsgDemoNoObjectLib}, {"Demo\\Demo.tlb", kMsgDemoNoTextureLib}};
  for (const Case& c : cases) {
    std::string path = home.scratch.File(c.missing), keep = ReadAll(path);
    DeleteFileA(path.c_str());
    BoxRecorder boxes({IDNO});
    ASSERT_EQ(1, OpenDemoFile(kDemoRecord, (std::to_string(c.message) + ".dem").c_str(), 0));
    EXPECT_EQ(0, PrepareDemo(1)) << c.missing;
    char* text = GetMessageText(c.message);
    bool told = false;
    for (const RecordedBox& b : boxes.boxes) told |= text && b.text == text;
    Free(text);
    EXPECT_TRUE(told) << c.missing;
    CloseOutFile();
    UndoDemo();
    WriteAll(path, keep);
    EXPECT_TRUE(SamePath(GetIniFileName(), ini)) << c.missing;
    EXPECT_TRUE(SamePath(GetCurLibraryName(), library)) << c.missing;
    EXPECT_TRUE(before == Snapshot()) << c.missing;
  }
}

TEST(DemoWindow, TheFrameIsFittedToTheRecordedClientArea) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    int width, height;
  } cases[] = {{640, 400}, {sw / 2, sh / 2}, {sw + 50, 300}, {300, sh + 50}};
  for (const Case& c : cases) {
    RECT adjusted = {0, 0, c.width, c.height};
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, TRUE, 0);
    int w = adjusted.right - adjusted.left, h = adjusted.bottom - adjusted.top, b = -adjusted.left;
    RECT frame = {10, 10, 20, 20}, client = {100, 100, 100 + c.width, 100 + c.height};
    int state = 2;
    FitFrameToDemo(&frame, &client, &state);
    EXPECT_EQ(w, frame.right - frame.left) << c.width;
    EXPECT_EQ(h, frame.bottom - frame.top) << c.height;
    EXPECT_EQ(w > sw ? -b : 0, frame.left) << c.width;
    EXPECT_EQ(h > sh ? sh + b : frame.left + h, frame.bottom) << c.height;
    EXPECT_EQ(0, state) << "the size changed";
    EXPECT_EQ(100 + c.width, client.right) << "a recorded client area is kept";
  }
  // an old file's client area, known by its size only, is placed inside the fitted frame
  RECT adjusted = {0, 0, 640, 400};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, TRUE, 0);
  RECT frame = {0, 0, adjusted.right - adjusted.left, adjusted.bottom - adjusted.top};
  RECT client = {0, 0, 640, 400};
  int state = 1;
  FitFrameToDemo(&frame, &client, &state);
  EXPECT_EQ(1, state) << "the size is the same";
  EXPECT_EQ(frame.left - adjusted.left, client.left);
  EXPECT_EQ(frame.bottom + adjusted.left - 400, client.top);
  EXPECT_EQ(640, client.right - client.left);
  EXPECT_EQ(400, client.bottom - client.top);
}
