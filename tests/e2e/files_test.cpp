// A drawing kept and found again as a user does it: a wall drawn with the mouse and the view
// turned by a View menu command, the model saved under a new name through the Save As dialog
// (the name typed into the system's dialog, OK pressed), the program ended; a second start opens
// it from the File menu's recent-file list: the same wall, the same view, and a save of it gives
// the same bytes. Then a damaged copy of the file chosen in the Open dialog: a message, and the
// model, its name and its bytes stay as they were.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

const int kCommandFirstRecent = 137, kCommandXView = 248,
          kCommandRedraw = 308;
const int kButtonWall = 4392, kButtonSelect = 4387;

std::string ViewText() {
  char t[256];
  snprintf(t, sizeof t, "kind %d perspective %d eye %.6f %.6f %.6f target %.6f %.6f %.6f",
           CurView.kind, CurView.perspective, CurView.eye.x, CurView.eye.y, CurView.eye.z,
           CurView.target.x, CurView.target.y, CurView.target.z);
  return t;
}

std::string WallText() {
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  std::string out = "walls " + std::to_string(walls.elements.size());
  for (POLY* p : walls.polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      char t[64];
      snprintf(t, sizeof t, " (%.2f %.2f)", e->point->pos.x, e->point->pos.y);
      out += t;
    }
  return out;
}

std::string NameOfModel() {
  std::string name = GetDefaultModelName(), folder = e2e::FolderOfRun();
  return name.compare(0, folder.size(), folder) == 0 ? name.substr(folder.size()) : name;
}

void FirstRun() {
  std::string folder = e2e::FolderOfRun();
  e2e::ClickItem(kButtonWall);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{5, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  e2e::Command(kCommandXView);
  // the file keeps the tools in use with its environment: back to the selection tool, which a
  // new start has too
  e2e::ClickItem(kButtonSelect);
  ChildReport(WallText());
  ChildReport("view " + ViewText());
  e2e::SaveAs(folder + "house.kxm");
  ChildReport("saved as " + NameOfModel() + " modified " + std::to_string(ModelModified));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SaveAsAndExit) {
  e2e::StartDriven(FirstRun, e2e::IniKeptBetweenStarts());
}

void SecondRun() {
  std::string folder = e2e::FolderOfRun();
  char text[MAX_PATH + 8] = "";
  GetMenuStringA(GetMenu(MainFrameWindow), kCommandFirstRecent, text, sizeof text, MF_BYCOMMAND);
  ChildReport("recent 1 is the saved file " + std::to_string(std::string(text) == "&1 " + folder + "house.kxm"));
  e2e::Command(kCommandFirstRecent);
  ChildReport("opened " + NameOfModel() + " modified " + std::to_string(ModelModified));
  ChildReport(WallText());
  ChildReport("view " + ViewText());
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  std::string saved = ReadWholeFile(folder + "house.kxm");
  std::string again = e2e::SavedBytes(folder + "again.kxm");
  ChildReport("saved again: the same bytes " + std::to_string(!saved.empty() && again == saved));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  // a damaged copy: the file cut short in its body
  std::string damaged = saved.substr(0, saved.size() * 2 / 3);
  WriteWholeFile(folder + "damaged.kxm", damaged);
  std::string counts = e2e::Counts();
  e2e::Open(folder + "damaged.kxm");
  std::string boxes = e2e::TakeBoxNotes();
  ChildReport("damaged file: a message " + std::to_string(!boxes.empty()));
  ChildReport("after the damaged file: " + NameOfModel() + " same counts " +
              std::to_string(counts == e2e::Counts()) + " " + WallText());
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  e2e::Command(kCommandRedraw);  // the view as the user sees it next
  std::string third = e2e::SavedBytes(folder + "third.kxm");
  ChildReport("saved again: the same bytes " + std::to_string(!saved.empty() && third == saved));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenFromTheRecentList) {
  e2e::StartDriven(SecondRun, e2e::IniKeptBetweenStarts());
}

TEST(Files, SaveAsExitStartAgainOpenTheRecentFileAndRefuseADamagedOne) {
  ScratchFolder folder;
  ChildResult first = e2e::RunChildIn(folder, "SaveAsAndExit");
  ChildResult second = e2e::RunChildIn(folder, "OpenFromTheRecentList");
  DeleteFileA(folder.File("Models\\noname.kxm").c_str());
  RemoveDirectoryA(folder.File("Models").c_str());
  EXPECT_EQ(0u, first.exitCode);
  EXPECT_EQ(0u, second.exitCode);
  std::string wall = "walls 1 (0.00 0.00) (5.00 0.00) (5.00 3.00) (0.00 3.00)";
  std::string view = e2e::ReportLine(first.report, "view ");
  EXPECT_EQ(0u, first.report.find(wall + "\n" + view + "\n"
                                   "saved as house.kxm modified 0\n"
                                   "boxes \n"
                                   "exit 0\n"))
      << first.report;
  EXPECT_NE("view kind 0", view.substr(0, 11)) << "the X view was chosen";
  EXPECT_EQ("recent 1 is the saved file 1\n"
            "opened house.kxm modified 0\n" +
                wall + "\n" + view +
                "\n"
                "model check boxes 0\n"
                "saved again: the same bytes 1\n"
                "boxes \n"
                "damaged file: a message 1\n"
                "after the damaged file: house.kxm same counts 1 " +
                wall +
                "\n"
                "model check boxes 0\n"
                "saved again: the same bytes 1\n"
                "exit 0\n",
            second.report);
}

}  // namespace
