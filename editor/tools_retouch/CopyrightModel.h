#pragma once
// The copyright overlay dialog without its widgets: strength and its
// inverted slider position, the text with "©" appended, the photographer
// part of the image file's EXIF copyright, the preview's rendering in fit
// and detail mode and the key "CopyMix".
#include <memory>
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ToolSettings.h"
#include "editor/tools_retouch/Copyright.h"

class CCopyrightModel {
 public:
  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const;

  int SliderPos() const { return 256 - values.strength; }
  void OnSlider(int pos);
  void AppendCopyrightSign() { values.text += "\xC2\xA9"; }
  // The photographer part of the file's Copyright tag
  // replaces the text; false (text unchanged) when there is none.
  bool TakeExifCopyright(const std::string& path, const CProgramSettings& settings);

  // Fitted: the overlay on source; detail: the part of the overlay on the
  // whole document at (scrollX, scrollY) of the source's size. An unchanged
  // copy when the overlay gives no image.
  std::unique_ptr<CDib> Render(CDib& source, CDib* document, bool fitted, int scrollX, int scrollY) const;

  CopyrightValues values;
};
