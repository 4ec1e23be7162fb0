#pragma once
// "Select image": the images of one type in a folder with their pixel sizes,
// so that an existing name can be picked. OK (or a double click) with a
// selected row leaves its name without extension in m_ChosenName.
#include <string>
#include <vector>

#include "editor/browse/ImageFileListModel.h"
#include "editor/shell/ui/ResizableDialog.h"

class QTableWidget;
namespace plat {
class SettingsStore;
}

class CImageFileList : public CResizableDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 420, IDC_LIST = 891 };
  // store: where the placement "File" is kept (may be null).
  explicit CImageFileList(QWidget* parent = nullptr, plat::SettingsStore* store = nullptr);

  std::string m_Folder;
  std::string m_Pattern;  // "*" and an extension
  std::string m_ChosenName;
  std::vector<ImageFileEntry> m_Entries;

  void OnOK();
  QTableWidget* List() const { return list_; }

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  QTableWidget* list_;
  plat::SettingsStore* store_;
};
