/*
 * Checks what the loaded module reports: its path and exactly two registered formats, jp2 before
 * jpc.
 */
#include <gtest/gtest.h>

#include "imagelib/core/RastelModule.h"

TEST(RastelModule, LoadingRegistersOnlyTheTwoJpeg2000Formats) {
  const CRastelModule& m = CRastelModule::Get();
  EXPECT_TRUE(m.Attached());
  EXPECT_NE(m.ModulePath().find("librastel"), std::string::npos);
  ASSERT_EQ(m.Jp2Formats().size(), 2u);
  EXPECT_EQ(m.Jp2Formats()[0].name, "jp2");
  EXPECT_EQ(m.Jp2Formats()[0].description, "JPEG-2000 JP2 File Format Syntax (ISO/IEC 15444-1)");
  EXPECT_EQ(m.Jp2Formats()[1].name, "jpc");
  EXPECT_EQ(m.Jp2Formats()[1].description, "JPEG-2000 Code Stream Syntax (ISO/IEC 15444-1)");
  // Lookup takes the exact registered name: another name such as j2k or a different case finds
  // nothing.
  EXPECT_EQ(m.FindJp2Format("j2k"), nullptr);
  EXPECT_EQ(m.FindJp2Format("JP2"), nullptr);
}
