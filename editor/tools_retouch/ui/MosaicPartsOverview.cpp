/*
 * Shows a part collection as an icon list that fills the screen's available area. A small
 * read-only list model stands between the collection and the view: the view asks for a row's
 * picture, and the model fetches that part and converts it at that moment. Both only refer to the
 * collection, so it must outlive the dialog.
 */
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/tools_retouch/ui/MosaicPartsOverview.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "imagelib/core/MiniImage.h"
#include "imagelib/ui/SectionImage.h"

namespace {

// One item per part; the picture is made when the view asks for it.
class PartsModel : public QAbstractListModel {
 public:
  explicit PartsModel(CMiniImage& parts, QObject* parent) : QAbstractListModel(parent), parts_(parts) {}
  // The list is flat: with 12 parts the root reports 12 rows, numbered 0 to 11, and an item
  // reports no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : parts_.GetCount(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DecorationRole || !index.isValid()) return QVariant();
    std::unique_ptr<CDib> part = parts_.GetMini(index.row());
    // A part that can't be fetched leaves its cell without a picture instead of failing the list.
    if (!part) return QVariant();
    return QPixmap::fromImage(SectionToImage(*part));
  }

 private:
  CMiniImage& parts_;
};

}  // namespace

CMosaicPartsOverview::CMosaicPartsOverview(CMiniImage& parts, QWidget* parent)
    : QDialog(parent), list_(new QListView(this)) {
  SetHelpTopic(this, "Mosaik.htm", "parts");
  setWindowTitle(tr("Mosaicparts overview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  list_->setViewMode(QListView::IconMode);
  // One size for all items spares the view from asking each one for its size, which could decode
  // parts that aren't on screen.
  list_->setUniformItemSizes(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setIconSize(QSize(parts.GetWidth(), parts.GetHeight()));
  // The extra 8 pixels keep neighbours apart: parts of 100 by 75 sit in cells of 108 by 83.
  list_->setGridSize(QSize(parts.GetWidth() + 8, parts.GetHeight() + 8));
  list_->setMovement(QListView::Static);
  list_->setModel(new PartsModel(parts, list_));
  list_->viewport()->installEventFilter(this);
  // As large as the screen's area leaves it inside its frame.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.size().shrunkBy(WindowFrame(this)));
    MoveClearOfOwnerBars(this, QRect(area.topLeft(), size()));
  }
}

bool CMosaicPartsOverview::eventFilter(QObject* watched, QEvent* e) {
  // Mouse presses reach the viewport, not the list around it, so the filter watches the viewport.
  // Returning true keeps the closing click from the list.
  if (watched == list_->viewport() && e->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}
