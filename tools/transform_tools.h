// The transformation tools: moving and copying (tool code 17), rotating (18), scaling (19) and
// mirroring (20) the selection, in place or as copies, through the copy buffers; their shared
// state, the forms that run at once with the panel's values, and the item procedure of the
// move, rotate, mirror and scale panels.
#pragma once

#include <stdint.h>

#include <initializer_list>

#include "geometry/geometry.h"
#include "model/model.h"
#include "tools/copy_buffers.h"

// Tool codes and the sub-tool commands that choose them.
const int kToolNewCopy = 17, kToolNewRotate = 18, kToolNewScale = 19, kToolNewMirror = 20;
const int kSubToolMove = 4410, kSubToolRotate = 4411, kSubToolScale = 4413;

// The items of the four panels.
const int kItemCopyCount = 4767;
const int kItemMoveDistribute = 4769;
const int kItemMoveLockX = 4770, kItemMoveLockY = 4771, kItemMoveLockZ = 4772;
const int kItemMoveX = 4773, kItemMoveY = 4774, kItemMoveZ = 4775;
const int kItemRotDistribute = 4788, kItemAngleTyped = 4789, kItemRotAngle = 4790;
const int kItemShiftTyped = 4791, kItemShift = 4792, kItemFullCircle = 4793;
const int kItemRotCentreTyped = 4794;
const int kItemRotCentreX = 4798, kItemRotCentreY = 4799, kItemRotCentreZ = 4800;
const int kItemAxisTyped = 4801;
const int kItemAxisButtonX = 4802, kItemAxisButtonY = 4803, kItemAxisButtonZ = 4804;
const int kItemAxisX = 4805, kItemAxisY = 4806, kItemAxisZ = 4807;
const int kItemMirrorMethod = 4808, kItemMirrorCopy = 4809;
const int kItemScaleCopy = 4818;
const int kItemFactorTypedX = 4819, kItemFactorX = 4820, kItemFactorTypedY = 4821,
          kItemFactorY = 4822, kItemFactorTypedZ = 4823, kItemFactorZ = 4824;
const int kItemScaleCentreTyped = 4825;
const int kItemScaleCentreX = 4827, kItemScaleCentreY = 4829, kItemScaleCentreZ = 4831;

// Prompts and the refusal without a selection.
const int kPromptMoveBase = 8130, kPromptMoveEnd = 8131, kPromptMoveLocked = 8132,
          kPromptMoveNothing = 8133;
const int kPromptRotCentre = 8140, kPromptRotAxis = 8141, kPromptRotStart = 8142,
          kPromptRotAngle = 8143, kPromptRotShift = 8145, kPromptRotTyped = 8146,
          kPromptRotNothing = 8147;
const int kPromptMirror = 8151, kPromptMirrorNothing = 8152;
const int kPromptScaleRef = 8156, kPromptScaleFactor = 8157, kPromptScaleTyped = 8158,
          kPromptScaleNothing = 8159;
const int kMsgTransformCaption = 9200, kMsgTransformNothingPolys = 9201,
          kMsgTransformNothing = 9212;

// The one state record of the four tools and their panels. Angles are radians; lengths model
// units.
struct TransformStateRecord {
  int32_t copies;      // copies of the running tool; 0 transforms the selection itself
  int32_t toolCopies;  // the copy count of the move and rotate tools (item 4767), 0 or more
  uint8_t distribute;  // item 4769: the move vector is shared out over the copies
  uint8_t lock[3];     // items 4770-4772: the move vector's component is typed
  uint8_t rotDistribute;  // item 4788: the angle and the shift are shared out over the copies
  uint8_t fullCircle;     // item 4793
  uint8_t shiftTyped;     // item 4791
  uint8_t angleTyped;     // item 4789
  uint8_t factorTyped[3]; // items 4819, 4821, 4823
  uint8_t scaleCentreTyped;  // item 4825
  uint8_t rotCentreTyped;    // item 4794
  uint8_t axisTyped;         // item 4801
  uint8_t applied;      // the copies follow the current values; every panel change clears it
  uint8_t mirrorState;  // 0 none, 1 waiting for the plane, 2 plane known, 3 the working plane
  Vec3 centre;          // base point of the move; centre of rotation and scaling
  Vec3 second;          // the move vector; the rotation's start point; the scaling's reference
  Vec3 factors;
  Vec3 startDirection;
  double shift;  // along the axis
  double angle;  // kept between -2 pi and 2 pi
  Vec3 frame[3];
  PlaneEq mirrorPlane;
  Vec3 axis;        // unit
  Vec3 typedAxis;   // as typed, not normalised
};
extern TransformStateRecord TransformState;

// Resets the state: the copy count from the option CopyNumber, no shift, the vertical axis,
// the unit axes as the scale frame and unit factors.
void InitTransformDefaults();

// The tools (rubber procedures).
int32_t NewCopy(int32_t msg, int32_t arg);
int32_t NewRotate(int32_t msg, int32_t arg);
int32_t NewScale(int32_t msg, int32_t arg);
int32_t NewMirror(int32_t msg, int32_t arg);
// The forms that run at once: the selection moved by the typed vector, turned by the typed
// values, scaled by the typed factors about the typed centre, mirrored in the working plane.
// Each is one undo step.
void ApplyTypedMove();
void ApplyTypedRotation();
void ApplyTypedScale();
void ApplyMirrorInWorkPlane();
// Binds the four tools to their codes; once at start-up.
void RegisterTransformTools();

// Shared by the tools (move_tool.cpp).
// The selected polygons under both heads, hidden ones and vertex selections included, whether
// or not the view marks the selection.
int SelectedPolyCount();
// 1 after showing the warning of an empty selection (9201 while polygons or vertices are
// picked, else 9212); 0 when something is selected.
int RefuseEmptySelection();
// Every unfixed point copy of the record takes its source position times the record's matrix
// and is projected; fixed ones are projected where they are.
void TransformCopyRecord(CopyRecord* record);
void TransformAllCopies();
// The edges of every record between their projected ends, in the current colour.
void DrawCopyRecords();
// 1 when the first record holds an edge to draw.
int CopiesHaveEdges();
// The copy buffers of the selection, one or `copies` of them: 1 when they hold an edge to draw,
// else they are freed again and 0 is returned.
int MakeCopyBuffers(int copies);
// Puts the copies into the model or transforms the selection in place (one undo step), then
// the selection is counted again and the picture drawn.
void CommitCopies();
// The fields of a tool's panel join the keyboard's list, those of the other tools leave it.
void TakeFocusFields(std::initializer_list<int> fields);
// An arrow with a 12-pixel head and its shaft.
void DrawHandleArrow(const Vec3* from, const Vec3* to);

// Rotation, scaling and mirroring (rotate_tool.cpp, scale_mirror_tools.cpp).
void RotateCopies();
void MakeScaleMatrix(Matrix4* out);
int SetScaleFrame();
void MirrorCopies();
int NewRotatePrompt();
// The mirror matrix of the plane a x + b y + c z + d = 0 (unit normal).
void MakeMirrorMatrix(const PlaneEq* plane, Matrix4* out);

// The item procedure of the move, rotate, mirror and scale panels (transform_panel.cpp).
int32_t Dyn_Transform(int32_t id, int32_t notification, intptr_t argument);
