#pragma once
// What the batch dialog's buttons do with a tool's values: the preview on
// the open image and the step they add, both from the tool's value struct
// through the step table. A failed preview adds no step. Previews differ
// from runs where the dialog always did: the optimiser previews at 100,
// partial-channel sharpening previews with the slider value itself, and
// resizing previews the size as entered.
#include <memory>
#include <string>

#include "imagelib/core/Dib.h"

class CExtensionManager;
class CLogoModel;
class ITextRaster;
struct ColorAdjustValues;
struct ContrastValues;
struct CopyrightValues;
struct DeNoiseValues;
struct GammaValues;
struct ResizeValues;
struct SaturationValues;
struct SharpValues;
struct WhiteBalanceValues;

struct PageStep {
  int code = -1;                 // -1: nothing to add
  std::string text;
  std::unique_ptr<CDib> preview;  // null: the image stays
  bool Adds() const { return code >= 0; }
};

PageStep GammaPageStep(CDib& image, const GammaValues& v);
PageStep ContrastPageStep(CDib& image, const ContrastValues& v);
PageStep DeNoisePageStep(CDib& image, const DeNoiseValues& v);
PageStep SaturationPageStep(CDib& image, const SaturationValues& v);
PageStep ColorAdjustPageStep(CDib& image, const ColorAdjustValues& v);
PageStep SharpPageStep(CDib& image, const SharpValues& v);
PageStep WhiteBalancePageStep(CDib& image, const WhiteBalanceValues& v);
PageStep OptimizerPageStep(CDib& image, int strength);
PageStep CopyrightPageStep(CDib& image, const CopyrightValues& v, ITextRaster& raster);
// overlay: the dialog's overlay image (null: no preview, the step still
// follows the mode; modes outside 1..4 add none).
PageStep LogoPageStep(CDib& image, const CLogoModel& model, CDib* overlay);
PageStep StuckPixelPageStep(CDib& image, const std::string& spdPath);
PageStep DravosPageStep(CDib& image, const CExtensionManager& extensions);
PageStep ResizePageStep(CDib& image, const ResizeValues& v, int scaleMode);
PageStep CutPageStep(CDib& image, int left, int top, int width, int height);
// code 12, 13 or 14.
PageStep RotatePageStep(CDib& image, int code);
// The steps without preview: 34 with the text as typed, 19.
PageStep LongestSideStep(const std::string& typed);
PageStep PincushionStep();
// The step texts of the other pages.
PageStep RenameStep(const std::string& pattern);      // none for an empty pattern
PageStep ConvertStep(const std::string& extension);   // "" leaves the word out
// code 30, 17 or 33 (line feeds become "|", carriage returns go); none for
// an empty text.
PageStep ExifTextStep(int code, const std::string& text);
PageStep CopyrightTextStep(const std::string& photographer, const std::string& editor);
