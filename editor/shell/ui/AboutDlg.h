#pragma once
// The about box: the program's picture, its version, the support links.
#include <QDialog>
#include <QString>
#include <string>

class QLabel;

// The addresses the about box opens, in one place.
struct AboutLinks {
  static const char kForum[];
  static const char kMail[];
  static const char kHome[];
  static const char kOptimizer[];
};

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kId = 100;
  CAboutDlg(std::string programFolder, QWidget* parent = nullptr);
  // "Kalvero Version" with " %d.%02d,   Build:%d".
  static QString VersionText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenAndClose(const QString& address);
  std::string folder_;
  QLabel* version_ = nullptr;
};
