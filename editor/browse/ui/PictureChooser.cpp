/*
 * Shows a camera's pictures as icons and records which rows the user chose. AddPicture appends
 * rows, with an empty tile where no preview is given; FillFrom hands a preview source to feed_,
 * whose results come back through SetPreview by row number. Rows therefore have to be added in the
 * order the source uses. accept stores the selected rows, sorted, in chosen_.
 */
#include "editor/browse/ui/PictureChooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/PreviewFeed.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/HelpKey.h"
#include "imagelib/ui/SectionImage.h"

namespace {
enum : int { IDS_PICTURES_ON = 67200, IDS_PICTURES_GO_TO = 67227 };
// Item data: the picture's folder on the camera and its name.
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
}

CPictureChooser::CPictureChooser(const std::string& camera, QWidget* parent) : QDialog(parent) {
  InheritHelpTopic(this);
  setWindowTitle(QString::fromStdString(LanguageStrings().Format(IDS_PICTURES_ON, {camera})));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setViewMode(QListView::IconMode);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setIconSize(QSize(side_, side_));
  // At side 160 a cell is 168 wide and 168 plus one text line high, which leaves room for a
  // one-line caption.
  list_->setGridSize(QSize(side_ + 8, side_ + fontMetrics().height() + 8));
  list_->setUniformItemSizes(true);
  layout->addWidget(list_);
  target_ = new QLabel(this);
  target_->setWordWrap(true);
  target_->setTextFormat(Qt::PlainText);
  target_->hide();
  layout->addWidget(target_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  feed_ = new CPreviewFeed(list_, [this](CCameraPreviews::Result& r) {
    // A result without an image becomes a null QImage, which SetPreview shows as the unreadable
    // picture.
    SetPreview(r.row, r.image && r.image->m_hBitmap ? SectionToImage(r.image->m_hBitmap) : QImage());
  });
  resize(4 * (side_ + 8) + 40, 2 * (side_ + 40) + 60);
}

QImage CPictureChooser::CellOf(const QImage& preview) const {
  QImage cell(side_, side_, QImage::Format_RGB32);
  cell.fill(palette().color(QPalette::Button));
  if (!preview.isNull()) {
    // Shrinks but never enlarges: 320 by 240 becomes 160 by 120, drawn at (0, 20), while 100 by 80
    // keeps its size and goes to (30, 40).
    const QImage fitted = preview.width() > side_ || preview.height() > side_
                              ? preview.scaled(side_, side_, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : preview;
    QPainter p(&cell);
    p.drawImage((side_ - fitted.width()) / 2, (side_ - fitted.height()) / 2, fitted);
  }
  return cell;
}

void CPictureChooser::AddPicture(const std::string& name, const QImage& preview, const std::string& folder) {
  const QString shown = QString::fromStdString(name);
  auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(CellOf(preview))), shown);
  if (!folder.empty()) {
    const QString where = QString::fromStdString(folder);
    // Both "/card/100" and "/card/100/" with a.jpg give "/card/100/a.jpg".
    item->setToolTip(where.endsWith('/') ? where + shown : where + '/' + shown);
    item->setData(kFolderRole, where);
  }
  // Pictures of one name (a card whose counter began again) say their folders.
  const auto caption = [](QListWidgetItem* i, const QString& picture) {
    const QString where = i->data(kFolderRole).toString();
    // Empty sections are skipped, so "/card/100/" yields "100"; without a folder the caption stays
    // the plain name.
    const QString last = where.section('/', -1, -1, QString::SectionSkipEmpty);
    if (!last.isEmpty()) i->setText(last + '/' + picture);
  };
  const QString key = shown.toCaseFolded();
  if (const auto first = firstOfName_.constFind(key); first != firstOfName_.constEnd()) {
    QListWidgetItem* other = list_->item(first.value());
    // The plain name is read from the item data, since the first item's text may already carry its
    // folder: a third picture of that name would otherwise make it "100/100/a.jpg".
    caption(other, other->data(kNameRole).toString());
    caption(item, shown);
  } else {
    // Taken before addItem, the count is the row this item is about to get.
    firstOfName_.insert(key, list_->count());
  }
  item->setData(kNameRole, shown);
  list_->addItem(item);
}

void CPictureChooser::SetPreview(int row, const QImage& preview) {
  QListWidgetItem* item = list_->item(row);
  // A result for a row that doesn't exist is dropped without a signal.
  if (!item) return;
  QImage shown = preview;
  if (shown.isNull()) {
    // Fetched once, on first need, and reused for later rows.
    static const std::unique_ptr<CDib> unreadable = CThumbCache::Unreadable();
    if (unreadable && unreadable->m_hBitmap) shown = SectionToImage(unreadable->m_hBitmap);
  }
  item->setIcon(QIcon(QPixmap::fromImage(CellOf(shown))));
  emit previewShown(row);
}

void CPictureChooser::FillFrom(CCameraPreviews& previews) { feed_->Feed(&previews); }

CCameraPreviews* CPictureChooser::Previews() const { return feed_->Previews(); }

std::vector<int> CPictureChooser::RowsInView() const { return CPreviewFeed::RowsInView(*list_); }

void CPictureChooser::SetTarget(const std::string& folder) {
  target_->setText(QString::fromStdString(LanguageStrings().Format(IDS_PICTURES_GO_TO, {folder})));
  target_->setVisible(!folder.empty());
}

void CPictureChooser::accept() {
  chosen_.clear();
  for (QListWidgetItem* item : list_->selectedItems()) chosen_.push_back(list_->row(item));
  // selectedItems promises no order, so the rows are sorted into list order.
  std::sort(chosen_.begin(), chosen_.end());
  QDialog::accept();
}
