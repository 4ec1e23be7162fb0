#pragma once
// The text labelling dialog without its widgets: the text with its face,
// style, colours and the transparent switch; the settings of section
// "Text" (read at the start and written at OK, both only with use
// settings); the lines taken at OK; the texts of the insert buttons from
// the source file's date and EXIF fields.
#include <optional>
#include <string>
#include <vector>

#include "editor/shell/ToolParams.h"
#include "platform/BitmapTypes.h"
#include "platform/SettingsStore.h"

struct CProgramSettings;

struct LabelValues {
  std::string text;
  std::string face = "Arial";
  plat::ColorRef colour = 0;
  plat::ColorRef back = 0xFFFFFF;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool transparent = true;
};

// Effects/Labeling: its command, undo text "Text" and installation (drawn
// into the image in place, no mask).
extern const CToolInfo kLabeling;

class CLabelingModel {
 public:
  enum Insert { Date, Description, Artist, Copyright, Comment };
  static constexpr const char* kSection = "Text";
  static constexpr size_t kMaxLine = 259;

  // Both only with useSettings.
  void Load(const plat::SettingsStore& store);
  bool Save(plat::SettingsStore& store) const;

  // The source file (the current image's when empty) and whether it has
  // EXIF data, which enables the insert buttons.
  void ReadSource(const std::string& currentImage);
  bool InsertEnabled() const { return hasExif_; }
  // The text a button inserts, or none.
  std::optional<std::string> InsertText(Insert which, const CProgramSettings& settings) const;

  // OK with the control's lines: false (stays open) for an empty text;
  // otherwise the lines (each cut at 259 characters, CR and LF removed)
  // are appended and the settings written.
  bool Accept(const std::vector<std::string>& controlLines, plat::SettingsStore* store);

  LabelValues values;
  std::vector<std::string> lines;
  std::string sourceFile;
  bool useSettings = true;

 private:
  bool hasExif_ = false;
};
