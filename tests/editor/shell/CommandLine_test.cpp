/*
 * Checks how a command line text becomes a decision about what opens at start. CCmdLineArgs::Parse
 * splits the text into arguments, and PlanCommandLine turns these and the program settings into a
 * CommandLineStart: one file to edit, a folder's pictures to view full screen, or nothing. The
 * rules run against real files, since the expected answer differs between a picture, a folder and
 * a missing path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/shell/CmdLineArgs.h"
#include "editor/shell/CommandLine.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

TEST(CmdLineArgs, ParseTable) {
  const std::string long300(300, 'x');
  const struct {
    std::string text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\"/home/me/my photo.jpg\" next", {"/home/me/my photo.jpg", "next"}},
      {"/edit:\"a b\"c", {"/edit:a bc"}},
      {"one\ntwo three", {"one"}},
      {"\"\"", {""}},
      {long300 + " y", {long300, "y"}},
  };
  for (const auto& c : cases) {
    CCmdLineArgs args;
    // Parse returns the number of arguments. Empty text gives 0, a pair of quotes with nothing
    // inside gives 1 empty argument, and a line break ends the parsing, so "two three" is dropped.
    EXPECT_EQ(args.Parse(c.text.c_str()), int(c.args.size())) << c.text;
    EXPECT_EQ(std::vector<std::string>(args), c.args) << c.text;
  }
  CCmdLineArgs args;
  // The first value holds a blank, so it stays whole only if Join quotes it. The quote inside the
  // second argument is lost on the way.
  args.Parse(CCmdLineArgs::Join({"/EDIT:/tmp/a b.jpg", "x\"y"}).c_str());
  ASSERT_EQ(args.size(), 2u);
  EXPECT_STREQ(args.FindValue("/edit:"), "/tmp/a b.jpg");
  EXPECT_EQ(args[1], "xy");
  EXPECT_EQ(args.FindValue("/view:"), nullptr);
}

// "/edit:" with a path far longer than 259 characters opens that file.
TEST(CommandLine, LongEditPathIsTakenWhole) {
  // A single name is limited to 255 bytes on the usual Linux file systems, so the length is spread
  // over two folders: 120 + 1 + 120 + 1 + 40 + 4 = 286 characters.
  const std::string folder = testenv::TempFolder(std::string(120, 'f') + "/" + std::string(120, 'g'));
  const std::string file = folder + "/" + std::string(40, 'p') + ".jpg";
  ASSERT_TRUE(testenv::WriteBytes(file, {0xFF, 0xD8}));
  ASSERT_GT(file.size(), 283u);
  CCmdLineArgs args;
  args.Parse(CCmdLineArgs::Join({"/edit:" + file}).c_str());
  const CommandLineStart start = PlanCommandLine(args, CProgramSettings());
  EXPECT_EQ(start.kind, CommandLineStart::Edit);
  EXPECT_EQ(start.file, file);
  EXPECT_EQ(start.folder, folder + "/");
}

class CommandLineRules : public ::testing::Test {
 protected:
  void SetUp() override {
    KALVERO_REQUIRE_CORPUS();
    dir = testenv::TempDir() + "/cmdline with blank/";
    // copy_file throws when its target exists, so the files of an earlier test have to go first.
    fs::remove_all(dir);
    fs::create_directories(dir + "sub");
    const std::string jpeg = testenv::CorpusDir() + "/jpeg/codec/pillow/pil_sample_rgb.jpg";
    // All four get the same JPEG bytes, so only its name can keep d.txt out of the viewer's list.
    for (const char* name : {"b.JPG", "A.jpg", "c.png", "d.txt"}) fs::copy_file(jpeg, dir + name);
    ASSERT_EQ(testenv::RunTool({"convert-im6.q16", jpeg, dir + "e.gif"}), 0);
  }
  CommandLineStart Plan(std::vector<std::string> arguments, bool startEdit) {
    CCmdLineArgs args;
    args.Parse(CCmdLineArgs::Join(arguments).c_str());
    CProgramSettings settings;
    settings.StartEdit = startEdit;
    return PlanCommandLine(args, settings);
  }
  std::string dir;
};

TEST_F(CommandLineRules, EditFullScreenAndIgnored) {
  const struct {
    std::vector<std::string> args;
    bool startEdit;
    CommandLineStart::Kind kind;
    std::string file;
  } cases[] = {
      {{"/EDIT:" + dir + "b.JPG"}, false, CommandLineStart::Edit, dir + "b.JPG"},
      {{"/edit:" + dir + "missing.jpg"}, false, CommandLineStart::None, ""},
      {{dir + "e.gif"}, false, CommandLineStart::None, ""},
      {{dir + "sub"}, false, CommandLineStart::None, ""},
      {{dir + "nothere.jpg"}, true, CommandLineStart::None, ""},
      {{dir + "e.gif"}, true, CommandLineStart::Edit, dir + "e.gif"},
      {{dir + "b.JPG"}, false, CommandLineStart::FullScreen, ""},
      {{}, false, CommandLineStart::None, ""},
  };
  for (const auto& c : cases) {
    const CommandLineStart start = Plan(c.args, c.startEdit);
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(start.kind, c.kind) << label;
    if (c.kind == CommandLineStart::Edit) {
      EXPECT_EQ(start.file, c.file) << label;
      EXPECT_EQ(start.folder, dir) << label;
    }
  }
  // The viewer lists the folder's pictures ignoring case and starts at the file.
  const CommandLineStart start = Plan({dir + "b.JPG"}, false);
  EXPECT_EQ(start.files, (std::vector<std::string>{dir + "A.jpg", dir + "b.JPG", dir + "c.png"}));
  // An index into files, counted from 0.
  EXPECT_EQ(start.start, 1);
  EXPECT_EQ(start.folder, dir);
}
