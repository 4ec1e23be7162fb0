/*
 * An icon view that shows a folder in one pass through DisplayFolder: paths come from the watch or
 * the disk, are sorted, then given to the watch and to the model. A change reported by the watch
 * leads back there through RequestRefresh, directly or by way of whoever handles the signal.
 * Tooltips start in viewportEvent, which asks the virtual GetToolTipText, wraps the answer and
 * shows it.
 */
#include "editor/browse/ui/FileShellList.h"

#include <QHelpEvent>
#include <QMetaMethod>
#include <QTextLayout>
#include <QToolTip>

#include "editor/browse/FileToolTip.h"
#include "editor/browse/FolderListing.h"
#include "editor/browse/FolderWatch.h"
#include "editor/browse/ui/FileListModel.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ImageInfoText.h"

CFileShellList::CFileShellList(QWidget* parent)
    : QListView(parent), model_(new CFileListModel(this)), watch_(new CFolderWatch(this)) {
  connect(watch_, &CFolderWatch::Changed, this, &CFileShellList::RequestRefresh);
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setWordWrap(false);
  // The view measures one item and takes its size for all; labels cut to one line, without word
  // wrap, make that hold.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // "Small Fonts" goes through fontconfig to an installed font.
  QFont small(QStringLiteral("Small Fonts"));
  small.setPointSize(7);
  setFont(small);
  setModel(model_);
}

void CFileShellList::SetSort(int mode, bool presort) {
  // A mode outside the known range becomes ascending by name. The new order applies from the next
  // DisplayFolder on; the rows shown now aren't sorted again here.
  sort_ = mode >= kSortNone && mode <= kSortDateDown ? mode : kSortNameUp;
  presort_ = presort;
  emit SortChanged(sort_, presort_);
}

void CFileShellList::DisplayFolder(const char* folder) {
  folder_ = folder ? folder : "";
  std::vector<std::string> paths;
  // Shown again for the watch's check: the folder it has just read.
  if (!watch_->TakeListing(folder_, paths)) paths = ListFolderFiles(folder_);
  SortFolderFiles(paths, sort_, presort_);
  // The watch must get the paths before the next line moves them into the model.
  watch_->Watch(folder_, paths);
  model_->SetItems(std::move(paths), font(), thumbWidth_);
  if (onFolderShown) onFolderShown(folder_);
}

void CFileShellList::RequestRefresh() {
  // A connected listener takes over the refresh; without one the list shows its folder again
  // itself.
  if (isSignalConnected(QMetaMethod::fromSignal(&CFileShellList::refreshRequested)))
    emit refreshRequested();
  else
    DisplayFolder(folder_.c_str());
}

int CFileShellList::ItemCount() const { return int(model_->Paths().size()); }

bool CFileShellList::GetItemPath(std::string& path, int item) const {
  // A row out of range returns false and leaves path untouched.
  if (item < 0 || item >= ItemCount()) return false;
  path = model_->Paths()[size_t(item)];
  return true;
}

bool CFileShellList::GetToolTipText(std::string&, int) { return false; }

// Breaks the text by hand at kToolTipWidth, paragraph by paragraph, preferring word boundaries but
// splitting a word that is too long for a line.
QString CFileShellList::WrapToolTip(const std::string& text) const {
  const QFont f = QToolTip::font();
  QStringList lines;
  for (const QString& para : QString::fromStdString(text).split(QLatin1Char('\n'))) {
    QTextLayout layout(para, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(kToolTipWidth);
      lines << para.mid(line.textStart(), line.textLength()).trimmed();
      any = true;
    }
    layout.endLayout();
    // A paragraph that gave no line still adds an empty one, so blank lines are kept.
    if (!any) lines << QString();
  }
  return lines.join(QLatin1Char('\n'));
}

bool CFileShellList::viewportEvent(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QListView::viewportEvent(e);
  auto* help = static_cast<QHelpEvent*>(e);
  const QModelIndex index = indexAt(help->pos());
  std::string text;
  if (index.isValid() && GetToolTipText(text, index.row()) && !text.empty()) {
    // The item's rectangle is passed so that the tip disappears when the pointer leaves the item.
    QToolTip::showText(help->globalPos(), WrapToolTip(text), viewport(), visualRect(index), kToolTipMs);
  } else {
    QToolTip::hideText();
    e->ignore();
  }
  return true;
}

namespace {
// One remembered tooltip for the whole program.
CFileToolTip& LastToolTip() {
  static CFileToolTip tip;
  return tip;
}
}  // namespace

bool CPaneFileList::GetToolTipText(std::string& text, int item) {
  std::string path;
  if (!GetItemPath(path, item)) return false;
  // Reading the image information is passed as a function, so TextFor can do without it for the
  // tooltip it remembers.
  text = LastToolTip().TextFor(path, [&] {
    ImageInfoText info;
    // Stands in when the list has no settings of its own; static, so it is made once.
    static const CProgramSettings defaults;
    GetImageFileInfo(path.c_str(), info, settings ? *settings : defaults);
    const QFontMetrics metrics(font());
    const auto labels = FileToolTipLabels::Make(
        [&](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); });
    const size_t slash = path.rfind('/');
    return FileToolTipText(slash == std::string::npos ? path : path.substr(slash + 1), info, labels);
  });
  return true;
}
