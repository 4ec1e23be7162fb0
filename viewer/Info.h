#pragma once
// The viewer's information dialog: the keys and the command line.
#include <QDialog>

class CInfo : public QDialog {
  Q_OBJECT

 public:
  // The maker's home page, opened by the dialog's button.
  static constexpr const char* kHomePage = "https://www.orvalis-software.de/";

  explicit CInfo(QWidget* parent = nullptr);
};
