#pragma once
// The about box: the program's picture, its version, the support links.
#include <QDialog>
#include <QString>
#include <string>

class IHelp;
class QLabel;

// The help topics ("page#anchor" of the help folder) the about box's links
// open, in one place.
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
  // help: where the links open their pages; without it the page file opens
  // in the desktop's browser.
  CAboutDlg(std::string programFolder, QWidget* parent = nullptr, IHelp* help = nullptr);
  // "Kalvero Version" with " %d.%02d,   Build:%d".
  static QString VersionText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenAndClose(const QString& address);
  void OpenHelpAndClose(const std::string& topic);
  std::string folder_;
  QLabel* version_ = nullptr;
  IHelp* help_ = nullptr;
};
