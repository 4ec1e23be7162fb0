#pragma once
// The questions of "Create CD" as the program's dialogs: the folder chooser
// (CGetPath), the text input (CGetTextInput), the recorder choice
// (CSelectItem) and the file selector for the ISO image file (an existing
// one only with the overwrite question).
#include <string>
#include <vector>

#include "editor/browse/ShowBundleExport.h"

class QWidget;
namespace plat {
class FileChooser;
class Prompter;
class SettingsStore;
}

class CShowBundleAsk : public IShowBundleAsk {
 public:
  CShowBundleAsk(QWidget* parent, plat::SettingsStore* settings, plat::FileChooser* files,
                 plat::Prompter* prompter, std::vector<std::string> favorites);
  bool ChooseFolder(const std::string& title, const std::string& start, std::string* folder) override;
  bool AskText(const std::string& prompt, std::string* text) override;
  int SelectItem(const std::string& title, const std::vector<std::string>& lines) override;
  std::string ChooseImageFile() override;
  void Idle() override;

 private:
  QWidget* parent_;
  plat::SettingsStore* settings_;
  plat::FileChooser* files_;
  plat::Prompter* prompter_;
  std::vector<std::string> favorites_;
};
