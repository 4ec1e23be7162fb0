/*
 * Shows the curves of four channels on tabs, drawn over one shared grid picture. The pane holds
 * the counts and the grid, and a panel combines them each time it paints. A resize makes a new
 * grid and repaints all panels, while a new image repaints just the tab in front.
 */
#include "editor/tools_tone/ui/Histogramm.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/tools_tone/PreviewModel.h"
#include "imagelib/ui/SectionImage.h"

// One tab's drawing area. It stores no picture of its own and, as a nested class, reaches the
// pane's private model_ and grid_ directly.
class CHistogramm::Panel : public QWidget {
 public:
  Panel(CHistogramm& owner, CHistogramModel::Channel channel, QWidget* parent)
      : QWidget(parent), owner_(owner), channel_(channel) {
    // Qt does not clear the background first, so paintEvent has to cover the area itself, also
    // when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  QImage Picture() const {
    std::unique_ptr<CDib> pic = owner_.model_.Draw(channel_, owner_.grid_.get());
    return pic ? SectionToImage(pic->m_hBitmap) : QImage();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { owner_.Rebuild(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage pic = Picture();
    // Without a grid (or when a copy fails) the pane stays undrawn.
    if (pic.isNull()) {
      p.fillRect(rect(), palette().color(QPalette::Window));
      return;
    }
    p.drawImage(0, 0, pic);
  }

 private:
  CHistogramm& owner_;
  CHistogramModel::Channel channel_;
};

namespace {

// The tabs in their channel's colour (grey, light red, light green, light
// blue), painted here: styles draw tabs in their own palette. The active
// tab's label is bold.
class ChannelTabBar : public QTabBar {
 public:
  explicit ChannelTabBar(QWidget* parent) : QTabBar(parent) {}

 protected:
  QSize tabSizeHint(int index) const override {
    const QSize plain = QTabBar::tabSizeHint(index);
    QFont bold = font();
    bold.setBold(true);
    // The base class measures the label in the normal font. The extra width that bold needs is
    // added to every tab, so labels are not cut off and tabs do not change size when selected. A
    // label 8 wide that needs 10 in bold adds 2.
    const int extra = QFontMetrics(bold).horizontalAdvance(tabText(index)) -
                      fontMetrics().horizontalAdvance(tabText(index));
    return plain + QSize(std::max(0, extra), 0);
  }
  void paintEvent(QPaintEvent*) override {
    static const QColor kColours[4] = {QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0xC0, 0xC0),
                                       QColor(0xC0, 0xFF, 0xC0), QColor(0xC0, 0xC0, 0xFF)};
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab opt;
      initStyleOption(&opt, i);
      p.drawControl(QStyle::CE_TabBarTabShape, opt);
      // The fill goes over the tab's shape but under its label, so this order matters. It leaves 2
      // pixels free at the left, right and bottom: a 30 x 20 tab gets a 26 x 18 fill. The test on
      // i keeps the index inside the four colours.
      if (i < 4) p.fillRect(opt.rect.adjusted(2, 0, -2, -2), kColours[i]);
      QFont f = font();
      f.setBold(i == currentIndex());
      p.setFont(f);
      // Styles differ in which palette role they use for tab labels, so both are set to black to
      // stand out on the pale fill.
      opt.palette.setColor(QPalette::WindowText, Qt::black);
      opt.palette.setColor(QPalette::ButtonText, Qt::black);
      p.drawControl(QStyle::CE_TabBarTabLabel, opt);
    }
  }
};

// QTabWidget::setTabBar is protected.
class ChannelTabs : public QTabWidget {
 public:
  // Qt wants the tab bar replaced before the first tab is added, which the constructor guarantees.
  explicit ChannelTabs(QWidget* parent) : QTabWidget(parent) { setTabBar(new ChannelTabBar(this)); }
};

}  // namespace

CHistogramm::CHistogramm(QWidget* parent)
    : CDockPane(QStringLiteral("Histogram"), kId, parent), tabs_(WithId(new ChannelTabs(this), IDC_TABS)) {
  SetHelpTopic(this, "Hauptfenster.htm", "panes");
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setMovable(false);
  tabs_->setTabsClosable(false);
  // The position in these lists is at once the tab index, the channel number, the index into
  // panels_ and the tab's colour, so all of them must keep one order.
  const int ids[4] = {IDC_LUMINANCE, IDC_RED, IDC_GREEN, IDC_BLUE};
  const char* names[4] = {"I", "R", "G", "B"};
  for (int c = 0; c < 4; ++c) {
    panels_[c] = WithId(new Panel(*this, CHistogramModel::Channel(c), tabs_), ids[c]);
    tabs_->addTab(panels_[c], QString::fromLatin1(names[c]));
  }
  setWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    // SetImage repaints only the tab in front, so a tab brought forward later is told here to draw
    // the current counts. The index is -1 when no tab is selected.
    if (i >= 0 && i < 4) panels_[i]->update();
  });
}

CHistogramm::~CHistogramm() = default;

void CHistogramm::Rebuild() {
  const QSize s = panels_[0]->size();
  // One grid serves all four panels, which is why each of them is repainted and not just the
  // visible one. The former grid is released by the assignment.
  grid_ = Create(s.width(), s.height());
  for (Panel* p : panels_) p->update();
}

void CHistogramm::ViewImage(const CDib* image) {
  // While a preview is active, the view's own paints would replace the counts of the adjusted
  // picture with those of the unadjusted one.
  if (!isVisible() || PreviewActive()) return;
  SetImage(image, true);
}

void CHistogramm::SetImage(const CDib* image, bool rescale) {
  model_.SetImage(image, rescale);
  // The counts are already new for all channels at this point, whichever tab is in front.
  if (QWidget* w = tabs_->currentWidget()) w->update();
}

QImage CHistogramm::TabPicture(CHistogramModel::Channel c) const { return panels_[c]->Picture(); }
