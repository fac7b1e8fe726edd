// The math wrappers and the handler of floating-point library errors. The C run time reports
// domain, singularity and range errors of its math functions to one user handler; MathError
// is that handler: it shows what failed in a stop box, makes the failed call return 0.0 and
// tells the run time that the error is handled.
#include "core/core.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

double ArcCos(double x) { return acos(x); }

double ArcSin(double x) { return asin(x); }

// The processor's square root: no library error handling, a negative argument gives a NaN.
double SquareRoot(double x) {
  double r;
#if defined(__SSE2__)
  __asm__("sqrtsd %1, %0" : "=x"(r) : "x"(x));
#else
  __asm__("fsqrt" : "=t"(r) : "0"(x));
#endif
  return r;
}

static const char* MathErrorKindText(int kind) {
  switch (kind) {
    case _DOMAIN: return "Domain error";
    case _SING: return "Singularity error";
    case _OVERFLOW: return "Overflow error";
    case _UNDERFLOW: return "Underflow error";
    case _TLOSS: return "Total loss of significance error";
    case _PLOSS: return "Partial loss of significance error";
    default: return "Unknown error";
  }
}

// Library functions of two arguments: their second argument is shown too.
static bool HasTwoArguments(const char* name) {
  static const char* const kTwo[] = {"atan2", "pow", "fmod", "hypot", "_hypot", "ldexp"};
  if (!name) return false;
  for (const char* two : kTwo)
    if (strcmp(name, two) == 0) return true;
  return false;
}

int __cdecl MathError(struct _exception* e) {
  char text[256];
  const char* name = e->name ? e->name : "";
  if (HasTwoArguments(e->name))
    snprintf(text, sizeof text, "%s: %s (%lf,%lf)\n", name, MathErrorKindText(e->type), e->arg1,
             e->arg2);
  else
    snprintf(text, sizeof text, "%s: %s (%lf)\n", name, MathErrorKindText(e->type), e->arg1);
  ShowSystemBox(nullptr, text, "MathError", MB_TASKMODAL | MB_ICONSTOP | MB_OK);
  e->retval = 0.0;
  EmptyHook();
  return 1;
}

// mingw-w64 keeps the handler for its own math functions and passes it on to msvcrt's
// __setusermatherr, which serves acos, asin and the other functions msvcrt implements.
void InstallMathError() { __mingw_setusermatherr(MathError); }
