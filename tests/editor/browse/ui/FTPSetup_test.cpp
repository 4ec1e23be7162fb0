/*
 * Checks that the FTP settings dialog fills its fields from the settings store and the secret
 * store, and that OK sends the password to the secret store while the other fields go to the
 * settings. Each test declares its stores before the dialog, so that they outlive it.
 * UnderGnomeKeyring starts this same program again inside a private session bus, and the
 * FTPSetupInKeyring tests skip themselves unless they run there. Those inner tests share one home
 * folder and one keyring, so an item left by one is there for the next.
 */
#include <gtest/gtest.h>

#include <sys/un.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "editor/browse/ui/FTPSetup.h"
#include "editor/shell/SecretStoreLibsecret.h"
#include "editor/shell/ui/ControlIds.h"
#include "platform/Registry.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The cast is unchecked, so id must name a line edit of this dialog.
QLineEdit* Edit(QWidget& dlg, int id) { return static_cast<QLineEdit*>(FindControl(&dlg, id)); }
// Id 1 ends the dialog as Accepted, id 2 as Rejected. The tests show the dialog before they click.
void Click(QWidget& dlg, int id) { QTest::mouseClick(static_cast<QPushButton*>(FindControl(&dlg, id)), Qt::LeftButton); }

// Asks the keyring through a separate program, so that a password kept only in the memory of the
// class under test would not count.
std::string Lookup(const std::string& setting) {
  std::vector<uint8_t> out;
  testenv::RunTool({"secret-tool", "lookup", "setting", setting}, &out);
  return std::string(out.begin(), out.end());
}

// The file's raw text, so that a password is found under whatever key it may stand. Call Flush()
// first, or the file may lag behind the registry.
std::string FileText(const plat::Registry& r) {
  const std::vector<uint8_t> bytes = testenv::ReadBytes(r.FilePath());
  return std::string(bytes.begin(), bytes.end());
}

bool InKeyring() { return std::getenv("KALVERO_IN_KEYRING") != nullptr; }

}  // namespace

TEST(FTPSetup, ShowsStoredValuesMasksThePasswordCancelWritesNothing) {
  testenv::RecordingStore store;
  testenv::FakeSecretStore keyring;
  // Filling the map directly leaves store.writes empty, so a later entry there can only come from
  // the dialog.
  store.values[{"Options", "MyFTP"}] = "1";
  store.values[{"Options", "FTPUser"}] = "me";
  keyring.items["FTPPwd"] = "pw";
  CServices services;
  services.settings = &store;
  services.secrets = &keyring;
  CFTPSetup dlg(nullptr, services);
  EXPECT_EQ(dlg.windowTitle(), "FTP-Einstellung");
  EXPECT_TRUE(static_cast<QCheckBox*>(FindControl(&dlg, CFTPSetup::IDC_MY_FTP))->isChecked());
  EXPECT_FALSE(static_cast<QCheckBox*>(FindControl(&dlg, CFTPSetup::IDC_PASSIVE))->isChecked());
  EXPECT_EQ(Edit(dlg, CFTPSetup::IDC_USER)->text(), "me");
  EXPECT_EQ(Edit(dlg, CFTPSetup::IDC_PASSWORD)->text(), "pw");
  EXPECT_EQ(Edit(dlg, CFTPSetup::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
  // An edited field gives Cancel something to discard; without it the check for no writes would
  // prove little.
  Edit(dlg, CFTPSetup::IDC_SERVER)->setText("changed");
  dlg.show();
  Click(dlg, 2);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(keyring.items["FTPPwd"], "pw");
}

TEST(FTPSetup, NoSessionBusStoresNoPasswordAndSaysWhy) {
  // Held in an optional so that reset() can restore the variable before the checks, once the
  // dialog has finished with the keyring.
  std::optional<testenv::ScopedEnv> noBus;
  noBus.emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CSecretStoreLibsecret keyring;
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  services.secrets = &keyring;
  CFTPSetup dlg(nullptr, services);
  Edit(dlg, CFTPSetup::IDC_USER)->setText("me");
  Edit(dlg, CFTPSetup::IDC_PASSWORD)->setText("typed-pw");
  dlg.show();
  Click(dlg, 1);
  noBus.reset();
  // A password that can't be stored does not hold up the dialog: the user name is still saved.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_NE(prompter.asked[0].text.find("could not be stored safely"), std::string::npos);
  EXPECT_NE(prompter.asked[0].text.find("no session bus"), std::string::npos);
  EXPECT_EQ(store.GetString("Options", "FTPUser", "?"), "me");
  for (const auto& w : store.writes) EXPECT_EQ(w.value.find("typed-pw"), std::string::npos) << w.key;
}

// The real keyring: this program again, under its own session bus with an
// unlocked gnome-keyring, runs the FTPSetupInKeyring tests.
TEST(FTPSetup, UnderGnomeKeyring) {
  KALVERO_REQUIRE_TOOL("dbus-run-session", "gnome-keyring-daemon", "secret-tool");
  // Keeps the inner program from starting itself once more.
  if (InKeyring()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "inside already";
  const std::string home = testenv::TempFolder("keyring/home");
  const std::string runtime = testenv::TempFolder("keyring/run");
  // The keyring listens on runtime/keyring/control, a socket's path.
  const std::string control = runtime + "/keyring/control";
  // sun_path has 108 bytes on Linux, the ending null included, so a path of 107 characters fits
  // and one of 108 does not.
  if (control.size() >= sizeof(sockaddr_un{}.sun_path))
    KALVERO_SKIP(testenv::SkipKind::kSystem) << "the temporary folder's path is too long for the keyring's socket ("
                                             << control.size() << " characters: " << control << ")";
  // Its owner alone, or Qt in the inner program makes one of its own in TMPDIR.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // readlink writes no ending null; the zeroed array and the one byte held back supply it.
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::vector<uint8_t> out;
  // The program's path travels as $0, so spaces or quotes in it need no escaping. The tests start
  // only if the daemon did, and exec makes their exit status the shell's.
  const int rc = testenv::RunTool(
      {"env", "KALVERO_IN_KEYRING=1", "HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_RUNTIME_DIR=" + runtime,
       "dbus-run-session", "--", "sh", "-c",
       "printf kalvero | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
       "exec \"$0\" --gtest_filter='FTPSetupInKeyring.*'",
       self},
      &out);
  const std::string text(out.begin(), out.end());
  EXPECT_EQ(rc, 0) << text;
  // Skipped tests also exit with 0, so the count is checked too. It must change when an
  // FTPSetupInKeyring test is added or removed.
  EXPECT_NE(text.find("[  PASSED  ] 3 tests"), std::string::npos) << text;
}

TEST(FTPSetupInKeyring, OkPutsThePasswordInTheKeyringOnly) {
  if (!InKeyring()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "run by FTPSetup.UnderGnomeKeyring";
  plat::Registry registry("Kalvero");
  CSecretStoreLibsecret keyring;
  testenv::ScriptedPrompter prompter;
  CServices services{&registry, &prompter};
  services.secrets = &keyring;
  CFTPSetup dlg(nullptr, services);
  Edit(dlg, CFTPSetup::IDC_SERVER)->setText("ftp.example.org");
  Edit(dlg, CFTPSetup::IDC_PASSWORD)->setText("Typed-Pw-4711");
  dlg.show();
  Click(dlg, 1);
  ASSERT_TRUE(registry.Flush());
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(Lookup("FTPPwd"), "Typed-Pw-4711");
  const std::string file = FileText(registry);
  // Finding the server name shows that this is the file the dialog wrote, which gives the missing
  // password its meaning.
  EXPECT_NE(file.find("ftp.example.org"), std::string::npos);
  EXPECT_EQ(file.find("Typed-Pw-4711"), std::string::npos);
}

TEST(FTPSetupInKeyring, LegacyClearValueMovesAtFirstRead) {
  if (!InKeyring()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "run by FTPSetup.UnderGnomeKeyring";
  plat::Registry registry("Kalvero");
  registry.WriteString("Options", "FTPPwd", "Legacy-Pw-0815");
  ASSERT_TRUE(registry.Flush());
  CSecretStoreLibsecret keyring;
  CServices services{&registry};
  services.secrets = &keyring;
  // Building the dialog is enough to move the password; it is neither shown nor confirmed here.
  CFTPSetup dlg(nullptr, services);
  EXPECT_EQ(Edit(dlg, CFTPSetup::IDC_PASSWORD)->text(), "Legacy-Pw-0815");
  ASSERT_TRUE(registry.Flush());
  EXPECT_EQ(Lookup("FTPPwd"), "Legacy-Pw-0815");
  EXPECT_EQ(FileText(registry).find("Legacy-Pw-0815"), std::string::npos);
}

TEST(FTPSetupInKeyring, EmptyPasswordStoresNone) {
  if (!InKeyring()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "run by FTPSetup.UnderGnomeKeyring";
  plat::Registry registry("Kalvero");
  CSecretStoreLibsecret keyring;
  std::string why;
  // An item must exist beforehand, or an empty field that left the keyring alone would pass as
  // well.
  ASSERT_TRUE(keyring.Store("FTPPwd", "before", &why)) << why;
  CServices services{&registry};
  services.secrets = &keyring;
  CFTPSetup dlg(nullptr, services);
  Edit(dlg, CFTPSetup::IDC_PASSWORD)->clear();
  dlg.show();
  Click(dlg, 1);
  EXPECT_EQ(Lookup("FTPPwd"), "");
  // Starts as "?" so that a Lookup that leaves it untouched fails the check. Having no password is
  // a success with empty text, not an error.
  std::string secret = "?";
  EXPECT_TRUE(keyring.Lookup("FTPPwd", &secret, &why));
  EXPECT_EQ(secret, "");
}
