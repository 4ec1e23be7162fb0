#include "editor/browse/AviExport.h"

#include <functional>

#include "editor/browse/AviWriter.h"
#include "editor/browse/AviExportText.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/WriteFailure.h"
#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"

namespace {
struct FramePlan {
  int width = 0, height = 0;  // frame size
  int count = 0;              // frames
  std::function<void(int k, int& x, int& y)> origin;
};

int WriteFrames(CDib& image, const FramePlan& plan, int rate, int quality, const std::string& path,
                IStatusPanes* status, std::string* failure) {
  StatusProgress progress(status);
  progress.SetTotal(uint64_t(plan.count > 0 ? plan.count : 0));
  progress.SetText(exporttext::FileNameOf(path).c_str());
  CDib frame;
  CAviWriter writer;
  writer.m_Rate = rate;
  writer.m_Quality = quality;
  // The failed file step's reason as a line of its own.
  const auto fail = [&](int id, const std::vector<plat::FormatArg>& args) {
    exporttext::Fail(failure, id, args);
    if (failure && writer.LastError()) *failure += "\n" + WriteFailureReason(path, writer.LastError());
    return 0;
  };
  if (!frame.Create(plan.width, plan.height, 24) ||
      !writer.Open(path.c_str(), plan.width, plan.height, CAviWriter::kOfCreate | CAviWriter::kOfWrite))
    return fail(exporttext::kNotCreated, {path});
  for (int k = 0; k < plan.count; ++k) {
    int x = 0, y = 0;
    plan.origin(k, x, y);
    if (!frame.BitBlt(0, 0, plan.width, plan.height, image, x, y, plat::kSrcCopy) || !writer.AddFrame(frame)) break;
    progress.AddPos(1);
  }
  // A failed frame ends the video with the frames before it, when the file
  // itself could be written whole; else a file of that name stays as it was.
  const bool closed = writer.Close() != 0;
  // The frames written tell which one failed.
  if (writer.m_FrameCount < plan.count)
    return fail(exporttext::kFrameFailed, {writer.m_FrameCount + 1, plan.count, path});
  if (!closed) return fail(exporttext::kNotCompleted, {path});
  return 1;
}
}  // namespace

int ExportTilesAvi(CDib& image, int columns, int rows, double fps, int quality, const std::string& path,
                   IStatusPanes* status, std::string* failure) {
  if (!image.Adr() || columns <= 0 || rows <= 0 || !(fps > 0) || fps * 1000 >= 2147483648.0)
    return exporttext::Fail(failure, exporttext::kBadValues, {});
  FramePlan plan;
  plan.width = image.Width() / columns;
  plan.height = image.Lines() / rows;
  if (plan.width == 0 || plan.height == 0) return exporttext::Fail(failure, exporttext::kBadValues, {});
  plan.count = columns * rows;  // at most the image's pixel count
  plan.origin = [&](int k, int& x, int& y) {
    x = (k % columns) * plan.width;
    y = (k / columns) * plan.height;
  };
  return WriteFrames(image, plan, int(fps * 1000), quality, path, status, failure);
}

int ExportPanoramaAvi(CDib& image, int vertical, int size, int step, int fps, int quality, const std::string& path,
                      IStatusPanes* status, std::string* failure) {
  if (!image.Adr() || size <= 0 || step <= 0 || fps <= 0 || fps > 2147483647 / 1000)
    return exporttext::Fail(failure, exporttext::kBadValues, {});
  FramePlan plan;
  plan.width = vertical ? image.Width() : size;
  plan.height = vertical ? size : image.Lines();
  const int travel = (vertical ? image.Lines() : image.Width()) - size;
  plan.count = travel > 0 ? travel / step : 0;
  plan.origin = [&](int k, int& x, int& y) {
    x = vertical ? 0 : k * step;
    y = vertical ? k * step : 0;
  };
  return WriteFrames(image, plan, fps * 1000, quality, path, status, failure);
}
