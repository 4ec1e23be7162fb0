#pragma once
// The Service page: export the settings tree, delete it at the next start,
// reset the printer setup.
#include <QWidget>

#include "editor/shell/ui/OptionsContext.h"

class COptionService : public QWidget {
  Q_OBJECT
 public:
  COptionService(COptionsContext& ctx, QWidget* parent = nullptr);

 private:
  COptionsContext& ctx_;
};
