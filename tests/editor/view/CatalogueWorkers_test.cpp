// The worker rows of the adjustment catalogue, driven with fake dialogs.
#include <gtest/gtest.h>

#include "editor/view/MaskEdit.h"
#include "editor/tools_tone/Vignette.h"
#include "editor/tools_tone/ColorAdjust.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/GrayScale.h"
#include "editor/tools_tone/HueRotation.h"
#include "editor/tools_tone/SatuSpec.h"
#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/Sharp.h"
#include "editor/tools_tone/SmartSharp.h"
#include "editor/view/ToolWorker.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/editor/view/UndoFixtures.h"

namespace {

// What one catalogue row must declare: the tool's own object, the undo caption, whether it honours
// a mask, how the result is installed and which callback ends the run.
struct Expect {
  const CToolInfo* tool;
  const char* undo;
  bool mask;
  ToolInstall install;
  ToolEnd end;
};

// Runs the row with a dialog that answers OK with chosen; checks the
// result against the engine on the old image, the undo entry and the end.
template <class V>
void RunRow(const CToolDecl<V>& decl, const V& chosen, const Expect& e, bool withMask) {
  // Names the row in failure messages. An ASSERT in here returns from RunRow alone, so the rows
  // after it still run.
  SCOPED_TRACE(decl.id);
  EXPECT_EQ(&decl, e.tool);
  EXPECT_EQ(decl.usesMask, e.mask);
  EXPECT_EQ(decl.install, e.install);
  EXPECT_EQ(decl.end, e.end);
  CImageDocument doc;
  const undofix::Grid before = undofix::Noise(72, 56, 9);
  undofix::ToDib(before, doc.m_Image);
  // Any nonzero mode will do: the check for 0 after the run shows that the worker has reset it.
  doc.m_nMode = 2;
  // Declared after doc, so the mask edit is destroyed before the document it was initialised with.
  // It is never handed to RunToolWorker, which receives just doc, row and env.
  std::unique_ptr<CMaskEdit> edit;
  if (withMask) {
    edit = std::make_unique<CMaskEdit>();
    ASSERT_TRUE(edit->Init(doc));
    masktest::Add(edit->m_list, kFigureRectangle, {20, 10, 50, 40});
  }
  int refreshes = 0, fits = 0;
  ToolWorkerEnv env;
  env.refresh = [&] { ++refreshes; };
  env.refreshOrFit = [&] { ++fits; };
  // Stands in for the dialog: it writes the chosen values into the worker's v and returns 1, the
  // answer for OK.
  const ToolWorkerRow<V> row{decl, [&](V& v) {
                               v = chosen;
                               return 1;
                             }};
  CDib24Work ops;
  CDib old;
  // The reference has to come from a copy taken now, because the worker changes doc.m_Image.
  // decl.Run gets no mask, so whole is the effect on the full picture.
  ASSERT_TRUE(old.Copy(doc.m_Image));
  const auto whole = decl.Run(ops, old, chosen);
  ASSERT_TRUE(whole);
  ASSERT_EQ(RunToolWorker(doc, row, env), 1);
  ASSERT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), e.undo);
  EXPECT_EQ(doc.m_nMode, 0);
  // Exactly one callback may fire, once, and it has to be the one the row declares; the other
  // counter stays at 0.
  EXPECT_EQ(refreshes, e.end == ToolEnd::Refresh ? 1 : 0);
  EXPECT_EQ(fits, e.end == ToolEnd::RefreshOrFit ? 1 : 0);
  const undofix::Grid after = undofix::FromDib(doc.m_Image);
  undofix::Grid want = undofix::FromDib(*whole);
  // Without this, a row whose values do nothing would pass all the pixel comparisons below.
  EXPECT_NE(want, before) << "the chosen values must change the picture";
  int outsideChanged = 0;
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 72; ++x) {
      // Right and bottom are exclusive, so the figure {20, 10, 50, 40} covers x 20 to 49 and y 10
      // to 39.
      const bool inside = x >= 20 && x < 50 && y >= 10 && y < 40;
      const uint8_t* a = const_cast<undofix::Grid&>(after).At(x, y);
      const uint8_t* b = const_cast<undofix::Grid&>(before).At(x, y);
      const uint8_t* w = want.At(x, y);
      // Pixels outside the figure must stay untouched when there is a mask and the row honours it.
      const bool keep = withMask && e.mask && !inside;
      for (int c = 0; c < 3; ++c) {
        if (keep) {
          ASSERT_EQ(a[c], b[c]) << x << "," << y;
        } else if (!withMask || !e.mask || (x > 20 && x < 49 && y > 10 && y < 39)) {
          ASSERT_EQ(a[c], w[c]) << x << "," << y;
        }
        outsideChanged += !inside && a[c] != b[c];
      }
    }
  // A row that declares no mask use has to change pixels beyond the figure even while a mask
  // exists.
  if (withMask && !e.mask) {
    EXPECT_GT(outsideChanged, 0) << "ignores the mask";
  }
  // One undo step must restore the starting picture byte for byte, masked or not.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(undofix::FromDib(doc.m_Image), before);
}

}  // namespace

TEST(CatalogueWorkers, RowsApplyWithTheirUndoMaskInstallAndEnd) {
  using I = ToolInstall;
  using E = ToolEnd;
  // Both passes expect the same table. A row's declaration doesn't depend on a mask being present,
  // and RunRow decides from e.mask which pixels may change.
  for (bool mask : {false, true}) {
    SCOPED_TRACE(mask ? "with mask" : "no mask");
    RunRow(kSharp, SharpValues{300, 2}, {&kSharp, "Sharpen", true, I::Copy, E::Refresh}, mask);
    RunRow(kSharp, SharpValues{20, 1}, {&kSharp, "Sharpen", true, I::Copy, E::Refresh}, mask);
    RunRow(kSmartSharp, SmartSharpValues{150, 2}, {&kSmartSharp, "SmartSharp", true, I::Copy, E::Refresh}, mask);
    RunRow(kContrast, ContrastValues{180, -1, -1, 0}, {&kContrast, "Contrast", true, I::TakeOver, E::Refresh}, mask);
    RunRow(kSaturation, SaturationValues{250}, {&kSaturation, "Color saturation", true, I::TakeOver, E::Refresh}, mask);
    RunRow(kSatuSpec, SatuSpecValues{400, 180, 360},
           {&kSatuSpec, "Color saturation spectral", true, I::TakeOver, E::Refresh}, mask);
    // The default values are enough here, since turning coloured noise grey already changes the
    // picture.
    RunRow(kGrayScale, GrayScaleValues{}, {&kGrayScale, "Black & White", true, I::TakeOver, E::Refresh}, mask);
    RunRow(kColorAdjust, ColorAdjustValues{200, 90, 128, 0},
           {&kColorAdjust, "Color adjust", true, I::TakeOver, E::Refresh}, mask);
    RunRow(kHueRotation, HueRotationValues{90}, {&kHueRotation, "Color shift", true, I::TakeOver, E::Refresh}, mask);
    RunRow(kDeNoise, DeNoiseValues{200}, {&kDeNoise, "Denoise", true, I::TakeOver, E::Refresh}, mask);
    RunRow(kVignette, VignetteValues{20000, 10000},  // a 72 x 56 picture needs far more than 2560 x 1920
           {&kVignette, "Vignetting", false, I::Copy, E::RefreshOrFit}, mask);
  }
}

TEST(CatalogueWorkers, SofteningUnderAMaskUsesTheMaskedBlur) {
  CImageDocument doc;
  undofix::ToDib(undofix::Noise(72, 56, 4), doc.m_Image);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(doc));
  masktest::Add(edit.m_list, kFigureRectangle, {20, 10, 50, 40});
  CDib24Work ops;
  // The figure is rendered before m_mask is passed to the blur as its mask.
  ASSERT_TRUE(edit.m_list.Render());
  const auto want = ops.MaskedBlur(doc.m_Image, edit.m_list.m_mask, 5, nullptr);
  const auto got = ApplySharpWhole(ops, doc.m_Image, SharpValues{60, 0});
  ASSERT_TRUE(got);
  EXPECT_EQ(undofix::FromDib(*got), undofix::FromDib(*want));
}
