#pragma once
// Page 388 "Name": the rename pattern with coloured tokens, the start
// number, the open image's name and its new name, Rename and Convert.
#include <QWidget>

class CBatchDialog;
class QLineEdit;
class QTextEdit;

class CBatchNamePage : public QWidget {
  Q_OBJECT

 public:
  enum {
    IDD = 388, IDC_PATTERN = 812, IDC_NAME = 754, IDC_NAMEPART = 757, IDC_NUMBER = 776, IDC_DATE = 778,
    IDC_DAY = 780, IDC_MONTH = 781, IDC_YEAR = 911, IDC_START = 861, IDC_ORIGINAL = 913, IDC_NEWNAME = 915,
    IDC_RENAME = 744, IDC_CONVERT = 759
  };

  CBatchNamePage(CBatchDialog& dialog, QWidget* parent);

  // The token inserted at the caret in its colour; typing goes on in black.
  void InsertToken(const QString& token, unsigned colour);
  int StartNumber() const;
  QString Pattern() const;
  QTextEdit* PatternEdit() const { return pattern_; }
  QLineEdit* StartEdit() const { return start_; }
  QLineEdit* NewName() const { return newName_; }
  void OnRename();
  void OnConvert(const QString& extension);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void UpdatePreview();
  CBatchDialog& dialog_;
  QTextEdit* pattern_;
  QLineEdit* start_;
  QLineEdit* original_;
  QLineEdit* newName_;
};
