#pragma once
// The view's commands on the widget: the crop ratios and photo formats,
// the lossless cut, copy selection, paste and replace, the turns, flips,
// mixing, point white balance, red eyes and the image information. The
// command handlers "crop", "transform" and "clipboard" and the mode
// handlers of modes 2, 3 and 6 are registered by RegisterViewCommands.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPoint>

class CChildViewWidget;
class IProviderFormats;
struct CropEnv;

void RegisterViewCommands();

// What the layers above install at start-up for these commands: the free
// rotation's gauge over the view (the angle; false when cancelled), and the
// print-service provider formats of a provider file ("Kalvero.ini"). Without
// them rotating freely does nothing and no photo format is offered.
using FreeRotateQuestion = std::function<bool(CChildViewWidget& view, double& angle)>;
void SetFreeRotateQuestion(FreeRotateQuestion ask);
using ProviderFormatsSource = std::function<std::unique_ptr<IProviderFormats>(const std::string& iniPath)>;
void SetProviderFormatsSource(ProviderFormatsSource source);
// The formats of the provider file through the installed source; null without one.
std::unique_ptr<IProviderFormats> OpenProviderFormats(const std::string& iniPath);

// The interactive parts, on the widget (also for tests).
int RunCrop(CChildViewWidget& view, double ratio, const CropEnv& env, std::optional<QPoint> start = {});
int RunCutLossless(CChildViewWidget& view, double ratio, const CropEnv& env, std::optional<QPoint> start = {});
int RunCopySelection(CChildViewWidget& view, std::optional<QPoint> start = {});
int RunPaste(CChildViewWidget& view);
int RunRedEye(CChildViewWidget& view);
int RunRotateFreely(CChildViewWidget& view);

// The file list's "Cut (lossless)" after it opened the file: zoom 1.0 when
// the image fits the client, else fitted; then mode 6.
void BeginLosslessCut(CChildViewWidget& view);
