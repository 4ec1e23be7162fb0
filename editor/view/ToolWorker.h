#pragma once
// The tool-command worker: the tool's dialog, then its engine on the whole
// current image, the merge through the open selection mask, one undo
// entry, the installation of the result and the view's refresh. Results 1
// (applied) or 0 (cancelled or failed); no message, no exception leaves.
// A result that cannot be installed leaves the image, the undo lists and
// the modified flag as they were.
#include <functional>
#include <memory>

#include "editor/shell/IWaitCursor.h"
#include "editor/shell/ToolParams.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"

struct ToolWorkerEnv {
  IWaitCursor* wait = nullptr;          // none: no cursor
  std::function<void()> refresh;        // end R (and F when refreshOrFit is empty)
  std::function<void()> refreshOrFit;   // end F
  // Puts result into image; empty: InstallToolResult. A test seam.
  std::function<int(CDib& image, std::unique_ptr<CDib>& result, ToolInstall how)> install;
};

// Copy: the result's pixels copied into image. Take over: the result's
// section moved into image (result emptied). 0 on failure; image may then
// be empty after a failed take-over.
int InstallToolResult(CDib& image, std::unique_ptr<CDib>& result, ToolInstall how);

// The worker's steps with the dialog and the engine given: dialog() true
// for OK; engine(image) the new image or null.
int RunToolSteps(CImageDocument& doc, const CToolInfo& tool, const std::function<bool()>& dialog,
                 const std::function<std::unique_ptr<CDib>(CDib24Work&, CDib&)>& engine, const ToolWorkerEnv& env);

// One row of the worker table: the tool (engine, mask, undo text,
// installation, end code) and its dialog, which returns 1 (OK) and fills
// the values it was given.
template <class V>
struct ToolWorkerRow {
  const CToolDecl<V>& tool;
  std::function<int(V& values)> dialog;
};

template <class V>
int RunToolWorker(CImageDocument& doc, const ToolWorkerRow<V>& row, const ToolWorkerEnv& env) {
  V values = row.tool.Defaults();
  return RunToolSteps(
      doc, row.tool, [&] { return row.dialog && row.dialog(values) == 1; },
      [&](CDib24Work& ops, CDib& image) { return row.tool.Run(ops, image, values); }, env);
}
