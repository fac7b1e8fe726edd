// Test programs share one display. A test that activates a window takes the activation from
// the program another test is driving at that moment (its panels lose their press, its tool its
// capture), so such a test says KX_TEST_USES_DISPLAY at its head and runs alone on the display.
// This guard, linked into every test program, watches the main thread's window activations and
// fails a program that activates a window without holding the display.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

namespace {

long Activations = 0;
HHOOK Hook = nullptr;

LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) ++Activations;
  return CallNextHookEx(Hook, code, wParam, lParam);
}

class DisplayGuard : public testing::Environment {
 public:
  void SetUp() override {
    const char* held = getenv("KX_DISPLAY_HELD");
    if (held && *held == '1') return;  // the test holds the display: anything goes
    Hook = SetWindowsHookExA(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    if (!Hook) return;
    UnhookWindowsHookEx(Hook);
    Hook = nullptr;
    EXPECT_EQ(0, Activations)
        << "this test activates windows on the shared display: say KX_TEST_USES_DISPLAY at "
           "the head of its file so that it runs alone there";
  }
};

testing::Environment* const Guard = testing::AddGlobalTestEnvironment(new DisplayGuard);

}  // namespace
