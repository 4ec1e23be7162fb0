/*
 * Edits the FTP settings in a modal-style form of text fields and check boxes. The constructor
 * builds the controls, loads values from the settings and the secrets store and copies them into
 * the fields. OnOK takes the opposite way, from the fields into values and then into the stores;
 * until it runs, what the user types stays in the controls.
 */
#include "editor/browse/ui/FTPSetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The dialog owns the group box and the box owns the field, so the returned pointer must not be
// deleted by the caller.
QLineEdit* CFTPSetup::AddField(QVBoxLayout* column, const char* group, int id) {
  auto* box = new QGroupBox(tr(group), this);
  auto* edit = new QLineEdit(box);
  SetControlId(edit, id);
  (new QVBoxLayout(box))->addWidget(edit);
  column->addWidget(box);
  return edit;
}

CFTPSetup::CFTPSetup(QWidget* parent, const CServices& services) : QDialog(parent), services_(services) {
  setWindowTitle(tr("FTP-Einstellung"));
  auto* column = new QVBoxLayout(this);
  myFtp_ = new QCheckBox(tr("Use own webspace with this settings"), this);
  SetControlId(myFtp_, IDC_MY_FTP);
  column->addWidget(myFtp_);
  server_ = AddField(column, "FTP-server", IDC_SERVER);
  path_ = AddField(column, "Upload path", IDC_PATH);
  dpath_ = AddField(column, "Download path", IDC_DPATH);
  user_ = AddField(column, "Username", IDC_USER);
  password_ = AddField(column, "Password (will be requested if empty)", IDC_PASSWORD);
  password_->setEchoMode(QLineEdit::Password);
  passive_ = new QCheckBox(tr("Passive FTP-session"), this);
  SetControlId(passive_, IDC_PASSIVE);
  column->addWidget(passive_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const auto [ok, cancel] = AddOkCancelButtons(*this, *buttons, false);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
  column->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CFTPSetup::OnOK);

  // Without a settings store the fields show what values holds from its construction.
  if (services_.settings) values.Load(*services_.settings, services_.secrets);
  myFtp_->setChecked(values.MyFTP != 0);
  passive_->setChecked(values.PassiveFTP != 0);
  server_->setText(Q(values.FTPServer));
  path_->setText(Q(values.FTPPath));
  dpath_->setText(Q(values.FTPDPath));
  user_->setText(Q(values.FTPUser));
  password_->setText(Q(values.FTPPwd));
}

void CFTPSetup::OnOK() {
  // The flags are reduced to 0 or 1: any other non-zero number loaded shows as checked and is
  // written back as 1.
  values.MyFTP = myFtp_->isChecked() ? 1 : 0;
  values.PassiveFTP = passive_->isChecked() ? 1 : 0;
  values.FTPServer = server_->text().toStdString();
  values.FTPPath = path_->text().toStdString();
  values.FTPDPath = dpath_->text().toStdString();
  values.FTPUser = user_->text().toStdString();
  values.FTPPwd = password_->text().toStdString();
  std::string why;
  // A failed save gives a warning with the reason, but the dialog still ends with OK and values
  // keeps the new entries. Without a settings store nothing is saved and no warning appears.
  if (services_.settings && !values.Save(*services_.settings, services_.secrets, &why))
    plat::MessageBox(services_.prompter, KalveroStrings().Format(IDS_PASSWORD_NOT_STORED, {why}), "",
                     plat::MB_OK | plat::MB_ICONWARNING);
  accept();
}

void CFTPSetup::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "Speichern.htm", "FTP");
    return;
  }
  QDialog::keyPressEvent(e);
}
