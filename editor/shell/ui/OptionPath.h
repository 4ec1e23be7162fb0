#pragma once
// The Path page: folders and external programs in a property grid, the
// path favourites list and the "Association" menu.
#include <QWidget>

#include "editor/shell/OptionPathModel.h"
#include "editor/shell/ui/OptionsContext.h"

class CEditList;
class CPropertyGrid;
class QPushButton;

class COptionPath : public QWidget {
  Q_OBJECT
 public:
  COptionPath(COptionsContext& ctx, QWidget* parent = nullptr);
  COptionPathModel& Model() { return model_; }
  CPropertyGrid* Grid() const { return grid_; }
  CEditList* Favorites() const { return list_; }
  QPushButton* Association() const { return association_; }
  // False when "Kalvero.ini" couldn't be written.
  bool Save();

 private:
  COptionsContext& ctx_;
  COptionPathModel model_;
  CPropertyGrid* grid_;
  CEditList* list_;
  QPushButton* association_;
};
