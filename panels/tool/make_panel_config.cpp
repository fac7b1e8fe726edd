// make_panel_config: the build tool that compiles the readable panel configuration source
// (panels/panel_config.txt) into Kormanex.cfg with the program's own record writers, then
// reads the result back with the program's loader to check that the two agree.
// Usage: make_panel_config SOURCE OUTPUT
#include "core/build_tool_path.h"
#include "core/core.h"
#include "panels/config_compiler.h"
#include "panels/panels.h"

#include <stdio.h>

#include <string>

namespace {

bool ReadWhole(const std::string& path, std::string* bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_panel_config SOURCE OUTPUT\n");
    return 2;
  }
  std::string source;
  std::string in = WindowsPath(argv[1]), out = WindowsPath(argv[2]);
  if (!ReadWhole(in, &source)) {
    fprintf(stderr, "make_panel_config: cannot read %s\n", in.c_str());
    return 1;
  }
  ConfigWriter w = {};
  char error[256];
  if (!CompileConfigText(source.data(), source.size(), &w, error, sizeof error)) {
    fprintf(stderr, "%s:%s\n", argv[1], error);
    FreeConfigWriter(&w);
    return 1;
  }
  ConfigStatus status = LoadConfigBytes(w.data, w.size);
  if (status != kConfigLoaded) {
    fprintf(stderr, "make_panel_config: the loader refuses the compiled bytes (%d)\n", status);
    FreeConfigWriter(&w);
    return 1;
  }
  FILE* f = fopen(out.c_str(), "wb");
  bool written = f && fwrite(w.data, 1, w.size, f) == w.size;
  if (f && fclose(f) != 0) written = false;
  if (!written) {
    fprintf(stderr, "make_panel_config: cannot write %s\n", out.c_str());
    remove(out.c_str());
  }
  printf("make_panel_config: %s: %d items, %d slots, %d sets, %u bytes\n", out.c_str(),
         Config.itemCount, Config.slotCount, Config.setCount, (unsigned)w.size);
  FreeConfigWriter(&w);
  return written ? 0 : 1;
}
