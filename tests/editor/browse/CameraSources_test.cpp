// The memory card and a camera on libgphoto2 ("Directory Browse") over the
// same folder do the same with the same pictures: an empty file is refused
// and named, and the camera script gets each copied file's own path, also
// when the target folder is given with a trailing "/".
#include <filesystem>
#include <fstream>

#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"
#include "editor/browse/OlympusSource.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

TEST(CameraSources, CardAndCameraRefuseAnEmptyFileAndHandTheScriptPlainPaths) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  const std::string root = testenv::TempFolder("camsources"), card = root + "/card";
  fs::create_directories(card + "/DCIM/100");
  // Both files count in FillList below, so the empty one is refused while copying, not while
  // listing.
  testenv::WriteBytes(card + "/DCIM/100/EMPTY.JPG", {});
  // 70000 bytes are more than one 65536-byte block, so the card's copy needs a second, partly
  // filled one.
  testenv::WriteBytes(card + "/DCIM/100/GOOD.JPG", std::vector<uint8_t>(70000, 0x33));
  std::ofstream(root + "/stamp.js") << "// nothing\n";
  fs::create_directories(root + "/proc/self");
  std::ofstream(root + "/proc/self/mountinfo") << "30 1 8:17 / " << card << " rw - vfat /dev/sdb1 rw\n";
  fs::create_directories(root + "/sys/block/sdb/sdb1");
  std::ofstream(root + "/sys/block/sdb/removable") << "1\n";
  const CMountList mounts(root);
  // Each pass copies into a folder of its own; a GOOD.JPG from the pass before would bring up the
  // overwrite question and upset the count of prompts.
  for (const bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "camera" : "card");
    const std::string out = root + (camera ? "/out-camera" : "/out-card");
    fs::create_directories(out);
    testenv::RecordingStore settings;
    // libgphoto2's "disk:" port presents a local folder as a camera, so both passes read the same
    // two files.
    settings.values[{"Options", "CameraPort"}] = "disk:" + card;
    settings.values[{"Options", "UseCameraScript"}] = "1";
    settings.values[{"Options", "CameraScript"}] = root + "/stamp.js";
    testenv::ScriptedPrompter prompter;
    camerafake::Script script;
    CCameraEnv env;
    env.settings = &settings;
    env.prompter = &prompter;
    env.script = &script;
    std::unique_ptr<CCameraSource> source;
    if (camera)
      source = std::make_unique<COlympusSource>(env);
    else
      source = std::make_unique<CCardReader>(env, mounts, [](int) {});
    camerafake::Tree tree;
    camerafake::List list;
    ASSERT_TRUE(source->Open(tree));
    // The card's tree starts at the mount point, the camera's at its own root, so only the part
    // from /DCIM on is shared.
    source->SelectPath(tree, (camera ? source->RootPath() : card) + "/DCIM/100");
    ASSERT_EQ(source->FillList(tree, list), 2);
    list.SelectAll();
    // One refused file makes the whole result false, although GOOD.JPG does arrive. The added "/"
    // is what the script check at the end is about: joined carelessly, the path would hold "//"
    // and differ as a string.
    EXPECT_FALSE(source->CopyOrMoveTo(list, out + "/", false));
    EXPECT_EQ(testenv::ReadBytes(out + "/GOOD.JPG"), testenv::ReadBytes(card + "/DCIM/100/GOOD.JPG"));
    EXPECT_FALSE(fs::exists(out + "/EMPTY.JPG"));
    ASSERT_EQ(source->Report().failed.size(), 1u);
    EXPECT_EQ(source->Report().failed[0].name, "EMPTY.JPG");
    EXPECT_EQ(source->Report().failed[0].reason, camerareason::Empty());
    ASSERT_EQ(prompter.asked.size(), 1u);  // the report names it
    EXPECT_NE(prompter.asked[0].text.find("EMPTY.JPG: " + camerareason::Empty()), std::string::npos);
    ASSERT_EQ(script.runs.size(), 1u);
    EXPECT_EQ(script.runs[0].first, out + "/GOOD.JPG");
  }
}
