#pragma once
// The folder-tree pane.
#include "editor/shell/ui/DockPane.h"

class CComputerTree : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32839;
  explicit CComputerTree(QWidget* parent = nullptr) : CDockPane(QStringLiteral("Computer-Path"), kId, parent) {}
};
