/*
 * Runs one FTP upload for the widgets: it gathers the services, the question dialogs, the status
 * panes and the wait cursor into an FtpUploadEnv and hands that to UploadImageByFtp. While the
 * client is busy, an application-wide event filter turns Esc into a cancel. All helpers are locals
 * of RunFtpTransmit and end with the call.
 */
#include "editor/view/ui/FtpUploadUi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include "editor/shell/AppFolders.h"
#include "editor/shell/Services.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/QtWaitCursor.h"

namespace {

enum : int { IDS_PASSWORD = 563 };

// Esc during a transfer cancels it; that key goes nowhere else.
class EscapeCancel : public QObject {
 public:
  // Installed on the application object, the filter sees a key before the widget it is meant for,
  // whichever window has the focus.
  explicit EscapeCancel(CFtpClient& client) : client_(client) { QCoreApplication::instance()->installEventFilter(this); }
  ~EscapeCancel() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // With no transfer running, Esc passes through and keeps its usual meaning, such as closing a
    // dialog.
    if (client_.Busy() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      client_.Cancel();
      return true;
    }
    return false;
  }

 private:
  CFtpClient& client_;
};

}  // namespace

bool CFtpUploadDialogs::AskPassword(std::string* password) {
  CGetTextInput dlg(IDS_PASSWORD, parent_);
  dlg.passwordChar = '*';
  if (dlg.exec() != QDialog::Accepted) return false;
  *password = dlg.text;
  return true;
}

bool CFtpUploadDialogs::AskName(const std::string& prompt, std::string* name) {
  // The caller's name goes into the dialog and is replaced only on OK; after a cancel it is
  // unchanged.
  CGetTextInput dlg(prompt, *name, false, parent_);
  if (dlg.exec() != QDialog::Accepted) return false;
  *name = dlg.text;
  return true;
}

std::string RunFtpTransmit(QWidget* parent, CFtpClient& client, CDib& image, const FtpUploadRequest& request,
                           const CServices& services, IFtpUploadAsker* asker) {
  EscapeCancel escape(client);
  CFtpUploadDialogs dialogs(parent);
  CQtWaitCursor wait;
  FtpUploadEnv env;
  env.settings = services.settings;
  env.secrets = services.secrets;
  env.prompter = services.prompter;
  env.clipboard = services.clipboard;
  env.ftp = &client;
  env.asker = asker ? asker : &dialogs;
  env.status = MainStatusPanes();
  env.wait = &wait;
  // With no view frame, the gallery file is found from the program's own directory.
  if (CViewFrame* frame = GetViewFrame())
    env.galleryIni = frame->Folders().GalleryIni();
  else
    env.galleryIni = CAppFolders::FromEnvironment(QCoreApplication::applicationDirPath().toStdString()).GalleryIni();
  return UploadImageByFtp(image, request, env);
}
