// raytrace.exe: started in the render folder with the frame window's handle in decimal,
// optionally followed by a comma and an argument text: a surface preview's "path,size,0,flag",
// or "/left,top,right,bottom" for the hidden lines of a printed page (lineinp.dac in, the
// visible pieces out to lineout.dac).
// It tells the window 1227 when it starts, asks 1228 between tiles (an answer of 1 stops it),
// tells 1230 with the progress in percent and 1229 once at the end, wParam 1 for a picture
// written and 0 otherwise.
//
// For tests: KX_RAYTRACE_THREADS sets the number of workers (else one a core), and
// KX_RAYTRACE_LOG=1 writes raytrace.log beside the picture: the arguments, the files and their
// record counts.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/core.h"
#include "render/raytrace/tracer.h"
#include "render/rgb_image.h"

namespace {

const UINT kStartMessage = 1227, kStopQuestion = 1228, kDoneMessage = 1229,
           kProgressMessage = 1230;

// Nobody sits at the tracer: a box of the picture readers (a damaged JPEG file) would wait for
// ever. It goes to the log instead, and the picture counts as missing.
FILE* BoxLog = nullptr;
int QuietBox(HWND, const char* text, const char* caption, UINT style) {
  if (BoxLog && (text || caption))
    fprintf(BoxLog, "box %s: %s\n", caption ? caption : "", text ? text : "");
  return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

bool ReadPicture(const char* path, TraceTexture* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  unsigned char magic[2] = {0, 0};
  size_t got = fread(magic, 1, 2, f);
  fclose(f);
  if (got != 2) return false;
  RgbImage* image = nullptr;
  if (magic[0] == 'B' && magic[1] == 'M')
    image = ReadBmpImage(path);
  else if (magic[0] == 0xFF && magic[1] == 0xD8)
    image = ReadJpegImage(path);
  if (!image) return false;
  out->width = image->width;
  out->height = image->height;
  out->bgr.resize((size_t)image->width * image->height * 3);
  const size_t n = (size_t)image->width * image->height;
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k)
      out->bgr[3 * i + k] =
          image->bytesPerPixel == 1 ? image->pixels[i] : image->pixels[3 * i + k];
  FreeImage(image);
  return true;
}

// The text of the command line behind the program's name.
const char* Arguments() {
  const char* c = GetCommandLineA();
  if (*c == '"') {
    ++c;
    while (*c && *c != '"') ++c;
    if (*c) ++c;
  } else {
    while (*c && *c != ' ' && *c != '\t') ++c;
  }
  while (*c == ' ' || *c == '\t') ++c;
  return c;
}

struct Run {
  HWND window = nullptr;
  std::string arguments;
  std::string picture;
  int preview = 0, size = 0, flat = 0;
  FILE* log = nullptr;
};

void Log(Run* run, const char* format, ...) {
  if (!run->log) return;
  va_list list;
  va_start(list, format);
  vfprintf(run->log, format, list);
  va_end(list);
  fflush(run->log);
}

int Finish(Run* run, int success) {
  Log(run, "result %d\n", success);
  if (run->log) fclose(run->log);
  if (run->window) PostMessageA(run->window, kDoneMessage, (WPARAM)success, 0);
  return success ? 0 : 1;
}

// "path,size,0,flag": the path may hold commas itself, so the numbers are taken from the end.
bool ParsePreview(const std::string& text, Run* run) {
  size_t c3 = text.rfind(',');
  if (c3 == std::string::npos || c3 == 0) return false;
  size_t c2 = text.rfind(',', c3 - 1);
  if (c2 == std::string::npos || c2 == 0) return false;
  size_t c1 = text.rfind(',', c2 - 1);
  if (c1 == std::string::npos || c1 == 0) return false;
  run->picture = text.substr(0, c1);
  char* end;
  long size = strtol(text.c_str() + c1 + 1, &end, 10);
  if (end != text.c_str() + c2) return false;
  long flag = strtol(text.c_str() + c3 + 1, &end, 10);
  if (*end) return false;
  run->size = (int)size;
  run->flat = flag != 0;
  run->preview = 1;
  return size > 0;
}

// Asks the window whether to stop; a window that does not answer within a minute (a hung
// program) lets the run go on.
bool StopAsked(Run* run) {
  DWORD_PTR answer = 0;
  return run->window &&
         SendMessageTimeoutA(run->window, kStopQuestion, 0, 0, SMTO_NORMAL, 60000, &answer) &&
         answer == 1;
}

// "/left,top,right,bottom": the visible pieces of lineinp.dac's lines written to lineout.dac.
int HiddenLines(Run* run) {
  TraceLineArea area;
  if (!ParseLineArea(run->arguments.c_str(), &area)) {
    Log(run, "refused: the print area is not four numbers\n");
    return Finish(run, 0);
  }
  std::vector<RayLineTriangle> triangles;
  std::vector<RayLineInput> lines;
  if (!ReadRayLineInput("lineinp.dac", &triangles, &lines)) {
    Log(run, "refused: lineinp.dac is missing or damaged\n");
    return Finish(run, 0);
  }
  Log(run, "hidden lines: triangles %d lines %d area %g %g %g %g\n", (int)triangles.size(),
      (int)lines.size(), area.left, area.top, area.right, area.bottom);
  int lastPercent = -1;
  DWORD lastAsked = GetTickCount();
  auto watch = [&](int done, int total) {
    int percent = total ? (int)(100LL * done / total) : 100;
    if (run->window && percent != lastPercent) {
      PostMessageA(run->window, kProgressMessage, (WPARAM)percent, 0);
      lastPercent = percent;
    }
    if (GetTickCount() - lastAsked < 50 && done < total) return false;
    lastAsked = GetTickCount();
    return StopAsked(run);
  };
  std::vector<RayLineOutput> pieces;
  if (!FindVisibleLines(triangles, lines, area, &pieces, watch)) {
    Log(run, "stopped\n");
    return Finish(run, 0);
  }
  if (run->window && lastPercent != 100) PostMessageA(run->window, kProgressMessage, 100, 0);
  Log(run, "visible pieces %d\n", (int)pieces.size());
  if (!WriteLineOutput("lineout.dac", pieces)) {
    Log(run, "lineout.dac could not be written\n");
    return Finish(run, 0);
  }
  return Finish(run, 1);
}

}  // namespace

int main() {
  BoxScript = QuietBox;
  Run run;
  const char* args = Arguments();
  char* end;
  unsigned long long handle = strtoull(args, &end, 10);
  run.window = end != args ? (HWND)(uintptr_t)handle : nullptr;
  if (run.window && !IsWindow(run.window)) run.window = nullptr;
  if (*end == ',') run.arguments = end + 1;
  if (!run.arguments.empty() && run.arguments[0] != '/') ParsePreview(run.arguments, &run);
  const char* logSwitch = getenv("KX_RAYTRACE_LOG");
  if (logSwitch && *logSwitch == '1') {
    // beside the preview's picture, else in the current folder, where the main input's
    // picture goes
    std::string path = run.picture;
    size_t slash = path.find_last_of("\\/");
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "raytrace.log";
    run.log = fopen(path.c_str(), "wb");
    BoxLog = run.log;
    Log(&run, "arguments %s\n", args);
  }
  if (run.window) PostMessageA(run.window, kStartMessage, 0, 0);
  if (!run.arguments.empty() && run.arguments[0] == '/') return HiddenLines(&run);
  if (!run.arguments.empty() && !run.preview) {
    Log(&run, "refused: the argument text is no preview's\n");
    return Finish(&run, 0);
  }

  TraceScene scene;
  std::string why;
  bool loaded = run.preview
                    ? LoadPreviewScene("", run.size, run.flat, ReadPicture, &scene, &why)
                    : LoadTraceScene("", ReadPicture, &scene, &why);
  if (!run.preview && loaded) run.picture = scene.output;
  Log(&run, "main input %d bytes\n", scene.mainForm);
  Log(&run, "triangle records %d\n", scene.triangleRecords);
  Log(&run, "texture-axis records %d\n", scene.axisRecords);
  Log(&run, "surface records %d\n", scene.surfaceRecords);
  Log(&run, "light records %d\n", scene.lightRecords);
  Log(&run, "textures %d\n", (int)scene.textures.size());
  Log(&run, "two-sided triangles %d\n", (int)scene.tris.size());
  Log(&run, "picture %s %d x %d\n", run.picture.c_str(), scene.width, scene.height);
  Log(&run, "stereo %d, smoothing angle %.4f\n", scene.stereo, scene.crease);
  if (!loaded) {
    Log(&run, "refused: %s\n", why.c_str());
    return Finish(&run, 0);
  }
  const char* threadText = getenv("KX_RAYTRACE_THREADS");
  int threads = threadText ? atoi(threadText) : 0;
  TraceProgress progress;
  int lastPercent = -1, askedAt = 0;
  auto watch = [&]() {
    int done = progress.tilesDone;
    int percent = progress.tiles ? (int)(100LL * done / progress.tiles) : 100;
    if (run.window && percent != lastPercent) {
      PostMessageA(run.window, kProgressMessage, (WPARAM)percent, 0);
      lastPercent = percent;
    }
    if (run.window && done != askedAt) {
      askedAt = done;
      if (StopAsked(&run)) progress.stop = 1;
    }
  };
  std::vector<uint8_t> rows;
  bool traced = RenderTraceScene(scene, threads, &rows, &progress, watch);
  if (!traced) {
    Log(&run, "stopped after %d tiles\n", progress.tilesDone.load());
    return Finish(&run, 0);
  }
  if (run.window && lastPercent != 100) PostMessageA(run.window, kProgressMessage, 100, 0);
  if (!WriteTraceBmp(run.picture.c_str(), scene.width, scene.height, rows)) {
    Log(&run, "the picture could not be written\n");
    return Finish(&run, 0);
  }
  return Finish(&run, 1);
}
