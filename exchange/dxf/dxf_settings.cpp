// The exchange settings of DXF and DWG drawings (the Dxf section of the ini file) and the state
// that one read or write shares: the tolerance, its mode, the error count, the tables the
// library returned and the progress of the read.
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "exchange/dxf/dxf_import.h"
#include "shell/busy_service.h"

DxfState Dxf = {1e-4, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0};

void SetDxfTolerance(double tolerance, int relative) {
  Dxf.eps = tolerance;
  Dxf.relTolSetting = (uint8_t)relative;
  TraceMasked(kTraceDxf, "DXFEPS=%12.8lf reltol=%d\n", Dxf.eps, (int)Dxf.relTolSetting);
}

void SetLibStyleOrigin(int flag) { Dxf.libStyleOrigin = flag ? 1 : 0; }
void SetDxfLineColor(int32_t code) { Dxf.lineColour = code; }
void SetOldDxfConnection(int flag) { Dxf.oldConnection = flag ? 1 : 0; }

void ReadDxfSettings() {
  double tolerance = DxfTolerance.Get();
  // a value below the least one (a zero, a negative value, or not a number) is raised to it
  if (!(tolerance >= kDxfLeastTolerance)) tolerance = kDxfLeastTolerance;
  SetDxfTolerance(tolerance, 0);
  SetLibStyleOrigin(LibStyleOrigin.Get());
  SetDxfLineColor((int32_t)DxfLineColor.color.GetCode());
  SetOldDxfConnection(OldDxfConnection.Get());
}

int DxfAvailable() { return 1; }

double DxfPointTol(const Vec3* p) {
  if (!Dxf.relTol) return Dxf.eps;
  double length = VecLength(p);
  return Dxf.eps * (length > 1 ? length : 1);
}

int DxfFileKind(const char* name) {
  if (!name) return 0;
  const char* point = strrchr(name, '.');
  if (!point || strchr(point, '\\') || strchr(point, '/')) return 0;
  if (lstrcmpiA(point + 1, "dxf") == 0) return 1;
  if (lstrcmpiA(point + 1, "dwg") == 0) return 2;
  return 0;
}

void DxfProgress(int32_t done) {
  if (!GetProgressDlg() || Dxf.total <= 0) return;
  StepProgressDlg((int)(100 + 100LL * done / Dxf.total));
}
