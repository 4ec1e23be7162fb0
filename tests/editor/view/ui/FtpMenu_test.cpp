/*
 * Uses the FTP menu of the save-as dialog against a local test server, once to the end and twice
 * with the upload stopped halfway. OwnServer supplies the account, the password and the clipboard,
 * an asker supplies the remote name, and the view supplies the picture. Because exec() blocks, the
 * steps are queued on a timer beforehand and run inside the dialog's event loop. Results are read
 * from the dialog's last tag, the clipboard text and the server's folder.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "editor/shell/IClipboard.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/view/ChildView.h"
#include "editor/view/FtpUpload.h"
#include "editor/view/ui/SaveImageAsDlg.h"
#include "imagelib/ui/PicView.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Refuses to give a password, so the upload has to use the stored one. The name has no extension;
// the upload adds it.
struct NameOnly : IFtpUploadAsker {
  bool AskPassword(std::string*) override { return false; }
  bool AskName(const std::string&, std::string* name) override {
    *name = "from dialog";
    return true;
  }
};

// "try 1", "try 2", ...: a stopped upload may leave its file behind.
struct CountingNames : IFtpUploadAsker {
  // Zero until a name has been asked for; afterwards it also tells the polling timer which file to
  // look for.
  int count = 0;
  bool AskPassword(std::string*) override { return false; }
  bool AskName(const std::string&, std::string* name) override {
    *name = "try " + std::to_string(++count);
    return true;
  }
};

// Keeps only text, which is where the tag of a finished upload goes; pictures are refused.
struct NoteClipboard : IClipboard {
  std::string text;
  bool SetDib(const std::vector<uint8_t>&) override { return false; }
  std::vector<uint8_t> GetDib() override { return {}; }
  bool SetText(const std::string& t) override { return text = t, true; }
  std::string GetText() override { return text; }
};

// The user's own server with a stored password, and the view's services.
struct OwnServer {
  // The services hold the addresses of these members, so an OwnServer has to outlive the view and
  // the dialog that use it.
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::FakeSecretStore keyring;
  NoteClipboard clipboard;
  CServices services;
  CProgramSettings settings;
  explicit OwnServer(const testenv::FtpServer& server) {
    store.values[{"Options", "MyFTP"}] = "1";
    store.values[{"Options", "FTPServer"}] = server.Address();
    store.values[{"Options", "FTPUser"}] = "u";
    // The password goes into the secret store, apart from the other account settings.
    keyring.items["FTPPwd"] = "p";
    services.settings = &store;
    services.prompter = &prompter;
    services.secrets = &keyring;
    services.clipboard = &clipboard;
  }
};

}  // namespace

TEST(FtpMenu, PreviewAndTransmittFromTheSaveAsDialog) {
  testenv::FtpServer server;
  KALVERO_REQUIRE_FTP_SERVER(server);
  OwnServer own(server);
  own.store.values[{"Options", "PassiveFTP"}] = "1";
  // This is the start of the link in the tag; the remote file name is appended to it.
  own.store.values[{"Options", "FTPDPath"}] = "http://web/";
  CChildView view(own.services, own.settings);
  ASSERT_TRUE(view.m_Image.Create(64, 48, 24));
  NameOnly asker;
  CSaveImageAsDlg dlg(nullptr, view, own.settings, own.services, {});
  dlg.name = testenv::TempFolder("ftpmenu") + "/Picture.png";
  dlg.ftpAsker = &asker;
  QTimer::singleShot(20, &dlg, [&] {
    auto* ftp = qobject_cast<QToolButton*>(FindControl(&dlg, CSaveImageAsDlg::IDC_FTP));
    ASSERT_TRUE(ftp && ftp->isEnabled() && ftp->menu());
    EXPECT_FALSE(ftp->icon().isNull()) << "the FTP button shows no image";
    const QList<QAction*> items = ftp->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    for (QAction* a : items) EXPECT_TRUE(a->isEnabled());
    items[0]->trigger();  // Preview
    ASSERT_NE(dlg.FtpPreview(), nullptr);
    EXPECT_EQ(dlg.FtpPreview()->Window()->windowTitle(), QStringLiteral("Picture.png"));
    // The call returns only when the upload has ended, so the dialog can be dismissed right after
    // it.
    items[2]->trigger();  // Transmitt
    dlg.reject();
  });
  dlg.exec();
  // The name comes from the asker and the extension is jpg, although the dialog itself holds
  // Picture.png.
  EXPECT_EQ(dlg.lastFtpTag, "[img]http://web/from dialog.jpg[/img]");
  EXPECT_EQ(own.clipboard.text, dlg.lastFtpTag);
  EXPECT_GT(std::filesystem::file_size(server.Root() + "/from dialog.jpg"), 100u);
}

TEST(FtpMenu, CancelAndTheCloseBoxStopARunningUploadAndKeepTheDialog) {
  testenv::FtpServer server(64 * 1024);
  KALVERO_REQUIRE_FTP_SERVER(server);
  OwnServer own(server);
  CChildView view(own.services, own.settings);
  // Noise, so that the JPEG takes the slow server some seconds.
  ASSERT_TRUE(view.m_Image.Create(400, 300, 24));
  // A fixed seed gives the same noise, and so the same amount of data, in every run.
  uint32_t seed = 7;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 3 * 400; ++x) {
      // The unsigned product wraps at 32 bits by definition. The top byte is used because the low
      // bits of such a generator repeat after short periods. The first step turns 7 into
      // 3429651764, whose top byte is 204.
      seed = seed * 1103515245u + 12345u;
      view.m_Image.Adr()[y * view.m_Image.BPL() + x] = uint8_t(seed >> 24);
    }
  CountingNames asker;
  CSaveImageAsDlg dlg(nullptr, view, own.settings, own.services, {});
  dlg.name = testenv::TempFolder("ftpstop") + "/Picture.jpg";
  dlg.ftpAsker = &asker;
  auto* ok = qobject_cast<QPushButton*>(FindControl(&dlg, 1));
  auto* cancel = qobject_cast<QPushButton*>(FindControl(&dlg, 2));
  auto* ftp = qobject_cast<QToolButton*>(FindControl(&dlg, CSaveImageAsDlg::IDC_FTP));
  ASSERT_TRUE(ok && cancel && ftp && ftp->menu());
  // Both start as true, so the checks at the end fail if the timer never got to sample the
  // buttons.
  bool duringOk = true, duringFtp = true;
  std::vector<std::string> tags;
  std::vector<bool> visibleAfter;
  QTimer::singleShot(20, &dlg, [&] {
    // The first round clicks Cancel and the second uses the close box, both in the same open
    // dialog, which shows that it survives the first stop.
    for (bool closeBox : {false, true}) {
      // Stopped once the server has the first bytes of this try's file.
      QTimer stop;
      stop.setInterval(5);
      QObject::connect(&stop, &QTimer::timeout, &dlg, [&, closeBox] {
        const std::string arriving = server.Root() + "/try " + std::to_string(asker.count) + ".jpg";
        std::error_code ec;
        // For a file that does not exist yet file_size sets ec and returns a huge value, not 0, so
        // ec has to be tested as well, and after the call.
        if (!asker.count || std::filesystem::file_size(arriving, ec) == 0 || ec) return;
        // Stopping the timer first makes this run once per round, and an inactive timer later
        // proves that the upload was interrupted.
        stop.stop();
        duringOk = ok->isEnabled();
        duringFtp = ftp->isEnabled();
        if (closeBox)
          dlg.close();
        else
          QTest::mouseClick(cancel, Qt::LeftButton);
      });
      stop.start();
      ftp->menu()->actions()[2]->trigger();  // Transmitt
      EXPECT_FALSE(stop.isActive()) << "the upload ended before it was stopped";
      stop.stop();
      tags.push_back(dlg.lastFtpTag);
      visibleAfter.push_back(dlg.isVisible());
    }
    // Once a stop is complete the buttons work again, and with no upload running reject() really
    // ends the dialog.
    EXPECT_TRUE(ok->isEnabled() && ftp->isEnabled());
    dlg.reject();
  });
  dlg.exec();
  EXPECT_FALSE(duringOk);
  EXPECT_FALSE(duringFtp);
  EXPECT_EQ(tags, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(visibleAfter, (std::vector<bool>{true, true}));
  EXPECT_EQ(own.clipboard.text, "");
  // Two names asked for means that the second upload really began after the first was stopped.
  EXPECT_EQ(asker.count, 2);
  EXPECT_TRUE(std::filesystem::is_empty(server.Root())) << "a stopped upload left a file";
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
