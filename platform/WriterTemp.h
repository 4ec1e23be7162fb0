#pragma once
// The temporaries our writers make beside their targets, all named
// ".kx-<pid>-<six letters>-<name>" (name: the target's file name, or what
// the writer is making), so that one left by a killed program is known by
// its name and its owner. SweepTemps removes those of this user whose
// program is gone: the pid is not running, or is a program that is not one
// of ours (its executable lies outside our program folder). No Qt.
#include <string>

namespace plat {

// Creates a new empty temporary for name in folder (O_EXCL, mode 0666
// under the umask, close-on-exec) after sweeping the folder once in this
// process. Returns the open descriptor and sets *path; -1 with errno set.
int CreateWriterTemp(const std::string& folder, const std::string& name, std::string* path);
// As CreateWriterTemp, closed at once: the path, or "" with errno set.
std::string MakeWriterTemp(const std::string& folder, const std::string& name);
// The same for target's folder and name.
int CreateWriterTempBeside(const std::string& target, std::string* path);
std::string MakeWriterTempBeside(const std::string& target);

// The pid in a file name of the pattern; 0 for a name of another kind.
int WriterTempOwner(const std::string& fileName);
// Removes folder's temporaries whose writer is gone; returns how many.
int SweepTemps(const std::string& folder);

}  // namespace plat
