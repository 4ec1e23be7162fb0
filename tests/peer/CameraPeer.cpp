// A transfer from a camera or card that the tests kill at a random moment.
//   CameraPeer import <card> <out>   the camera import of every picture
//   CameraPeer pane <card> <out>     the camera pane's copy of a folder
//   CameraPeer card <card> <out>     the memory card's copy of a folder
// over libgphoto2's "Directory Browse" camera on <card> (the card's
// DCIM/100 for "card"). Prints "go" when the transfer starts and "done"
// when it ended.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/browse/CameraImport.h"
#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"
#include "editor/browse/OlympusSource.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/ServiceFakes.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

void Go() {
  std::puts("go");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();  // libgphoto2's drivers keep what they load for the life of the process
#endif
  if (argc != 4) return 2;
  const std::string mode = argv[1], card = argv[2], out = argv[3];
  testenv::ScriptedPrompter prompter;
  bool ok = false;
  if (mode == "import") {
    CCameraImport import({"Directory Browse", "disk:" + card});
    std::vector<CCameraImport::Picture> pictures;
    if (!import.ListPictures(pictures)) return 3;
    Go();
    ok = import.Transfer(out, pictures, false, &prompter, nullptr);
  } else if (mode == "pane") {
    testenv::RecordingStore settings;
    settings.values[{"Options", "CameraPort"}] = "disk:" + card;
    CCameraEnv env;
    env.settings = &settings;
    env.prompter = &prompter;
    COlympusSource source(env);
    camerafake::Tree tree;
    camerafake::List list;
    if (!source.Open(tree)) return 3;
    source.SelectPath(tree, source.RootPath() + "/DCIM/100");
    source.FillList(tree, list);
    list.SelectAll();
    Go();
    ok = source.CopyOrMoveTo(list, out, false);
  } else if (mode == "card") {
    CMountList mounts(out);  // no card mounted: the copy needs none
    CCardReader reader({}, mounts, [](int) {});
    std::vector<std::string> sources, targets;
    for (const auto& e : std::filesystem::directory_iterator(card + "/DCIM/100")) {
      sources.push_back(e.path().string());
      targets.push_back(out + "/" + e.path().filename().string());
    }
    std::sort(sources.begin(), sources.end());
    std::sort(targets.begin(), targets.end());
    Go();
    reader.PrepareTransfer(sources);
    ok = reader.Transfer(sources, targets, false);
  } else {
    return 2;
  }
  std::puts(ok ? "done" : "failed");
  return ok ? 0 : 1;
}
