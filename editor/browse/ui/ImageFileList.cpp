/*
 * Shows the matching images of a folder in a two-column table, name and pixel size, and hands back
 * the name of the row that was picked. The caller sets m_Folder and m_Pattern before the dialog
 * opens; OnInitDialog then fills m_Entries and builds one table row per entry in the same order.
 * OnOK relies on that shared order to turn the selected row back into an entry. With a settings
 * store, the window placement is restored on opening and saved on destruction.
 */
#include "editor/browse/ui/ImageFileList.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"

CImageFileList::CImageFileList(QWidget* parent, plat::SettingsStore* store)
    : CResizableDialog(parent), list_(new QTableWidget(this)), store_(store) {
  SetHelpTopic(this, "Datei.htm", "BildAuswahl");
  setWindowTitle(QStringLiteral("Select image"));
  SetControlId(list_, IDC_LIST);
  list_->setColumnCount(2);
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetControlId(ok, 1);
  SetControlId(cancel, 2);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CImageFileList::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { OnOK(); });
}

bool CImageFileList::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  // The layout refers to controls by the ids given in the constructor: 1 is OK, 2 is Cancel.
  buttons << Item(1, LAYOUT_ALIGN_LEFT | LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(2, LAYOUT_ALIGN_HCENTER | LAYOUT_ALIGN_VCENTER | LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_LIST, 0, 0, 0, 240, 120) << buttons;
  UpdateLayout();
  // Must come before the columns are measured, since their widths derive from the restored window
  // size.
  if (store_) RestoreDlgPlacement(this, "File", *store_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const plat::StringTable& strings = KalveroStrings();
  list_->setHorizontalHeaderLabels(
      {QString::fromStdString(strings.Get(264)), QString::fromStdString(strings.Get(266))});
  m_Entries = ListImageFiles(m_Folder, m_Pattern);
  list_->setUpdatesEnabled(false);
  list_->setRowCount(int(m_Entries.size()));
  for (int i = 0; i < int(m_Entries.size()); ++i) {
    const ImageFileEntry& e = m_Entries[size_t(i)];
    list_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(ImageEntryName(e))));
    list_->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(ImageSizeText(e))));
  }
  // The sizes whole; the names take the rest.
  list_->resizeColumnToContents(1);
  const int sizes = list_->columnWidth(1);
  const int width = list_->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // With 384 pixels free and sizes of 80, the names get 304 and everything fits. With sizes of
  // 200, two thirds (256) beats the remaining 184, so the total of 456 is 72 too wide and the
  // window grows by that.
  list_->setColumnWidth(0, std::max(width - sizes, width * 2 / 3));
  list_->horizontalHeader()->setStretchLastSection(false);
  if (list_->columnWidth(0) + sizes > width) {
    // Wider by what the sizes need, as far as the screen allows.
    const int more = list_->columnWidth(0) + sizes - width;
    QRect r = frameGeometry().adjusted(0, 0, more, 0);
    resize(size() + QSize(more, 0));
    MoveClearOfOwnerBars(this, r);
  }
  list_->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  return true;
}

void CImageFileList::OnOK() {
  const QList<QTableWidgetItem*> rows = list_->selectedItems();
  // Without a selected row the dialog stays open and m_ChosenName is untouched.
  if (rows.isEmpty()) return;
  const int row = rows.front()->row();
  if (row < 0 || row >= int(m_Entries.size())) return;
  m_ChosenName = ImageEntryName(m_Entries[size_t(row)]);
  accept();
}

void CImageFileList::OnDestroy() {
  if (store_) SaveDlgPlacement(this, "File", *store_);
  CResizableDialog::OnDestroy();
}
