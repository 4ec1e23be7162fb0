#pragma once
// The folder-tree pane.
#include <string>

#include "editor/shell/ui/DockPane.h"

class CComputerTree : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32839;
  explicit CComputerTree(QWidget* parent = nullptr) : CDockPane(QStringLiteral("Computer-Path"), kId, parent) {}
  // Makes the folder current.
  void SelectPath(const char* folder) { m_Path = folder ? folder : ""; }
  const std::string& CurrentPath() const { return m_Path; }

 private:
  std::string m_Path;
};
