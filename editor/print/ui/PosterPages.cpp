/*
 * Sets how many sheets a poster takes across and down, beside a drawing of the sheet grid. The
 * arrows write each step to the output model at once, while typed numbers reach it only through
 * accept(). The preview keeps no counts of its own and reads the model's layout whenever it
 * paints, so a change needs just an update().
 */
#include "editor/print/ui/PosterPages.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "editor/shell/TextIO.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {

// The sheet grid on the program's background picture.
class CPosterPreview : public QWidget {
 public:
  CPosterPreview(CPrinterOutputModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setMinimumSize(160, 160);
    tile_.load(QStringLiteral(":/kalvero/193.bmp"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const CPrintLayout& l = model_.Layout();
    const int sw = l.Setup().horzSize, sh = l.Setup().vertSize;
    if (!tile_.isNull())
      p.fillRect(rect(), QBrush(tile_));
    else
      p.fillRect(rect(), palette().window());
    if (sw <= 0 || sh <= 0) return;
    // The largest scale at which the grid fits both ways. For 2 x 2 sheets of 200 x 300 in a 300 x
    // 300 widget it is the smaller of 0.75 and 0.5: the grid becomes 200 x 300 and starts 50
    // pixels from the left.
    const double f = std::min(double(width()) / (l.XPages() * sw), double(height()) / (l.YPages() * sh));
    const int gw = int(l.XPages() * sw * f), gh = int(l.YPages() * sh * f);
    const int ox = (width() - gw) / 2, oy = (height() - gh) / 2;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    // Each sheet's corner is computed from its index, so rounding does not add up along the grid.
    for (int y = 0; y < l.YPages(); ++y)
      for (int x = 0; x < l.XPages(); ++x)
        p.drawRect(QRect(ox + int(x * sw * f), oy + int(y * sh * f), int(sw * f), int(sh * f)));
  }

 private:
  CPrinterOutputModel& model_;
  QImage tile_;
};

}  // namespace

CPosterPages::CPosterPages(CPrinterOutputModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  SetHelpTopic(this, "Drucker.htm", "Poster");
  setWindowTitle(QStringLiteral("Kalvero Printer pagenumber"));
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* form = new QFormLayout;
  // Builds one row for either direction and stores the new edit in the member passed by reference.
  // The loop counts from 1 to 0 so that the up arrow comes first.
  auto field = [&](bool isAcross, QLineEdit*& edit, int id, int spinId) {
    edit = new QLineEdit(QString::number(isAcross ? model_.Layout().XPages() : model_.Layout().YPages()), this);
    edit->setObjectName(QString::number(id));
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* spin = new QWidget(this);
    spin->setObjectName(QString::number(spinId));
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (int up = 1; up >= 0; --up) {
      auto* b = new QToolButton(spin);
      b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      b->setAutoRepeat(true);
      arrows->addWidget(b);
      // Slots 0 and 1 are up and down for the horizontal count, 2 and 3 for the vertical; Arrow()
      // uses the same formula.
      arrows_[(isAcross ? 0 : 2) + (up ? 0 : 1)] = b;
      connect(b, &QToolButton::clicked, this, [this, isAcross, up] { Spin(isAcross, up ? 1 : -1); });
    }
    row->addWidget(spin);
    form->addRow(isAcross ? QStringLiteral("pages horizontal") : QStringLiteral("pages vertical"), row);
  };
  field(true, across_, IDC_ACROSS, IDC_SPIN_ACROSS);
  field(false, down_, IDC_DOWN, IDC_SPIN_DOWN);
  left->addLayout(form);
  auto* buttons = new QHBoxLayout;
  const OkCancel oc = AddOkCancelButtons(*this, *buttons, false);
  DecorateButton(*oc.ok, 186);
  DecorateButton(*oc.cancel, 188);
  connect(oc.ok, &QPushButton::clicked, this, &CPosterPages::accept);
  left->addStretch(1);
  left->addLayout(buttons);
  top->addLayout(left);
  preview_ = new CPosterPreview(model_, this);
  preview_->setObjectName(QString::number(IDC_PREVIEW));
  top->addWidget(preview_, 1);
}

QToolButton* CPosterPages::Arrow(bool across, bool up) const { return arrows_[(across ? 0 : 2) + (up ? 0 : 1)]; }

// Steps from the model's count, not from the text, so a number typed in that field but not
// confirmed is overwritten. The count stops at 1. The edit then shows what the layout holds after
// SetPages().
void CPosterPages::Spin(bool across, int delta) {
  CPrintLayout& l = model_.Layout();
  const int x = across ? std::max(1, l.XPages() + delta) : l.XPages();
  const int y = across ? l.YPages() : std::max(1, l.YPages() + delta);
  model_.SetPages(x, y);
  (across ? across_ : down_)->setText(QString::number(across ? l.XPages() : l.YPages()));
  preview_->update();
}

void CPosterPages::accept() {
  const int x = textio::TextToInt(across_->text().toUtf8().constData());
  const int y = textio::TextToInt(down_->text().toUtf8().constData());
  // A number below 1, or a pair that SetPages() refuses, leaves the dialog open.
  if (x < 1 || y < 1 || !model_.SetPages(x, y)) return;
  QDialog::accept();
}
