#pragma once
// The JPEG tile page of the AVI tools without its widgets: tile width and
// height (kept as typed, read as decimal numbers), the JPEG quality and the
// output file. The keys are read whenever the page opens and written only
// at OK while the page is active. The quality is the declaration's field;
// its default is the program-wide JPEG quality.
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"
#include "platform/SettingsStore.h"

struct JpgSplitterValues {
  std::string tileWidth = "160";   // "JPGSWidth"
  std::string tileHeight = "120";  // "JPGSHeight"
  int quality = 97;                // "JPGSqual", 0..100
  std::string file;                // output file, "<base>.jpg"
};

// No menu command of its own and no image result: the page's export writes
// files (ExportTilesHtml), so the engine makes no image.
extern const CToolDecl<JpgSplitterValues> kJpgSplitter;

class CJpgSplitterModel {
 public:
  JpgSplitterValues values;

  // The keys (the quality's default: programJpegQuality, clamped into the
  // field's range); the file is the image's path with the extension ".jpg".
  void Load(const plat::SettingsStore& store, int programJpegQuality, const std::string& imagePath);
  // Clamped into the field's range.
  void SetQuality(int quality);
  // "" when the values can be exported, else the message naming the field.
  std::string Check() const;
  // "JPGSWidth", "JPGSHeight" (texts) and "JPGSqual"; false when a write failed.
  bool SaveSettings(plat::SettingsStore& store) const;

  int TileWidth() const;
  int TileHeight() const;
};
