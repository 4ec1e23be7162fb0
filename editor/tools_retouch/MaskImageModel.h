#pragma once
// The mask image dialog without its widgets: the folder of mask pictures,
// the chosen picture at 24 bits, orientation, colour and strength, the
// preview's rendering in fit and detail mode and the colour picked from the
// image; the keys "MaskPath", "MaskColor" and "MaskMixTransp".
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_retouch/MaskImage.h"
#include "imagelib/core/Dib.h"

class CMaskImageModel {
 public:
  // The picture files of folder (extensions in any case), sorted; none for
  // a missing folder.
  static std::vector<std::string> ListPictures(const std::string& folder);

  // "MaskPath" (default programFolder), "MaskColor" (default white),
  // "MaskMixTransp" (256 unless "SaveSettings").
  void Load(const CToolSettings& settings, const std::string& programFolder);
  // At OK: the strength (with "SaveSettings").
  bool SaveValues(CToolSettings& settings) const;
  // At close: the colour, always.
  bool SaveColour(CToolSettings& settings) const;
  // The folder chosen by the user, written at once.
  bool SetFolder(const std::string& folder, CToolSettings& settings);

  // Reads folder into files.
  void FillFileList();
  // Loads files[index] at 24 bits; false (the old picture kept) on failure.
  bool ChoosePicture(int index);
  bool HasPicture() const { return picture_.Adr() != nullptr; }

  int Flags() const { return MaskImageFlags(values_.rotation, values_.mirrorH, values_.mirrorV); }
  // The values for the blend, the picture included.
  MaskImageValues Values() const;

  // The preview: fitted, the blend of source; in detail mode the part of
  // the blended document at (scrollX, scrollY) of the source's size.
  std::unique_ptr<CDib> Render(CDib& source, CDib* document, bool fitted, int scrollX, int scrollY);
  // The mean of the 3 x 3 pixels of document around p (clipped at the
  // border) becomes the colour.
  void PickColour(CDib& document, int x, int y);

  // The slider's position is 256 - strength.
  int SliderPos() const { return 256 - values_.strength; }
  void OnSlider(int pos);
  // A number 0..256 is taken; other texts are ignored (false).
  bool OnEdit(const std::string& text);

  std::string folder;
  std::vector<std::string> files;
  MaskImageValues& Raw() { return values_; }
  const MaskImageValues& Raw() const { return values_; }

 private:
  MaskImageValues values_;
  CDib picture_;
};

// A whole number (blanks around it allowed), false otherwise.
bool ParseWholeNumber(const std::string& text, int& out);
