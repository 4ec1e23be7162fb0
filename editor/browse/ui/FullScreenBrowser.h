#pragma once
// The full-screen thumbnail browser: a grid of square cells over the list,
// page by page, the current cell blinking every 250 ms; Enter or a click on
// a cell ends with that index (IDOK). Cells are rendered once and kept
// until new thumbnails arrive ("KX_NEWTHUMBS" from the broadcast registry).
// Kalvero's cells come from renderCell (CKalveroBrowser); without one the
// browser is the viewer's variant: framed 152 x 152 thumbnails on black
// 160 x 160 cells, blinking with white, no information dialog.
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "editor/browse/FullScreenBrowserGeometry.h"

class CThumbCache;
class WindowBroadcast;

class CFullScreenBrowser : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 413 };
  explicit CFullScreenBrowser(QWidget* parent = nullptr);
  ~CFullScreenBrowser() override;

  const std::vector<std::string>* m_pList = nullptr;  // not owned
  CThumbCache* m_pCache = nullptr;                     // not owned
  int m_Current = 0;
  // The registry whose "KX_NEWTHUMBS" the browser hears (the cache's when
  // null).
  WindowBroadcast* broadcast = nullptr;
  QRect screenRect;       // the screen's geometry when empty
  int cellSize = 160;     // Kalvero: "ThumbWidth"
  int background = 0;     // "FSBColor" (red in the low byte)
  // A cell's picture (sharpen: with the thumbnail sharpening as set; pages
  // are rendered without). Null: the viewer's cells.
  std::function<QImage(const std::string& path, bool sharpen)> renderCell;
  // Space; null: nothing.
  std::function<void(const std::string& path)> showImageInfo;
  // The blink clock: DoModal ticks Blink() every 250 ms unless the owner
  // ticks it itself (tests).
  bool ownBlinkClock = false;

  // IDOK with m_Current chosen; IDCANCEL. Ends at once without list or cache.
  virtual int DoModal();
  void OnKey(int key);
  const FullScreenBrowserGeometry& Geometry() const { return geometry_; }
  int CachedCells() const { return int(cells_.size()); }
  int BlinkCount() const { return blink_; }
  QRect CurrentCell() const { return currentCell_; }
  // The cell picture of a path (rendered when not in the map).
  QImage Cell(const std::string& path);
  // The picture as painted (the blink included).
  QImage Frame();
  // One tick of the blink clock: the current cell turns mixed or back.
  void Blink();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  QImage Render(const std::string& path, bool sharpen);

  FullScreenBrowserGeometry geometry_;
  QHash<QString, QImage> cells_;
  QRect currentCell_;
  QImage blinkCell_;
  QTimer timer_;
  int blink_ = 0;
  WindowBroadcast* registered_ = nullptr;
};
