/*
 * Couples a list view to a preview fetcher so that the rows on screen are fetched ahead of the
 * rest. Feed stores the fetcher and tries to start it; if the view is hidden then, the viewport's
 * Show event tries again. Once started, the fetcher's notices are posted to this object's thread,
 * where Take drains the waiting results into show_. Scrolling and resizing only renew the wishes
 * through Prefer.
 */
#include "editor/browse/ui/PreviewFeed.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

CPreviewFeed::CPreviewFeed(QAbstractItemView* view, std::function<void(CCameraPreviews::Result&)> show,
                           std::function<std::vector<int>()> wanted)
    : QObject(view), view_(view), viewport_(view->viewport()), show_(std::move(show)), wanted_(std::move(wanted)) {
  // What scrolls into view is fetched next.
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Prefer(); });
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Prefer(); });
  viewport_->installEventFilter(this);
}

void CPreviewFeed::Feed(CCameraPreviews* previews) {
  previews_ = previews;
  StartWhenShown();
}

std::vector<int> CPreviewFeed::RowsInView(const QAbstractItemView& view) {
  std::vector<int> rows;
  const QAbstractItemModel* model = view.model();
  if (!model) return rows;
  const QRect shown = view.viewport()->rect();
  // Each row is tested instead of a first-to-last range, so wrapped and multi-column layouts need
  // no special case; the cost grows with the row count.
  for (int row = 0, n = model->rowCount(view.rootIndex()); row < n; ++row)
    if (view.visualRect(model->index(row, 0, view.rootIndex())).intersects(shown)) rows.push_back(row);
  return rows;
}

void CPreviewFeed::Prefer() {
  if (previews_) previews_->Prefer(wanted_ ? wanted_() : RowsInView(*view_));
}

void CPreviewFeed::StartWhenShown() {
  if (!previews_ || previews_->Started() || !view_->isVisible()) return;
  // Once the view is laid out, so that the rows in view are known.
  QTimer::singleShot(0, this, [this] {
    // Tested again because the timer fires later: Feed(nullptr), an earlier queued start or hiding
    // the view may have come in between.
    if (!previews_ || previews_->Started() || !view_->isVisible()) return;
    Prefer();
    // Queued, so that Take runs from this object's event loop and not inside the fetcher's
    // callback.
    previews_->Start([this] { QMetaObject::invokeMethod(this, [this] { Take(); }, Qt::QueuedConnection); });
  });
}

bool CPreviewFeed::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_) {
    if (event->type() == QEvent::Show) StartWhenShown();
    if (event->type() == QEvent::Resize) Prefer();
  }
  return QObject::eventFilter(watched, event);
}

void CPreviewFeed::Take() {
  if (!previews_) return;
  for (CCameraPreviews::Result& r : previews_->Take()) show_(r);
}
