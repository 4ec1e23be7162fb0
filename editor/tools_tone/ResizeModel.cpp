/*
 * Keeps two size texts in step with the source's proportions and turns them into the numbers the
 * scaler runs with. SetSourceSize has to come before typing, since the proportional steps are
 * skipped while the source size is 0. The texts reach values only in Ok, the filter as soon as it
 * is picked. DoResize hands its own values to the dialog and scales with what comes back.
 */
#include "editor/tools_tone/ResizeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/browse/ImageCompose.h"
#include "editor/view/ToolWorker.h"

namespace {
const ToolSlot<ResizeValues> kResizeSlots[] = {
    {{"proportional", "Prop", 0, 1, 1, "", KeepRule::Always}, &ResizeValues::proportional},
    {{"filter", "ScaleMode", 0, 9, 0, "", KeepRule::Always}, &ResizeValues::filter},
};

std::unique_ptr<CDib> ResizeEngine(CDib24Work&, CDib& src, const ResizeValues& v) {
  return ScaleWithFilter(src, v.width, v.height, v.filter, 0);
}

int Round(double v) { return int(std::lround(v)); }
}  // namespace

// The position is the number stored under ScaleMode, so reordering the names changes what a stored
// setting appears to select.
const char* const kScaleFilterNames[10] = {"Kalvero", "Nearest Neighbour", "Linear",   "Bilinear", "Box",
                                           "Triangle", "Bell",             "BSpline", "Lanczos3", "Mitchell"};

const CToolDecl<ResizeValues> kResize(CToolInfo("Resize", 32887, false, 406, ToolInstall::TakeOver, ToolEnd::Refresh,
                                                false, -1, "KX_ILScale"),
                                      kResizeSlots, &ResizeEngine);

void CResizeModel::Load(const CToolSettings& settings) { values = kResize.Load(settings); }

void CResizeModel::SetSourceSize(int width, int height) {
  srcWidth = width;
  srcHeight = height;
  widthText = std::to_string(width);
  heightText = std::to_string(height);
}

void CResizeModel::OnWidthText(const std::string& text) {
  widthText = text;
  const int w = std::atoi(text.c_str());
  // Sets the text directly, because going through OnHeightText would recompute the typed width
  // from a rounded height. A 4000 x 3000 source with 800 typed gives 600; empty text reads as 0
  // and leaves the height alone.
  if (values.proportional && w != 0 && srcWidth != 0) heightText = std::to_string(Round(double(srcHeight) * w / srcWidth));
}

void CResizeModel::OnHeightText(const std::string& text) {
  heightText = text;
  const int h = std::atoi(text.c_str());
  if (values.proportional && h != 0 && srcHeight != 0) widthText = std::to_string(Round(double(srcWidth) * h / srcHeight));
}

void CResizeModel::SetProportional(bool on) {
  values.proportional = on;
  if (on) OnWidthText(widthText);
}

int CResizeModel::ClampedFilter(int index) { return ClampField(*kResize.Find("filter"), index); }

bool CResizeModel::PickFilter(int index, CToolSettings& settings) {
  values.filter = ClampedFilter(index);
  return SaveField(*kResize.Find("filter"), values.filter, settings);
}

void CResizeModel::Ok(CToolSettings& settings) {
  SaveField(*kResize.Find("proportional"), values.proportional, settings);
  int w = std::atoi(widthText.c_str()), h = std::atoi(heightText.c_str());
  if (values.proportional && srcWidth > 0 && srcHeight > 0) {
    const double longer = std::max(srcWidth, srcHeight);
    if (w == 0) {
      // With the width empty, the height number is taken as the longer side: 4000 x 3000 with only
      // height 800 gives 800 x 600.
      const double f = h / longer;
      w = Round(srcWidth * f);
      h = Round(srcHeight * f);
    } else if (h == 0) {
      const double f = w / longer;
      w = Round(srcWidth * f);
      h = Round(srcHeight * f);
    } else {
      // The height leads and the width follows from it, so texts 100 and 33 for a 1000 x 333
      // source give 99 x 33.
      w = Round(double(srcWidth) * h / srcHeight);
      h = Round(double(srcHeight) * w / srcWidth);
    }
  }
  values.width = w;
  values.height = h;
}

int DoResize(CImageDocument& doc, const std::function<bool(ResizeValues&)>& dialog, const ToolWorkerEnv& env,
             const std::function<void()>& atOneToOne) {
  ResizeValues values = kResize.Defaults();
  ToolWorkerEnv e = env;
  bool installed = false;
  // Calls the hook in env, not the one in e, which would call itself. atOneToOne runs only after a
  // successful install, before control returns to RunToolSteps.
  e.install = [&](CDib& image, std::unique_ptr<CDib>& result, ToolInstall how) {
    const int ok = env.install ? env.install(image, result, how) : InstallToolResult(image, result, how);
    installed = ok != 0;
    if (installed && atOneToOne) atOneToOne();
    return ok;
  };
  return RunToolSteps(
      doc, kResize, [&] { return dialog && dialog(values); },
      [&](CDib24Work& ops, CDib& image) { return kResize.Run(ops, image, values); }, e);
}
