#pragma once
// The files one run (an import, a copy, a batch) writes into folders, so
// that no file of the run replaces another of the same run: two pictures
// called DUP.JPG from two camera folders both arrive, as DUP.JPG and
// DUP_1.JPG. A name is the run's once it wrote a file there, whatever its
// case (a FAT card's folder does not tell DUP.JPG from dup.jpg). A file
// that was in the folder before the run keeps its name, and the caller asks
// before replacing it; once the user kept it, its name is the run's too, so
// that no later file of the run is asked about it again.
#include <cstdint>
#include <map>
#include <string>

class CRunTargets {
 public:
  // The name the run's next file called name gets in folder: name, unless
  // the run wrote a file of that name there; then "<stem>_1<ext>",
  // "<stem>_2<ext>"... the first that neither the run wrote nor the folder
  // holds.
  std::string NameFor(const std::string& folder, const std::string& name) const;
  // folder joined with NameFor's name.
  std::string PathFor(const std::string& folder, const std::string& name) const;
  // The run wrote the file at path (whole): its name is the run's from now on.
  void Wrote(const std::string& path);
  // The file at path was there before the run and the user kept it: later
  // files of its name take another, as after Wrote, unasked.
  void Kept(const std::string& path);
  // The run's file at from is now at to (a rename): from's name is free.
  void Moved(const std::string& from, const std::string& to);
  // True when path still holds the file the run wrote there, of the size
  // and time it had then: before its original is erased.
  bool Whole(const std::string& path) const;

 private:
  struct File {
    int64_t size = -1;
    int64_t mtime = 0;
    std::string path;  // size -1: not whole (a kept file is never the run's)
  };
  static std::string Key(const std::string& folder, const std::string& name);
  std::map<std::string, File> files_;  // by Key
};
