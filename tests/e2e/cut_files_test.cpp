// Files cut short, opened as a user opens them: a model with a wall and a slab is saved
// through Save As, then copies of it cut at points all through the file (in the header, the
// environment, the sections and the tail) are chosen in the Open dialog one after another.
// Each is refused with one message that does not offer to end the program, and the model in
// the program, its name and its saved state stay as they were.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const int kButtonSelect = 4387, kButtonSlab = 4391, kButtonWall = 4392;
const int kCutParts = 40;  // cuts at every 40th of the file, and a few bytes in

void Outline(int button, const std::vector<Vec3>& corners) {
  e2e::ClickItem(button);
  for (const Vec3& c : corners) e2e::ClickModelPoint(c);
  e2e::ClickModelPoint(corners[0]);
}

void OpenCutCopies() {
  std::string folder = e2e::FolderOfRun();
  Outline(kButtonWall, {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}});
  Outline(kButtonSlab, {{7, 0, 0}, {10, 0, 0}, {10, 3, 0}, {7, 3, 0}});
  e2e::ClickItem(kButtonSelect);
  e2e::SaveAs(folder + "whole.kxm");
  std::string whole = ReadWholeFile(folder + "whole.kxm");
  ChildReport("saved " + std::to_string(whole.size() > 1000) + " boxes " + e2e::TakeBoxNotes());
  std::vector<size_t> cuts = {0, 1, 20, 30, 60};
  for (int k = 1; k < kCutParts; ++k) cuts.push_back(whole.size() * (size_t)k / kCutParts);
  cuts.push_back(whole.size() - 1);
  std::string counts = e2e::Counts(), name = GetDefaultModelName();
  int refused = 0;
  for (size_t cut : cuts) {
    std::string copy = folder + "cut_" + std::to_string(cut) + ".kxm";
    WriteWholeFile(copy, whole.substr(0, cut));
    e2e::Open(copy);
    std::string boxes = e2e::TakeBoxNotes();
    int messages = 0;
    for (char c : boxes) messages += c == '\n';
    bool kept = counts == e2e::Counts() && name == GetDefaultModelName() && !ModelModified &&
                e2e::ModelCheckBoxes() == 0;
    if (messages == 1 && kept) {
      ++refused;
      continue;
    }
    ChildReport("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()) + ": messages " +
                std::to_string(messages) + " model kept " + std::to_string(kept) + "\n" + boxes);
  }
  FileDialogAnswerHook = nullptr;
  ChildReport("refused with one message, the model kept: " + std::to_string(refused) + " of " +
              std::to_string(cuts.size()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenCutFiles) {
  e2e::StartWatchdog(200);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "Models\r\n");
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, OpenCutCopies)));
}

TEST(CutFiles, EachIsRefusedWithOneMessageAndTheModelStaysAsItWas) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("OpenCutFiles", 240000);
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(folder.File("cut_*.kxm").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do DeleteFileA(folder.File(found.cFileName).c_str());
    while (FindNextFileA(h, &found));
    FindClose(h);
  }
  DeleteFileA(folder.File("whole.kxm").c_str());
  DeleteFileA(folder.File("Models\\noname.kxm").c_str());
  RemoveDirectoryA(folder.File("Models").c_str());
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "saved 1 boxes \n"
      "refused with one message, the model kept: 45 of 45\n"
      "exit 0\n",
      r.report);
}

}  // namespace
