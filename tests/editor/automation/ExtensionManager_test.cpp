#include "editor/automation/ExtensionManager.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editor/automation/SelectedFiles.h"
#include "editor/view/NewImageNames.h"
#include "tests/editor/automation/StepFixtures.h"
#include "tests/support/TestEnv.h"

using steptest::Pattern;

namespace {
std::string ExtDir(const char* folder) { return std::string(KALVERO_TEST_EXT_DIR) + "/" + folder; }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool Loaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// The view as the manager sees it, recording what was done.
class FakeView : public IExtensionView {
 public:
  std::unique_ptr<CDib> image;
  bool modified = false;
  int saveAnswer = 7;  // the save question
  int saveAsResult = 6;
  int asked = 0, undoCleared = 0, undoPushed = 0;
  std::string path = "/photos/old.jpg";
  std::string folder;

  CDib* Image() override { return image.get(); }
  bool Modified() const override { return modified; }
  int AskSave() override {
    ++asked;
    return saveAnswer;
  }
  int SaveAs() override { return saveAsResult; }
  void ClearUndo() override { ++undoCleared; }
  bool PushUndo(int id) override {
    undoPushed = id;
    return true;
  }
  bool Install(std::unique_ptr<CDib> img, const std::string& newPath) override {
    image = std::move(img);
    modified = true;
    if (!newPath.empty()) path = newPath;
    return true;
  }
  std::string CurrentFolder() override { return folder; }
  void SetWaitCursor(bool) override {}
};

class FakeSelection : public ISelectedFiles {
 public:
  std::vector<std::string> files;
  std::vector<std::string> GetSelectedImages() override { return files; }
  void Refresh() override {}
};
}  // namespace

TEST(ExtensionManager, OrderByTypeThenModuleThenItsOwnOrder) {
  CExtensionManager m;
  ASSERT_EQ(m.Scan(ExtDir("good")), 4);
  const std::string a = ExtDir("good") + "/KXex_A.so", b = ExtDir("good") + "/KXex_b.so";
  const std::vector<std::pair<std::string, int>> want = {{a, 1}, {b, 1}, {a, 2}, {b, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m.Entry(i).DllPath, want[size_t(i)].first) << i;
    EXPECT_EQ(m.Entry(i).Type, want[size_t(i)].second) << i;
  }
  EXPECT_EQ(m.Entry(0).Caption, "New A");
  EXPECT_EQ(m.FindExport("Ex_DravosConv"), 2);
  EXPECT_EQ(m.FindExport("ex_dravosconv"), -1);
  EXPECT_FALSE(Loaded(a));
  EXPECT_FALSE(Loaded(b));
  // Without an image only types 1, 4 and 5.
  EXPECT_TRUE(m.IsEnabled(0, false));
  EXPECT_FALSE(m.IsEnabled(2, false));
  EXPECT_TRUE(m.IsEnabled(2, true));
  EXPECT_FALSE(m.IsEnabled(4, true));
}

TEST(ExtensionManager, RefusedModulesAddNothingAndAreUnloaded) {
  for (const char* kind : {"zero", "neg", "over", "badtype", "throw"}) {
    CExtensionManager m;
    m.Scan(ExtDir("good"));
    EXPECT_EQ(m.Scan(ExtDir(kind)), 0) << kind;
    EXPECT_FALSE(Loaded(ExtDir(kind) + "/KXex_" + kind + ".so")) << kind;
  }
  CExtensionManager m;
  EXPECT_EQ(m.Scan(testenv::TempFolder("ext-empty")), 0);
  EXPECT_EQ(m.Scan("/no/such/folder"), 0);
}

TEST(ExtensionManager, RunOnImageOnlyForTypeTwo) {
  CExtensionManager m;
  ASSERT_EQ(m.Scan(ExtDir("good")), 4);
  CDib img = Pattern(9, 7);
  EXPECT_FALSE(m.RunOnImage(img, 0));
  EXPECT_FALSE(Loaded(m.Entry(0).DllPath));
  EXPECT_FALSE(m.RunOnImage(img, 9));
  std::unique_ptr<CDib> out = m.RunOnImage(img, 3);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Bits(), 24);
  EXPECT_EQ(out->Adr()[0], uint8_t(~img.Adr()[0]));
  EXPECT_FALSE(Loaded(m.Entry(3).DllPath));
}

TEST(ExtensionManager, NewImagesAskFirstAndAreNumbered) {
  ResetNewImageCounters();
  CExtensionManager m;
  ASSERT_EQ(m.Scan(ExtDir("good")), 4);
  FakeView view;
  view.folder = testenv::TempFolder("ext-run");
  view.image = std::make_unique<CDib>(Pattern(5, 5));
  view.modified = true;

  // Cancel at the save question: nothing called, nothing changed.
  view.saveAnswer = 2;
  EXPECT_FALSE(m.Run(0, view, nullptr));
  EXPECT_FALSE(Exists(view.folder + "/called_A_new"));
  EXPECT_EQ(view.path, "/photos/old.jpg");
  EXPECT_EQ(view.undoCleared, 0);
  // Yes and a save-as that was cancelled: the same.
  view.saveAnswer = 6;
  view.saveAsResult = 2;
  EXPECT_FALSE(m.Run(0, view, nullptr));
  EXPECT_FALSE(Exists(view.folder + "/called_A_new"));

  view.saveAnswer = 7;
  EXPECT_TRUE(m.Run(0, view, nullptr));
  EXPECT_TRUE(Exists(view.folder + "/called_A_new"));
  EXPECT_EQ(view.path, view.folder + "/New01.jpg");
  EXPECT_EQ(view.image->Width(), 8);
  EXPECT_EQ(view.undoCleared, 1);
  EXPECT_TRUE(m.Run(1, view, nullptr));
  EXPECT_EQ(view.path, view.folder + "/New02.jpg");

  // Type 2 replaces the image with an undo entry "Extension".
  const uint8_t first = view.image->Adr()[0];
  EXPECT_TRUE(m.Run(2, view, nullptr));
  EXPECT_EQ(view.undoPushed, 505);
  EXPECT_EQ(view.image->Adr()[0], uint8_t(~first));
  EXPECT_EQ(view.path, view.folder + "/New02.jpg");
  EXPECT_FALSE(m.Run(7, view, nullptr));
}

TEST(ExtensionManager, FileCommandsAndTheImageCheck) {
  CExtensionManager m;
  ASSERT_EQ(m.Scan(ExtDir("files")), 3);
  EXPECT_EQ(m.Entry(0).Type, 3);
  EXPECT_EQ(m.Entry(1).Type, 4);
  EXPECT_EQ(m.Entry(2).Type, 5);
  FakeView view;
  view.folder = testenv::TempFolder("ext-files");
  view.image = std::make_unique<CDib>(Pattern(4, 4));
  // Type 3 leaves the view untouched.
  EXPECT_TRUE(m.Run(0, view, nullptr));
  EXPECT_TRUE(Exists(view.folder + "/called_files_check"));
  EXPECT_FALSE(view.modified);
  EXPECT_EQ(view.undoPushed, 0);
  // Types 4 and 5 without a selection call nothing and succeed.
  FakeSelection none;
  EXPECT_TRUE(m.Run(1, view, &none));
  EXPECT_TRUE(m.Run(2, view, &none));
  EXPECT_FALSE(Exists(view.folder + "/list.txt"));
  EXPECT_EQ(view.image->Width(), 4);
  FakeSelection two;
  two.files = {view.folder + "/a.jpg", view.folder + "/b.png"};
  EXPECT_TRUE(m.Run(1, view, &two));
  const std::vector<uint8_t> list = testenv::ReadBytes(view.folder + "/list.txt");
  EXPECT_EQ(std::string(list.begin(), list.end()), two.files[0] + "\n" + two.files[1] + "\n");
  EXPECT_TRUE(m.Run(2, view, &two));
  EXPECT_EQ(view.image->Width(), 2);
  EXPECT_EQ(view.undoCleared, 1);
  EXPECT_NE(view.path.find("/New"), std::string::npos);
}
