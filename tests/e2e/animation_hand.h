// The user's hand on the animation: the Animation Setup dialog filled in by the system's input
// from a thread of the test while the program runs it, "Calculate Animation" chosen in the menu,
// the frames of the files it made read back, and a recording stopped by a key in its output
// window and continued.
#pragma once

#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "shell/model_file_service.h"

#include "display/disp_device.h"
#include "render/render.h"

#include <vfw.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace e2e_anim {

const int kCommandAnimSetup = 276, kCommandAnimate = 559;

// The fields and buttons that did not take the user's input, and the tries that did not.
inline std::string& Mistyped() {
  static std::string notes;
  return notes;
}

// Other programs share the display and may take a key or a click: the user looks at the field
// and types once more while it does not show the text.
inline void TypeInto(HWND dialog, int id, const std::string& text) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    e2e::ClickControl(dialog, id);
    e2e::RealKey(VK_HOME);
    e2e::RealKey(VK_END, e2e::kShift);
    e2e::RealType(text);
    Sleep(100);
    const std::string shown = e2e::FieldText(dialog, id);
    if (shown == text) return;
    fprintf(stderr, "field %d shows \"%s\" after typing \"%s\"\n", id, shown.c_str(),
            text.c_str());
  }
  Mistyped() += " field " + std::to_string(id) + " \"" + e2e::FieldText(dialog, id) + "\"";
}

// An option or check button clicked until it shows the state.
inline void ClickUntil(HWND dialog, int id, bool checked) {
  if (!e2e::SetCheck(dialog, id, checked)) Mistyped() += " button " + std::to_string(id);
}

// What the user types into the dialog (an empty text: the field is left as it is), and the
// moving sun with its time scale when asked.
struct Setup {
  Setup(std::string n, std::string w, std::string h, std::string r, std::string t)
      : name(std::move(n)), width(std::move(w)), height(std::move(h)), rate(std::move(r)),
        time(std::move(t)) {}
  std::string name, width, height, rate, time;
  int output = kItemAnimAvi, viewMode = kItemAnimShaded;
  bool ogl = true;
  bool movingSun = false;
  std::string timeScale;
};

inline DWORD WINAPI SetUpTheAnimation(LPVOID param) {
  const Setup* setup = static_cast<const Setup*>(param);
  HWND d = e2e::WaitForDialog("Animation Setup");
  if (!d) return 1;
  ClickUntil(d, setup->output, true);
  if (!setup->name.empty()) TypeInto(d, kItemAnimName, e2e::FolderOfRun() + setup->name);
  ClickUntil(d, kItemAnimDefinedSize, true);
  const struct {
    int id;
    const std::string& text;
  } fields[] = {{kItemAnimWidth, setup->width}, {kItemAnimHeight, setup->height},
                {kItemAnimRate, setup->rate}, {kItemAnimTime, setup->time}};
  for (const auto& f : fields)
    if (!f.text.empty()) TypeInto(d, f.id, f.text);
  ClickUntil(d, kItemAnimUseOgl, setup->ogl);
  ClickUntil(d, kItemAnimMovingSun, setup->movingSun);
  if (!setup->timeScale.empty()) TypeInto(d, kItemAnimTimeScale, setup->timeScale);
  ClickUntil(d, setup->viewMode, true);
  for (int attempt = 0; attempt < 3 && IsWindow(d); ++attempt) {
    e2e::ClickControl(d, 1);  // Close
    for (int i = 0; i < 100 && IsWindow(d); ++i) Sleep(20);
  }
  return 0;
}

// Animation Setup chosen in the menu and filled in by the user's hand.
inline void SetUp(const Setup& setup) {
  Mistyped().clear();
  HANDLE user = CreateThread(nullptr, 0, SetUpTheAnimation, const_cast<Setup*>(&setup), 0, nullptr);
  const bool chosen = e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandAnimSetup), kCommandAnimSetup);
  WaitForSingleObject(user, 30000);
  CloseHandle(user);
  e2e::Pump();
  ChildReport("setup chosen " + std::to_string(chosen) +
              (Mistyped().empty() ? std::string() : " [not taken:" + Mistyped() + "]"));
}

inline bool Calculate() {
  bool chosen = e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandAnimate), kCommandAnimate);
  e2e::Pump();
  return chosen;
}

inline bool There(const std::string& name) {
  return GetFileAttributesA((e2e::FolderOfRun() + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The frames of an AVI file's first video stream, and its stream count.
inline std::vector<std::vector<uint8_t>> FramesOf(const std::string& path, int* streams) {
  std::vector<std::vector<uint8_t>> frames;
  *streams = 0;
  AVIFileInit();
  PAVIFILE file = nullptr;
  if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) == 0) {
    AVIFILEINFOA info = {};
    AVIFileInfoA(file, &info, sizeof info);
    *streams = (int)info.dwStreams;
    PAVISTREAM stream = nullptr;
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0) {
      for (LONG i = AVIStreamStart(stream); i < AVIStreamEnd(stream); ++i) {
        LONG size = 0;
        AVIStreamRead(stream, i, 1, nullptr, 0, &size, nullptr);
        std::vector<uint8_t> frame(size > 0 ? (size_t)size : 0);
        if (size > 0) AVIStreamRead(stream, i, 1, frame.data(), size, &size, nullptr);
        frames.push_back(frame);
      }
      AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
  }
  AVIFileExit();
  return frames;
}

// The user's answers: "Go on recording?" No (the recording stops), the question whether to
// continue the interrupted recording Yes, the question whether to drop the model's changes as
// LoseChanges() says; the rest as the driver answers.
inline bool& LoseChanges() {
  static bool lose = false;
  return lose;
}
inline volatile LONG StopAnswered = 0;
inline int StopThenContinue(HWND owner, const char* text, const char* caption, UINT style) {
  int answer = e2e::AnswerBox(owner, text, caption, style);
  if (caption && strcmp(caption, "Recording") == 0) {
    InterlockedExchange(&StopAnswered, 1);
    return IDNO;
  }
  if ((style & MB_TYPEMASK) == MB_YESNOCANCEL) return IDYES;
  if ((style & MB_TYPEMASK) == MB_YESNO) return LoseChanges() ? IDYES : IDNO;
  return answer;
}

// The user presses a key while the output window shows the frames, until asked.
inline DWORD WINAPI PressWhileRecording(LPVOID) {
  HWND window = nullptr;
  for (int i = 0; i < 1000 && !window; ++i) {
    window = FindWindowA("kxAnimWndClass", nullptr);
    if (!window) Sleep(5);
  }
  for (int i = 0; i < 400 && window && IsWindow(window) && !StopAnswered; ++i) {
    e2e::SendKeyEvent(VK_SHIFT, false);
    e2e::SendKeyEvent(VK_SHIFT, true);
    Sleep(15);
  }
  return 0;
}

inline int32_t FramesDone(const std::string& workFile) {
  AnimWorkHead head = {};
  return ReadAnimWorkHead((e2e::FolderOfRun() + workFile).c_str(), &head) ? head.done : -1;
}

// The frames of a BMP sequence folder, from ph000000.bmp on until one is missing: each file's
// pixel rows.
inline std::vector<std::vector<uint8_t>> SequenceFrames(const std::string& folder) {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0;; ++f) {
    char name[32];
    snprintf(name, sizeof name, "\\ph%06d.bmp", f);
    const std::string path = folder + name;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    DrawBitmap* frame = ReadFrameBmp(path.c_str());
    if (!frame) break;
    frames.emplace_back(frame->pixels, frame->pixels + (size_t)frame->rowBytes * frame->height);
    Free(frame);
  }
  return frames;
}

// Where two recordings part: the first frame that differs and the sizes of both; empty when
// they are the same.
inline std::string UnlikeFrames(const std::vector<std::vector<uint8_t>>& a,
                                const std::vector<std::vector<uint8_t>>& b) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (a[k] != b[k]) {
      size_t at = 0;
      while (at < a[k].size() && at < b[k].size() && a[k][at] == b[k][at]) ++at;
      return " [first unlike frame " + std::to_string(k) + ", bytes " +
             std::to_string(a[k].size()) + " and " + std::to_string(b[k].size()) +
             ", from byte " + std::to_string(at) + "]";
    }
  return std::string();
}

// A recording of the output kind (AVI, or a BMP sequence in folders made beforehand) made in
// one run and once more stopped by the user's key and continued: first with the model's changes
// kept at the question (nothing is loaded or recorded), then with them dropped (the work file's
// model is loaded and the rest recorded). Both give the same frames.
inline void StopAndContinue(int output) {
  const bool avi = output == kItemAnimAvi;
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  if (!avi) {
    CreateDirectoryA((e2e::FolderOfRun() + "whole").c_str(), nullptr);
    CreateDirectoryA((e2e::FolderOfRun() + "part").c_str(), nullptr);
  }
  const std::string work = avi ? "part.wrk" : "part\\ph.wrk";
  Setup setup{"whole", "96", "72", "25", "6"};
  setup.output = output;
  // the whole recording in one run
  SetUp(setup);
  ChildReport("whole run " + std::to_string(Calculate()));
  // the same recording stopped by the user
  setup.name = "part";
  SetUp(setup);
  e2e::TakeBoxNotes();
  BoxScript = StopThenContinue;
  HANDLE hand = CreateThread(nullptr, 0, PressWhileRecording, nullptr, 0, nullptr);
  Calculate();
  WaitForSingleObject(hand, 20000);
  CloseHandle(hand);
  const int32_t stopped = FramesDone(work);
  const std::string asked = e2e::TakeBoxNotes();
  const bool askedOnce =
      asked.find("Recording|") == 0 && asked.find("Recording|", 1) == std::string::npos;
  ChildReport("stopped partway " + std::to_string(stopped > 0 && stopped < 150) +
              ", asked whether to go on " + std::to_string(askedOnce) +
              (askedOnce ? std::string() : " [boxes: " + asked + "]"));
  // continued: the model's changes kept at the question, so nothing is loaded or recorded
  LoseChanges() = false;
  const std::string counts = e2e::Counts();
  Calculate();
  ChildReport("changes kept: the model as it was " + std::to_string(counts == e2e::Counts()) +
              ", frames done the same " + std::to_string(FramesDone(work) == stopped));
  std::string boxes = e2e::TakeBoxNotes();
  ChildReport("asked to continue, then about the changes " +
              std::to_string(boxes.find("Animation output|") == 0 &&
                             boxes.find("\n", boxes.find("\n") + 1) == boxes.rfind("\n")));
  // continued with the changes dropped: the work file's model is loaded and the rest recorded
  LoseChanges() = true;
  Calculate();
  BoxScript = e2e::AnswerBox;
  e2e::TakeBoxNotes();
  int wholeStreams = 1, partStreams = 1;
  std::vector<std::vector<uint8_t>> whole, part;
  if (avi) {
    ChildReport("work file left " + std::to_string(There(work)) + ", continuation file left " +
                std::to_string(There("part~.avi")));
    whole = FramesOf(e2e::FolderOfRun() + "whole.avi", &wholeStreams);
    part = FramesOf(e2e::FolderOfRun() + "part.avi", &partStreams);
  } else {
    ChildReport("work file left " + std::to_string(There(work)) + ", sequence file " +
                std::to_string(There("part\\ph.seq")));
    whole = SequenceFrames(e2e::FolderOfRun() + "whole");
    part = SequenceFrames(e2e::FolderOfRun() + "part");
  }
  ChildReport("frames " + std::to_string(whole.size()) + " and " + std::to_string(part.size()) +
              ", streams " + std::to_string(wholeStreams) + " and " + std::to_string(partStreams) +
              ", the same frames " + std::to_string(whole == part) + UnlikeFrames(whole, part) +
              ", frames differ " +
              std::to_string(whole.size() > 1 && whole.front() != whole.back()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// What StopAndContinue reports for the output kind when all goes as it should.
inline std::string StopAndContinueReport(int output) {
  return std::string("setup chosen 1\n"
                     "whole run 1\n"
                     "setup chosen 1\n"
                     "stopped partway 1, asked whether to go on 1\n"
                     "changes kept: the model as it was 1, frames done the same 1\n"
                     "asked to continue, then about the changes 1\n") +
         (output == kItemAnimAvi ? "work file left 0, continuation file left 0\n"
                                 : "work file left 0, sequence file 1\n") +
         "frames 150 and 150, streams 1 and 1, the same frames 1, frames differ 1\n"
         "boxes \n"
         "exit 0\n";
}

}  // namespace e2e_anim
