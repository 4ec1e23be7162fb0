#pragma once
// The settings dialog: four pages on a tab widget; OK saves the
// Miscellaneous, Path and Camera pages in this order, Cancel saves nothing
// (Service actions and associations take effect at once).
#include <QDialog>

#include "editor/shell/ui/OptionsContext.h"

class COptionCamera;
class COptionMisc;
class COptionPath;
class COptionService;
class QTabWidget;

class COptionsDlg : public QDialog {
  Q_OBJECT
 public:
  COptionsDlg(COptionsContext& ctx, QWidget* parent = nullptr);

  QTabWidget* Tabs() const { return tabs_; }
  COptionMisc* Misc() const { return misc_; }
  COptionPath* Path() const { return path_; }
  COptionCamera* Camera() const { return camera_; }
  COptionService* Service() const { return service_; }
  // The help anchor of the active page.
  const char* HelpAnchor() const;

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ShowHelp();

  COptionsContext& ctx_;
  QTabWidget* tabs_;
  COptionMisc* misc_;
  COptionPath* path_;
  COptionCamera* camera_;
  COptionService* service_;
};
