#pragma once
// The save-as dialog's FTP menu on the widget side: the text dialogs of the
// upload and the transfer run with Esc as its cancel.
#include <string>

#include "editor/view/FtpUpload.h"

class CDib;
class QWidget;
struct CServices;

// The password and name questions through CGetTextInput.
class CFtpUploadDialogs : public IFtpUploadAsker {
 public:
  explicit CFtpUploadDialogs(QWidget* parent) : parent_(parent) {}
  bool AskPassword(std::string* password) override;
  bool AskName(const std::string& prompt, std::string* name) override;

 private:
  QWidget* parent_;
};

// "Transmitt": UploadImageByFtp over the caller's client, which keeps the
// event loop running; Esc pressed meanwhile stops the transfer (so does the
// client's Cancel). asker null: the text dialogs. The tag on the clipboard,
// or empty.
std::string RunFtpTransmit(QWidget* parent, CFtpClient& client, CDib& image, const FtpUploadRequest& request,
                           const CServices& services, IFtpUploadAsker* asker);
