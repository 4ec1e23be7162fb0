/*
 * Checks how FTP settings are split between two stores: the plain settings take the fields with
 * the password blanked, and the keyring takes the password itself. A recording store and a fake
 * keyring let the tests see the writes and their order, while one test goes through a settings
 * file on disk to check its text and its mode. Saves are loaded back and reads are repeated,
 * because a clear password leaves the settings at its first read and the second result shows where
 * it went.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>

#include "editor/browse/FTPSettings.h"
#include "editor/shell/SecretStore.h"
#include "platform/Registry.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

TEST(FTPSettings, WritesInOrderAndThePasswordOnlyToTheKeyring) {
  testenv::RecordingStore store;
  testenv::FakeSecretStore keyring;
  CFTPSettings empty;
  empty.Load(store, &keyring);
  EXPECT_EQ(empty.MyFTP + empty.PassiveFTP, 0);
  EXPECT_EQ(empty.FTPServer + empty.FTPPath + empty.FTPDPath + empty.FTPUser + empty.FTPPwd, "");

  CFTPSettings v;
  v.MyFTP = 5;  // any ticked state is 1
  v.PassiveFTP = 1;
  v.FTPServer = "ftp.example.org";
  v.FTPPath = " up ";
  v.FTPDPath = "http://example.org/up/";
  v.FTPUser = "me";
  v.FTPPwd = "s3cret";
  std::string why;
  ASSERT_TRUE(v.Save(store, &keyring, &why));
  std::vector<std::string> order;
  for (const auto& w : store.writes) {
    EXPECT_EQ(w.section, "Options");
    // Checked on every write, so the password may not pass through the settings even for a moment
    // before it is blanked.
    EXPECT_NE(w.value, "s3cret");
    order.push_back(w.key + "=" + w.value);
  }
  // The password's key is still written, as an empty string, which overwrites a clear password
  // left there earlier. Blanks around the path are kept.
  EXPECT_EQ(order, (std::vector<std::string>{"MyFTP=1", "PassiveFTP=1", "FTPServer=ftp.example.org", "FTPPath= up ",
                                             "FTPDPath=http://example.org/up/", "FTPUser=me", "FTPPwd="}));
  EXPECT_EQ(keyring.items["FTPPwd"], "s3cret");
  CFTPSettings back;
  back.Load(store, &keyring);
  EXPECT_EQ(back.FTPPwd, "s3cret");
  EXPECT_EQ(back.FTPPath, " up ");

  v.FTPPwd.clear();  // an empty password keeps none
  ASSERT_TRUE(v.Save(store, &keyring, &why));
  // count looks without inserting, which the subscript used above would do.
  EXPECT_EQ(keyring.items.count("FTPPwd"), 0u);
}

TEST(FTPSettings, ClearLegacyPasswordsMoveIntoTheKeyringAtFirstRead) {
  for (const char* key : {"FTPPwd", "GalleryPassword"}) {
    SCOPED_TRACE(key);
    testenv::RecordingStore store;
    testenv::FakeSecretStore keyring;
    store.values[{"Options", key}] = "legacy";
    EXPECT_EQ(ReadSecretSetting(store, &keyring, key), "legacy");
    EXPECT_EQ(keyring.items[key], "legacy");
    // The default "?" would come back for a missing key, so "" means the key is there but blank.
    EXPECT_EQ(store.GetString("Options", key, "?"), "");
    // The settings are blank by now, so this answer can only come from the keyring.
    EXPECT_EQ(ReadSecretSetting(store, &keyring, key), "legacy");

    // No keyring to take it: it is used this once and leaves the settings
    // all the same; the next time it is asked for.
    testenv::RecordingStore old;
    testenv::FakeSecretStore away;
    away.reachable = false;
    old.values[{"Options", key}] = "legacy";
    EXPECT_EQ(ReadSecretSetting(old, &away, key), "legacy");
    EXPECT_EQ(old.GetString("Options", key, "?"), "");
    EXPECT_EQ(ReadSecretSetting(old, &away, key), "");
  }
}

// The settings file of an earlier version, mode 0644, with the password in
// clear: the first read leaves it without the password and only its owner's.
TEST(FTPSettings, LegacyPasswordLeavesTheSettingsFileAtFirstRead) {
  const std::string dir = plat::Registry::SettingsFolder();
  QDir().mkpath(QString::fromStdString(dir));
  const std::string file = dir + "/LegacyFtp.conf";
  const std::string ini = "[Options]\nFTPServer=ftp.example.org\nFTPUser=me\nFTPPwd=legacy-s3cret\n";
  ASSERT_TRUE(testenv::WriteBytes(file, {ini.begin(), ini.end()}));
  // Set by chmod because the umask may have narrowed the mode the file was created with.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  for (bool reachable : {false, true}) {
    SCOPED_TRACE(reachable);
    plat::Registry settings("LegacyFtp");
    // The first round's load removes the password from the file, so it is put back and flushed
    // before the second.
    settings.WriteString("Options", "FTPPwd", "legacy-s3cret");
    ASSERT_TRUE(settings.Flush());
    testenv::FakeSecretStore keyring;
    keyring.reachable = reachable;
    CFTPSettings v;
    v.Load(settings, &keyring);
    EXPECT_EQ(v.FTPPwd, "legacy-s3cret");
    EXPECT_EQ(v.FTPUser, "me");
    const std::vector<uint8_t> bytes = testenv::ReadBytes(file);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("legacy-s3cret"), std::string::npos) << text;
    // Taking the password out must not cost the other settings.
    EXPECT_NE(text.find("FTPUser=me"), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(keyring.items.count("FTPPwd"), reachable ? 1u : 0u);
  }
}

// A failed keyring makes Save return false, yet the other fields are stored and the old clear
// password is blanked. A null keyring is a failure too.
TEST(FTPSettings, UnreachableKeyringKeepsThePasswordNowhere) {
  testenv::RecordingStore store;
  testenv::FakeSecretStore keyring;
  keyring.reachable = false;
  store.values[{"Options", "FTPPwd"}] = "legacy";
  CFTPSettings v;
  v.FTPUser = "me";
  v.FTPPwd = "typed";
  std::string why;
  EXPECT_FALSE(v.Save(store, &keyring, &why));
  EXPECT_EQ(why, "no session bus");
  EXPECT_EQ(store.GetString("Options", "FTPUser", "?"), "me");
  EXPECT_EQ(store.GetString("Options", "FTPPwd", "?"), "");
  EXPECT_TRUE(keyring.items.empty());
  EXPECT_FALSE(WriteSecretSetting(store, nullptr, "FTPPwd", "typed", &why));
}
