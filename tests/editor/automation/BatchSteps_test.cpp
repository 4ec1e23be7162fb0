#include "editor/automation/BatchSteps.h"

#include <gtest/gtest.h>

#include "editor/browse/ImageCompose.h"
#include "editor/automation/OptimizerEngine.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/tools_tone/ResizeModel.h"
#include "editor/tools_tone/Sharp.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/automation/StepFixtures.h"

using steptest::Pattern;
using steptest::SamePixels;

// What a page button previews and what its step says, where the two differ.
TEST(BatchSteps, PreviewsAndStepsOfThePageButtons) {
  CDib image = Pattern(48, 32);
  CDib24Work ops;
  {
    PageStep s = OptimizerPageStep(image, 40);
    EXPECT_EQ(s.text, "Zt519 40");
    std::unique_ptr<CDib> at100 = ApplyZt519(image, 100);
    ASSERT_TRUE(s.preview && at100);
    EXPECT_TRUE(SamePixels(*s.preview, *at100));
  }
  {
    PageStep s = SharpPageStep(image, SharpValues{150, 2, 1, 0, 1});
    EXPECT_EQ(s.code, 26);
    EXPECT_EQ(s.text, "Softening/Sharpening RGB channel 22 1 0 1");
    std::unique_ptr<CDib> direct = ops.UnsharpMask(image, 150, 1, 0, 1, nullptr);
    EXPECT_TRUE(SamePixels(*s.preview, *direct));
  }
  {
    const PageStep s = ResizePageStep(image, ResizeValues{24, 0, 1, 0}, 0);
    EXPECT_EQ(s.text, "Resizing 24 0");
    EXPECT_EQ(s.preview->Width(), 24);
    EXPECT_EQ(s.preview->Lines(), 16);
  }
  {  // gamma in the darkening mode writes the weight and the mode
    const PageStep s = GammaPageStep(image, GammaValues{300, 1});
    EXPECT_EQ(s.text, "Gamma-correction 149 1");
  }
  struct Case {
    ContrastValues v;
    const char* text;
  };
  const Case cases[] = {{{120, -1, -1, 0}, "Contrast linear 1.20"},
                        {{80, -1, -1, 1}, "Contrast Histogram-Equalisation 80"},
                        {{80, 10, 20, 2}, "Contrast-automatic"},
                        {{80, 10, 20, 3}, "Contrast Shadow/Lights 10 20"},
                        {{80, 10, 20, 4}, "Contrast-masking 80 10 20"}};
  for (const Case& c : cases) {
    const PageStep s = ContrastPageStep(image, c.v);
    EXPECT_EQ(s.text, c.text);
    EXPECT_TRUE(s.preview);
  }
  EXPECT_EQ(CutPageStep(image, 40, 0, 20, 10).code, -1);  // outside: nothing added
  EXPECT_EQ(ExifTextStep(33, "a\r\nb\nc").text, "Comment a|b|c");
  EXPECT_FALSE(ExifTextStep(17, "").Adds());
  EXPECT_FALSE(CopyrightTextStep("", "").Adds());
  EXPECT_EQ(CopyrightTextStep("", "Ed").text, "Copyright |Ed");
  EXPECT_EQ(ConvertStep("").text, "Convert");
  EXPECT_EQ(LongestSideStep("25,4").text, "longest side 25,4 cm");
  EXPECT_FALSE(RenameStep("").Adds());
}
