#pragma once
// "Printer-settings": the saved layouts of a folder as 160 x 160 icons made
// from their stored previews, a name field, OK, Delete and Cancel. Returns
// a name only: the field's text, or the full path of the first selected
// layout when the field is empty; the callers build the path. The window
// rectangle is kept in Options "PrtConfLeft/Top/Right/Bottom".
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class PrinterSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  enum : int { IDC_LIST = 634, IDC_NAME = 812, IDC_DELETE = 1035 };
  static constexpr int kIcon = 160;

  PrinterSettingsDialog(std::string folder, plat::SettingsStore* settings, plat::Prompter* prompter,
                        QWidget* parent);

  // After OK.
  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Paths() const { return paths_; }
  QListWidget* List() const { return list_; }
  QLineEdit* NameEdit() const { return edit_; }
  void OnDelete();
  void accept() override;
  void done(int result) override;

  // The JPEG preview of a layout file, decoded; null when it has none.
  static std::unique_ptr<CDib> LoadPreview(const std::string& path);

 private:
  void Fill();
  QListWidgetItem* FirstSelected() const;
  QIcon IconFor(const std::string& path) const;

  std::string folder_;
  plat::SettingsStore* settings_;
  plat::Prompter* prompter_;
  std::string name_;
  std::vector<std::string> paths_;
  QListWidget* list_;
  QLineEdit* edit_;
  QImage tile_;
};
