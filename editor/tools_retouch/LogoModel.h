#pragma once
// The logo overlay without its widgets: the logo (an image file, the
// capture date, date and time, or a text, rendered in memory), its box in
// percent of the image, the two position percentages, the transparency,
// the transparent background colour with the soft edge, and the settings:
// the four placement values in "Options" only with "SaveSettings" (written
// on OK), the colours, switches and text always (written at close), the
// logo file only when it exists, the font in "Text" when the font dialog
// is left with OK.
#include <memory>
#include <string>

#include "editor/shell/ITextRaster.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/ToolParams.h"
#include "editor/tools_retouch/FontModel.h"
#include "platform/SettingsStore.h"

struct LogoValues {
  int size = 15;   // 1..100 percent of the image's width and height
  int hpos = 5;    // 0..100 percent of the free width left of the logo
  int vpos = 5;    // 0..100 percent of the free height above it
  int trans = 75;  // 0..100 mixing value
  // Filled for the engine: the overlay, the transparent colour (-1 none)
  // and the soft edge.
  CDib* overlay = nullptr;
  int32_t key = -1;
  int soft = 0;
};

extern const CToolDecl<LogoValues> kLogo;

// The logo's place in the image: the logo fitted (aspect kept, enlarging
// too) into size percent of the image's width and height, moved by the
// position percentages of the free space (integer arithmetic).
plat::Rect GetLogoRect(const CDib& image, const CDib& logo, const LogoValues& values);
// The overlay mixed into src at GetLogoRect with the weight trans * 256 / 100.
std::unique_ptr<CDib> MixLogo(CDib24Work& ops, CDib& src, const LogoValues& values);

class CLogoModel {
 public:
  enum Kind { File = 1, Date = 2, DateTime = 3, Text = 4 };
  enum Field { Size, HPos, VPos, Trans };
  static constexpr const char* kTextSection = "Text";

  void Load(const plat::SettingsStore& store, int saveSettings);
  // OK: the placement values, in their order, only with "SaveSettings".
  bool SaveOnOk(plat::SettingsStore& store, int saveSettings) const;
  // Close: colours, switches, the text; the logo file when it exists.
  bool SaveOnClose(plat::SettingsStore& store) const;
  // The font dialog's OK: face, colour and style in "Text".
  bool SaveFont(plat::SettingsStore& store) const;

  // Slider ranges and positions: size 0..99, the others 0..100; size,
  // horizontal position and transparency show 100 - value.
  static int SliderMax(Field f) { return f == Size ? 99 : 100; }
  int SliderPos(Field f) const;
  void OnSlider(Field f, int pos);
  // A typed number (atoi) in 1..100 for the size, 0..100 otherwise; false
  // (nothing taken) outside.
  bool OnEdit(Field f, const std::string& text);
  int Value(Field f) const;

  // The logo of a kind 2..4 rendered from the current image's date or the
  // text; null when it can't be rendered.
  std::unique_ptr<CDib> RenderTextLogo(int kind, ITextRaster& raster, const ImageDateText& dateText) const;
  // The overlay the worker mixes: the file or the rendered text, 24 bits.
  std::unique_ptr<CDib> MakeOverlay(ITextRaster& raster, const ImageDateText& dateText) const;
  // After a change: for builder 1..3 the logo rendered again (the previous
  // one kept when that fails); false then.
  bool BuildTextLogo(ITextRaster& raster, const ImageDateText& dateText);
  // A logo file chosen: loaded as 24 bits; kind 1, builder 0 on success;
  // on failure no usable logo is left.
  bool LoadLogoFile(const std::string& file);
  // The preview picture: the logo alone fitted to it (show logo), else the
  // logo mixed in as the worker does, else a copy.
  std::unique_ptr<CDib> Render(CDib24Work& ops, CDib& preview);
  // The engine's values with the logo as overlay.
  LogoValues MixValues(CDib* overlay) const;

  LogoValues values;
  int kind = File;
  int builder = 0;  // 0 none, 1 date, 2 date and time, 3 text
  std::string text;
  std::string path;       // the logo file ("LogoPath")
  std::string imagePath;  // the current image's file
  FontValues font;
  plat::ColorRef back = 0xFFFFFF;  // "H": background, the transparent colour
  plat::ColorRef textColour = 0;   // "V": text of date and text logos
  bool transparent = false;
  bool soft = false;
  bool showLogo = false;
  std::unique_ptr<CDib> logo;
};
