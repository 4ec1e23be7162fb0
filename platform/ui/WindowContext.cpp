// Drawing contexts on the screen and on windows: reads grab the widget or the
// screen, writes go to a BitmapWindow's backing image.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <new>

#include "platform/BitmapWindow.h"
#include "platform/DrawSurface.h"
#include "platform/WindowHandle.h"

namespace plat {

namespace {

px::Codec ImageCodec() { return px::Codec(32, nullptr, nullptr, 0); }

bool SurfaceOfImage(QImage img, Surface* s) {
  if (img.isNull()) return false;
  if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
  if (img.isNull()) return false;
  auto held = std::make_shared<const QImage>(std::move(img));
  s->bits = const_cast<uint8_t*>(held->constBits());  // read only; no detach
  s->rowBytes = size_t(held->bytesPerLine());
  s->width = held->width();
  s->height = held->height();
  s->bottomUp = false;
  s->codec = ImageCodec();
  s->keep = std::move(held);
  return true;
}

// The screen (widget == nullptr) or a window.
struct WindowImpl : DrawContext::Impl {
  QPointer<QWidget> widget;
  bool isWidget = false;

  bool IsMemory() const override { return false; }

  int Size(bool width) const override {
    if (isWidget) {
      if (!widget) return 0;
      return width ? widget->width() : widget->height();
    }
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return 0;
    return width ? s->geometry().width() : s->geometry().height();
  }

  BitmapWindow* Window() const {
    if (!isWidget || !widget) return nullptr;
    return dynamic_cast<BitmapWindow*>(widget.data());
  }

  bool Readable(Surface* s) const override {
    if (isWidget) {
      if (!widget) return false;
      if (BitmapWindow* bw = Window()) return SurfaceOfImage(bw->Backing(), s);
      return SurfaceOfImage(widget->grab().toImage(), s);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    return SurfaceOfImage(screen->grabWindow(0).toImage(), s);
  }

  bool Writable(Surface* s) const override {
    BitmapWindow* bw = Window();
    if (!bw) return false;
    QImage& img = bw->Backing();
    s->bits = img.bits();  // detaches onto the backing image's own memory
    s->rowBytes = size_t(img.bytesPerLine());
    s->width = img.width();
    s->height = img.height();
    s->bottomUp = false;
    s->codec = ImageCodec();
    QPointer<BitmapWindow> target(bw);
    s->written = [target] {
      if (target) target->update();
    };
    return true;
  }
};

}  // namespace

std::unique_ptr<DrawContext> DrawContext::ForScreen() {
  try {
    if (!QGuiApplication::primaryScreen()) return nullptr;
    return std::unique_ptr<DrawContext>(new DrawContext(std::make_unique<WindowImpl>()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<DrawContext> DrawContext::ForWindow(HWnd wnd) {
  if (!wnd) return ForScreen();
  QWidget* w = ToWidget(wnd);
  if (!w) return nullptr;
  try {
    auto impl = std::make_unique<WindowImpl>();
    impl->widget = w;
    impl->isWidget = true;
    return std::unique_ptr<DrawContext>(new DrawContext(std::move(impl)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace plat
