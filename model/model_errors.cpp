// Internal error reports of the model store: ReportModelError,
// which names the kind of error and the operation that met it by message number, as a box
// under SAFE checking and as a trace-file line otherwise.
#include "model/model.h"

// Kinds 1..18 and places 1..26 run through their message ranges; kind 19 and place 27 have
// messages of their own; anything else has none (0: an empty text).
static int KindMessage(int kind) {
  if (kind >= 1 && kind <= 18) return kMsgModelErrorKind + kind - 1;
  return kind == 19 ? kMsgModelErrorKind19 : 0;
}

static int PlaceMessage(int place) {
  if (place >= 1 && place <= 26) return kMsgModelErrorPlace + place - 1;
  return place == 27 ? kMsgModelErrorPlace27 : 0;
}

void ReportModelError(int kind, int place) {
  int kindId = KindMessage(kind);
  int placeId = PlaceMessage(place);
  if (SafeChecking) {
    Warning(placeId, kindId);
    return;
  }
  char placeText[80];
  char kindText[128];
  placeText[0] = kindText[0] = 0;
  if (placeId) GetStringCopy(placeId, placeText, sizeof placeText);
  if (kindId) GetStringCopy(kindId, kindText, sizeof kindText);
  TraceToFile("\nError:%s at %s\n", placeText, kindText);
}
