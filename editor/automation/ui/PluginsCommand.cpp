#include "editor/automation/ui/PluginsCommand.h"

#include <QApplication>

#include "editor/automation/ui/PluginsDialog.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/StatusBarUpdate.h"
#include "editor/view/ChildView.h"

namespace {
constexpr int kPluginUndoText = 440;
}

int RunPluginsCommand(QWidget* parent, CChildView& view, const CServices& services, const CProgramSettings& settings) {
  if (!view.HasImage()) return QDialog::Rejected;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  view.SaveUndo(kPluginUndoText);
  QApplication::restoreOverrideCursor();
  CPluginsDialog dlg(parent, view, services, settings, MainStatusPanes());
  const int result = dlg.exec();
  if (result != QDialog::Accepted) {
    view.Undo();
    RefreshImageView(nullptr, true, false, true);
  }
  return result;
}
