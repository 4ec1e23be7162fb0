#include "editor/view/ToolWorker.h"

#include "editor/view/MaskEdit.h"

int InstallToolResult(CDib& image, std::unique_ptr<CDib>& result, ToolInstall how) {
  if (!result) return 0;
  if (how == ToolInstall::Copy) return image.Copy(*result);
  if (!image.Replace(result.get())) return 0;
  result.release();  // Replace deleted it
  return 1;
}

namespace {
// Takes the entry just pushed off again and puts its pixels back when the
// image lost them.
void UndoPush(CImageDocument& doc, bool pushed, bool wasModified) {
  if (pushed) {
    UndoEntry entry;
    if (doc.m_Undo.PopUndo(&entry) && !doc.HasImage() && entry.bitmap) {
      if (doc.m_Image.Replace(entry.bitmap.get())) entry.bitmap.release();
    }
  }
  doc.m_bModified = wasModified;
}
}  // namespace

int RunToolSteps(CImageDocument& doc, const CToolInfo& tool, const std::function<bool()>& dialog,
                 const std::function<std::unique_ptr<CDib>(CDib24Work&, CDib&)>& engine, const ToolWorkerEnv& env) {
  CDib24Work ops;
  std::unique_ptr<CDib> result;
  int ok = 1;
  bool waiting = false;
  bool saved = false, pushed = false;
  const bool wasModified = doc.m_bModified;
  try {
    if (!dialog()) throw 0;
    if (!doc.HasImage()) throw 0;
    if (env.wait) {
      env.wait->Begin();
      waiting = true;
    }
    result = engine(ops, doc.m_Image);
    if (!result || !result->Adr()) throw 0;
    if (tool.usesMask && !MergeThroughMask(doc.m_Image, *result)) throw 0;
    saved = true;
    // A take-over moves the old pixels onto the list instead of copying them.
    pushed = (tool.install == ToolInstall::TakeOver ? doc.SaveUndoTaking(tool.undoTextId)
                                                    : doc.SaveUndo(tool.undoTextId)) != 0;
    const int installed = env.install ? env.install(doc.m_Image, result, tool.install)
                                      : InstallToolResult(doc.m_Image, result, tool.install);
    if (!installed) throw 0;
  } catch (...) {
    ok = 0;
    if (saved) UndoPush(doc, pushed, wasModified);
  }
  if (waiting) env.wait->End();
  result.reset();
  doc.m_nMode = 0;
  if (tool.end == ToolEnd::RefreshOrFit && env.refreshOrFit)
    env.refreshOrFit();
  else if (env.refresh)
    env.refresh();
  return ok;
}
