#pragma once
// The image view's picture: the background tiles, the zoomed image, its
// sunken frame and the paint hook's overlay, painted into the viewport's
// picture one exposed rectangle at a time. The viewport's whole picture
// without the hook is kept until the image, the zoom, the scroll position
// or the viewport's size changes (or Invalidate), so a repaint copies from
// it and a hook that can draw at screen resolution draws over that copy.
#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

class CChildView;
class CDib;

class CViewPicture {
 public:
  CViewPicture(CChildView& document, QImage tile);
  ~CViewPicture();

  // The image's pixels changed: the next paint renders from it again.
  void Invalidate() { valid_ = false; }
  // Paints rect of the viewport's picture (its size is the viewport's).
  // True when the image's pixels were read again for it.
  bool Paint(const QRect& rect, QImage& picture);

 private:
  struct Key {
    const void* bits = nullptr;
    int width = 0, height = 0;
    double zoom = 0;
    int scrollX = 0, scrollY = 0, offsetX = 0, offsetY = 0;
    QSize port;
    bool highQuality = false;
    int nice = 0, hq = 0;
    bool operator==(const Key&) const = default;
  };
  Key CurrentKey(QSize port) const;
  bool HighQuality() const;
  // The whole cached picture again; false when the image could not be shown.
  bool Rebuild(QSize port);
  // rect of target from the image, as the paint without a cache did.
  bool Render(const QRect& rect, QImage& target, bool hook);
  bool RenderHighQuality(const QRect& rect, QImage& target, bool hook);
  void RenderStandard(const QRect& rect, QImage& target, bool hook);
  void PaintFrame(const QRect& rect, QImage& target);
  // The hook's screen-resolution overlay on rect of picture.
  void PaintScreenHook(const QRect& rect, QImage& picture);

  CChildView& doc_;
  QImage tile_;
  QImage cache_;
  std::unique_ptr<CDib> hookPart_;
  Key key_;
  bool valid_ = false;
};
