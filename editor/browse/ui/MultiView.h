#pragma once
// "MultiView": several pictures side by side on the available screen area,
// each fitted into a cell of the grid (cells fill one by one as they load),
// optionally captioned; T toggles the captions ("FullScreenText"), a double
// click opens the picture in the view and ends with IDOK, a right click
// shows its information in quick mode.
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/ui/FullScreenEnv.h"
#include "imagelib/core/Dib.h"

class CMultiView : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 331 };
  explicit CMultiView(QWidget* parent = nullptr, FullScreenEnv env = {});
  ~CMultiView() override;

  std::vector<std::string> m_Paths;
  // The area to cover (the screen's available area when empty).
  QRect area;

  // Sizes the window, lays out the grid and loads the pictures (painting
  // each cell as it comes); stops at the first file that can't be read.
  void LoadImages();
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  QSize CellSize() const { return {cellW_, cellH_}; }
  // Loaded pictures, in path order (fewer than the paths after a failure).
  const std::vector<std::unique_ptr<CDib>>& Images() const { return images_; }
  // The cell index under a client point; -1 for none.
  int CellAt(QPoint p) const;
  void OnDoubleClick(QPoint p);
  void OnRightClick(QPoint p);
  void ToggleText();
  QImage Frame();

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void DrawCell(QPainter& p, QImage& frame, int i);

  FullScreenEnv env_;
  std::vector<std::unique_ptr<CDib>> images_;
  std::vector<QImage> pictures_;
  int columns_ = 1, rows_ = 1, cellW_ = 0, cellH_ = 0;
  bool loaded_ = false;
};
