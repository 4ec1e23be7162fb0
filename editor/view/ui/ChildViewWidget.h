#pragma once
// The image view's widget: shows the document (CChildView) zoomed, centred
// on the tiled background with a sunken frame, scrolled by its bars and by
// hand panning, zoomed by the wheel; takes dropped files and images, the
// new-image and fit-request events, and runs the scan. Interactions draw
// through IViewSurface.
#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "editor/view/ChildView.h"
#include "editor/view/ui/ViewSurface.h"

class CReducedJpeg;
class CTwainScan;
class CViewPicture;
class CViewInput;
class QMimeData;

// The event that brings a new image with its path (posted by the drop).
class CNewImageEvent : public QEvent {
 public:
  static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 10);
  CNewImageEvent(std::unique_ptr<CDib> image, std::string path)
      : QEvent(kType), image(std::move(image)), path(std::move(path)) {}
  std::unique_ptr<CDib> image;
  std::string path;
};

// The fit request the panes post after they changed the frame's layout.
class CFitRequestEvent : public QEvent {
 public:
  static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 7);
  CFitRequestEvent() : QEvent(kType) {}
};

class CChildViewWidget : public QAbstractScrollArea, public IViewSurface {
  Q_OBJECT
 public:
  // background: the tile behind the image (may be empty).
  CChildViewWidget(CChildView& document, const CDib* background, QWidget* parent = nullptr);
  ~CChildViewWidget() override;

  QWidget* Viewport() override { return viewport(); }
  CChildView& Document() override { return doc_; }
  QImage RenderedPicture() override { return picture_; }
  void SetOverlay(IViewOverlay* overlay) override;

  // File/Import via TWAIN: the save question, then one scan.
  int OnScan();
  // The view's own commands (import, scan, clear screen, zoom, fit, exact
  // size); false for others.
  bool OnCommand(int id);
  // View/Exact size: the image at its print size in the full-screen view.
  void OnExactSize();
  // The image the drop data holds (a local file, else bitmap data) and the
  // path it gets; null when nothing can be taken.
  std::unique_ptr<CDib> ImageFromMime(const QMimeData& data, std::string* path) const;
  // The layout again from the widget's sizes and the document's zoom.
  void Relayout();
  // The file's picture fitted into the view and painted at once, while the
  // image itself is still to be decoded; false when it can't be shown. It
  // stays, refitted to the view's size, until the document shows an image
  // or ClearPreview. early: the decode the start began for path, taken when
  // it matches.
  bool ShowPreview(const std::string& path, CReducedJpeg* early = nullptr);
  void ClearPreview();
  // The image's pixels changed outside the document's refresh: the next
  // paint reads them again.
  void InvalidatePicture();
  // Scroll bars from the document's layout.
  void SyncScrollBars();
  // The cursor of the mode.
  void UpdateCursor();
  // Mouse, wheel and keys through the mode and tool routing.
  CViewInput& Input() { return *input_; }

  // A drag started by this view is running: drops on it are refused.
  bool m_bDragging = false;
  // The reference-point tool is open (cross cursor).
  std::function<bool()> referenceToolOpen;
  // The print-size dialog and the full-screen view (null: not there).
  IPrintSizeDialog* printSize = nullptr;
  IFullScreenImage* fullScreen = nullptr;
  // Replaces the scanner (tests); null = the real one.
  std::function<std::unique_ptr<CDib>()> scanner;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void OnDocumentChanged(bool relayout);
  void OnBarAction(Qt::Orientation orientation, int action);

  CChildView& doc_;
  std::unique_ptr<CViewPicture> view_;
  QImage picture_;
  void FitPreview();

  QImage preview_;
  QImage previewSource_;  // the reduced decode preview_ is fitted from
  QSize previewFull_;     // the image's own size
  IViewOverlay* overlay_ = nullptr;
  std::unique_ptr<CTwainScan> twain_;
  std::unique_ptr<CViewInput> input_;
  bool syncing_ = false;
};
