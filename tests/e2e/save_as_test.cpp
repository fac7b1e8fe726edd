// File > Save As as the user works it: the dialog opens with the proposed name selected, so
// that a name typed on the keyboard replaces it and Enter saves the model under it; a name with
// an extension that no file type has is answered with a message and the dialog stays open.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "shell/file_dialog_service.h"

#include <gtest/gtest.h>

namespace {

const int kCommandSaveAs = 128, kButtonSlab = 4391;

// The typed name goes in when the dialog opens; a refused name is answered with Cancel.
void TypeTheNameOnTheKeyboard(HWND dialog, int round) {
  if (round == 0) {
    char proposed[MAX_PATH] = "";
    if (HWND name = GetDlgItem(dialog, 0x047c))  // the file-name field
      GetWindowTextA(name, proposed, sizeof proposed);
    ChildReport(std::string("proposed ") + proposed);
    e2e::TypeLater(dialog, e2e::Env("KX_E2E_TEXT"));
  } else {
    ChildReport("refused, cancelled");
    AnswerFileDialog(dialog, nullptr);
  }
}

std::string FileNamePart(const std::string& path) {
  size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

void SaveAs() {
  e2e::BringFrameForward();
  e2e::ClickItem(kButtonSlab);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  FileDialogAnswerHook = TypeTheNameOnTheKeyboard;
  e2e::Command(kCommandSaveAs);
  FileDialogAnswerHook = nullptr;
  ChildReport("model named " + FileNamePart(GetDefaultModelName()) + " modified " +
              std::to_string(ModelModified));
  std::string folder = e2e::Env("KX_E2E_FOLDER");
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "*.kxm").c_str(), &found);
  std::string files;
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &found))
    files += std::string(" ") + found.cFileName;
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  ChildReport("model files" + files);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;  // nothing to ask on closing
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SaveAsTyped) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::Env("KX_E2E_FOLDER");
  std::string ini = e2e::WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "\r\n");
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, SaveAs)));
}

struct SaveCase {
  const char* typed;
  const char* expected;
};

TEST(SaveAs, ANameTypedOverTheProposalReplacesItAndAnUnknownExtensionIsAnswered) {
  const SaveCase cases[] = {
      {"house1",
       "proposed noname.kxm\n"
       "model named house1.kxm modified 0\n"
       "model files house1.kxm\n"
       "boxes \n"
       "exit 0\n"},
      {"house2.xyz",
       "proposed noname.kxm\n"
       "refused, cancelled\n"
       "model named noname.kxm modified 1\n"
       "model files\n"
       "boxes File type|The file type \"xyz\" is not known. Choose a type in the list of file "
       "types, or type the name with the extension of one of them.\n\n"
       "exit 0\n"},
  };
  for (const SaveCase& c : cases) {
    ScratchFolder folder;
    SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
    SetEnvironmentVariableA("KX_E2E_TEXT", c.typed);
    ChildResult r = RunChild("SaveAsTyped");
    EXPECT_EQ(0u, r.exitCode) << c.typed;
    EXPECT_EQ(c.expected, r.report) << c.typed;
  }
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  SetEnvironmentVariableA("KX_E2E_TEXT", nullptr);
}

}  // namespace
