#include "editor/automation/ui/PluginsCommand.h"

#include <QApplication>

#include "editor/automation/ui/PluginsDialog.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/view/ChildView.h"

namespace {
constexpr int kPluginUndoText = 440;
}

int RunPluginsCommand(QWidget* parent, CChildView& view, const CServices& services, const CProgramSettings& settings) {
  if (!view.HasImage()) return QDialog::Rejected;
  const bool wasModified = view.m_bModified;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = view.SaveUndo(kPluginUndoText) != 0;
  QApplication::restoreOverrideCursor();
  CPluginsDialog dlg(parent, view, services, settings, MainStatusPanes());
  const int result = dlg.exec();
  if (result != QDialog::Accepted) {
    // The saved entry goes without a redo entry, and the flag comes back.
    if (saved) view.m_Undo.Revert(view.m_Image);
    view.m_bModified = wasModified;
    view.RefreshOrFit();
  }
  return result;
}
