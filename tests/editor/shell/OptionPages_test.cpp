/*
 * Checks the models behind the option pages against a RecordingStore, without any window. A page
 * is filled from the settings, a test changes values in the model as a user would, and Save passes
 * them on to the settings object, the store or an INI file. The tests tell these targets apart,
 * since some values reach the store at once and others reach only the settings object. The last
 * tests cover the export of the stored settings to a registry file, the request to delete them and
 * the removal of the printer setup.
 */
#include <gtest/gtest.h>

#include <QString>

#include "editor/shell/IniFile.h"
#include "editor/shell/OptionCameraModel.h"
#include "editor/shell/OptionMiscModel.h"
#include "editor/shell/OptionPathModel.h"
#include "editor/shell/OptionServiceModel.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

using testenv::RecordingStore;

// A Misc page that is filled and ready for use. The page works on s and store, so both are
// declared before it: members are built in the order of their declaration and destroyed in
// reverse.
struct MiscFixture {
  RecordingStore store;
  CProgramSettings s;
  COptionMiscModel page;
  explicit MiscFixture(std::vector<std::string> providers = {})
      : page(s, store, std::move(providers)) {
    page.Fill();
  }
  void Set(int data, int value) {
    // A failed ASSERT leaves this helper only, not the calling test. It keeps the next line from
    // writing through a null pointer when the row is missing.
    ASSERT_NE(page.Find(data), nullptr) << data;
    page.Find(data)->value = value;
  }
};

}  // namespace

TEST(OptionMisc, IntegersClampedBooleansStoredAsMinusOne) {
  struct Case {
    int data, entered;
    int CProgramSettings::*member;
    int stored;
  };
  // Each row gives the property number, the value entered, the member that receives it and the
  // value expected there. For example 150 in property 14 ends as JPEGQual 100 and -5 ends as 0,
  // while property 27 keeps -3. A Boolean entered as 1 is stored as -1.
  const Case cases[] = {
      {14, 150, &CProgramSettings::JPEGQual, 100},  {14, -5, &CProgramSettings::JPEGQual, 0},
      {6, 0, &CProgramSettings::ThumbQual, 0},      {22, 300, &CProgramSettings::ImageUndo, 20},
      {29, 99, &CProgramSettings::ClearType, 65},   {13, 5000, &CProgramSettings::PreviewDelay, 5000},
      {27, -3, &CProgramSettings::ScreenXmm, -3},   {5, 200, &CProgramSettings::ThumbWidthShown, 160},
      {8, 1, &CProgramSettings::SharpThumb, -1},    {18, 0, &CProgramSettings::UseTrash, 0},
  };
  for (const Case& c : cases) {
    MiscFixture f;
    const int working = f.s.ThumbWidth;
    f.Set(c.data, c.entered);
    f.page.Save();
    EXPECT_EQ(f.s.*c.member, c.stored) << c.data << " " << c.entered;
    // The width in use must not change on Save, even when property 5 is set to 200. The limited
    // value 160 goes to ThumbWidthShown and to the stored key ThumbWidth.
    EXPECT_EQ(f.s.ThumbWidth, working);
  }
  // One Save with several changes, to see which keys go to the store straight away.
  MiscFixture f;
  f.Set(5, 200);
  f.Set(22, 300);
  f.Set(26, 0x123456);
  f.Set(20, -1);  // "Edit at Program-launch"
  f.page.Save();
  EXPECT_EQ(f.store.GetInt("Options", "ThumbWidth", 0), 160);
  EXPECT_EQ(f.store.GetInt("Options", "ImageUndo", 0), 20);
  EXPECT_EQ(f.store.GetInt("Options", "FSBColor", 0), 0x123456);
  EXPECT_EQ(f.store.GetInt("Options", "StartEdit", 0), -1);  // the next start reads it, also beside this one
  for (const char* k : {"BorderText", "FullScreenText", "PreviewDelay"})
    EXPECT_EQ(f.store.values.count({"Options", k}), 1u) << k;
  EXPECT_EQ(f.store.values.count({"Options", "JPEGQual"}), 0u);  // with the write-back at the end
}

TEST(OptionMisc, ExifThumbnailIsTheInverse) {
  MiscFixture f;
  f.s.NoExifThumb = 0;
  f.page.Fill();
  // The page shows the opposite of the member: NoExifThumb 0 appears as -1 (on), and switching the
  // row off stores 1.
  EXPECT_EQ(f.page.Find(9)->value, -1);
  f.page.Find(9)->value = 0;
  f.page.Save();
  EXPECT_EQ(f.s.NoExifThumb, 1);
}

TEST(OptionMisc, ResetChangesOnlyPropertiesAndScaleMode) {
  MiscFixture f;
  f.s.ScaleMode = 3;
  f.s.JPEGQual = 50;
  f.s.NiceMode = -1;
  f.page.Fill();
  // The reset puts defaults into the rows, while the settings keep their values until Save: row 14
  // shows 97 and JPEGQual is still 50. ScaleMode is the exception and changes at once.
  f.page.ResetToDefaults();
  EXPECT_EQ(f.s.ScaleMode, 0);
  EXPECT_EQ(f.s.JPEGQual, 50);  // Cancel: nothing saved
  EXPECT_TRUE(f.store.writes.empty());
  EXPECT_EQ(f.page.Find(14)->value, 97);
  EXPECT_EQ(f.page.Find(23)->value, -1);  // NiceMode untouched
  EXPECT_EQ(f.page.Find(16)->value, -1);
  EXPECT_EQ(f.page.Find(9)->value, 0);
}

TEST(OptionMisc, ProviderRowOnlyWithProviders) {
  MiscFixture none;
  // Without providers there is no row 31, so Save has nothing to take an index from and must leave
  // the 4 alone.
  none.s.Provider = 4;
  none.page.Fill();
  EXPECT_EQ(none.page.Find(31), nullptr);
  none.page.Save();
  EXPECT_EQ(none.s.Provider, 4);

  MiscFixture f({"Alpha", "Beta"});
  ASSERT_NE(f.page.Find(31), nullptr);
  EXPECT_EQ(f.page.Find(31)->text, "Alpha");
  // The row holds a name, and Save turns it into its position in the provider list: "Beta" becomes
  // 1. "Gamma" is not in the list, so the 1 from the save before stays.
  f.page.Find(31)->text = "Beta";
  f.page.Save();
  EXPECT_EQ(f.s.Provider, 1);
  f.page.Find(31)->text = "Gamma";
  f.page.Save();
  EXPECT_EQ(f.s.Provider, 1);
}

TEST(OptionPath, PropertiesAndFavoritesSaved) {
  RecordingStore store;
  CProgramSettings s;
  CPathFavorites fav;
  const CAppFolders folders("/nonexistent", testenv::TempFolder("pathpage"));
  COptionPathModel page(s, store, fav, folders);
  page.Fill();
  // With nothing stored, the row shows the default mail folder. Save then writes this shown
  // default out as eMailDir, although nobody edited it.
  EXPECT_EQ(page.Find(3)->text, folders.TempMailFolder());
  page.Find(4)->text = "/usr/bin/viewer";
  page.Find(1)->text = "/home/pics";
  page.Favorites() = {"/a", "/b c"};
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(s.ExternView, "/usr/bin/viewer");
  EXPECT_EQ(store.GetString("Computer", "StartupDir", ""), "/home/pics");
  EXPECT_EQ(store.GetString("Computer", "eMailDir", ""), folders.TempMailFolder());
  CIniFile ini;
  ASSERT_EQ(ini.Read(folders.KalveroIni().c_str()), 1);
  const int sec = ini.FindSection("PathFavorites");
  ASSERT_GE(sec, 0);
  ASSERT_EQ(ini.GetKeyCount(sec), 2);
  // Values are read by position, counted from 0, so the second favourite is at 1.
  EXPECT_EQ(ini.GetValueAt(sec, 1), "/b c");
  EXPECT_EQ(fav.Count(), 2);

  // Saving an empty list must also remove the favourites of the save before, both from the file
  // and from fav.
  page.Favorites().clear();
  ASSERT_TRUE(page.Save());
  ASSERT_EQ(ini.Read(folders.KalveroIni().c_str()), 1);
  EXPECT_EQ(ini.FindSection("PathFavorites"), -1);
  EXPECT_EQ(fav.Count(), 0);
}

TEST(OptionCamera, LoadSaveAndPortGroup) {
  RecordingStore store;
  store.values[{"Options", "Camera"}] = "2";
  store.values[{"Options", "CameraVFac"}] = "1.6";
  COptionCameraModel cam;
  cam.Load(store);
  EXPECT_TRUE(cam.PortGroupEnabled());
  cam.camera = COptionCameraModel::kExternal;
  // The port group depends on the camera chosen: camera 2 enables it, the external camera disables
  // it. The port is still saved as 5 in that state.
  EXPECT_FALSE(cam.PortGroupEnabled());
  cam.port = 5;
  cam.useScript = true;
  CProgramSettings s;
  cam.Save(store, s);
  // The factor was only in the store until now. Load took it into the model, and Save hands it to
  // the settings and writes it back as the text "1.6".
  EXPECT_DOUBLE_EQ(s.CameraVFac, 1.6);
  EXPECT_EQ(store.GetInt("Options", "Camera", 0), 3);
  EXPECT_EQ(store.GetInt("Options", "OlymposPort", 0), 5);
  EXPECT_EQ(store.GetInt("Options", "UseCameraScript", 0), 1);
  EXPECT_EQ(store.GetString("Options", "CameraVFac", ""), "1.6");
  cam.Reset();
  EXPECT_EQ(cam.camera, 0);
  EXPECT_EQ(cam.port, 0);
}

TEST(OptionService, ExportHoldsEveryKeyAndReplacesTheFile) {
  RecordingStore store;
  store.values[{"Options", "JPEGQual"}] = "97";
  store.values[{"Options", "FSBColor"}] = "-1";
  store.values[{"Options", "ExternView"}] = "C:\\x \"y\"";
  store.values[{"Computer", "StartupDir"}] = "/home/p";
  // The old content makes sure that the export replaces an existing file. Bytes left over from it
  // would show up in the comparisons below.
  const std::string path = testenv::WriteTemp("Kalvero.reg", {'o', 'l', 'd'});
  ASSERT_TRUE(optionservice::ExportToFile(store, path));
  const auto bytes = testenv::ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes[0], 0xFF);
  ASSERT_EQ(bytes[1], 0xFE);
  // The two bytes FF FE mark UTF-16 with the low byte first. They are skipped here, so fromUtf16
  // takes the byte order of the machine, which has to be little-endian.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                          qsizetype((bytes.size() - 2) / 2));
  // Numbers are written as eight hex digits, so 97 becomes 00000061 and -1 becomes ffffffff.
  // Backslashes and quotes in text get a backslash in front. Sections and keys come in
  // alphabetical order, not in the order in which they were entered above.
  EXPECT_EQ(text.toStdString(),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Orvalis Software\\Kalvero]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Orvalis Software\\Kalvero\\Computer]\r\n"
            "\"StartupDir\"=\"/home/p\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Orvalis Software\\Kalvero\\Options]\r\n"
            "\"ExternView\"=\"C:\\\\x \\\"y\\\"\"\r\n"
            "\"FSBColor\"=dword:ffffffff\r\n"
            "\"JPEGQual\"=dword:00000061\r\n\r\n");
}

TEST(OptionService, DeleteAsksAndPrinterSetupRemoved) {
  RecordingStore store;
  testenv::ScriptedPrompter no, yes;
  no.answers = {plat::IDNO};
  yes.answers = {plat::IDYES};
  // A "no" must leave the store without the key. A "yes" records the wish as DeleteRegistry = 1.
  EXPECT_FALSE(optionservice::RequestDelete(store, &no));
  EXPECT_EQ(store.values.count({"Options", "DeleteRegistry"}), 0u);
  EXPECT_TRUE(optionservice::RequestDelete(store, &yes));
  EXPECT_EQ(store.GetInt("Options", "DeleteRegistry", 0), 1);
  ASSERT_EQ(yes.asked.size(), 1u);
  EXPECT_EQ(yes.asked[0].text, "Sure ?");

  const CAppFolders folders("/nonexistent", testenv::TempFolder("service"));
  testenv::WriteBytes(folders.DefaultPrinterSetup(), {'p'});
  EXPECT_TRUE(optionservice::ResetPrinterSetup(folders));
  EXPECT_TRUE(testenv::ReadBytes(folders.DefaultPrinterSetup()).empty());
}
