#pragma once
// Kvshow's start-up: settings, command line, the choice of a list when none
// is named, the list, then the show.
#include <string>
#include <vector>

class CShowDlg;
class QWidget;

// The list file when none is named: "*.txt" of folder offered in a file
// dialog (none when the folder has no such file); empty when cancelled.
std::string ChooseSlideList(const std::string& folder, const std::string& programFolder, QWidget* parent);

// Reads the settings, applies args (without the program name), reads the
// list and initialises the show. False when the show has nothing to show.
bool StartShow(CShowDlg& show, const std::vector<std::string>& args, const std::string& programFolder);
