/*
 * Checks the file and path helpers of the editor shell against a real folder tree below the test
 * temp folder. Each test that touches files first empties its own folder with Fresh, fills it with
 * Touch or system calls, runs the helper and compares the result with a fixed value or with what a
 * system tool reports. The recursive search is held against find and sort, and the 64-bit file
 * size against stat. The working directory is shared by the whole process, so the test that
 * changes it also puts it back. Dialogs are replaced by scripted objects that hand out prepared
 * answers, and the prompter also records what it was asked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/view/ChildView.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Removes the folder with its contents before making it again, so files left by an earlier run
// can't change a count or a listing. Two tests that used the same name would wipe each other's
// files.
std::string Fresh(const std::string& name) {
  const std::string dir = testenv::TempDir() + "/" + name;
  QDir(QString::fromStdString(dir)).removeRecursively();
  EXPECT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  return dir;
}

// The ASSERT leaves only this function when writing fails. The calling test goes on, so its own
// checks fail after the message with the path.
void Touch(const std::string& path, const std::string& text = "x") {
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()))) << path;
}

// Gives an empty string when getcwd fails, for instance when the path doesn't fit into the buffer.
std::string Cwd() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? buf : "";
}

// `find DIR -type f \( -iname P1 -o -iname P2 ... \) | sort -f` in the C locale.
std::vector<std::string> FindOracle(const std::string& dir, const std::vector<std::string>& patterns) {
  // The parentheses group the -o alternatives. "And" binds tighter than "or" in find, so without
  // them -type f would hold for the first pattern only.
  std::vector<std::string> argv = {"find", dir, "-type", "f", "("};
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (i) argv.push_back("-o");
    argv.insert(argv.end(), {"-iname", patterns[i]});
  }
  argv.push_back(")");
  std::vector<uint8_t> listed, sorted;
  EXPECT_EQ(testenv::RunTool(argv, &listed), 0);
  // The list lies beside the searched folder, not in it, so it can't turn up in a search of that
  // folder.
  const std::string list = testenv::TempDir() + "/find.txt";
  testenv::WriteBytes(list, listed);
  // The C locale fixes the order whatever the user's language is. With -f, lower case is compared
  // as upper case, so "_under" comes after "Zeta": '_' is 0x5F and 'Z' is 0x5A.
  EXPECT_EQ(testenv::RunTool({"env", "LC_ALL=C", "sort", "-f", list}, &sorted), 0);
  std::vector<std::string> lines;
  std::string line;
  // A line is stored when its line feed arrives. sort ends its last line with one too, so nothing
  // is left over after the loop.
  for (uint8_t c : sorted) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += char(c);
    }
  }
  return lines;
}

}  // namespace

TEST(FileHelpers, FindFilesRecursiveEqualsFindAndSort) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kFind, testenv::tools::kSort);
  const std::string root = Fresh("scripts");
  // mkdir makes one level at a time, so /Sub has to stand before /Sub/deep in the list.
  for (const char* d : {"/Sub", "/sub2", "/Sub/deep", "/_under", "/Zeta"}) ASSERT_EQ(::mkdir((root + d).c_str(), 0777), 0);
  for (const char* f : {"/a.js", "/B.JS", "/c.Vbs", "/readme.txt", "/Sub/x.js", "/Sub/X.vbs", "/Sub/deep/m.JS",
                        "/Sub/deep/m.jsx", "/sub2/_z.vbs", "/sub2/a.vbe", "/_under/Q.js", "/Zeta/zz.vbs",
                        "/Zeta/.hidden.js", "/noext"})
    Touch(root + f);
  const std::vector<std::string> patterns = {"*.js", "*.vbs"};
  const std::string before = Cwd();
  std::vector<std::string> found;
  // Ten of the fourteen files match. readme.txt, noext, m.jsx and a.vbe don't: a pattern has to
  // cover the whole name, upper and lower case count as equal, and a hidden file is found like the
  // others.
  EXPECT_EQ(FindFilesRecursive(found, patterns, root), 10);
  EXPECT_EQ(found, FindOracle(root, patterns));
  EXPECT_EQ(Cwd(), before);

  // Without a folder: the current directory, results still absolute.
  ASSERT_EQ(::chdir((root + "/Sub").c_str()), 0);
  std::vector<std::string> here;
  // FindFiles stays in the one folder: /Sub/deep/m.JS matches a pattern but is not listed.
  EXPECT_EQ(FindFiles(here, patterns), 2);
  EXPECT_EQ(here, (std::vector<std::string>{root + "/Sub/x.js", root + "/Sub/X.vbs"}));
  // out is not emptied: the earlier entries are sorted in.
  here = {root + "/Sub/Y.txt"};
  // The result is the length of the list, so the old Y.txt counts along with the new x.js. By
  // plain byte values Y.txt would come first, as 'Y' is 0x59 and 'x' is 0x78; ignoring case puts
  // x.js in front.
  EXPECT_EQ(FindFiles(here, {"*.JS", "*.js"}), 2);  // a file matching two patterns once
  EXPECT_EQ(here, (std::vector<std::string>{root + "/Sub/x.js", root + "/Sub/Y.txt"}));
  // Back to the old folder, since later tests in this process would otherwise start in /Sub.
  ASSERT_EQ(::chdir(before.c_str()), 0);

  std::vector<std::string> none;
  // A missing folder is an empty result, not an error of its own.
  EXPECT_EQ(FindFilesRecursive(none, patterns, root + "/missing"), 0);
}

TEST(FileHelpers, FindFilesRecursiveEndsOnALinkLoop) {
  const std::string root = Fresh("loop");
  ASSERT_EQ(::mkdir((root + "/a").c_str(), 0777), 0);
  Touch(root + "/top.js");
  Touch(root + "/a/inner.js");
  ASSERT_EQ(::symlink("..", (root + "/a/back").c_str()), 0);   // loop to the root
  ASSERT_EQ(::symlink("a", (root + "/again").c_str()), 0);     // a folder twice
  ASSERT_EQ(::symlink("top.js", (root + "/link.js").c_str()), 0);  // a file link is a file
  ASSERT_EQ(::symlink("gone", (root + "/dangling.js").c_str()), 0);
  std::vector<std::string> found;
  // a and again are the same folder, and a/back leads to the root once more. Each real folder may
  // be searched once only, or inner.js and top.js would be listed again under longer paths.
  FindFilesRecursive(found, {"*.js"}, root);
  ASSERT_EQ(found.size(), 3u);
  // Which of the two names is reached first depends on the order in which the folder is read, so
  // both are accepted. Either path sorts before link.js, which keeps the index at 0.
  EXPECT_TRUE(found[0] == root + "/a/inner.js" || found[0] == root + "/again/inner.js") << found[0];
  EXPECT_EQ(found[1], root + "/link.js");
  EXPECT_EQ(found[2], root + "/top.js");
}

TEST(FileHelpers, FileSizeOfASparseFileEqualsStat) {
  const std::string path = Fresh("sparse") + "/big.bin";
  {
    // The inner block closes the file before its size is asked for.
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 5 * 2^30 bytes don't fit into 32 bits: cut to 32 bits the size would read 1073741824.
    // Growing the file by resize writes no data, so it takes hardly any disk space.
    ASSERT_TRUE(f.resize(5368709120LL));
  }
  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({"stat", "-c", "%s", path}, &out), 0);
  // stoull stops at the line feed that stat prints after the number.
  EXPECT_EQ(GetFileSize64(path), std::stoull(std::string(out.begin(), out.end())));
  EXPECT_EQ(GetFileSize64(path), 5368709120ULL);
  // A missing file gives 0 just like an empty one, so a caller can't tell them apart by the size.
  EXPECT_EQ(GetFileSize64(path + ".none"), 0u);
  EXPECT_EQ(GetFileSize64(testenv::TempDir()), 0u);  // a folder is no file
}

TEST(FileHelpers, DeleteFileOrRecycle) {
  const std::string dir = Fresh("delete");
  // A string can't be built from a null pointer, so XDG_DATA_HOME has to be set before this test
  // runs.
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  CProgramSettings settings;
  settings.UseTrash = 1;
  Touch(dir + "/keep me.jpg", "pixels");
  ASSERT_TRUE(DeleteFileOrRecycle(dir + "/keep me.jpg", settings));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/keep me.jpg")));
  // The content is compared as well, so the file must have been moved to the trash whole and not
  // merely removed.
  EXPECT_EQ(testenv::ReadBytes(trash + "/files/keep me.jpg"), (std::vector<uint8_t>{'p', 'i', 'x', 'e', 'l', 's'}));
  const std::vector<uint8_t> info = testenv::ReadBytes(trash + "/info/keep me.jpg.trashinfo");
  const std::string infoText(info.begin(), info.end());
  EXPECT_NE(infoText.find("[Trash Info]"), std::string::npos);
  // Only the key is looked for. The path after it is percent-encoded, so the blank in "keep
  // me.jpg" doesn't appear there as a blank.
  EXPECT_NE(infoText.find("Path="), std::string::npos);

  // Without the trash the file has to vanish from its folder and must not appear in the trash
  // either.
  settings.UseTrash = 0;
  Touch(dir + "/gone.jpg");
  EXPECT_TRUE(DeleteFileOrRecycle(dir + "/gone.jpg", settings));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/gone.jpg")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(trash + "/files/gone.jpg")));
  // The file went with the call before, so deleting it a second time reports failure.
  EXPECT_FALSE(DeleteFileOrRecycle(dir + "/gone.jpg", settings));
  EXPECT_FALSE(DeleteFileOrRecycle(dir, settings));  // folders are not deleted here
}

TEST(FileHelpers, FormatByteSize) {
  // The unit changes at 1024, not at 1000. Whole amounts have no decimals and others have two,
  // rounded: 18000000 / 1048576 = 17.166 gives "17.17 MB". GB is the largest unit, so 2^40 bytes
  // are "1024 GB".
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {{1536, "1.50 KB"},       {1048576, "1 MB"},        {1000, "1000 B"}, {int64_t(1) << 40, "1024 GB"},
               {0, "0 B"},              {1023, "1023 B"},         {1024, "1 KB"},   {5368709120LL, "5 GB"},
               {1572864000, "1.46 GB"}, {18000000, "17.17 MB"}};
  std::string out;
  for (const auto& c : cases) {
    // The same string serves every case, so each call has to replace the old text and not add to
    // it.
    FormatByteSize(out, c.bytes);
    EXPECT_EQ(out, c.text) << c.bytes;
  }
}

TEST(FileHelpers, NameTestsAndPathParts) {
  for (const char* yes : {"PIC.JPEG", "/a/b.jpg", "x.Jps", "x.jpe", "x.JP2", "x.tif", "x.bmp", "x.png"})
    EXPECT_TRUE(IsImageFile(yes)) << yes;
  // Only the last extension of the last path part counts: a folder called dir.jpg doesn't make its
  // file an image, and neither does ".jpg" before ".txt". The list is exact, so tif passes and
  // tiff doesn't.
  for (const char* no : {"pic.gif", "noext", "/dir.jpg/file", "x.tiff", "x.jpg.txt"}) EXPECT_FALSE(IsImageFile(no)) << no;
  EXPECT_TRUE(IsVideoFile("/v/CLIP.MPG"));
  EXPECT_FALSE(IsVideoFile("clip.mpeg"));

  const struct {
    const char* path;
    std::vector<std::string> parts;
  } splits[] = {{"/a/b/c.jpg", {"a", "b", "c.jpg"}},
                {"a/b", {"a", "b"}},
                {"/", {}},
                {"//srv/share/x/", {"srv", "share", "x"}},
                {"file.jpg", {"file.jpg"}}};
  for (const auto& s : splits) {
    // The list starts with an entry to show that it is emptied first, unlike the list given to
    // FindFiles. Empty parts between or after slashes are dropped, so "/" gives none and returns
    // 0.
    std::vector<std::string> out = {"stale"};
    EXPECT_EQ(SplitPathComponents(s.path, out), int(s.parts.size())) << s.path;
    EXPECT_EQ(out, s.parts) << s.path;
  }

  const std::string dir = Fresh("long");
  Touch(dir + "/Photo.JPG");
  // The name comes back as it is spelled on disk, here found by a search that ignores case. Quotes
  // around the path are taken off, and for a missing file only the folder with its slash remains.
  EXPECT_EQ(GetLongFileName(dir + "/photo.jpg"), dir + "/Photo.JPG");
  EXPECT_EQ(GetLongFileName("\"" + dir + "/Photo.JPG\""), dir + "/Photo.JPG");
  EXPECT_EQ(GetLongFileName(dir + "/missing.jpg"), dir + "/");
}

TEST(FileHelpers, CreateDirectoryPath) {
  const std::string root = Fresh("mkdir");
  EXPECT_TRUE(CreateDirectoryPath(root + "/a/b/c"));
  EXPECT_TRUE(QDir(QString::fromStdString(root + "/a/b/c")).exists());
  EXPECT_TRUE(CreateDirectoryPath(root + "/a/b/c/"));
  // While a has no write permission nothing can be made in it. It gets 0755 back further down, as
  // a later Fresh could otherwise fail to remove what is inside.
  ASSERT_EQ(::chmod((root + "/a").c_str(), 0555), 0);
  EXPECT_TRUE(CreateDirectoryPath(root + "/a"));  // existing read-only folder
  // Root may write into a folder whatever its permission bits say, so this refusal can be expected
  // only of other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(CreateDirectoryPath(root + "/a/new"));
  }
  ::chmod((root + "/a").c_str(), 0755);
  Touch(root + "/file");
  // Success means that a folder is there at the end. A plain file of that name is a failure, both
  // as the target and as a parent.
  EXPECT_FALSE(CreateDirectoryPath(root + "/file"));
  EXPECT_FALSE(CreateDirectoryPath(root + "/file/sub"));
  EXPECT_FALSE(CreateDirectoryPath(""));
}

TEST(FileHelpers, ConfirmOverwriteAnswers) {
  const std::string dir = Fresh("overwrite");
  testenv::ScriptedPrompter prompter;
  // Nothing can be overwritten, so the answer is 6, the same as for Yes, and the prompter is not
  // called.
  EXPECT_EQ(ConfirmOverwrite(dir + "/new.jpg", &prompter), 6);
  EXPECT_TRUE(prompter.asked.empty());

  const std::string file = dir + "/old.jpg";
  Touch(file);
  const struct {
    int answer, result;
  } cases[] = {{6, 6}, {7, 7}, {2, 2}};
  for (const auto& c : cases) {
    // Made read-only anew in each round, because answer 6 leaves the file writable and the next
    // round would then get the plain question.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    prompter.answers = {c.answer};
    EXPECT_EQ(ConfirmOverwrite(file, &prompter), c.result);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the answer 6 adds the owner's write bit. After 7 or 2 the file must stay as it was.
    EXPECT_EQ((st.st_mode & S_IWUSR) != 0, c.answer == 6) << c.answer;
  }
  ASSERT_EQ(prompter.asked.size(), 3u);
  // The question says that the file is read-only.
  EXPECT_EQ(prompter.asked[0].text,
            "The file <old.jpg> in directory:\n<" + dir + ">\nis read-only.\ndo you want to overwrite it ?");
  EXPECT_EQ(prompter.asked[0].type & 0xF, 3u);  // Yes, No, Cancel
  EXPECT_EQ(ConfirmOverwrite(file, nullptr), 2);  // nobody to ask: Cancel
  // A writable file and a link to a missing file get the plain question.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  const std::string link = dir + "/link.jpg";
  ASSERT_EQ(::symlink((dir + "/gone.jpg").c_str(), link.c_str()), 0);
  // The link's target doesn't exist, yet the name is taken in the folder, so the question has to
  // come all the same.
  for (const std::string& name : {std::string("old.jpg"), std::string("link.jpg")}) {
    prompter.answers = {7};
    EXPECT_EQ(ConfirmOverwrite(dir + "/" + name, &prompter), 7) << name;
    // The prompter keeps its earlier questions, so the newest one is at the end.
    EXPECT_EQ(prompter.asked.back().text,
              "The file <" + name + "> already exists in directory:\n<" + dir + ">.\ndo you want to overwrite it ?");
  }
}

TEST(FileHelpers, BrowseForFolderAndInfoFile) {
  testenv::ScriptedChooser chooser;
  const std::string before = Cwd();
  chooser.folders = {"/media/card", ""};
  EXPECT_EQ(BrowseForFolder(&chooser, "Folder", "/tmp"), "/media/card");
  // The empty string is the scripted answer of a chooser in which nothing was picked. Having no
  // chooser at all gives the same result.
  EXPECT_EQ(BrowseForFolder(&chooser, "Folder", "/tmp"), "");
  EXPECT_EQ(BrowseForFolder(nullptr, "Folder", ""), "");
  EXPECT_EQ(Cwd(), before);

  CServices services;
  CProgramSettings settings;
  CChildView view(services, settings);
  std::string out = "unchanged";
  // The view holds no picture until m_Dib is created below, so there is nothing to name an info
  // file for.
  EXPECT_FALSE(GetInfoFilePath(&view, out));
  EXPECT_FALSE(GetInfoFilePath(nullptr, out));
  ASSERT_TRUE(view.m_Dib.Create(4, 4, 24));
  view.m_Path = "/photos/2024.06/IMG_1.JPG";
  ASSERT_TRUE(GetInfoFilePath(&view, out));
  EXPECT_EQ(out, "/photos/2024.06/IMG_1.inf");
  // The folder name has a dot and the file name has none. Cutting at the last dot of the whole
  // path would give "/photos/2024.inf".
  view.m_Path = "/photos/2024.06/noext";
  ASSERT_TRUE(GetInfoFilePath(&view, out));
  EXPECT_EQ(out, "/photos/2024.06/noext.inf");
  view.m_Path.clear();  // pasted image: no file beside it
  EXPECT_FALSE(GetInfoFilePath(&view, out));
}
