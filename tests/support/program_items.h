// The program's own panel configuration loaded without panel windows, for tests of code that
// presses and reads panel items through the shell's item calls: every toggle item starts
// released (its radio group too) and no item procedure is bound until the test binds one.
// LoadProgramItems loads the whole configuration, LoadProgramSwitches and UseProgramItems its
// toggle items alone (the value fields keep their plain forms).
#pragma once

#include "panels/config_compiler.h"
#include "panels/panels.h"
#include "shell/shell.h"

#include "tests/panels/panel_config_test.h"
#include "tests/support/test_support.h"

#include <initializer_list>
#include <string>

namespace test_items {

// The compiled bytes of panels/panel_config.txt, compiled once per test program.
inline const std::string& ProgramConfigBytes() {
  static const std::string bytes =
      panel_test::Compile(panel_test::RepositorySource());
  return bytes;
}

// The program's toggle items alone, with their radio groups, configured states and procedure
// slots: the value fields keep the plain forms they have without a configuration.
inline const std::string& ProgramSwitchBytes() {
  static const std::string bytes = [] {
    std::string source = panel_test::RepositorySource();
    std::string kept;
    size_t at = 0;
    while (at < source.size()) {
      size_t end = source.find('\n', at);
      if (end == std::string::npos) end = source.size();
      std::string line = source.substr(at, end - at);
      at = end + 1;
      bool toggle = line.compare(0, 5, "item ") == 0 && line.find(" toggle") != std::string::npos &&
                    line.find(" toggle") == line.find(' ', 5);
      if (line.compare(0, 7, "config ") == 0 || toggle) kept += line + "\n";
    }
    return panel_test::Compile(kept + "set main\n");  // a configuration holds at least one set
  }();
  return bytes;
}

// Loads bytes of a configuration, its toggle items all released.
inline void LoadItemsReleased(const std::string& bytes) {
  ASSERT_EQ(LoadConfigBytes(bytes.data(), bytes.size()), kConfigLoaded);
  for (PanelItem* item = Config.items; item; item = item->next)
    SetItemStateBits(item->id, 0, 0x000F);
}

}  // namespace test_items

// The program's whole configuration loaded afresh, its toggle items all released.
inline void LoadProgramItems() { test_items::LoadItemsReleased(test_items::ProgramConfigBytes()); }

// The program's toggle items alone loaded afresh, all released.
inline void LoadProgramSwitches() {
  test_items::LoadItemsReleased(test_items::ProgramSwitchBytes());
}

// The program's toggle items loaded when no configuration is loaded yet; one that is loaded
// (the program's or a test's own) stays with its states and procedures.
inline void UseProgramItems() {
  if (!Config.items) LoadProgramSwitches();
}

// Puts items up and enabled as a test starts from them: no radio rule and no procedure runs.
inline void PutItemsUp(std::initializer_list<int> ids) {
  for (int id : ids) SetItemStateBits(id, 0, kItemDisabled | 0x000F);
}

// The status line's procedures bound to the program's switches, as the start-up binds them.
inline void BindStatusProcs() {
  static const struct {
    const char* name;
    ItemProc proc;
  } kProcs[] = {{"Proc_Coord", Proc_Coord},         {"Proc_Delta", Proc_Delta},
                {"Proc_2D3D", Proc_2D3D},           {"Proc_Cdim", Proc_Cdim},
                {"Proc_Side", Proc_Side},           {"Proc_AutoGr", Proc_AutoGr},
                {"Proc_Raster", Proc_Raster},       {"Proc_ShowGrid", Proc_ShowGrid},
                {"Proc_ShowOrig", Proc_ShowOrig},   {"Proc_ShowMark", Proc_ShowMark},
                {"Proc_ShowCnstr", Proc_ShowCnstr}, {"Proc_SetGravity", Proc_SetGravity},
                {"Proc_ShowTrrn", Proc_ShowTrrn}};
  for (const auto& p : kProcs) TryAssignItemProc(p.name, p.proc);
}
