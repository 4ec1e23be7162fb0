#pragma once
// The histogram pane.
#include "editor/shell/ui/DockPane.h"

class CHistogramm : public CDockPane {
  Q_OBJECT
 public:
  static constexpr int kId = 32780;
  explicit CHistogramm(QWidget* parent = nullptr) : CDockPane(QStringLiteral("Histogram"), kId, parent) {}
};
