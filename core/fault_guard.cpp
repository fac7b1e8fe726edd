// Fault guards: the pointer probes, which tell whether memory can be read, and the guarded
// run, which calls a function and comes back with 0 when a memory fault, an illegal
// instruction or a floating-point fault ended it. Faults arrive as signals from the run time;
// the handlers jump back with longjmp and are installed again inside themselves, since the
// run time resets a signal to its default when it delivers it.
#include "core/core.h"

#include <float.h>
#include <setjmp.h>
#include <signal.h>
#include <string.h>

static jmp_buf ProbeJump;
static jmp_buf GuardJump;
static volatile char GuardActive = 0;
static char ProbeScratch[1024];

typedef void (*SignalHandler)(int);

static void ProbeFault(int sig) {
  signal(sig, ProbeFault);
  longjmp(ProbeJump, 1);
}

int IsReadablePtr(const void* p) {
  if (!p || !PtrProbing) return 1;
  SignalHandler previous = signal(SIGSEGV, ProbeFault);
  if (previous == SIG_ERR) return 1;
  if (setjmp(ProbeJump) == 0) {
    volatile char c = *(const volatile char*)p;
    (void)c;
    signal(SIGSEGV, previous);
    return 1;
  }
  signal(SIGSEGV, previous);
  return 0;
}

int IsReadableBlock(const void* p, long n) {
  if (!PtrProbing) return 1;
  if (!p) return 0;
  SignalHandler previous = signal(SIGSEGV, ProbeFault);
  if (previous == SIG_ERR) return 1;
  if (setjmp(ProbeJump) == 0) {
    const volatile char* src = (const volatile char*)p;
    volatile long left = n;
    while (left > 0) {
      long piece = left > (long)sizeof ProbeScratch ? (long)sizeof ProbeScratch : left;
      for (long i = 0; i < piece; ++i) ProbeScratch[i] = src[i];
      src += piece;
      left -= piece;
    }
    signal(SIGSEGV, previous);
    return 1;
  }
  signal(SIGSEGV, previous);
  return 0;
}

static void OnFloatFault(int sig) {
  _clearfp();
  _fpreset();
  signal(sig, OnFloatFault);
  TraceToWindow("--- Illegal Floatingpoint Operation ----");
  longjmp(GuardJump, 1);
}

static void OnMemoryFault(int sig) {
  signal(sig, OnMemoryFault);
  TraceToWindow("--- Illegal Memory Reference ----");
  longjmp(GuardJump, 1);
}

static void OnIllegalInstruction(int sig) {
  signal(sig, OnIllegalInstruction);
  TraceToWindow("--- Illegal Instruction ----");
  longjmp(GuardJump, 1);
}

static void InstallFaultHandlers() {
  signal(SIGILL, OnIllegalInstruction);
  signal(SIGSEGV, OnMemoryFault);
  signal(SIGFPE, OnFloatFault);
}

static void DefaultFaultHandling() {
  signal(SIGILL, SIG_DFL);
  signal(SIGSEGV, SIG_DFL);
  signal(SIGFPE, SIG_DFL);
}

// Runs call(fn, data) under the three handlers; the outermost run owns the jump point.
template <typename Call>
static int Guarded(Call call) {
  if (GuardActive) {
    call();
    return 1;
  }
  InstallFaultHandlers();
  GuardActive = 1;
  volatile int result = 0;
  if (setjmp(GuardJump) == 0) {
    call();
    result = 1;
  }
  DefaultFaultHandling();
  GuardActive = 0;
  return result;
}

int RunGuarded(void (*fn)(void*), void* data) {
  return Guarded([fn, data] { fn(data); });
}

int RunGuardedNoArg(void (*fn)()) {
  return Guarded([fn] { fn(); });
}

// A step with a jump point of its own: the enclosing run's jump point is saved and put back,
// so that a fault inside fn returns here, to the innermost step, and the enclosing run goes on.
// The handlers are installed again after a fault; the outermost step leaves the default
// handling behind.
int RunGuardedStep(void (*fn)(void*), void* data) {
  jmp_buf saved;
  memcpy(&saved, &GuardJump, sizeof saved);
  const char outermost = !GuardActive;
  InstallFaultHandlers();
  GuardActive = 1;
  volatile int result = 0;
  if (setjmp(GuardJump) == 0) {
    fn(data);
    result = 1;
  } else {
    InstallFaultHandlers();
  }
  memcpy(&GuardJump, &saved, sizeof saved);
  if (outermost) {
    DefaultFaultHandling();
    GuardActive = 0;
  }
  return result;
}
