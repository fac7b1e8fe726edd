// The small modal dialogs of the shell: Selection Info with its detail dialog, the thickness
// parameters of the conversion to the Struktor product, and the autosave interval. Each lives
// only while it is shown; the autosave state (enabled, with message, minutes) lasts for the run.
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "model/model.h"

namespace {

const int kInfoSelBase = 2690, kSelDetailBase = 2710, kConversionBase = 2660,
          kAutoSaveBase = 3050;
const int kIdSelElements = 2700, kIdHiddenElements = 2701, kIdSelComponents = 2702,
          kIdDetails = 2703;
const int kIdWriteDefault = 2670, kIdWriteSelection = 2671, kIdReadDefault = 2672,
          kIdReadSelection = 2673, kIdCheckSlab = 2674, kIdFieldSlab = 2677;
const int kIdWithMessage = 3061, kIdMinutes = 3062, kIdAutoSave = 3064, kIdMinutesLabel = 3065;
const double kSameThickness = 1e-5;
const int kMsgThicknessCaption = 9793, kMsgThicknessNotPositive = 9794;

// The conversion flags (bit 0 slab, bit 1 wall, bit 2 roof) are the first of the building
// defaults' two spare bytes, which the model file stores with the defaults.
uint8_t ConversionFlags(const BuildDefaultsRecord& d) { return d.twoBytes[0]; }
void SetConversionFlags(BuildDefaultsRecord* d, int flags) { d->twoBytes[0] = (uint8_t)(flags & 7); }

HWND OwnerWindow() { return ViewWindow ? ViewWindow : MainFrameWindow; }

void ShowCount(HWND dialog, int id, const char* format, const int32_t* counts,
               std::initializer_list<int> indexes) {
  int v[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  for (int i : indexes) v[n++] = counts[i];
  char text[96];
  snprintf(text, sizeof text, format, v[0], v[1], v[2], v[3], v[4], v[5]);
  KX_CHECK(SetDlgItemTextA(dialog, id, text));
}

// Close (1) ends with 1, Cancel (2) and the window's close box with 0.
bool EndOnCloseOrCancel(HWND dialog, int id) {
  if (id != IDOK && id != IDCANCEL) return false;
  KX_CHECK(EndDialog(dialog, id == IDOK ? 1 : 0));
  return true;
}

// ---- Selection in Detail ----------------------------------------------------------------------

void FillSelectionDetail(HWND dialog) {
  int32_t small[3] = {0, 0, 0}, k[kSelCountsByKind];
  memset(k, 0, sizeof k);
  GetSelCounts(small, k);
  ShowCount(dialog, 2720, "%2d [F%3d+S%3d+W%3d+R%3d+O%3d]", k, {0, 1, 2, 3, 4, 5});
  ShowCount(dialog, 2721, "%2d [S%3d+W%3d+R%3d+O%3d]", k, {6, 8, 9, 10, 11});
  ShowCount(dialog, 2722, "%2d [W%3d+R%3d+O%3d]", k, {12, 16, 17, 18});
  ShowCount(dialog, 2723, "%3d [%3d]", k, {19, 20});
  ShowCount(dialog, 2724, "%3d [%3d]", k, {21, 22});
  ShowCount(dialog, 2725, "%3d [%3d]", k, {23, 24});
  ShowCount(dialog, 2728, "%3d [%3d]", k, {25, 26});
  ShowCount(dialog, 2727, "%3d", k, {28});
  ShowCount(dialog, 2729, "%3d", k, {27});
  ShowCount(dialog, 2726, "%3d", k, {29});
}

INT_PTR CALLBACK SelDetailDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kSelDetailBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      FillSelectionDetail(dialog);
      return TRUE;
    case WM_COMMAND:
      return EndOnCloseOrCancel(dialog, LOWORD(wParam)) ? TRUE : FALSE;
  }
  return FALSE;
}

// ---- Selection Info ---------------------------------------------------------------------------

bool DetailOpenFromInfo = false;

INT_PTR CALLBACK InfoSelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kInfoSelBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      int32_t counts[3] = {0, 0, 0};
      GetSelCounts(counts, nullptr);
      ShowCount(dialog, kIdSelElements, "%3d", counts, {0});
      ShowCount(dialog, kIdSelComponents, "%3d", counts, {1});
      ShowCount(dialog, kIdHiddenElements, "%3d", counts, {2});
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kIdDetails) {
        if (!DetailOpenFromInfo) {
          DetailOpenFromInfo = true;
          ShowSelectionDetail();
          DetailOpenFromInfo = false;
        }
        return TRUE;
      }
      return EndOnCloseOrCancel(dialog, LOWORD(wParam)) ? TRUE : FALSE;
  }
  return FALSE;
}

// ---- conversion parameters --------------------------------------------------------------------

struct ConversionDialogState {
  BuildDefaultsRecord copy;
  int lastField;  // the length field that got the focus last, 0 for none
};
ConversionDialogState Conversion;

double* CopyThickness(int kindIndex) {
  switch (kindIndex) {
    case 0: return &Conversion.copy.slabThickness;
    case 1: return &Conversion.copy.wallThickness;
    default: return &Conversion.copy.roofThickness;
  }
}

double* DefaultThickness(int kindIndex) {
  switch (kindIndex) {
    case 0: return &BuildDefaults.slabThickness;
    case 1: return &BuildDefaults.wallThickness;
    default: return &BuildDefaults.roofThickness;
  }
}

int KindIndexOf(const Node* element) {
  switch (element ? NodeKind(element) : kKindNull) {
    case kKindSlab: return 0;
    case kKindWall: return 1;
    case kKindRoof: return 2;
  }
  return -1;
}

bool KindChecked(int kindIndex) {
  return (ConversionFlags(Conversion.copy) & (1 << kindIndex)) != 0;
}

void ShowConversion(HWND dialog) {
  for (int i = 0; i < 3; ++i) {
    KX_CHECK(
        CheckDlgButton(dialog, kIdCheckSlab + i, KindChecked(i) ? BST_CHECKED : BST_UNCHECKED));
    ShowLengthField(dialog, kIdFieldSlab + i, CopyThickness(i));
  }
}

// A thickness is a length greater than zero: anything else is answered with a message and the
// field shows the value it had.
void ReadConversionField(HWND dialog, int id) {
  if (id < kIdFieldSlab || id > kIdFieldSlab + 2) return;
  double* thickness = CopyThickness(id - kIdFieldSlab);
  double typed = *thickness;
  ReadLengthField(dialog, id, &typed);
  if (isfinite(typed) && typed > 0) {
    *thickness = typed;
    return;
  }
  ShowLengthField(dialog, id, thickness);
  WarningBox(kMsgThicknessCaption, kMsgThicknessNotPositive);
}

// Every selected visible polygon with the element it belongs to.
template <typename Visit>
void ForEachSelectedPoly(Visit visit) {
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, nullptr, kIterDescend | kIterSelected); p;
       p = IterNext(&iter)) {
    if (p->state & kStateHidden) continue;
    visit(p, iter.element);
  }
}

void ReadFromSelection(HWND dialog) {
  bool met[3] = {false, false, false};
  double value[3] = {0, 0, 0};
  ForEachSelectedPoly([&](POLY*, Node* element) {
    int k = KindIndexOf(element);
    if (k < 0) return;
    double t = *ElementThickness(element);
    if (!met[k]) {
      met[k] = true;
      value[k] = t;
    } else if (fabs(t - value[k]) > kSameThickness) {
      SetConversionFlags(&Conversion.copy, ConversionFlags(Conversion.copy) & ~(1 << k));
    }
  });
  for (int k = 0; k < 3; ++k)
    if (met[k] && KindChecked(k)) *CopyThickness(k) = value[k];
  ShowConversion(dialog);
}

Node* NewElementOfKind(int kindIndex) {
  switch (kindIndex) {
    case 0: return NewSlab();
    case 1: return NewWall();
    default: return NewRoof();
  }
}

// A polygon of a partly selected element moves into a new element of its kind with the target
// thickness: one new element per father and kind, kept in the order of the fathers.
struct NewElementRow {
  Node* father;
  int kindIndex;
  Node* element;
};

void WriteToSelection() {
  // a. partly selected elements carry the temporary mark
  DoAllElemPolyHoles(nullptr, [](Node* n) {
    if (NodeKind(n) != kKindPoly) n->state &= (uint8_t)~kStateMark;
    return 0;
  });
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, nullptr, kIterDescend); p;
       p = IterNext(&iter))
    if (iter.element && (!(p->state & kStateSelected) || (p->state & kStateHidden)))
      iter.element->state |= kStateMark;
  // b. the polygons of partly selected elements that change thickness
  std::vector<NewElementRow> made;
  std::vector<std::pair<POLY*, Node*>> moves;
  ForEachSelectedPoly([&](POLY* p, Node* element) {
    int k = KindIndexOf(element);
    if (k < 0 || !KindChecked(k)) return;
    double target = *CopyThickness(k);
    if (fabs(*ElementThickness(element) - target) < kSameThickness) return;
    if (!(element->state & kStateMark)) return;
    Node* father = GetFather(element);
    Node* fresh = nullptr;
    size_t at = 0;
    while (at < made.size() && made[at].father < father) ++at;
    for (size_t i = at; i < made.size() && made[i].father == father; ++i)
      if (made[i].kindIndex == k) fresh = made[i].element;
    if (!fresh) {
      fresh = NewElementOfKind(k);
      if (!fresh) return;
      *ElementThickness(fresh) = target;
      fresh->state = element->state & (uint8_t)~kStateMark;
      fresh->attr = element->attr;
      made.insert(made.begin() + (long)at, NewElementRow{father, k, fresh});
    }
    moves.push_back({p, fresh});
  });
  // c. wholly selected elements take the target thickness
  std::vector<Node*> whole;
  ForEachSelectedPoly([&](POLY*, Node* element) {
    int k = KindIndexOf(element);
    if (k < 0 || !KindChecked(k) || (element->state & kStateMark)) return;
    if (fabs(*ElementThickness(element) - *CopyThickness(k)) < kSameThickness) return;
    for (Node* seen : whole)
      if (seen == element) return;
    whole.push_back(element);
  });
  for (Node* element : whole) {
    double* t = ElementThickness(element);
    PushThickness(element, *t);
    *t = *CopyThickness(KindIndexOf(element));
  }
  // d. the new elements under their fathers, the polygons moved into them
  if (!made.empty()) {
    std::vector<ConvertCell> chain(made.size()), list(moves.size());
    for (size_t i = 0; i < made.size(); ++i)
      chain[i] = ConvertCell{i + 1 < made.size() ? &chain[i + 1] : nullptr, made[i].element,
                             made[i].father};
    for (size_t i = 0; i < moves.size(); ++i)
      list[i] = ConvertCell{i + 1 < moves.size() ? &list[i + 1] : nullptr, moves[i].first,
                            moves[i].second};
    PushConvertChain(chain.data());
    PushConvertList(list.data());
  }
  DoAllElemPolyHoles(nullptr, [](Node* n) {
    if (NodeKind(n) != kKindPoly) n->state &= (uint8_t)~kStateMark;
    return 0;
  });
  if (!whole.empty() || !made.empty()) {
    SetModelModified();
    DrawFullPicture();
  }
}

void ConversionCommand(HWND dialog, int id, int code) {
  if (id >= kIdFieldSlab && id <= kIdFieldSlab + 2) {
    if (code == EN_SETFOCUS) Conversion.lastField = id;
    if (code == EN_KILLFOCUS) ReadConversionField(dialog, id);
    return;
  }
  if (code != BN_CLICKED) return;
  if (Conversion.lastField) ReadConversionField(dialog, Conversion.lastField);
  switch (id) {
    case kIdCheckSlab:
    case kIdCheckSlab + 1:
    case kIdCheckSlab + 2:
      SetConversionFlags(&Conversion.copy,
                         ConversionFlags(Conversion.copy) ^ (1 << (id - kIdCheckSlab)));
      ShowConversion(dialog);
      break;
    case kIdWriteDefault:
      for (int k = 0; k < 3; ++k)
        if (KindChecked(k)) *DefaultThickness(k) = *CopyThickness(k);
      break;
    case kIdReadDefault:
      for (int k = 0; k < 3; ++k)
        if (KindChecked(k)) *CopyThickness(k) = *DefaultThickness(k);
      ShowConversion(dialog);
      break;
    case kIdReadSelection:
      ReadFromSelection(dialog);
      break;
    case kIdWriteSelection:
      WriteToSelection();
      break;
    case IDOK:
      SetConversionFlags(&BuildDefaults, ConversionFlags(Conversion.copy));
      KX_CHECK(EndDialog(dialog, 1));
      break;
    case IDCANCEL: KX_CHECK(EndDialog(dialog, 0)); break;
  }
}

INT_PTR CALLBACK ConversionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kConversionBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      Conversion.copy = BuildDefaults;
      Conversion.lastField = 0;
      ShowConversion(dialog);
      BOOL selected = CountSelFaces() > 0;
      EnableWindow(GetDlgItem(dialog, kIdWriteSelection), selected);
      EnableWindow(GetDlgItem(dialog, kIdReadSelection), selected);
      return TRUE;
    }
    case WM_COMMAND:
      ConversionCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

// ---- Auto Save --------------------------------------------------------------------------------

void ShowAutoSave(HWND dialog) {
  BOOL on = AutoSave.enabled ? TRUE : FALSE;
  EnableWindow(GetDlgItem(dialog, kIdMinutes), on);
  EnableWindow(GetDlgItem(dialog, kIdMinutesLabel), on);
  EnableWindow(GetDlgItem(dialog, kIdWithMessage), on);
  KX_CHECK(CheckDlgButton(dialog, kIdAutoSave, on ? BST_CHECKED : BST_UNCHECKED));
  KX_CHECK(
      CheckDlgButton(dialog, kIdWithMessage, AutoSave.withMessage ? BST_CHECKED : BST_UNCHECKED));
  ShowIntField(dialog, kIdMinutes, &AutoSave.minutes);
}

void OpenAutoSave(HWND dialog) {
  int v = SavingTime.Get();
  AutoSaveMinutes = v;
  if (v != 0) {
    AutoSave.enabled = 1;
    AutoSave.minutes = abs(v);
    AutoSave.withMessage = v < 0 ? 1 : 0;
  } else {
    AutoSave.enabled = 0;
  }
  ShowAutoSave(dialog);
}

void AutoSaveOk(HWND dialog) {
  int value = !AutoSave.enabled ? 0 : AutoSave.withMessage ? -AutoSave.minutes : AutoSave.minutes;
  AutoSaveMinutes = value;
  SavingTime.Set(value);
  SavingTime.Write();
  StartAutoSaveTimer();
  KX_CHECK(EndDialog(dialog, 1));
}

void AutoSaveCommand(HWND dialog, int id, int code) {
  switch (id) {
    case kIdAutoSave:
      if (code == BN_CLICKED) AutoSave.enabled = !AutoSave.enabled;
      ShowAutoSave(dialog);
      break;
    case kIdWithMessage:
      if (code == BN_CLICKED) AutoSave.withMessage = !AutoSave.withMessage;
      ShowAutoSave(dialog);
      break;
    case kIdMinutes:
      if (code == EN_KILLFOCUS) ReadCountField(dialog, kIdMinutes, &AutoSave.minutes);
      break;
    case IDOK:
      if (GetFocus() == GetDlgItem(dialog, kIdMinutes))
        ReadCountField(dialog, kIdMinutes, &AutoSave.minutes);
      AutoSaveOk(dialog);
      break;
    case IDCANCEL: KX_CHECK(EndDialog(dialog, 0)); break;
  }
}

INT_PTR CALLBACK AutoSaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kAutoSaveBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      OpenAutoSave(dialog);
      return TRUE;
    case WM_COMMAND:
      AutoSaveCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

int RunModal(const char* name, DLGPROC procedure) {
  INT_PTR result = KX_CHECK_NOT(
      DialogBoxParamA(GetModuleHandleA(nullptr), name, OwnerWindow(), procedure, 0), (INT_PTR)-1);
  return result == 1 ? 1 : 0;
}

}  // namespace

AutoSaveState AutoSave = {0, 0, 0};
int32_t AutoSaveMinutes = 0;

int ShowSelectionInfo() { return RunModal("IDD_INFOSEL", InfoSelDlgProc); }
int ShowSelectionDetail() { return RunModal("IDD_SELDETAIL", SelDetailDlgProc); }
int ShowConversionSetup() { return RunModal("IDD_CONVERSION", ConversionDlgProc); }
int ShowAutoSaveSetup() { return RunModal("IDD_AUTOSAVE", AutoSaveDlgProc); }
