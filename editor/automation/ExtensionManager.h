#pragma once
// The extension modules' commands ("KXex_*.so" of one folder, see
// ExtensionApi.h): scanned once, ordered by type 1, 3, 2, 4, 5, then by
// module path (case-insensitive), then in the module's own order. No
// module stays loaded between calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"

class ISelectedFiles;

struct ExtEntry {
  std::string DllPath;
  std::string Caption;
  std::string ExportName;
  uint8_t Type = 0;
};

// What Run needs of the image view.
class IExtensionView {
 public:
  virtual ~IExtensionView() = default;
  virtual CDib* Image() = 0;  // null when no image is open
  virtual bool Modified() const = 0;
  // The save question of a modified image (string 134) with Yes, No and
  // Cancel: 6, 7 or 2.
  virtual int AskSave() = 0;
  // The save-as dialog: 6 saved, 7 not saved, 2 cancelled.
  virtual int SaveAs() = 0;
  virtual void ClearUndo() = 0;
  // A whole-image undo entry with the text of string id.
  virtual bool PushUndo(int stringId) = 0;
  // The image becomes the current one (modified); newPath empty keeps the
  // path. The view is fitted or redrawn. False (nothing changed) when it
  // can't be installed.
  virtual bool Install(std::unique_ptr<CDib> image, const std::string& newPath) = 0;
  virtual std::string CurrentFolder() = 0;
  virtual void SetWaitCursor(bool on) = 0;
};

class CExtensionManager {
 public:
  CExtensionManager() = default;
  CExtensionManager(const CExtensionManager&) = delete;
  CExtensionManager& operator=(const CExtensionManager&) = delete;
  virtual ~CExtensionManager() { Clear(); }

  // Replaces the entries by those of the folder's modules; the count. A
  // module that doesn't load, lacks GetExtInfo, reports more commands than
  // it filled in or a type outside 1..5, or throws, adds nothing. The
  // current directory is never changed.
  int Scan(const std::string& folder);
  void Clear() { entries_.clear(); }

  int Count() const { return int(entries_.size()); }
  const ExtEntry& Entry(int index) const { return entries_[size_t(index)]; }
  const std::vector<ExtEntry>& Entries() const { return entries_; }
  // Index of the first entry exporting name (exact), -1 when none.
  int FindExport(const std::string& name) const;
  // Menu items 33116.. : without an image only types 1, 4 and 5.
  bool IsEnabled(int index, bool hasImage) const;

  // Runs the entry against the view by its type; false on any failure,
  // silent, with the image, undo store and path as they were (types 1 and
  // 5 clear the undo store only once an image came back).
  bool Run(int index, IExtensionView& view, ISelectedFiles* files);
  // A type-2 entry on the caller's image: a new 24-bit image, null on
  // failure or for other types (then nothing is loaded).
  std::unique_ptr<CDib> RunOnImage(CDib& image, int index) const;

 private:
  std::vector<ExtEntry> entries_;
};

// The program-wide manager (filled once at start-up).
CExtensionManager& Extensions();
