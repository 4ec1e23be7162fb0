#pragma once
// "FTP-Einstellung": the FTP destination of the upload (CFTPSettings). OK
// writes the values; a password the keyring can't take is kept nowhere and
// the user is told why.
#include <QDialog>

#include "editor/browse/FTPSettings.h"
#include "editor/shell/Services.h"

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

class CFTPSetup : public QDialog {
  Q_OBJECT

 public:
  enum : int {
    IDD = 1129,
    IDC_MY_FTP = 1082,
    IDC_PASSIVE = 1081,
    IDC_SERVER = 1069,
    IDC_PATH = 711,
    IDC_DPATH = 712,
    IDC_USER = 960,
    IDC_PASSWORD = 1072,
    IDS_PASSWORD_NOT_STORED = 61100
  };

  CFTPSetup(QWidget* parent, const CServices& services);

  CFTPSettings values;

  void OnOK();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit* AddField(QVBoxLayout* column, const char* group, int id);

  CServices services_;
  QCheckBox* myFtp_;
  QCheckBox* passive_;
  QLineEdit* server_;
  QLineEdit* path_;
  QLineEdit* dpath_;
  QLineEdit* user_;
  QLineEdit* password_;
};
