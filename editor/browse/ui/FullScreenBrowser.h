#pragma once
// The full-screen thumbnail browser: a grid of square cells over the list,
// page by page, the current cell blinking every 250 ms; Enter or a click on
// a cell ends with that index (IDOK). Cells are rendered once and kept
// until new thumbnails arrive ("KX_NEWTHUMBS"). The viewer's variant draws
// framed 152 x 152 thumbnails on black 160 x 160 cells, blinks with white
// and has no information dialog.
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <string>
#include <vector>

#include "editor/browse/FullScreenBrowserGeometry.h"
#include "editor/browse/ui/FullScreenEnv.h"

class CThumbCache;
class CThumbTiles;
class WindowBroadcast;

class CFullScreenBrowser : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 413 };
  enum class Variant { Kalvero, Viewer };
  CFullScreenBrowser(QWidget* parent = nullptr, FullScreenEnv env = {}, Variant variant = Variant::Kalvero);
  ~CFullScreenBrowser() override;

  const std::vector<std::string>* m_pList = nullptr;  // not owned
  CThumbCache* m_pCache = nullptr;                     // not owned
  int m_Current = 0;
  // The broadcast registry whose "KX_NEWTHUMBS" the browser hears (the
  // cache's when null).
  WindowBroadcast* broadcast = nullptr;
  QRect screenRect;

  // IDOK with m_Current chosen; IDCANCEL. Ends at once without list or cache.
  int DoModal();
  void OnKey(int key);
  const FullScreenBrowserGeometry& Geometry() const { return geometry_; }
  int CachedCells() const { return int(cells_.size()); }
  int BlinkCount() const { return blink_; }
  QRect CurrentCell() const { return currentCell_; }
  // The cell picture of a path (rendered when not in the map).
  QImage Cell(const std::string& path);
  // The picture as painted (the blink included).
  QImage Frame();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  QImage Render(const std::string& path);
  void Blink();

  FullScreenEnv env_;
  Variant variant_;
  FullScreenBrowserGeometry geometry_;
  std::unique_ptr<CThumbTiles> tiles_;
  QHash<QString, QImage> cells_;
  QRect currentCell_;
  QImage blinkCell_;
  QTimer timer_;
  int blink_ = 0;
  WindowBroadcast* registered_ = nullptr;
};
