// The tool table: the proc of each tool code 1 to 132, bound by the tools as they register;
// a code without a tool gives InertProc, with which nothing can be started.
#include "interaction/interaction.h"

static RubberProc ToolProcs[kToolCodeLast + 1];

int32_t InertProc(int32_t msg, int32_t) {
  return msg == INI || msg == ASK || msg == DEF || msg == TRC || msg == END ? 0 : 1;
}

RubberProc GetToolProc(int code) {
  if (code < 1 || code > kToolCodeLast || !ToolProcs[code]) return InertProc;
  return ToolProcs[code];
}

int SetToolProc(int code, RubberProc proc) {
  if (code < 1 || code > kToolCodeLast) return 0;
  ToolProcs[code] = proc;
  return 1;
}
