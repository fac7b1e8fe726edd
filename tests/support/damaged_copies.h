// Damaged copies of a valid input for the robustness tests of the readers, and the figures
// those tests count: crashes, hangs (a watchdog ends the program when one copy takes more than
// 20 seconds), refusals that changed anything, accepted input that damages something later and
// changes on re-write. KX_ROBUST_READERS sets the copies per reader (CI: 10,000).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace robust_test {

inline int CopiesPerReader() {
  char value[32];
  DWORD n = GetEnvironmentVariableA("KX_ROBUST_READERS", value, sizeof value);
  int count = n && n < sizeof value ? atoi(value) : 0;
  return count > 0 ? count : 10000;
}

// ---- the watchdog ------------------------------------------------------------------------------

inline const char* volatile CurrentReader = "";
inline volatile LONG CurrentCopy = -1;
inline volatile LONG Finished = 0;

// Ends the program when one copy takes more than 20 seconds: a hang, named by its copy.
inline DWORD WINAPI Watchdog(void*) {
  LONG seen = -2;
  int still = 0;
  while (!Finished) {
    Sleep(1000);
    LONG now = CurrentCopy;
    still = now == seen && now >= 0 ? still + 1 : 0;
    seen = now;
    if (still >= 20) {
      fprintf(stderr, "%s: damaged copy %ld hangs\n", CurrentReader, (long)now);
      fflush(stderr);
      ExitProcess(3);
    }
  }
  return 0;
}

class Watch {
 public:
  Watch() : thread(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr)) { Finished = 0; }
  ~Watch() {
    Finished = 1;
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CurrentCopy = -1;
  }
  HANDLE thread;
};

// ---- the figures -------------------------------------------------------------------------------

struct Figures {
  const char* reader;
  int tried = 0, accepted = 0, refused = 0;
  int crashed = 0, refusedChanged = 0, acceptedDamaging = 0, rewriteChanged = 0;
  double seconds = 0;
  std::vector<std::string> firstFailures;
  void Fail(int copy, const char* what, const std::string& detail = "") {
    if (firstFailures.size() < 8)
      firstFailures.push_back("copy " + std::to_string(copy) + ": " + what +
                              (detail.empty() ? "" : " (" + detail + ")"));
  }
  void Print() const {
    printf("%-16s %7d tried %7d accepted %7d refused | crashed %d, refused with changes %d, "
           "accepted damaging %d, changed on re-write %d | %.1f s\n",
           reader, tried, accepted, refused, crashed, refusedChanged, acceptedDamaging,
           rewriteChanged, seconds);
    for (const std::string& f : firstFailures) printf("    %s\n", f.c_str());
    fflush(stdout);
  }
  void Expect() const {
    EXPECT_GE(tried, 10000);
    EXPECT_EQ(0, crashed) << reader;
    EXPECT_EQ(0, refusedChanged) << reader;
    EXPECT_EQ(0, acceptedDamaging) << reader;
    EXPECT_EQ(0, rewriteChanged) << reader;
    EXPECT_GT(refused, 0) << reader << ": no copy was refused";
    EXPECT_GT(accepted, 0) << reader << ": no copy was accepted";
  }
};

inline double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return (double)t.QuadPart / (double)f.QuadPart;
}

// ---- the damaged copies ------------------------------------------------------------------------

inline const char* const kExtremeNumbers[] = {"0",     "-1",    "1e308", "-1e20", "nan",   "inf",
                                       "-inf",  "1e-320", "99999999999999999999", "2147483648",
                                       "-2147483649", "65536", "3.4e38", "1e6", "-0"};

// A number's text in a line of text: [begin, end).
inline bool FindNumber(const std::string& s, size_t from, size_t* begin, size_t* end) {
  for (size_t i = from; i < s.size(); ++i) {
    char c = s[i];
    if ((c >= '0' && c <= '9') ||
        ((c == '-' || c == '+') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
      size_t j = i + 1;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.' || s[j] == 'e'))
        ++j;
      *begin = i;
      *end = j;
      return true;
    }
  }
  return false;
}

inline std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < s.size()) {
    size_t nl = s.find('\n', at);
    size_t end = nl == std::string::npos ? s.size() : nl + 1;
    lines.push_back(s.substr(at, end - at));
    at = end;
  }
  return lines;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

// count damaged copies of a valid input; text inputs get the text damages as well.
inline std::vector<std::string> DamagedCopies(const std::string& good, int count, unsigned seed,
                                       bool text) {
  std::vector<std::string> out;
  out.reserve((size_t)count);
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return n ? (size_t)(random() % n) : 0; };
  // every cut first, up to a third of the copies
  size_t step = good.size() / (size_t)(count / 3 + 1) + 1;
  for (size_t n = 0; n < good.size() && (int)out.size() < count / 3; n += step)
    out.push_back(good.substr(0, n));
  const uint32_t kWords[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFu, 0x8000u, 0x7FFFu,
                             1, 0x7FC00000u /* a float NaN */, 0x7F800000u};
  while ((int)out.size() < count) {
    std::string s = good;
    int kind = (int)(random() % (text ? 11 : 7));
    switch (kind) {
      case 0:  // one to three bit flips
        for (int k = 1 + (int)(random() % 3); k > 0 && !s.empty(); --k)
          s[pick(s.size())] ^= (char)(1 << (random() % 8));
        break;
      case 1:  // a byte set to an extreme
        if (!s.empty()) s[pick(s.size())] = (char)"\x00\xFF\x7F\x80\x01\x0A\x09"[random() % 7];
        break;
      case 2: {  // a word set to an extreme (counts, offsets, sizes, reals' halves)
        if (s.size() < 4) break;
        size_t at = pick(s.size() - 3);
        if (random() % 2) at &= ~(size_t)1;
        uint32_t w = kWords[random() % (sizeof kWords / sizeof kWords[0])];
        size_t n = random() % 2 ? 4 : 2;
        memcpy(&s[at], &w, n);
        break;
      }
      case 3: {  // a slice repeated
        size_t at = pick(s.size()), n = 1 + pick(64);
        s.insert(at, s.substr(at, n));
        break;
      }
      case 4: {  // a slice dropped
        size_t at = pick(s.size()), n = 1 + pick(64);
        s.erase(at, n);
        break;
      }
      case 5: {  // two slices swapped
        size_t n = 1 + pick(32);
        if (s.size() < 2 * n) break;
        size_t a = pick(s.size() - n), b = pick(s.size() - n);
        std::string x = s.substr(a, n);
        s.replace(a, n, s.substr(b, n));
        s.replace(b, n, x);
        break;
      }
      case 6:  // two copies spliced
        s = good.substr(0, pick(good.size())) + good.substr(pick(good.size()));
        break;
      case 7: case 8: {  // a number replaced by an extreme
        size_t b, e, from = pick(s.size());
        if (FindNumber(s, from, &b, &e) || FindNumber(s, 0, &b, &e))
          s.replace(b, e - b, kExtremeNumbers[random() % (sizeof kExtremeNumbers /
                                                          sizeof kExtremeNumbers[0])]);
        break;
      }
      case 9: {  // a line repeated many times, or dropped
        std::vector<std::string> lines = Lines(s);
        if (lines.empty()) break;
        size_t at = pick(lines.size());
        const std::string line = lines[at];
        if (random() % 2) lines.insert(lines.begin() + (long)at, 1 + pick(200), line);
        else lines.erase(lines.begin() + (long)at);
        s = Join(lines);
        break;
      }
      case 10: {  // two lines swapped
        std::vector<std::string> lines = Lines(s);
        if (lines.size() < 2) break;
        std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
        s = Join(lines);
        break;
      }
    }
    out.push_back(s);
  }
  return out;
}

inline size_t FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}


}  // namespace robust_test
