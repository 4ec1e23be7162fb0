#pragma once
// Mosaic parts for the tests: solid pictures in distinct colours made by
// ImageMagick, and a parts file of them.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/tools_retouch/MosaicPartsModel.h"
#include "tests/support/TestEnv.h"

namespace testenv {

// count solid parts of w x h in distinct colours, made by ImageMagick.
inline std::string MakeParts(const std::string& name, int count, int w, int h) {
  const std::string dir = testenv::TempFolder(name);
  std::vector<std::string> argv{testenv::tools::kMagick, "-size", std::to_string(w) + "x" + std::to_string(h)};
  for (int i = 0; i < count; ++i) {
    char colour[32];
    std::snprintf(colour, sizeof colour, "xc:#%02X%02X%02X", (i * 53 + 17) % 256, (i * 97 + 41) % 256,
                  (i * 29 + 200) % 256);
    argv.push_back(colour);
  }
  argv.push_back("+adjoin");
  argv.push_back(dir + "/part_%03d.png");
  EXPECT_EQ(testenv::RunTool(argv), 0);
  return dir;
}

// A parts file of the parts in dir.
inline std::string MakePartsFile(const std::string& dir, int w, int h) {
  CMosaicPartsModel model("/nonexistent");
  const std::string file = dir + ".mte";
  EXPECT_TRUE(model.New(file, std::to_string(w), std::to_string(h)));
  EXPECT_EQ(model.AddFolder(dir), 1);
  EXPECT_TRUE(model.Save(file));
  return file;
}

}  // namespace testenv
