#pragma once
// The index print's page preview: paints through its frame and hands
// left-button presses to the frame's hit test.
#include <QWidget>

class CIndexPrint;

class CIndexPreview : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kId = 103;
  CIndexPreview(CIndexPrint& frame, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  CIndexPrint& m_Frame;
};
