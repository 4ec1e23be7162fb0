#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editor/shell/AppFolders.h"
#include "editor/shell/KalveroStrings.h"
#include "tests/support/TestEnv.h"

namespace {
void Put(const std::string& path, const std::string& text) {
  QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}
std::string Get(const std::string& path) {
  const auto b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}
}  // namespace

TEST(AppFolders, DataFolderComesFromTheEnvironment) {
  const CAppFolders f = CAppFolders::FromEnvironment("/opt/kalvero");
  const std::string data = qEnvironmentVariable("KALVERO_DATA_DIR").toStdString();
  EXPECT_EQ(f.DataFolder(), data);
  EXPECT_EQ(f.ProgramFile("Kalvero.chm"), "/opt/kalvero/Kalvero.chm");
  const std::pair<std::string, std::string> files[] = {
      {f.KalveroIni(), "/Kalvero.ini"},         {f.KXEditIni(), "/KXEdit.ini"},
      {f.KXScriptIni(), "/KXScript.ini"},       {f.ScriptFolder(), "/Script"},
      {f.RegistryExport(), "/Kalvero.reg"},     {f.DefaultPrinterSetup(), "/Default.prt"},
      {f.WallPaper(), "/WallPaper.bmp"},        {f.TempMailFolder(), "/tempmail"},
      {f.ThumbnailFolder(), "/ThumbNails"}};
  for (const auto& [path, name] : files) EXPECT_EQ(path, data + name);
  EXPECT_EQ(f.PrintTextFolder(), data);
}

// A frame before its folders are known, or folders given relative: every
// path is empty, so a write fails instead of landing in the root of the
// file system or in the current folder.
TEST(AppFolders, AnUnsetOrRelativeFolderGivesNoPaths) {
  for (const auto& [program, data] : {std::pair<std::string, std::string>{"", ""}, {"bin", "data"}}) {
    SCOPED_TRACE("'" + program + "' '" + data + "'");
    const CAppFolders f(program, data);
    EXPECT_FALSE(f.HasDataFolder());
    for (const std::string& path :
         {f.ProgramFile("Kalvero.chm"), f.DataFile("x.txt"), f.KalveroIni(), f.KXEditIni(), f.KXScriptIni(),
          f.ScriptFolder(), f.RegistryExport(), f.DefaultPrinterSetup(), f.PrintLayoutFile("Quad"),
          f.PrintTextFolder(), f.WallPaper(), f.GalleryIni(), f.TempMailFolder(), f.ThumbnailFolder(),
          f.SlideShowList(), f.CalibrationFolder()})
      EXPECT_EQ(path, "");
    EXPECT_FALSE(f.Seed());
  }
  EXPECT_EQ(PathInFolder("/d", "x"), "/d/x");
  EXPECT_EQ(PathInFolder("/", "x"), "/x");
  EXPECT_EQ(PathInFolder("d", "x"), "");
  // A relative data folder in the environment is taken from the current folder.
  const testenv::ScopedEnv relative("KALVERO_DATA_DIR", "rel/data");
  EXPECT_EQ(CAppFolders::FromEnvironment("/opt/kalvero").KalveroIni(),
            QDir::current().absoluteFilePath("rel/data/Kalvero.ini").toStdString());
}

TEST(AppFolders, PrintLayoutNamesStayInTheDataFolder) {
  CAppFolders f("/opt/kalvero", "/home/u/.local/share/Kalvero");
  const std::string data = f.DataFolder();
  const std::pair<std::string, std::string> names[] = {
      {"Poster", data + "/Poster.KPG"},   {"two.kpg", data + "/two.kpg"},     {"../../etc/x.KPG", data + "/x.KPG"},
      {"/tmp/abs.Kpg", data + "/abs.Kpg"}, {"dir/", ""}, {"..", ""}, {"", ""}, {".kpg", data + "/.kpg.KPG"}};
  for (const auto& [name, path] : names) EXPECT_EQ(f.PrintLayoutFile(name), path) << name;
}

TEST(AppFolders, SeedCopiesWhatIsMissingAndKeepsTheUsersFiles) {
  const std::string root = testenv::TempDir() + "/seed";
  const std::string prog = root + "/bin";
  Put(prog + "/Kalvero.ini", "[Provider]\r\n");
  Put(prog + "/KXScript.ini", "shipped");
  Put(prog + "/Script/sub/a.js", "// a");
  const CAppFolders f(prog, root + "/data");
  Put(f.KXScriptIni(), "user's");
  ASSERT_TRUE(f.Seed());
  EXPECT_EQ(Get(f.KalveroIni()), "[Provider]\r\n");
  EXPECT_EQ(Get(f.KXScriptIni()), "user's");
  EXPECT_EQ(Get(f.ScriptFolder() + "/sub/a.js"), "// a");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(f.KXEditIni())));  // not shipped
  // A second start changes nothing.
  Put(f.KalveroIni(), "edited");
  ASSERT_TRUE(f.Seed());
  EXPECT_EQ(Get(f.KalveroIni()), "edited");
}

TEST(KalveroStrings, HoldsTheShellsTexts) {
  EXPECT_EQ(KalveroStrings().Get(IDS_IMAGE_MODIFIED), "The current image is modified.\nDo you want to save it ?");
  EXPECT_EQ(KalveroStrings().Get(IDS_RESET_VIEW), "Settings active after next programm-start");
}
