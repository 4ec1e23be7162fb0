// Every writer of the library against a failing file layer, a read-only
// target and a target that is a symbolic link.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/MiniImage.h"
#include "platform/File.h"
#include "tests/imagelib/core/CodecTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

std::string MakeDir(const std::string& path) {
  ::mkdir(path.c_str(), 0755);
  return path;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A JPEG with an EXIF block: the source of the EXIF writers and the old
// contents of targets that must be JPEG files.
std::vector<uint8_t> ExifJpeg(const std::string& dir) {
  CDib dib;
  codectest::FillPattern(dib, 24, 16);
  const std::string p = dir + "/exif-source.jpg";
  EXPECT_EQ(dib.SaveFile(p.c_str()), 1);
  CExif e;
  e.Create(p.c_str());
  EXPECT_EQ(e.Write(p.c_str()), 1);
  std::vector<uint8_t> b = testenv::ReadBytes(p);
  ::unlink(p.c_str());
  return b;
}

struct Writer {
  const char* name;
  const char* file;  // target name in the writer's folder
  // Writes the target (the source files it needs sit beside it).
  std::function<int(const std::string& target)> write;
  bool inPlace = false;  // rewrites the JPEG at the target: a read-only file is made writable
};

std::vector<Writer> Writers(const std::vector<uint8_t>& exifJpeg) {
  auto saveAs = [](const std::string& t) {
    CDib dib;
    codectest::FillPattern(dib, 20, 12);
    return dib.SaveFile(t.c_str());
  };
  // Sources are looked up beside the target's name ("x.ext" -> "x.jpg").
  auto sourceFor = [exifJpeg](const std::string& t, const std::string& suffix) {
    const std::string src = t.substr(0, t.size() - suffix.size()) + ".jpg";
    if (!plat::FileExists(src)) testenv::WriteBytes(src, exifJpeg);
    return src;
  };
  return {
      {"bmp", "t.bmp", saveAs},
      {"jpeg", "t.jpg", saveAs},
      {"png", "t.png", saveAs},
      {"tiff", "t.tif", saveAs},
      {"jp2", "t.jp2", saveAs},
      {"mini", "t.mte",
       [sourceFor](const std::string& t) {
         CMiniImage mini;
         const std::string src = sourceFor(t, ".mte");
         return mini.AppendImage(src.c_str()) ? mini.Save(t.c_str()) : 0;
       }},
      {"exif-export", "t_exif.bin",
       [sourceFor](const std::string& t) {
         CExif e;
         return e.Export(sourceFor(t, "_exif.bin").c_str());
       }},
      {"transform", "t.rot",
       [sourceFor](const std::string& t) {
         CJpeg j;
         return j.Transform(sourceFor(t, ".rot").c_str(), t.c_str(), JXFORM_ROT_90);
       }},
      {"exif-in-place", "t.jpg",
       [](const std::string& t) {
         CExif e;
         if (!e.Read(t.c_str())) return 0;
         e.WriteTag(EXIF_IFD0, 315, "Kalvero", -1);
         return e.Write(t.c_str());
       },
       true},
  };
}

class SafeSave : public testing::Test {
 protected:
  void TearDown() override { plat::SetFileFault(plat::FileFault::kNone); }
};

}  // namespace

TEST_F(SafeSave, FailuresKeepTheOldFileAndLeaveNoTemporary) {
  const std::string root = MakeDir(testenv::TempDir() + "/faults");
  const auto jpeg = ExifJpeg(root);
  for (const Writer& w : Writers(jpeg)) {
    const std::string dir = MakeDir(root + "/" + w.name);
    const std::string target = dir + "/" + w.file;
    const std::vector<uint8_t> old = w.inPlace ? jpeg : std::vector<uint8_t>{'o', 'l', 'd'};
    // The writer works at all, and its sources are in place.
    ASSERT_TRUE(testenv::WriteBytes(target, old));
    ASSERT_EQ(w.write(target), 1) << w.name;
    const std::set<std::string> before = Entries(dir);
    for (plat::FileFault f : {plat::FileFault::kWrite, plat::FileFault::kSync, plat::FileFault::kRename}) {
      SCOPED_TRACE(testing::Message() << w.name << " fault " << int(f));
      ASSERT_TRUE(testenv::WriteBytes(target, old));
      plat::SetFileFault(f);
      EXPECT_EQ(w.write(target), 0);
      plat::SetFileFault(plat::FileFault::kNone);
      EXPECT_EQ(testenv::ReadBytes(target), old);
      EXPECT_EQ(Entries(dir), before);
    }
  }
}

TEST_F(SafeSave, ReadOnlyTargets) {
  const std::string root = MakeDir(testenv::TempDir() + "/readonly");
  const auto jpeg = ExifJpeg(root);
  for (const Writer& w : Writers(jpeg)) {
    SCOPED_TRACE(w.name);
    const std::string dir = MakeDir(root + "/" + w.name);
    const std::string target = dir + "/" + w.file;
    const std::vector<uint8_t> old = w.inPlace ? jpeg : std::vector<uint8_t>{'o', 'l', 'd'};
    ASSERT_TRUE(testenv::WriteBytes(target, old));
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const int r = w.write(target);
    EXPECT_EQ(ModeOf(target), mode_t(0444));
    if (w.inPlace) {
      // Made writable for the rewrite, given its mode back.
      EXPECT_EQ(r, 1);
      EXPECT_NE(testenv::ReadBytes(target), old);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(testenv::ReadBytes(target), old);
    }
  }
}

TEST_F(SafeSave, LinkTargetsReplaceTheFileTheyPointAt) {
  const std::string root = MakeDir(testenv::TempDir() + "/links");
  const auto jpeg = ExifJpeg(root);
  for (const Writer& w : Writers(jpeg)) {
    SCOPED_TRACE(w.name);
    const std::string dir = MakeDir(root + "/" + w.name);
    const std::string real = MakeDir(dir + "/real") + "/" + w.file;
    const std::string link = dir + "/" + w.file;
    const std::vector<uint8_t> old = w.inPlace ? jpeg : std::vector<uint8_t>{'o', 'l', 'd'};
    ASSERT_TRUE(testenv::WriteBytes(real, old));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink((std::string("real/") + w.file).c_str(), link.c_str()), 0);
    if (std::string(w.file) != "t.jpg") {
      ASSERT_TRUE(testenv::WriteBytes(dir + "/t.jpg", jpeg));  // the source
    }
    const std::set<std::string> entries = Entries(dir), realEntries = Entries(dir + "/real");
    ASSERT_EQ(w.write(link), 1);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::vector<uint8_t> now = testenv::ReadBytes(real);
    EXPECT_NE(now, old);
    EXPECT_FALSE(now.empty());
    EXPECT_EQ(ModeOf(real), mode_t(0640));
    // Nothing left beside the link or beside the file.
    EXPECT_EQ(Entries(dir), entries);
    EXPECT_EQ(Entries(dir + "/real"), realEntries);
  }
  // A link to a file that doesn't exist yet makes that file.
  const std::string dangling = root + "/dangling.bmp";
  ASSERT_EQ(::symlink("made.bmp", dangling.c_str()), 0);
  CDib dib;
  codectest::FillPattern(dib, 4, 4);
  ASSERT_EQ(dib.SaveFile(dangling.c_str()), 1);
  int w = 0, h = 0;
  EXPECT_EQ(CDib::GetSize((root + "/made.bmp").c_str(), w, h), 1);
  EXPECT_EQ(w, 4);
}
