// The one hook through which the view's snapping asks the running tool for points of its own.
#include "tools/tools.h"

int RunningToolOwnSnap(Vec3* point) { return PlaceOwnSnap(point) || EditCurveSnap(point); }
