#pragma once
// What the command line asks the program to do at start.
#include <string>
#include <vector>

#include "editor/shell/CmdLineArgs.h"
#include "editor/shell/ProgramSettings.h"

struct CommandLineStart {
  enum Kind { None, Edit, FullScreen };
  Kind kind = None;
  std::string file;    // Edit: the file to open as given
  std::string path;    // Edit: the file as stored on disk, absolute
  std::string folder;  // its folder as stored on disk (ends with '/')
  // FullScreen: the folder's pictures, full paths sorted ignoring case, and
  // the index of the file among them (-1: none equal).
  std::vector<std::string> files;
  int start = -1;
};

// "/edit:<file>" (any case) of an existing file opens it in the editor; else
// the first argument does when "StartEdit" is on and it exists; else an
// existing picture file as first argument starts the full-screen viewer over
// its folder. Anything else: None.
CommandLineStart PlanCommandLine(const CCmdLineArgs& args, const CProgramSettings& settings);
