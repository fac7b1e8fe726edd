// The Plotrik settings of the ini file read into their working values, the path of the Plotrik
// object library, and the rounding of the numbers that the Plotrik writers print (millimetres
// from model metres, degrees and profile values to their settings' decimals).
#include "exchange/plotrik/plotrik.h"

#include <math.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"

PlotrikSettings Plotrik = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0};
char PlotrikLibPath[kPlotrikPathSize] = "";

static const double kPowersOfTen[kPlotrikMaxPrec + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                          1e5, 1e6, 1e7, 1e8};

static int ClampPrec(int p) { return p < 0 ? 0 : p > kPlotrikMaxPrec ? kPlotrikMaxPrec : p; }

static int ReadPrec(IntOption& option) {
  option.Read();
  return ClampPrec(option.Get());
}

static int ReadYesNo(YesNoOption& option) {
  option.Read();
  return option.Get() ? 1 : 0;
}

void ReadPlotrikOptions() {
  PKSaveColor.Read();
  const char* save = PKSaveColor.Get();
  if (save && lstrcmpiA(save, "rgb") == 0)
    Plotrik.saveColor = kPlotrikSaveRgb;
  else if (save && (lstrcmpiA(save, "atv") == 0 || lstrcmpiA(save, "yes") == 0))
    Plotrik.saveColor = kPlotrikSaveColoroid;
  else
    Plotrik.saveColor = kPlotrikSaveNoColor;
  Plotrik.preferBox = ReadYesNo(PKPreferBox);
  Plotrik.preferMsgWarning = ReadYesNo(PKPreferMsgWarning);
  Plotrik.detailedExport = ReadYesNo(PKDetailedExport);
  // present in the section, consulted nowhere
  PKOverwriteNewLibElem.Read();
  PKForceSaveLibElem.Read();
  Plotrik.coordPrec = ReadPrec(PKCoordPrec);
  Plotrik.thickPrec = ReadPrec(PKThickPrec);
  Plotrik.anglePrec = ReadPrec(PKAnglePrec);
  Plotrik.lengthPrec = ReadPrec(PKLengthPrec);
  Plotrik.radiusPrec = ReadPrec(PKRadiusPrec);
  Plotrik.profilePrec = ReadPrec(PKProfilePrec);
  Plotrik.divideAlongArc = ReadYesNo(PKDivideAlongArc);
  Plotrik.fullCircleEnabled = ReadYesNo(PKFullCircleEnabled);
  Plotrik.solveSelfIntersection = ReadYesNo(PKSolveSelfIntersection);
  Plotrik.showProcessingErrors = ReadYesNo(PKShowProcessingErrors);
}

// A bare file name of a library: no folder part, no drive, not "." or "..", printable
// characters only, a name before the extension ".lib", and not the name of a device.
static bool IsBareFileName(const char* name) {
  if (!name[0] || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':' || (unsigned char)*c < 0x20 || strchr("<>\"|?*", *c))
      return false;
  size_t n = strlen(name);
  if (n <= 4 || lstrcmpiA(name + n - 4, ".lib") != 0) return false;
  // CON.lib, NUL.lib, COM1.lib ... name devices, not files
  const char* dot = strchr(name, '.');
  size_t base = (size_t)(dot - name);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* d : kDevices)
    if (base == 3 && _strnicmp(name, d, 3) == 0) return false;
  if (base == 4 && (_strnicmp(name, "COM", 3) == 0 || _strnicmp(name, "LPT", 3) == 0) &&
      name[3] >= '0' && name[3] <= '9')
    return false;
  return true;
}

static void JoinLibPath(const char* fileName) {
  PlotrikPath.Read();
  const char* folder = PlotrikPath.GetPath();
  if (!folder) folder = "";
  size_t n = strlen(folder);
  bool slash = n > 0 && (folder[n - 1] == '\\' || folder[n - 1] == '/');
  lstrcpynA(PlotrikLibPath, folder, kPlotrikPathSize);
  size_t used = strlen(PlotrikLibPath);
  if (!slash && used + 1 < (size_t)kPlotrikPathSize) PlotrikLibPath[used++] = '\\';
  PlotrikLibPath[used] = 0;
  lstrcpynA(PlotrikLibPath + used, fileName, (int)(kPlotrikPathSize - used));
}

int SetPlotrikLibPath(const char* fileName) {
  if (!fileName || !fileName[0]) {
    JoinLibPath(kPlotrikDefaultLib);
    return 1;
  }
  PlotrikPath.Read();
  const char* folder = PlotrikPath.GetPath();
  size_t room = (size_t)kPlotrikPathSize - 2 - (folder ? strlen(folder) : 0);
  if (!IsBareFileName(fileName) || strlen(fileName) > room) {
    JoinLibPath(kPlotrikDefaultLib);
    return 0;
  }
  JoinLibPath(fileName);
  return 1;
}

double RoundToPrecision(double x, int p) {
  double scale = kPowersOfTen[ClampPrec(p)];
  return floor(x * scale + 0.5) / scale;
}

double RoundCoord(double x) { return RoundToPrecision(x * 1000, Plotrik.coordPrec); }
double RoundRadius(double x) { return RoundToPrecision(x * 1000, Plotrik.radiusPrec); }
double RoundThick(double x) { return RoundToPrecision(x * 1000, Plotrik.thickPrec); }
double RoundLength(double x) { return RoundToPrecision(x * 1000, Plotrik.lengthPrec); }
double RoundAngle(double x) { return RoundToPrecision(x, Plotrik.anglePrec); }
double RoundProfile(double x) { return RoundToPrecision(x, Plotrik.profilePrec); }
