#pragma once
// File and folder choosers as QFileDialog dialogs.
#include "platform/FileChooser.h"

class QWidget;

class CQtFileChooser : public plat::FileChooser {
 public:
  explicit CQtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
  bool ChooseFiles(const plat::FileRequest& request, std::vector<std::string>* paths) override;
  bool ChooseFolder(const std::string& title, const std::string& start, std::string* folder) override;

 private:
  QWidget* parent_;
};
