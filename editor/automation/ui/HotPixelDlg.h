#pragma once
// Dialog 279 "HotPixel reference": the reference's histogram in a 512 x 512
// box, the threshold (slider and text) starting between the two main peaks,
// and a zoom that divides the counts when they are drawn.
#include <QDialog>
#include <QWidget>
#include <cstdint>

class CPaintedSliderCtrl;
class QLineEdit;
class QPushButton;
class IHelp;

class CHotPixelHistogram : public QWidget {
 public:
  explicit CHotPixelHistogram(QWidget* parent);
  void Set(const uint32_t* histogram, int threshold, int zoom);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const uint32_t* histogram_ = nullptr;
  int threshold_ = 0;
  int zoom_ = 1;
};

class CHotPixelDlg : public QDialog {
  Q_OBJECT

 public:
  enum : int { IDC_HISTOGRAM = 796, IDC_THRESHOLD = 797, IDC_TEXT = 798, IDC_ZOOM = 799 };

  // histogram: 256 counts, borrowed.
  CHotPixelDlg(const uint32_t* histogram, QWidget* parent, IHelp* help = nullptr);

  int threshold = 0;
  CPaintedSliderCtrl* ThresholdSlider() const { return threshold_; }
  CPaintedSliderCtrl* ZoomSlider() const { return zoom_; }
  QLineEdit* Text() const { return text_; }
  CHotPixelHistogram* Box() const { return box_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Redraw();

  const uint32_t* histogram_;
  IHelp* help_;
  CHotPixelHistogram* box_;
  CPaintedSliderCtrl* threshold_;
  CPaintedSliderCtrl* zoom_;
  QLineEdit* text_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
