#pragma once
// The plan of a self-running slide show: every file of the show under its
// path relative to the show's root ('/'-separated), taken from a source file
// or made from a text. The pictures lie in one folder named like the show
// (their names numbered where they clash), so the show is the same wherever
// they came from; the runtime is ShowRuntime's. The same plan is written
// into a folder (WriteShowFolder) or into an ISO image (CCDWriter).
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct ShowEntry {
  std::string path;    // relative to the show's root, '/'-separated
  std::string source;  // the file to copy; empty for a text
  std::string text;    // the content when source is empty
  bool executable = false;
};

struct ShowInput {
  std::vector<std::string> slides;
  std::string name;        // as the user typed it
  int seconds = 0;         // atoi of the seconds text
  int sharpening = 0;      // atoi of the sharpening text
  std::string programFolder;  // where kvshow and its libraries are
};

class CShowBundle {
 public:
  static constexpr const char* kViewer = "kvshow";

  // The slide's path made absolute (against the current folder) and cleaned,
  // its leading "/" dropped: one file however it is written. Empty, with
  // *error set, when it still names "..", names no file, or holds a line end.
  static std::string RelativeSlidePath(const std::string& slide, std::string* error);
  // The typed name with its extension replaced by ".txt" (added when none).
  // Empty when the name is no plain file name (empty, '/', '"', control
  // characters, "." or "..").
  static std::string ListName(const std::string& typed);
  // "<list without .txt>.<ext>".
  static std::string SiblingName(const std::string& listName, const char* ext);

  // The texts of the show, CR LF lines ("Autorun.inf", the batch file) or LF
  // (the launcher, which starts kvshow with the show's libraries and Qt
  // plug-ins).
  static std::string AutorunText(const std::string& listName, int seconds);
  static std::string BatchText(const std::string& listName, int seconds, int sharpening);
  static std::string LauncherText(const std::string& listName, int seconds, int sharpening);

  // name, or "<stem> (2)<ext>", "(3)" and so on: the first whose lower-case
  // form is not in taken yet (a disc's Joliet names ignore case); it is
  // added.
  static std::string FreeName(const std::string& name, std::set<std::string>& taken);

  // Builds the plan: slides in list order (in the picture folder), the
  // runtime files, "Autorun.inf", the list, the batch file and the
  // launcher. A slide refused by RelativeSlidePath is left out and named in
  // Failures().
  bool Make(const ShowInput& input);
  // The same with the viewer's files collected already (showruntime::Collect).
  bool Make(const ShowInput& input, const std::vector<ShowEntry>& runtime);

  const std::vector<ShowEntry>& Entries() const { return entries_; }
  const std::vector<std::string>& ListLines() const { return lines_; }
  const std::string& ListNameMade() const { return listName_; }
  // The picture folder: the list name without ".txt" (numbered when that is
  // the name of a runtime file or folder).
  const std::string& PictureFolder() const { return folder_; }
  const std::vector<std::string>& Failures() const { return failures_; }
  size_t SlideCount() const { return slideCount_; }
  // What the show holds: the size of every source file (a picture listed
  // twice is one file) and the length of every text, 64-bit.
  uint64_t Bytes() const;

 private:
  std::vector<ShowEntry> entries_;
  std::vector<std::string> lines_;
  std::vector<std::string> failures_;
  std::string listName_;
  std::string folder_;
  size_t slideCount_ = 0;
};

// Progress of a writer: called before each file with its index in
// Entries() and its path. May be empty.
using ShowProgress = std::function<void(size_t index, const std::string& path)>;

// True for the root of the file system and the system's own folders (its
// programs, libraries, settings, devices), by the path as given and by its
// real path: a show there would put its "lib" among the system's.
bool IsSystemFolder(const std::string& folder);

// A symbolic link below folder where the plan puts a folder or a file:
// its path relative to folder and the absolute path it points at.
struct ShowLink {
  std::string path;
  std::string target;
};
std::vector<ShowLink> ShowLinks(const CShowBundle& bundle, const std::string& folder);

// A size in MB of 1,048,576 bytes for the show's messages: one decimal
// below 100 MB, whole ones from there, rounded up or down ("1.3", "702").
std::string ShowMegabytes(uint64_t bytes, bool up);
// Why a show of need bytes is not written at path (a file of it, or one
// beside it) on a disk with free bytes free: the reason a failed write
// would give (a read-only disk, a missing folder...), and for a disk that
// is only too small both figures (string 62108), the need rounded up and
// the free space down, so that the one never looks as if it fitted the other.
std::string ShowNoRoomReason(const std::string& path, uint64_t need, uint64_t free);

// Writes the plan below folder: missing folders made, files copied over
// existing ones, texts written, the executable ones with mode 0755. A source
// that can't be read is named in failures ("<source>: <reason>") and the
// rest is written. Nothing is written through a symbolic link below folder.
// A file or folder that can't be written into folder (a full or read-only
// disk, no permission, a link) is named in failures ("<path in the show>:
// <reason>") and ends the writing: the files and folders this call made
// are removed again, what was there before stays.
void WriteShowFolder(const CShowBundle& bundle, const std::string& folder, const ShowProgress& progress,
                     std::vector<std::string>& failures);
