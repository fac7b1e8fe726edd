// The tools of the scene group: the Light tool with its panel and symbols, the Camera tool and
// the animation path tool, with what the shell, the panels and the rendering subsystem call of
// them. (The light list, its file forms and the camera copies are in model_lists_service.h.)
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "tools/model_lists_service.h"

const int kToolCamera = 26, kToolLight = 27, kToolAnim = 97;
const int kSubToolAnimation = 4553, kSubToolCamera = 4555;

// Binds the three tools to their codes, Dyn_Light to its name and the hooks of the shell (the
// camera entries of the View menu, the light keys, the lasso's lights, the gravity search of
// the light sub tool); start-up calls it.
void RegisterSceneTools();

// ---- the Light tool (light_tool.cpp) ------------------------------------------------------------

// The values new lights take: kind, flags, colour, intensity, angles and direction.
extern LightRecord LightTemplate;
int32_t Light(int32_t msg, int32_t arg);
// The item procedure of the panel "light" (items 4267-4269 and the fields 4277-4282).
int32_t Dyn_Light(int32_t id, int32_t notification, intptr_t argument);
// The template's defaults (kind 1, on, the light colour, 60, 30, 45, (0, 0, -1)); the panel
// shows the template.
void InitLightTemplate();
// The record the panel shows (the template or the light under the cursor) and the light being
// placed (null when none).
LightRecord* PanelLight();
LightRecord* PlacingLight();
void RefreshLightPanel();
// When the scene group's sub tool changes: the panel shows the template, the light-under-cursor
// state ends.
void ResetLightPanel();
// The gravity search of the light sub tool: the light within four pixels of the cursor becomes
// the light under the cursor and a vertex hit (kind 2), else the state ends (0).
int TrackLightUnderCursor();
// The symbols: a circle (with rays when on) for a point light, the cone for a spot light; with
// a line colour (>= 0) also the line to the foot point. DrawSpotCone scales the rim about the
// apex in screen space; colour -1 keeps the current colour.
void DrawLightSymbol(LightRecord* light, int lineColour);
void DrawSpotCone(const LightRecord* light, double scale, int segments, int colour);
void DrawLights(int all);

// ---- the Camera tool (camera_tool.cpp) ----------------------------------------------------------

int32_t Camera(int32_t msg, int32_t arg);
// The tool's step while it is active (0 eye, 1 eye height, 2 target, 3 target height, 4 done,
// 5 applied), -1 when idle; and its active state (0 idle, 1 started, 2 clicked).
int CameraStep();
int CameraToolActive();
// The camera copies for the status line's camera fields.
Vec3* CameraEyeField();
Vec3* CameraTargetField();
// After the camera fields were edited: a view moved by more than 0.05 (eye or target) or with
// another angle is pushed onto the view history; then the copies and the current angle become
// the view's and the view is applied.
void CheckViewChanged();
// While the tool runs: its last three points follow the camera copies.
void SyncCameraPolygon();
// "Set Observer" / "Set Target": the tool starts with the target / the eye kept (only while
// it is current, active and at step 0); 1, or 0 when refused.
int StartCameraKeepTarget(const Vec3* target);
int StartCameraKeepEye(const Vec3* eye);
// The four corners of the view pyramid's base around the target for the angle (clamped to
// 1 .. 179 degrees); 0 when eye and target lie closer than 0.001.
int CameraPyramid(const Vec3& eye, const Vec3& target, double angle, Vec3 corners[4]);

// ---- the animation path tool (anim_path.cpp) ----------------------------------------------------

const int kOnePass = 0, kTwoPasses = 1, kSecondPass = 2;
int32_t Anim(int32_t msg, int32_t arg);
// Path input runs (the constructor layer then leaves the stored path to the tool).
int PathInputActive();
int PathInputMode();
// From the animation settings: RubberPasses 2 gives two passes, any other value one pass;
// the arrow size in pixels and the viewed (horizontal) arrows.
void SetPathInputMode(int value);
void SetPathArrows(int size, int viewed);
// Commands 280 and 281 of the "Animation Path" menu.
void ReverseCameraPath();
void DeleteCameraPath();
// The path's smooth curve through its points (open unless closed with three or more points).
void RebuildPathCurve(POLY* path);
// The newest point takes the point; the curve follows.
void MovePathEnd(POLY* path, const Vec3* point);
// Drops the newest point: 0 when fewer than two are present.
int RemoveLastPathPoint(POLY* path);
// The shorter of a camera path and the target path on its link repeats its newest point
// until both have the same count.
void EqualizePaths(POLY* camera);
// Reversed with its curve rebuilt.
void ReversePathPolygon(POLY* path);
// The camera path with the target path on its link: curves, footprints and arrows.
void DrawCameraPath(POLY* camera);
