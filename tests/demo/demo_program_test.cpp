// KX_TEST_USES_DISPLAY
// The demo environment inside the running program: a recording writes the program's panel
// layout into its layout section; when the demo is played in a frame of another size, its layout
// is read (the library it names is not applied) and the frame is fitted to the recorded client
// area at the screen's top left corner;
// undoing each demo gives back the user's ini file, texture library and layout (the frame's
// size with it), and the model check finds nothing. A recording started with the model carries
// it, and playing that recording loads it.
#include "tests/demo/demo_test_env.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/modelfile/model_file_env.h"

#include "objects/library_file.h"
#include "objects/objects.h"
#include "textures/textures.h"

namespace {

std::string Size(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

std::string Corner(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top);
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The user's layout names a library of the user's; while a demo's sections are written or read,
// that name is not applied and the demo's library stays the current one.
bool DemoLibraryCurrent(const std::string& folder) {
  const char* name = GetCurLibraryName();
  return name && _stricmp(name, (folder + "Lib\\Demo.lib").c_str()) == 0;
}

void RecordAndPlay() {
  std::string folder = e2e::FolderOfRun();
  SetDemoWorkFolder(folder.c_str());
  demo_test::CopyDemoEnvironment(folder);
  HWND frame = MainFrameWindow;
  const std::string ini = GetIniFileName();
  int length;
  const std::string textures = GetTextureLibraryPath(&length);
  ShowWindow(frame, SW_RESTORE);  // a frame of the user's size, not filling the screen
  SetWindowPos(frame, nullptr, 30, 40, 700, 520, SWP_NOZORDER);
  Pump();
  const std::string recorded = Size(frame);

  // the library the user last chose, which the recorded layout names
  snprintf(LibSelection.library, sizeof LibSelection.library, "%s", (folder + "mine.lib").c_str());
  ChildReport("recording opened " + std::to_string(OpenDemoFile(kDemoRecord, "program.dem", 0)));
  ChildReport("recording prepared " + std::to_string(PrepareDemo(1)));
  ChildReport("layout section written " +
              std::to_string(SetFilePointer(DemoOut.handle, 0, nullptr, FILE_CURRENT) > 116 + 4));
  FinishDemoFile();
  CloseOutFile();
  UndoDemo();
  Pump();
  ChildReport("after the recording: ini back " + std::to_string(ini == GetIniFileName()) +
              " textures back " + std::to_string(textures == GetTextureLibraryPath(&length)));

  SetWindowPos(frame, nullptr, 80, 90, 600, 450, SWP_NOZORDER);  // the user's frame now
  Pump();
  const std::string users = Size(frame);
  ChildReport("playing opened " + std::to_string(OpenDemoFile(kDemoPlay, "program.dem", 0)));
  ChildReport("playing prepared " + std::to_string(PrepareDemo(0)));
  Pump();
  ChildReport("the demo's library stays current " + std::to_string(DemoLibraryCurrent(folder)));
  ChildReport("played frame has the recorded client area " +
              std::to_string(Size(frame) == recorded) + " at the corner " + Corner(frame));
  CloseInFile();
  UndoDemo();
  Pump();
  ChildReport("after playing: ini back " + std::to_string(ini == GetIniFileName()) +
              " textures back " + std::to_string(textures == GetTextureLibraryPath(&length)) +
              " frame size back " + std::to_string(Size(frame) == users));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));

  // a recording started with the model carries it; playing loads it
  model_file_test::BuildSmallModel();
  DemoWithModel = true;
  int opened = OpenDemoFile(kDemoRecord, "withmodel.dem", 0);
  int prepared = PrepareDemo(1);
  ChildReport("with the model: opened " + std::to_string(opened) + " prepared " +
              std::to_string(prepared) + " model kept " + std::to_string(ModelHead.child != nullptr) +
              " the demo's library stays current " + std::to_string(DemoLibraryCurrent(folder)));
  FinishDemoFile();
  CloseOutFile();
  UndoDemo();
  DemoWithModel = false;
  NewModel();
  opened = OpenDemoFile(kDemoPlay, "withmodel.dem", 0);
  prepared = PrepareDemo(0);
  ChildReport("played with the model: opened " + std::to_string(opened) + " prepared " +
              std::to_string(prepared) + " model loaded " +
              std::to_string(ModelHead.child != nullptr));
  CloseInFile();
  UndoDemo();
  NewModel();
  SetDemoWorkFolder(nullptr);
  PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace

CHILD_SCENARIO(DemoInTheProgram) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder);
  int code = e2e::RunProgramWith(ini, RecordAndPlay);
  ChildReport("exit " + std::to_string(code));
  ChildReport("boxes " + e2e::TakeBoxNotes());
}

TEST(DemoProgram, ADemosLayoutIsWrittenAndReadAndTheUsersComesBack) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "DemoInTheProgram");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ(
      "recording opened 1\n"
      "recording prepared 1\n"
      "layout section written 1\n"
      "after the recording: ini back 1 textures back 1\n"
      "playing opened 1\n"
      "playing prepared 1\n"
      "the demo's library stays current 1\n"
      "played frame has the recorded client area 1 at the corner 0,0\n"
      "after playing: ini back 1 textures back 1 frame size back 1\n"
      "model check boxes 0\n"
      "with the model: opened 1 prepared 1 model kept 1 the demo's library stays current 1\n"
      "played with the model: opened 1 prepared 1 model loaded 1\n"
      "exit 0\n"
      "boxes \n",
      r.report);
}
