// The File menu of the running program, end to end: New, Open of a model file the test
// wrote, Save As under a new name, exit; then a second start opens that file from the
// recent-file list, and the model is the same: the model check finds nothing and a save of it
// gives the same bytes. Each run is the whole program in a child process; the file dialogs are
// answered through the answer hook, every box is reported to the test.
// KX_TEST_USES_DISPLAY: the program's frame is shown and takes the foreground; beside the
// tests of the screen it would take their activation and the pointer's moves.
#include "core/core.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "panels/panel_layout.h"
#include "shell/shell.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using model_file_test::Elem;
using model_file_test::Square;

const char kFolderVariable[] = "KX_FILE_MENU_FOLDER";

std::string SharedFolder() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA(kFolderVariable, folder, sizeof folder);
  return folder;
}

// The ini file of both runs: the texture library beside the program, no display timing, the
// model folder in the test's folder; the recent files stay in it between the runs.
std::string ProgramIni() {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file lies beside the program
  std::string folder = SharedFolder();
  SetLayoutFolder(folder.c_str());  // the layout files of these runs, not beside the program
  std::string ini = folder + "Kormanex.ini";
  if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
    for (char& c : textures)
      if (c == '/') c = '\\';
    WriteWholeFile(ini, "[Window]\r\nDisableCalibration=yes\r\n[textures]\r\nTexturePath=" +
                            textures + "\r\n[Config]\r\nModelPath=" + folder + "Models\r\n");
  }
  return ini;
}

HWND Frame() { return MainFrameWindow; }

// The live counts of the model's nodes by type (the list cells and the memory count, which the
// running program's own lists share, left out).
std::string Counts() {
  std::string out;
  for (int type = 0; type < kCountMem; ++type)
    if (type != kCountLink) out += " " + std::to_string(LiveCounters[type]);
  return out;
}
void Command(int id) { SendMessageA(Frame(), WM_COMMAND, (WPARAM)id, 0); }

std::string Title() {
  char title[MAX_PATH + 64] = "";
  GetWindowTextA(Frame(), title, sizeof title);
  return title;
}

std::string TypedName;
void TypeTheName(HWND dialog, int round) {
  AnswerFileDialog(dialog, round == 0 ? TypedName.c_str() : nullptr);
}

// The first run: New, Open the test's file, Save As copy.kxm, exit.
void FirstRun() {
  std::string folder = SharedFolder();
  FileDialogAnswerHook = TypeTheName;
  Command(101);
  ChildReport("after New: " + std::string(GetDefaultModelName()).substr(folder.size()) +
              " polygons " + std::to_string(LiveCounters[kCountPoly]));
  TypedName = folder + "source.kxm";
  Command(127);
  ChildReport("after Open: " + std::string(GetDefaultModelName()).substr(folder.size()) +
              " polygons " + std::to_string(LiveCounters[kCountPoly]) + " modified " +
              std::to_string(ModelModified));
  ChildReport("title " + Title().substr(0, Title().find(folder)));
  ChildReport("counts" + Counts());
  TypedName = folder + "copy.kxm";
  Command(128);
  ChildReport("after Save As: " + std::string(GetDefaultModelName()).substr(folder.size()) +
              " written " + std::to_string(GetFileAttributesA(TypedName.c_str()) !=
                                           INVALID_FILE_ATTRIBUTES));
  FileDialogAnswerHook = nullptr;
  PostMessageA(Frame(), WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(FileMenuFirstRun) {
  std::string folder = SharedFolder();
  std::string ini = ProgramIni();
  // the model file the test writes: a building with a slab, a wall and a roof
  ResetModelGlobals();
  SaveMode = kSaveModeBinary;
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  SLAB* slab = Elem(NewSlab(), floor, Square(0));
  Elem(NewWall(), slab, Square(1.5));
  Elem(NewRoof(), slab, Square(3));
  int32_t file = CreateModelFileHandle((folder + "source.kxm").c_str());
  ASSERT_NE(HFILE_ERROR, file);
  ASSERT_TRUE(SaveModel(file, kPartModel));
  CloseModelFileHandle(file);
  SetModelFile(-1);
  ChildReport("counts" + Counts());
  BoxScript = ReportBoxToParent;
  StartIniFile = ini.c_str();
  FirstIdleHook = FirstRun;
  char line[] = "";
  int code = RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
  char recent[MAX_PATH] = "";
  GetPrivateProfileStringA("LastUsed", "1", "", recent, sizeof recent, ini.c_str());
  ChildReport("exit " + std::to_string(code) + " recent " + std::string(recent).substr(folder.size()));
}

// The second run: the recent file from the File menu, checked and saved again.
void SecondRun() {
  std::string folder = SharedFolder();
  HMENU file = GetSubMenu(GetMenu(Frame()), 0);
  char text[MAX_PATH + 8] = "";
  GetMenuStringA(file, 137, text, sizeof text, MF_BYCOMMAND);
  ChildReport("menu 137 " + std::string(text).substr(0, 3) +
              std::to_string(std::string(text).substr(3) == folder + "copy.kxm"));
  Command(137);
  ChildReport("after recent: " + std::string(GetDefaultModelName()).substr(folder.size()) +
              " polygons " + std::to_string(LiveCounters[kCountPoly]) + " modified " +
              std::to_string(ModelModified));
  ChildReport("counts" + Counts());
  SetPtrProbing(1);
  CheckModel();
  SetPtrProbing(0);
  std::string again = folder + "again.kxm";
  int32_t out = CreateModelFileHandle(again.c_str());
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  std::string copy = ReadWholeFile(folder + "copy.kxm");
  ChildReport("saved again " + std::to_string(saved) + " same bytes as the copy " +
              std::to_string(!copy.empty() && ReadWholeFile(again) == copy));
  PostMessageA(Frame(), WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(FileMenuSecondRun) {
  std::string ini = ProgramIni();
  BoxScript = ReportBoxToParent;  // the model check's box would name a damage
  StartIniFile = ini.c_str();
  FirstIdleHook = SecondRun;
  char line[] = "";
  ChildReport("exit " + std::to_string(RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW)));
}

TEST(FileMenuRun, NewOpenSaveAsExitStartAgainAndOpenTheRecentFileGivesTheSameModel) {
  ScratchFolder folder;
  SetEnvironmentVariableA(kFolderVariable, folder.path.c_str());
  ChildResult first = RunChild("FileMenuFirstRun");
  EXPECT_EQ(0u, first.exitCode);
  // the counts of the model the test wrote, of the model opened and of the model opened again
  // from the recent files are the same
  size_t at = first.report.find('\n');
  ASSERT_NE(std::string::npos, at);
  std::string counts = first.report.substr(0, at + 1);
  // 12 points, 3 polygons, no names or constructors, the planes, no parcel, a building, a
  // floor, a slab, a wall and a roof
  EXPECT_EQ(0u, counts.find("counts 12 3 0 0 6 0 1 1 1 1 1 "));
  EXPECT_EQ(counts +
                "after New: Models\\noname.kxm polygons 0\n"
                "after Open: source.kxm polygons 3 modified 0\n"
                "title Kormanexus  -  \n" +
                counts +
                "after Save As: copy.kxm written 1\n"
                "exit 0 recent copy.kxm\n",
            first.report);
  ChildResult second = RunChild("FileMenuSecondRun");
  EXPECT_EQ(0u, second.exitCode);
  // no box: the model check found nothing
  EXPECT_EQ("menu 137 &1 1\n"
            "after recent: copy.kxm polygons 3 modified 0\n" +
                counts +
                "saved again 1 same bytes as the copy 1\n"
                "exit 0\n",
            second.report);
  SetEnvironmentVariableA(kFolderVariable, nullptr);
  DeleteFileA(folder.File("Models\\noname.kxm").c_str());
  RemoveDirectoryA(folder.File("Models").c_str());
}

}  // namespace
