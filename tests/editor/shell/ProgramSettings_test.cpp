/*
 * Checks how settings travel between a store and the objects that hold them. Read fills a
 * CProgramSettings, putting defaults in place of missing values and limiting some others, and
 * WriteBack stores a fixed list of integer keys at exit. The tests preset values in a
 * RecordingStore and inspect the writes it has noted; two of them also go through plat::Registry,
 * whose content outlasts the object and therefore has to be cleared within the test. The last test
 * covers CToolSettings, where a rule passed with each call decides whether a key is kept.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <clocale>
#include <locale.h>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ShellKeys.h"
#include "editor/shell/ToolSettings.h"
#include "platform/Registry.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

const char kThumbs[] = "/data/ThumbNails";

// The keys written back at exit, in their order.
const std::vector<std::string> kWrittenBack = {
    "JPEGQual",    "JPEGColorSubSample", "ThumbQual",  "JPEG2KQual",  "NiceMode",     "FitScreen",
    "Raster16",    "HQPPreview",         "HQScreen",   "SaveSettings", "PAutoCut",    "SharpThumb",
    "NoExifThumb", "ZoomFullScreen",     "UseTrash",   "ThumbLoad",   "SinglePrint",  "CutterPrint",
    "ScalePrint",  "LoadFS",             "StartEdit",  "ScaleMode",   "ExifFromJPG",  "UILook",
    "ScreenXmm",   "ScreenYmm",          "ClearType",  "KeepFileDate", "Provider"};

// Returns the keys in the order of writing, repeats included, and checks on the way that each
// write is an integer in "Options". EXPECT is used because the ASSERT macros cannot stand in a
// function that returns a value.
std::vector<std::string> WrittenKeys(const testenv::RecordingStore& store) {
  std::vector<std::string> keys;
  for (const auto& w : store.writes) {
    EXPECT_EQ(w.section, "Options");
    EXPECT_TRUE(w.isInt) << w.key;
    keys.push_back(w.key);
  }
  return keys;
}

}  // namespace

TEST(ProgramSettings, FreshSettingsHaveEveryDefault) {
  testenv::RecordingStore store;
  CProgramSettings s;
  s.Read(store, kThumbs);
  // The store is empty, so each value here is a default. Pointers to members let one loop compare
  // them all.
  const std::pair<int CProgramSettings::*, int> ints[] = {
      {&CProgramSettings::ThumbWidth, 160},   {&CProgramSettings::ThumbWidthShown, 160},
      {&CProgramSettings::JPEGQual, 97},      {&CProgramSettings::JPEGColorSubSample, 1},
      {&CProgramSettings::ThumbQual, 75},     {&CProgramSettings::JPEG2KQual, 10},
      {&CProgramSettings::NiceMode, 0},       {&CProgramSettings::FitScreen, 0},
      {&CProgramSettings::Raster16, 0},       {&CProgramSettings::HQPPreview, 0},
      {&CProgramSettings::HQScreen, 0},       {&CProgramSettings::SaveSettings, 0},
      {&CProgramSettings::BorderText, 1},     {&CProgramSettings::FullScreenText, 1},
      {&CProgramSettings::PAutoCut, 0},       {&CProgramSettings::SharpThumb, 0},
      {&CProgramSettings::NoExifThumb, 0},    {&CProgramSettings::ZoomFullScreen, 1},
      {&CProgramSettings::UseTrash, 0},       {&CProgramSettings::ImageUndo, 20},
      {&CProgramSettings::ThumbLoad, 0},      {&CProgramSettings::SinglePrint, 1},
      {&CProgramSettings::CutterPrint, 1},    {&CProgramSettings::ScalePrint, 0},
      {&CProgramSettings::LoadFS, 0},         {&CProgramSettings::StartEdit, 0},
      {&CProgramSettings::ScaleMode, 0},      {&CProgramSettings::ExifFromJPG, 1},
      {&CProgramSettings::PermaOverwrite, 0}, {&CProgramSettings::Overwrite, 0},
      {&CProgramSettings::PreviewDelay, 50},  {&CProgramSettings::UILook, 33214},
      {&CProgramSettings::ScreenXmm, 0},      {&CProgramSettings::ScreenYmm, 0},
      {&CProgramSettings::ClearType, 0},      {&CProgramSettings::KeepFileDate, 0},
      {&CProgramSettings::Provider, 0},
  };
  // A member pointer has no printable name, so a failure gives the position in the list above,
  // counted from 0.
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s.*ints[i].first, ints[i].second) << "int #" << i;
  for (auto m : {&CProgramSettings::ExternView, &CProgramSettings::ExternEdit, &CProgramSettings::Plugins,
                 &CProgramSettings::ProviderPath, &CProgramSettings::CalFile, &CProgramSettings::CCalFile})
    EXPECT_EQ(s.*m, "");
  // The thumbnail folder has no fixed default: without a stored value it is the folder passed to
  // Read.
  EXPECT_EQ(s.ThumbNails, kThumbs);
  EXPECT_EQ(s.CameraVFac, 0.0);

  CShellKeys shell;
  shell.Read(store);
  EXPECT_EQ(shell.DeleteRegistry, 0);
  EXPECT_EQ(shell.ResetMenu, 0);
  EXPECT_EQ(shell.OlympusOCX, 0);
  EXPECT_EQ(shell.FSBColor, 0);
  // The default language is not one fixed number, so it is compared with DefaultLanguage() and
  // must be one of two values.
  EXPECT_EQ(shell.Language, CShellKeys::DefaultLanguage());
  EXPECT_TRUE(shell.Language == 7 || shell.Language == 9);
  EXPECT_TRUE(store.writes.empty());  // reading writes nothing
}

TEST(ProgramSettings, ExitWritesTheKeptKeysInOrder) {
  testenv::RecordingStore store;
  CProgramSettings s;
  s.Read(store, kThumbs);
  // A single change is enough: WriteBack also writes the untouched keys, as UILook with its
  // default 33214 shows.
  s.SharpThumb = -1;
  ASSERT_TRUE(s.WriteBack(store));
  EXPECT_EQ(WrittenKeys(store), kWrittenBack);
  EXPECT_EQ(store.GetInt("Options", "SharpThumb", 0), -1);
  EXPECT_EQ(store.GetInt("Options", "UILook", 0), 33214);

  // Through the real tree: the INI file then holds exactly those keys.
  const std::string dir = qEnvironmentVariable("KALVERO_SETTINGS_DIR").toStdString();
  QFile::remove(QString::fromStdString(dir + "/Kalvero.conf"));
  {
    // The block ends the life of reg before the file is read, so that whatever its destructor
    // still writes is there by then.
    plat::Registry reg("Kalvero");
    CProgramSettings fresh;
    fresh.Read(reg, kThumbs);
    ASSERT_TRUE(fresh.WriteBack(reg));
  }
  const std::vector<uint8_t> bytes = testenv::ReadBytes(dir + "/Kalvero.conf");
  std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> keys;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline runs to the end of the text. pos then lies past the end and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    const size_t eq = line.find('=');
    // Section headers and empty lines have no equals sign and are passed over.
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  // The file may hold the keys in another order than they were written, so both lists are sorted
  // and only their content is compared.
  std::vector<std::string> sorted = kWrittenBack;
  std::sort(sorted.begin(), sorted.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, sorted);
  // With start position 0, rfind can match only at the very beginning, so this checks that the
  // text starts with the section header.
  EXPECT_EQ(text.rfind("[Options]", 0), 0u);
  EXPECT_NE(text.find("JPEGQual=97"), std::string::npos);
}

TEST(ProgramSettings, OverwriteIsReadOnlyWithPermaOverwrite) {
  struct Case {
    const char* perma;  // nullptr: missing
    const char* overwrite;
    int expected;
  };
  // Overwrite counts only when PermaOverwrite is stored and not 0, and -1 is as good as 1. A
  // stored Overwrite of 1 is therefore ignored in the first two rows.
  const Case cases[] = {{"0", "1", 0}, {nullptr, "1", 0}, {"1", "1", 1}, {"-1", "1", 1}, {"1", "0", 0}, {"-1", nullptr, 0}};
  for (const auto& c : cases) {
    testenv::RecordingStore store;
    if (c.perma) store.values[{"Options", "PermaOverwrite"}] = c.perma;
    if (c.overwrite) store.values[{"Options", "Overwrite"}] = c.overwrite;
    CProgramSettings s;
    s.Read(store, kThumbs);
    EXPECT_EQ(s.Overwrite != 0, c.expected != 0) << (c.perma ? c.perma : "-") << " " << (c.overwrite ? c.overwrite : "-");
  }
}

TEST(ProgramSettings, ThumbWidthHoldsItsRangeWhenRead) {
  // The range is 16 to 160, both ends included: 0 and -5 are raised to 16, and 200 is lowered to
  // 160. A width within the range, such as 100, stays.
  const std::pair<const char*, int> cases[] = {{"0", 16}, {"-5", 16}, {"16", 16}, {"100", 100}, {"200", 160}};
  for (const auto& [stored, expected] : cases) {
    testenv::RecordingStore store;
    store.values[{"Options", "ThumbWidth"}] = stored;
    CProgramSettings s;
    s.Read(store, kThumbs);
    EXPECT_EQ(s.ThumbWidth, expected) << stored;
    EXPECT_EQ(s.ThumbWidthShown, expected) << stored;
  }
}

TEST(ProgramSettings, CameraFactorIsReadInTheCLocale) {
  // "1,5" must give 1.0 under both locales, since reading stops at the comma. A reader that
  // followed the decimal-comma locale would give 1.5 there and cut "1.5" to 1.0.
  const std::pair<const char*, double> cases[] = {
      {"abc", 0.0}, {"1.5", 1.5}, {"  2.25x", 2.25}, {"1,5", 1.0}, {"", 0.0}, {"-0.5", -0.5}};
  std::vector<std::string> locales = {"C"};
  if (!testenv::UseDecimalComma()) KALVERO_SKIP_MISSING("a decimal-comma locale");
  // UseDecimalComma has set the locale, and setlocale with nullptr only asks for its name. The
  // name is copied into the vector, because a later setlocale call may overwrite the returned
  // buffer.
  locales.push_back(std::setlocale(LC_NUMERIC, nullptr));
  for (const auto& loc : locales) {
    std::setlocale(LC_NUMERIC, loc.c_str());
    for (const auto& [text, expected] : cases) {
      testenv::RecordingStore store;
      store.values[{"Options", "CameraVFac"}] = text;
      CProgramSettings s;
      s.Read(store, kThumbs);
      // An exact comparison works because the expected values, such as 2.25 and -0.5, have exact
      // binary forms.
      EXPECT_EQ(s.CameraVFac, expected) << loc << " '" << text << "'";
    }
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(ProgramSettings, AfterTheWholeTreeIsDeletedOnlyDefaultsRemain) {
  plat::Registry reg("Kalvero");
  for (const auto& e : CProgramSettings::Table()) {
    if (e.intMember) {
      reg.WriteInt("Options", e.key, 3);
    } else {
      // "7.5" serves as plain text for the string keys and also as a number for the camera factor.
      reg.WriteString("Options", e.key, "7.5");
    }
  }
  CProgramSettings before;
  before.Read(reg, kThumbs);
  // These two show that the values really arrived. Otherwise finding the defaults after the
  // deletion would prove nothing.
  ASSERT_EQ(before.JPEGQual, 3);
  ASSERT_EQ(before.CameraVFac, 7.5);
  ASSERT_TRUE(reg.DeleteTree());
  CProgramSettings after;
  after.Read(reg, kThumbs);
  // Built with the same folder that Read gets, so that ThumbNails matches as well.
  const CProgramSettings defaults(kThumbs);
  for (const auto& e : CProgramSettings::Table()) {
    if (e.intMember) {
      EXPECT_EQ(after.*e.intMember, defaults.*e.intMember) << e.key;
    }
    if (e.textMember) {
      EXPECT_EQ(after.*e.textMember, defaults.*e.textMember) << e.key;
    }
  }
  EXPECT_EQ(after.CameraVFac, 0.0);
}

TEST(ToolSettings, ValueKeysFollowSaveSettingsModeKeysAlways) {
  // Both 1 and -1 count as switched on, so the two have to behave alike.
  for (int save : {0, 1, -1}) {
    testenv::RecordingStore store;
    store.values[{"Options", "Sharp"}] = "40";
    store.values[{"Options", "SharpMode"}] = "2";
    CToolSettings tool(store, save);
    // With saving off, the stored 40 is ignored and the caller's default 10 comes back. The key
    // with KeepRule::Always gives its stored 2 in either case.
    EXPECT_EQ(tool.ReadInt("Sharp", 10, KeepRule::WithSaveSettings), save ? 40 : 10);
    EXPECT_EQ(tool.ReadInt("SharpMode", 0, KeepRule::Always), 2);
    EXPECT_EQ(tool.ReadInt("Sharp", 10, KeepRule::Never), 10);
    tool.WriteInt("Sharp", 55, KeepRule::WithSaveSettings);
    tool.WriteInt("SharpMode", 1, KeepRule::Always);
    tool.WriteString("Font", "Arial", KeepRule::Never);
    std::vector<std::string> written;
    for (const auto& w : store.writes) written.push_back(w.key);
    // Font is missing from both lists, because a key with KeepRule::Never is not written even when
    // saving is on.
    const std::vector<std::string> expected =
        save ? std::vector<std::string>{"Sharp", "SharpMode"} : std::vector<std::string>{"SharpMode"};
    EXPECT_EQ(written, expected);
  }
}
