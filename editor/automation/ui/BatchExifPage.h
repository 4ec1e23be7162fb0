#pragma once
// Page 390 "Exif": description, photographer, the two copyright parts and
// the comment, each added as its EXIF text step.
#include <QWidget>

class CBatchDialog;
class CHintEdit;
class QPlainTextEdit;

class CBatchExifPage : public QWidget {
  Q_OBJECT

 public:
  enum {
    IDD = 390, IDC_DESCRIPTION = 816, IDC_ARTIST = 813, IDC_COPY_PHOTO = 814, IDC_COPY_EDITOR = 815,
    IDC_COMMENT = 1082, IDC_ADD_DESCRIPTION = 901, IDC_ADD_ARTIST = 761, IDC_ADD_COPYRIGHT = 763,
    IDC_ADD_COMMENT = 1069, IDC_SIGN_PHOTO = 819, IDC_SIGN_EDITOR = 821
  };

  CBatchExifPage(CBatchDialog& dialog, QWidget* parent);
  CHintEdit* Edit(int id) const;
  QPlainTextEdit* Comment() const { return comment_; }
  void OnButton(int id);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CBatchDialog& dialog_;
  CHintEdit* edits_[4];
  QPlainTextEdit* comment_;
};
