/*
 * Shows a bitmap section in a scrollable top-level window. Init converts the section to a QImage,
 * hands it to a PicWindow and places that on the screen. A resize runs Layout, which limits the
 * scroll position and sets up both bars; a bar action runs OnScroll, which asks the CScrollInfo of
 * that bar for the new position and shifts the pixels. m_X and m_Y hold the image point at the
 * viewport's top left corner, and painting reads from there.
 */
#include "imagelib/ui/PicView.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "imagelib/ui/ScrollInfo.h"
#include "imagelib/ui/SectionImage.h"

class CPicView::PicWindow : public QAbstractScrollArea {
 public:
  explicit PicWindow(QImage image) : m_Image(std::move(image)) {
    setObjectName("CPicView");
    // Bars that aren't needed are disabled, not hidden (CScrollInfo).
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::ArrowCursor);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));  // light grey background
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    // actionTriggered arrives before the bar takes its new value, so OnScroll can still replace
    // the position.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScroll(0, a); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScroll(1, a); });
  }

  plat::Point Pos() const { return {m_X, m_Y}; }
  QSize ImageSize() const { return m_Image.size(); }
  void SetImage(QImage image) {
    m_Image = std::move(image);
    viewport()->update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Layout(); }
  void paintEvent(QPaintEvent* e) override {
    QPainter p(viewport());
    const QRect r = e->rect();
    // The exposed viewport rectangle, moved by the scroll position, is the part of the image to
    // draw; where the image ends, the grey background stays.
    p.drawImage(r.topLeft(), m_Image, r.translated(m_X, m_Y));
  }
  // Qt calls this when a bar's value changes. It does nothing because OnScroll moves the pixels
  // itself; the default would repaint the whole viewport.
  void scrollContentsBy(int, int) override {}

 private:
  void Layout() {
    const QSize c = viewport()->size();
    const int oldX = m_X, oldY = m_Y;
    // A larger viewport can force the position back: with an image 800 wide, a viewport of 600 and
    // m_X at 400, the limit is 200. An image smaller than the viewport gives limit 0.
    m_X = std::clamp(m_X, 0, std::max(0, m_Image.width() - c.width()));
    m_Y = std::clamp(m_Y, 0, std::max(0, m_Image.height() - c.height()));
    // With maximum width - 1 and the viewport as page, the thumb ends at 799 - 600 + 1 = 200, the
    // same limit as above.
    m_H.Create(horizontalScrollBar(), m_X, 0, m_Image.width() - 1, c.width());
    m_V.Create(verticalScrollBar(), m_Y, 0, m_Image.height() - 1, c.height());
    if (oldX != m_X || oldY != m_Y) viewport()->update();
  }
  void OnScroll(int bar, int action) {
    CScrollInfo& info = bar ? m_V : m_H;
    QScrollBar* sb = bar ? verticalScrollBar() : horizontalScrollBar();
    const int code = CScrollInfo::CodeOfAction(action);
    if (code < 0) return;
    const int size = bar ? m_Image.height() : m_Image.width();
    const int client = bar ? viewport()->height() : viewport()->width();
    // Scroll limits only to the last image pixel, so the position is cut here to what keeps the
    // viewport filled.
    int pos = std::clamp(info.Scroll(code, sb->sliderPosition()), 0, std::max(0, size - client));
    int& cur = bar ? m_Y : m_X;
    if (pos != cur) {
      // Pixels move against the position: going from 30 to 50 gives -20, and Qt repaints just the
      // strip that this uncovers.
      const int d = cur - pos;
      cur = pos;
      if (bar)
        viewport()->scroll(0, d);
      else
        viewport()->scroll(d, 0);
      // While the thumb is tracked, Scroll doesn't store the position; without this the next line
      // or page step would start from the old one.
      info.SetPos(pos);
    }
    // The bar's own move is replaced by the one set here.
    sb->setSliderPosition(pos);
  }

  QImage m_Image;
  CScrollInfo m_H, m_V;
  int m_X = 0, m_Y = 0;
};

CPicView::CPicView() = default;

CPicView::CPicView(CDib& dib) {
  if (!Init(dib, nullptr, nullptr)) throw 0;
}

CPicView::~CPicView() = default;

QWidget* CPicView::Window() const { return m_Window.get(); }

QWidget* CPicView::PictureArea() const { return m_Window ? m_Window->viewport() : nullptr; }

void CPicView::Refresh() {
  if (!m_Window) return;
  QImage image = SectionToImage(m_hBitmap);
  // If the section can't be converted, the picture shown so far stays.
  if (!image.isNull()) m_Window->SetImage(std::move(image));
}

plat::Point CPicView::ScrollPos() const { return m_Window ? m_Window->Pos() : plat::Point{0, 0}; }

int CPicView::Init(plat::HSection bitmap, const plat::Rect* rect, const char* title, int) {
  QImage image = SectionToImage(bitmap);
  if (image.isNull()) return 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  // Members change only after the checks above, so a failed Init leaves an earlier window in
  // place; a successful one replaces it.
  m_hBitmap = bitmap;
  m_Window = std::make_unique<PicWindow>(std::move(image));
  QWidget* w = m_Window.get();
  w->setWindowTitle(QString::fromUtf8(title ? title : ""));
  const QSize screenSize = screen->geometry().size();
  const int frame = 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QSize bitmapSize = m_Window->ImageSize();
  QRect want = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                    : QRect(0, 0, bitmapSize.width() + 1 + frame, bitmapSize.height() + 1 + frame);
  // Too large for the screen: shrunk equally on both sides.
  if (want.width() > screenSize.width()) {
    const int d = want.width() - screenSize.width();
    // The two parts add up to d even when it is odd: 5 too many takes 2 from the left and 3 from
    // the right.
    want.adjust(d / 2, 0, -(d - d / 2), 0);
  }
  if (want.height() > screenSize.height()) {
    const int d = want.height() - screenSize.height();
    want.adjust(0, d / 2, 0, -(d - d / 2));
  }
  if (!rect) want.moveTopLeft(QPoint((screenSize.width() - want.width()) / 2, (screenSize.height() - want.height()) / 2));
  w->setGeometry(want);
  w->show();
  w->update();
  return 1;
}
