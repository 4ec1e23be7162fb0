#pragma once
// The resize dialog without its widgets: width and height texts kept in
// proportion to the source size, the filter (Options "ScaleMode", stored
// at once on pick) and the sizing rules of OK; and the resize worker.
#include <functional>
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"

class CImageDocument;
struct ToolWorkerEnv;

struct ResizeValues {
  int width = 0, height = 0;  // the new size, chosen by the dialog
  int proportional = 1;
  int filter = 0;  // 0 the program's own scaler, 1..9 the library filters
};

extern const CToolDecl<ResizeValues> kResize;

// The filter list of the resize and output-format dialogs, by index.
extern const char* const kScaleFilterNames[10];

class CResizeModel {
 public:
  // "Prop" and "ScaleMode" are read always.
  void Load(const CToolSettings& settings);
  void SetSourceSize(int width, int height);

  // A typed width (height): while proportional and not 0, the other text.
  void OnWidthText(const std::string& text);
  void OnHeightText(const std::string& text);
  void SetProportional(bool on);
  // The pick is kept at once ("ScaleMode", also after Cancel).
  bool PickFilter(int index, CToolSettings& settings);
  // A filter index held to the list.
  static int ClampedFilter(int index);
  // Reads the texts into values by the rules of OK and writes "Prop".
  void Ok(CToolSettings& settings);

  std::string widthText, heightText;
  ResizeValues values;
  int srcWidth = 0, srcHeight = 0;
};

// Transform/Resizing: the dialog (true for OK with values filled), then the
// resampling with one undo entry "Scale"; after it is taken over, zoom 1.0
// and "FitScreen" off (atOneToOne) before the refresh. 1 or 0.
int DoResize(CImageDocument& doc, const std::function<bool(ResizeValues&)>& dialog, const ToolWorkerEnv& env,
             const std::function<void()>& atOneToOne);
