/*
 * Gives each pane an object name built from its id, so id 7 becomes "pane7".
 */
#include "editor/shell/ui/DockPane.h"

CDockPane::CDockPane(const QString& caption, int id, QWidget* parent) : QDockWidget(caption, parent), id_(id) {
  setObjectName(QStringLiteral("pane%1").arg(id));
}
