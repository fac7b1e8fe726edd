// A program in the converter's place that does not answer in time: it ends by itself after
// 12 seconds, well past the 8 seconds the program waits for a converter.
#include <windows.h>

int main() {
  Sleep(12000);
  return 0;
}
