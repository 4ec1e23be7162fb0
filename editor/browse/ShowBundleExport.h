#pragma once
// "Create CD" of the slide-show dialog: the show onto a disc, into an ISO
// image file (both through CCDWriter) or into a chosen folder. Headless;
// the dialog hands in what it asks the user through IShowBundleAsk.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/browse/CDWriter.h"

class IStatusPanes;

class IShowBundleAsk {
 public:
  virtual ~IShowBundleAsk() = default;
  // The folder chooser (string 369); false when cancelled.
  virtual bool ChooseFolder(const std::string& title, const std::string& start, std::string* folder) = 0;
  // One line of text under prompt, empty at first; false when cancelled.
  virtual bool AskText(const std::string& prompt, std::string* text) = 0;
  // Index of the chosen line; -1 when cancelled.
  virtual int SelectItem(const std::string& title, const std::vector<std::string>& lines) = 0;
  // The ISO image file to write; empty when cancelled.
  virtual std::string ChooseImageFile() = 0;
  // Lets the event loop run while a recording goes on.
  virtual void Idle() {}
};

struct ShowExportContext {
  plat::Prompter* prompter = nullptr;
  IShowBundleAsk* ask = nullptr;
  IWaitCursor* wait = nullptr;
  IStatusPanes* status = nullptr;  // null: no progress shown
  std::string programFolder;
  // Where the folder chooser starts (the file list's folder); the home
  // folder when it is empty or not writable.
  std::string startFolder;
  bool scanDrives = true;               // false: the pseudo drive and extraRecorders only
  std::vector<CDRecorder> extraRecorders;
};

enum class ShowExportResult { Nothing, Cancelled, Folder, Disc, Failed };

// Runs the command on the slides with the dialog's seconds and sharpening
// texts (atoi). Nothing happens for an empty list or without kvshow in the
// program folder. The root of the file system and the system's folders
// are refused as the show's folder (string 62105), as is a folder with a
// symbolic link where the show puts a folder or file (62107, naming each
// link and its target) and one whose disk can't take the show ("<folder>:
// The disk is full."): before the name is asked, but for the links below
// the names the typed name gives. A chosen folder that holds any of the show's root
// names already is written into only when the user says Yes (string 62103).
// Folder mode writes what it can read and names the folder and the first
// failures in one message (string 62101) at the end; a file it can't write
// into the folder ends it and takes away what it made (WriteShowFolder).
// Disc mode ends with string 574
// and the reason on a failure. A whole show ends with string 62102 naming
// where it went: the folder, the image file or the recorder. The name
// prompt's figure is the megabytes the show holds (CShowBundle::Bytes).
// The current folder is never changed.
ShowExportResult WriteShowBundle(const ShowExportContext& ctx, const std::vector<std::string>& slides,
                                 const std::string& secondsText, const std::string& sharpenText);
