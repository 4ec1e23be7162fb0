#pragma once
// "Mosaicparts overview": every part of a collection full screen in an icon
// list; a part is decoded when the list draws it. A right click closes it.
#include <QDialog>

class CMiniImage;
class QListView;

class CMosaicPartsOverview : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDD = 216 };
  CMosaicPartsOverview(CMiniImage& parts, QWidget* parent);
  QListView* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QListView* list_;
};
