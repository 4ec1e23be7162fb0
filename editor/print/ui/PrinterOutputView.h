#pragma once
// The layout editor's page view: the printable area of every sheet painted
// into an off-screen image (raster, sheet borders, rulers, the elements in
// order with their imprints, numbers and frames), the tracker's dotted
// guide lines while an element is dragged, cursors over the elements, and
// file drops that add images at the drop point.
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editor/print/PrinterOutputModel.h"

class CPrinterOutputView : public QWidget {
  Q_OBJECT
 public:
  explicit CPrinterOutputView(CPrinterOutputModel& model, QWidget* parent = nullptr);

  // The page as painted now (the layout file's preview).
  QImage Render() const;
  // Files dropped at a point of the page view.
  std::function<void(const std::vector<std::string>& paths, QPoint at)> onDrop;
  // The caption after a pick or drag (element or null).
  std::function<void(const CPrintElement* e)> onCaption;
  // The context menu at a point of the page view.
  std::function<void(QPoint at, QPoint global)> onMenu;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void PaintRulers(QPainter& p) const;
  void PaintElement(QPainter& p, const CPrintElement& e, int number) const;

  CPrinterOutputModel& m_Model;
  QPoint m_Press;
};
