#pragma once
// "Printservice": the print services of the provider file and their photo
// formats in a tree (F2 renames, formats are dragged to new places), a
// form for one format, import of a service from a file and the choice of
// the current service. Every edit goes to a working copy; OK writes it over
// the provider file and makes the chosen service the program's "Provider"
// (the running value, which the program writes back at its end, and the
// settings store); Cancel changes neither.
#include <QDialog>
#include <memory>
#include <string>

#include "editor/print/ProviderEditModel.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CProviderEdit : public QDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_TREE = 1024, IDC_SELECT = 1080, IDC_NEW_SERVICE = 1074, IDC_DELETE_SERVICE = 1076, IDC_NAME = 654,
    IDC_DPI = 653, IDC_WIDTH = 651, IDC_HEIGHT = 656, IDC_CM = 854, IDC_INCH = 1089, IDC_NEW_FORMAT = 1077,
    IDC_CHANGE_FORMAT = 1078, IDC_DELETE_FORMAT = 1079, IDC_IMPORT = 1081, IDC_LINK = 1092,
  };
  static constexpr const char* kLink = "https://www.kalvero.example/printservices/";

  // program: the running program-wide values (their Provider), or null.
  CProviderEdit(const CServices& services, const CAppFolders& folders, CProgramSettings* program, QWidget* parent);
  ~CProviderEdit() override;

  CProviderEditModel& Model() { return *model_; }
  QTreeWidget* Tree() const { return tree_; }
  QPushButton* Button(int id) const;
  QLineEdit* Field(int id) const;
  // The selected service and format (-1 for none).
  int SelectedService() const;
  int SelectedFormat() const;
  void OnButton(int id);
  // A format dropped before format `before` (-1: the end) of its service.
  void MoveSelectedFormat(int before);

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FillTree();
  void UpdateButtons();
  void OnSelection();
  void OnRenamed(QTreeWidgetItem* item);
  CProviderEditModel::Format Form() const;

  CServices services_;
  CProgramSettings* program_;
  std::unique_ptr<CProviderEditModel> model_;
  QTreeWidget* tree_;
  QLineEdit* name_;
  QLineEdit* dpi_;
  QLineEdit* width_;
  QLineEdit* height_;
  QRadioButton* cm_;
  QRadioButton* inch_;
  std::string rememberService_;
  std::string rememberFormat_;
  bool filling_ = false;
};
