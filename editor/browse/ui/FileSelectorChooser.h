#pragma once
// The program's file chooser service: files through the selector dialog,
// folders through the chooser it is given. The settings, prompter and help
// are the program's; favourites and the full-screen settings come from the
// main window when there is one.
#include <string>

#include "platform/FileChooser.h"

class IHelp;
namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

class CFileSelectorChooser : public plat::FileChooser {
 public:
  // startFolder: where a request without a folder (and without recent
  // folders) starts until a file has been chosen; then the folder last used.
  CFileSelectorChooser(plat::FileChooser& folders, plat::SettingsStore* store, plat::Prompter* prompter, IHelp* help,
                       std::string startFolder);
  bool ChooseFiles(const plat::FileRequest& request, std::vector<std::string>* paths) override;
  bool ChooseFolder(const std::string& title, const std::string& start, std::string* folder) override;

 private:
  plat::FileChooser& folders_;
  plat::SettingsStore* store_;
  plat::Prompter* prompter_;
  IHelp* help_;
  std::string startFolder_;
  std::string lastFolder_;
};

// The extensions of pattern filters like "Programs (*.exe)"; a filter that
// takes every file ("*", "*.*") gives none.
std::vector<std::string> ExtensionsOfFilters(const std::vector<std::string>& filters);
