#pragma once
// The Miscellaneous page: the property grid of the program-wide options,
// the defaults and thumbnail-cleanup buttons and the disk-space text.
#include <QWidget>

#include "editor/shell/OptionMiscModel.h"
#include "editor/shell/ui/OptionsContext.h"

class CPropertyGrid;
class QLabel;

class COptionMisc : public QWidget {
  Q_OBJECT
 public:
  COptionMisc(COptionsContext& ctx, QWidget* parent = nullptr);
  COptionMiscModel& Model() { return model_; }
  CPropertyGrid* Grid() const { return grid_; }
  void Save();

  // " Computer: %.2f MB from %.2f MB available" for the folder's drive;
  // empty for an empty folder.
  static QString DiskSpaceText(const std::string& folder);

 private:
  COptionsContext& ctx_;
  COptionMiscModel model_;
  CPropertyGrid* grid_;
};
