#pragma once
// The file-list pane.
#include "editor/shell/ui/DockPane.h"

class CComputerList : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32849;
  explicit CComputerList(QWidget* parent = nullptr) : CDockPane(QStringLiteral("Computer"), kId, parent) {}
};
