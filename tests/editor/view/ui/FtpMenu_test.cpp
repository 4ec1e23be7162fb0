#include <gtest/gtest.h>

#include <QMenu>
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

struct NameOnly : IFtpUploadAsker {
  bool AskPassword(std::string*) override { return false; }
  bool AskName(const std::string&, std::string* name) override {
    *name = "from dialog";
    return true;
  }
};

struct NoteClipboard : IClipboard {
  std::string text;
  bool SetDib(const std::vector<uint8_t>&) override { return false; }
  std::vector<uint8_t> GetDib() override { return {}; }
  bool SetText(const std::string& t) override { return text = t, true; }
  std::string GetText() override { return text; }
};

}  // namespace

TEST(FtpMenu, PreviewAndTransmittFromTheSaveAsDialog) {
  testenv::FtpServer server;
  KALVERO_REQUIRE_FTP_SERVER(server);
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::FakeSecretStore keyring;
  NoteClipboard clipboard;
  store.values[{"Options", "MyFTP"}] = "1";
  store.values[{"Options", "PassiveFTP"}] = "1";
  store.values[{"Options", "FTPServer"}] = server.Address();
  store.values[{"Options", "FTPUser"}] = "u";
  store.values[{"Options", "FTPDPath"}] = "http://web/";
  keyring.items["FTPPwd"] = "p";
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  services.secrets = &keyring;
  services.clipboard = &clipboard;
  CProgramSettings settings;
  CChildView view(services, settings);
  ASSERT_TRUE(view.m_Image.Create(64, 48, 24));
  NameOnly asker;
  CSaveImageAsDlg dlg(nullptr, view, settings, services, {});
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
    items[2]->trigger();  // Transmitt
    dlg.reject();
  });
  dlg.exec();
  EXPECT_EQ(dlg.lastFtpTag, "[img]http://web/from dialog.jpg[/img]");
  EXPECT_EQ(clipboard.text, dlg.lastFtpTag);
  EXPECT_GT(std::filesystem::file_size(server.Root() + "/from dialog.jpg"), 100u);
}
