// Names the user sees are in one order everywhere (folder tree, file list,
// file selector, the memory card's folders and pictures): the locale's
// collation with numbers by their value, so a name with an umlaut or accent
// stands beside its plain letters; under the C locale ASCII letters fold and
// other letters come after "z". The full-screen list of a picture opened
// from the command line is the folder's files with case ignored, in every
// locale: letters folded, every other byte (a digit too) by its value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <fstream>

#include "editor/browse/CardReader.h"
#include "editor/browse/FolderListing.h"
#include "editor/browse/MountList.h"
#include "editor/shell/CmdLineArgs.h"
#include "editor/shell/CommandLine.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/browse/SubfolderScan.h"
#include "editor/shell/FileSelectorModel.h"
#include "editor/shell/NameOrder.h"
#include "tests/editor/browse/CameraFakes.h"
#include "tests/support/TestEnv.h"

namespace {

const std::vector<std::string> kNames{"Zeta",  "ölbild", "é",     "apfel", "Äpfel", "bild10", "Apfel",
                                      "Ofen",  "e",      "Bild2", "zebra", "bild9", "Apfelbaum"};

// Case and accents come after the letters; equal names by their bytes.
const std::vector<std::string> kCollated{"Apfel", "apfel", "Äpfel", "Apfelbaum", "Bild2", "bild9", "bild10",
                                         "e",     "é",     "Ofen",  "ölbild",    "zebra", "Zeta"};
// No collation: ASCII letters folded, the others after them by code.
const std::vector<std::string> kFallback{"Apfel", "apfel",  "Apfelbaum", "Bild2", "bild9", "bild10", "e",
                                         "Ofen",  "zebra",  "Zeta",      "Äpfel", "é",     "ölbild"};

// Case ignored, byte by byte: "bild10" before "bild9".
const std::vector<std::string> kNoCase{"Apfel", "apfel", "Apfelbaum", "bild10", "Bild2", "bild9", "e",
                                       "Ofen",  "zebra", "Zeta",      "Äpfel",  "é",     "ölbild"};

std::vector<std::string> With(std::vector<std::string> names, const std::string& tail) {
  for (std::string& n : names) n += tail;
  return names;
}

std::vector<std::string> BaseNames(std::vector<std::string> paths) {
  for (std::string& p : paths) p = p.substr(p.rfind('/') + 1);
  return paths;
}

TEST(NameOrder, TreeFileListAndSelectorSortByTheLocalesCollation) {
  const std::string files = testenv::TempFolder("order/files");
  const std::string folders = testenv::TempFolder("order/folders");
  for (const std::string& n : kNames) {
    std::ofstream(files + "/" + n + ".jpg") << n;
    ASSERT_EQ(::mkdir((folders + "/" + n).c_str(), 0755), 0) << n;
  }
  const char* was = std::setlocale(LC_COLLATE, nullptr);
  const std::string saved = was ? was : "C";
  struct Case {
    const char* locale;
    const std::vector<std::string>& expected;
  };
  for (const Case& c : {Case{"de_DE", kCollated}, Case{"en_US", kCollated}, Case{"C", kFallback},
                        Case{"POSIX", kFallback}}) {
    SCOPED_TRACE(c.locale);
    if (std::string(c.locale) == "C" || std::string(c.locale) == "POSIX") {
      ASSERT_TRUE(std::setlocale(LC_COLLATE, c.locale));
    } else if (!testenv::UseCollation(c.locale)) {
      std::setlocale(LC_COLLATE, saved.c_str());
      KALVERO_SKIP(testenv::SkipKind::kTool) << "locale " << c.locale;
    }
    std::vector<std::string> names = kNames;
    std::sort(names.begin(), names.end(), NameLess);
    EXPECT_EQ(names, c.expected) << "compare";

    CSubfolderScan scan;
    ASSERT_TRUE(scan.Read(folders));
    EXPECT_EQ(scan.Folders(), c.expected) << "folder tree";

    std::vector<std::string> paths;
    for (const std::string& n : kNames) paths.push_back(files + "/" + n + ".jpg");
    SortFolderFiles(paths, kSortNameUp, false);
    EXPECT_EQ(BaseNames(paths), With(c.expected, ".jpg")) << "file list";
    SortFolderFiles(paths, kSortNameDown, false);
    std::vector<std::string> down = With(c.expected, ".jpg");
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(BaseNames(paths), down) << "file list, descending";

    CFileSelectorModel selector;
    selector.SetFilter(".jpg");
    EXPECT_EQ(selector.ListFolder(files), With(c.expected, ".jpg")) << "file selector";

    CCmdLineArgs args;
    args.Parse(CCmdLineArgs::Join({files + "/Zeta.jpg"}).c_str());
    const CommandLineStart start = PlanCommandLine(args, CProgramSettings());
    EXPECT_EQ(BaseNames(start.files), With(kNoCase, ".jpg")) << "full-screen list";
    ASSERT_GE(start.start, 0);
    EXPECT_EQ(BaseNames({start.files[size_t(start.start)]}), std::vector<std::string>{"Zeta.jpg"});

    CMountList mounts(testenv::TempFolder("order/nomounts"));
    CCardReader card({}, mounts, [](int) {});
    camerafake::Tree tree;
    card.ScanFolder(tree, files, tree.InsertItem("pictures", 0, 0));
    card.ScanFolder(tree, folders, tree.InsertItem("folders", 0, 0));
    std::vector<std::string> shown;
    for (const auto& node : tree.nodes)
      if (node.parent == 2) shown.push_back(node.text);
    EXPECT_EQ(shown, c.expected) << "card folders";
    EXPECT_EQ(BaseNames(card.Files()), With(c.expected, ".jpg")) << "card pictures";
  }
  std::setlocale(LC_COLLATE, saved.c_str());
}

}  // namespace
