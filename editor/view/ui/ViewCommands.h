#pragma once
// The view's commands on the widget: the crop ratios and photo formats,
// the lossless cut, copy selection, paste and replace, the turns, flips,
// mixing, point white balance, red eyes and the image information. The
// command handlers "crop", "transform" and "clipboard" and the mode
// handlers of modes 2, 3 and 6 are registered by RegisterViewCommands.
class CChildViewWidget;
struct CropEnv;

void RegisterViewCommands();

// The interactive parts, on the widget (also for tests).
int RunCrop(CChildViewWidget& view, double ratio, const CropEnv& env);
int RunCutLossless(CChildViewWidget& view, double ratio, const CropEnv& env);
int RunCopySelection(CChildViewWidget& view);
int RunPaste(CChildViewWidget& view);
int RunRedEye(CChildViewWidget& view);
int RunRotateFreely(CChildViewWidget& view);

// The file list's "Cut (lossless)" after it opened the file: zoom 1.0 when
// the image fits the client, else fitted; then mode 6.
void BeginLosslessCut(CChildViewWidget& view);
