#pragma once
// The help-view pane: the auxiliary image beside the view.
#include "editor/shell/ui/DockPane.h"

class CHelpView : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 1083;
  explicit CHelpView(QWidget* parent = nullptr) : CDockPane(QStringLiteral("Helpview"), kId, parent) {}
};
