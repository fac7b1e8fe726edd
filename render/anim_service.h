// Animation output: the frame counts and sizes of a run, frames as numbered BMP files or as the
// frames of an AVI file (anim_output.cpp), the output names, the sequence file and the work file
// that lets an interrupted recording continue (anim_files.cpp), and OpenGL frames drawn with
// the navigator's scene (anim_frames.cpp) or by the display pipeline (anim_soft_frames.cpp).
#pragma once

#include <windows.h>
#include <vfw.h>
#include <stdint.h>

struct DrawBitmap;

// ---- the settings record's fields (anim_setup.cpp keeps the record) -----------------------------

const int kAnimOutputPreview = 0, kAnimOutputBmp = 1, kAnimOutputAvi = 2;
const int kAnimOglBit = 0x80;  // byte 271: frames drawn with OpenGL
struct AnimSetupRecord;
int32_t AnimOutputTime(const AnimSetupRecord* setup);
float AnimFrameRate(const AnimSetupRecord* setup);
int AnimOutputKind(const AnimSetupRecord* setup);
int AnimCompressionLevel(const AnimSetupRecord* setup);
int AnimViewMode(const AnimSetupRecord* setup);
int32_t AnimImageWidth(const AnimSetupRecord* setup);
int32_t AnimImageHeight(const AnimSetupRecord* setup);

// ---- frame counts and sizes -------------------------------------------------------------------

// The frames of a run: output time x frame rate, rounded to nearest (halves up); 0 below 0.
int32_t AnimFrameCount(int32_t seconds, float rate);
// A frame side: the setting with its two lowest bits cleared (a multiple of 4).
int32_t AnimFrameSide(int32_t pixels);
// The AVI stream's scale and rate for a frame rate: 1 and the rate rounded for 1 or more,
// else the inverse rounded and 1.
void AviRateOf(float rate, uint32_t* scale, uint32_t* perSecond);

// The motion of one path through the frames of a run: at constant speed the position is a
// length along the path stepped by PathLength / (N - 1) and turned into a parameter, else the
// parameter itself, stepped by the segment count / (N - 1) (by N when N is 1). A continued run
// advances through the frames done without drawing and so reaches the same positions.
struct CurveRecord;
struct AnimPathMotion {
  const CurveRecord* curve;
  int32_t constantSpeed;
  double position, step;
};
void StartPathMotion(AnimPathMotion* motion, const CurveRecord* curve, int32_t frames,
                     int constantSpeed);
// The parameter of the current frame; the position then moves one step on.
double NextPathParam(AnimPathMotion* motion);

// ---- frame pictures as BMP files (anim_output.cpp) ---------------------------------------------

// Message numbers of the frame output (caption kMsgAnimFrames).
const int kMsgAnimFrames = 9500, kMsgAviWriteFailed = 9503, kMsgBadFrameBmp = 9507;
const int kMsgNoMemory = 9001, kMsgWriteShort = 9004;
// The colour-table entries a frame header carries: biClrUsed, or 2 to the bit count for 8 bits
// or fewer when that is 0.
int32_t FrameColourCount(const BITMAPINFOHEADER* header);
// A frame read from a BMP file as a new picture (freed with Free), or null after message 9507
// when the file cannot be opened, is no BMP, or its header's sizes do not fit in the file.
DrawBitmap* ReadFrameBmp(const char* path);
// Writes the picture as a BMP file: 1, or 0 when the file cannot be created or written (a short
// write reports 9004 and deletes the file).
int WriteFrameBmp(const char* path, const DrawBitmap* picture);

// ---- frames of an AVI file (anim_output.cpp) ---------------------------------------------------

// Error bits shared with the recorder: 0 the video services missing, 1 too old, 2 AVI write
// error.
extern uint8_t AnimErrors;
const uint8_t kAnimErrNoVideo = 0x01, kAnimErrOldVideo = 0x02, kAnimErrAviWrite = 0x04;
// The compressor record's description: the compressor's name and quality, or
// "Full Frames (Uncompressed)".
extern char AnimCompressorText[128];

// Opens a video stream for frames of that header (with its colour table), with the rate,
// quality and compressor of the settings: first index -1 creates the file, 0 or more adds a
// stream to the existing file. 1 when the compressed stream is ready.
int OpenAviOutput(const char* path, const BITMAPINFOHEADER* header, PAVIFILE* file,
                  PAVISTREAM* stream, PAVISTREAM* compressed, int32_t firstIndex);
// One key frame at the index: 1, or 0 (error bit 2 set) when it could not be written.
int WriteAviFrame(PAVISTREAM compressed, const void* pixels, int32_t size, int32_t index);
// Releases the streams and the file; reports 9503 when a frame could not be written.
void CloseAviOutput(PAVIFILE file, PAVISTREAM stream, PAVISTREAM compressed);
// The system's compressor choice for frames of that header; on OK the choice goes into the
// compressor record and its description is rebuilt. 1 on OK.
int ChooseCompressor(HWND owner, uint8_t* compressor, int flags, const BITMAPINFOHEADER* header,
                     PAVISTREAM stream);
// Fills AnimCompressorText for the compressor record (an open compressor, or null to open it by
// type and handler) and returns it.
const char* DescribeCompressor(HIC open, const uint8_t* compressor);
// The compressors the system offers for frames of that header, as handlers; "DIB " (full
// frames) always comes first. Returns the count written (at most max).
int ListFrameCompressors(const BITMAPINFOHEADER* header, uint32_t* handlers, int max);
// The continuation file of an AVI path ("name~.avi"): the system's AVI library adds no stream
// to a file that holds frames, so a continued recording writes its stream there.
int ContinuationPath(const char* path, char* out);
// Joins the video streams of the AVI file and its continuation file (left by continued
// recordings) into one, through "tmp.avi" in its folder; the continuation file goes. 1 when the file holds one stream afterwards.
int JoinAviStreams(const char* path, int folderEnd, int nameEnd);
// Copies the streams' samples in order into a new file of one stream; 0 on success, else the
// first failure's result.
HRESULT CopyAviStreams(const char* path, int count, PAVISTREAM* streams);

// ---- output names, sequence and work files (anim_files.cpp) ------------------------------------

const int kMsgAnimOutput = 9491, kMsgAnimBadName = 9492, kMsgAnimMakeFolder = 9495,
          kMsgAnimReplaceAvi = 9496, kMsgAnimReplaceSequence = 9497,
          kMsgAnimContinueSequence = 9510, kMsgAnimContinueAvi = 9511,
          kMsgAnimDropAviForSequence = 9514;
// Flags of CheckAnimOutput beside the output kind.
const int kCheckBmpToAvi = 0x10, kCheckPathOnly = 0x20, kCheckAviPathOnly = 0x40;

// Frame file names in a sequence folder (the path ends in a backslash).
const char kFrameNameFormat[] = "ph%06d.bmp";
const char kSequenceFileName[] = "ph.seq";
const char kSequenceWorkName[] = "ph.wrk";

// The work file's head, also the whole sequence file.
#pragma pack(push, 1)
struct AnimWorkHead {
  char magic[4];  // "ANIM"
  char compressorType[4];
  char compressorHandler[4];
  int32_t total;
  int32_t done;
  int32_t width;
  int32_t height;
  uint8_t flags;
};
#pragma pack(pop)
static_assert(sizeof(AnimWorkHead) == 29, "the work file's head is 29 bytes");
const uint8_t kWorkAvi = 0x01, kWorkOldRenderState = 0x10, kWorkRenderStateByOffset = 0x20,
              kWorkOpenGL = 0x80;

// Completes and checks the output name of the settings (flags: output kind plus kCheck...),
// asking about what exists there. 1 start new, -1 continue, 0 cancel or error. path (MAX_PATH)
// receives the completed path: a folder ending in a backslash for BMP, a name ending in ".avi"
// for AVI; folderEnd and nameEnd the positions of the folder part and the extension.
int CheckAnimOutput(const AnimSetupRecord* setup, int flags, char* path, int* folderEnd,
                    int* nameEnd);
// AVI output whose BMP sequence folder of the same base name holds a sequence or work file
// with the "ANIM" head.
int CanConvertSequence(const AnimSetupRecord* setup, int outputKind);
// Missing folders are made by CreateFolderPath (picture_service.h).
int CheckFileExists(const char* path);
// The work file of an output path: "ph.wrk" in the sequence folder, or the AVI name with ".wrk".
void AnimWorkFilePath(const char* path, int outputKind, char* out, int size);
// The model behind the work file's head: the hook writes the complete model with its private
// library into the open file at its position (the model files' writer sets it; tests may).
typedef int (*WorkModelWriter)(HANDLE file);
extern WorkModelWriter AnimWorkModelWriter;
// The outside renderer's state file copied into the work file ("opt.dac" in the render folder;
// null: none).
extern const char* (*AnimRenderStatePath)();
// Creates the work file of a new run; 1 when written (a work file that cannot be made is no
// error for the run).
int CreateAnimWorkFile(const char* workPath, const AnimWorkHead* head, uint32_t oglSwitches);
// Records frames done (frame + 1) and the renderer state after a frame; 1 when updated.
int UpdateAnimWorkFile(const char* workPath, AnimWorkHead* head, int32_t frame);
// Reads a work or sequence file's head: 1 when it has the "ANIM" magic.
int ReadAnimWorkHead(const char* path, AnimWorkHead* head);
// Reads what follows the head when continuing: the OpenGL switch word (when flagged) and the
// renderer state, put back as the render folder's state file; leaves the file at the model.
// 1 when read.
int ReadAnimWorkState(HANDLE file, const AnimWorkHead* head, uint32_t* oglSwitches);
// Writes the sequence file (the work file's head with its final counts) into the folder.
int WriteSequenceFile(const char* folder, const AnimWorkHead* head);
// Deletes an old sequence: the frames the head of the work or sequence file found in the folder
// counts, and that file.
void DeleteOldSequence(const char* folder, const char* headFile);

// ---- OpenGL frames (anim_frames.cpp) ------------------------------------------------------------

// The display-switch word of the scene switches and the navigator's target mark.
uint32_t GetOglSwitches();
void SetOglSwitches(uint32_t word);
// Attaches the navigator's scene to the output window for the view mode (0 to 4): 1, or 0 when
// frames are drawn already or no context can be attached.
int BeginOglFrames(HWND window, int viewMode);
// Draws one frame from the main view's camera and reads it back into the 24-bit picture (null:
// only shown).
void DrawOglFrame(DrawBitmap* picture);
int EndOglFrames();
int OpenNavigatorForAnimation(uint32_t word);
int IsNavigatorForAnimation();
void ClearNavigatorForAnimation();

// ---- frames of the display pipeline (anim_soft_frames.cpp) -------------------------------------

// Makes the display buffer an 8-bit frame picture of the frame size (its colour table the
// screen's colours, rows bottom-up) for the view mode (0 wire-frame, 1 hidden lines, 2 shaded,
// 3 shadowed), the display state set aside; the picture (owned here), or null when frames are
// begun already, the display is not set up or memory is short.
DrawBitmap* BeginSoftFrames(int width, int height, int viewMode);
// One frame from the current view at the frame size: the model drawn into the frame picture and
// copied to the current display context; for the shadowed mode a new shadowed picture in
// *shadowed (the one there freed). 0 when the user stopped the drawing or no picture was made.
int DrawSoftFrame(DrawBitmap** shadowed);
// The display state given back and the frame picture freed.
void EndSoftFrames();

// ---- the recorder (anim_recorder.cpp) ----------------------------------------------------------

struct POLY;
struct ViewRecord;
// One run of the recorder: kAnimRunFrames (2570) records the animation the settings describe,
// kAnimRunPictures (2571) makes the AVI file of the finished BMP sequence of the same base name.
// 1 when every frame was recorded; 0 when the run was refused, stopped or failed (a stopped
// recording keeps its work file and is continued by the next run on the same output).
int RecordAnimation(int mode);
// The output window's procedure: a key or a click asks whether to go on (No stops the run).
LRESULT CALLBACK AnimWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A finished picture at the window's top left corner in its own size (with DrawDib when a
// handle is given).
void ShowAnimFrame(HDC dc, HDRAWDIB drawDib, const DrawBitmap* picture);
// The navigator's timed playback of a camera path (the path with its target path on its link):
// 0 without a target path or with an output time below 0.01 seconds. PathCameraAtTime puts
// the camera of t seconds into the view: 0 when no path is prepared; a closed path starts over
// at its end, an open one stops there and is forgotten after that call.
int StartPathPlayback(POLY* path);
int PathCameraAtTime(ViewRecord* view, double t);
void ForgetPathPlayback();

// ---- the Animation Setup dialog (anim_setup_dialog.cpp) ----------------------------------------

const int kAnimSetupDialogBase = 2560;
const int kItemAnimAnimate = 2570, kItemAnimBmpToAvi = 2571, kItemAnimRendering = 2572,
          kItemAnimBrowse = 2573, kItemAnimName = 2574, kItemAnimPreview = 2575,
          kItemAnimBmp = 2576, kItemAnimAvi = 2577, kItemAnimCompressor = 2578,
          kItemAnimCompressorText = 2579, kItemAnimWire = 2580, kItemAnimHidden = 2581,
          kItemAnimShaded = 2582, kItemAnimShadowed = 2583, kItemAnimRendered = 2584,
          kItemAnimRate = 2586, kItemAnimTime = 2587, kItemAnimTimeScale = 2588,
          kItemAnimMovingSun = 2590, kItemAnimFullScreen = 2591, kItemAnimWindowSize = 2592,
          kItemAnimDefinedSize = 2593, kItemAnimHeight = 2594, kItemAnimWidth = 2595,
          kItemAnimCompression = 2608, kItemAnimConstantSpeed = 2609, kItemAnimUseOgl = 2610,
          kItemAnimOpenGL = 2611;
// Runs the dialog on working copies of the settings and the compressor record: 1 (Close, the
// copies taken), 2 (Cancel, or no dialog), 2570 (Animate) or 2571 (BMP -> AVI), both taken.
int RunAnimSetupDialog(int unused);
// The navigator opened for the preview hands its switches back at its closing: the view mode
// follows them while the dialog is open.
void SetAnimDialogViewMode(uint32_t word);
HWND GetAnimSetupDialog();  // null while closed
// The rate rules of the dialog's rate fields: the text shown for a value, and the value read
// from a text (false: no value in range low..high).
void FormatAnimRate(double value, char* out, int size);
bool ReadAnimRate(const char* text, double low, double high, double* value);
