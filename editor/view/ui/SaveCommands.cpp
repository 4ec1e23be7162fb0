#include "editor/view/ui/SaveCommands.h"

#include <memory>

#include "editor/shell/ui/PointerState.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/SaveImageAsDlg.h"

namespace {
enum : int { kFileSave = 32884, kFileSaveAs = 33187 };
}  // namespace

bool RouteSaveCommand(CChildView& view, int id, CProgramSettings& settings, const CServices& services,
                      const std::vector<std::string>& favorites) {
  if (id != kFileSave && id != kFileSaveAs) return false;
  // One asker for the program's one frame; a posted Save as finds it later.
  static std::unique_ptr<CSaveAsDialogAsker> asker;
  asker = std::make_unique<CSaveAsDialogAsker>(settings, services, favorites);
  view.SetSaveAsAsker(asker.get());
  if (id == kFileSave)
    view.OnFileSave();
  else
    view.OnFileSaveAs(IsCtrlDown());
  return true;
}
