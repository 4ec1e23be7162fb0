#pragma once
// Feeds a view from a CCameraPreviews: starts it once the view shows and
// is laid out, asks for the rows in view first and again at each scroll
// and resize, and hands each result to show on the user-interface thread
// as soon as the fetcher tells one is there.
#include <QObject>
#include <functional>
#include <vector>

#include "editor/browse/CameraPreviews.h"

class QAbstractItemView;

class CPreviewFeed : public QObject {
  Q_OBJECT
 public:
  // wanted: the previews' rows to come first (null: the rows in view);
  // show: takes one result.
  CPreviewFeed(QAbstractItemView* view, std::function<void(CCameraPreviews::Result&)> show,
               std::function<std::vector<int>()> wanted = nullptr);

  // Feeds from previews (null: none), which must outlive its use here
  // (Stop it first or call Feed(nullptr)).
  void Feed(CCameraPreviews* previews);
  CCameraPreviews* Previews() const { return previews_; }
  // The view's rows whose cells are in view, top left to bottom right.
  static std::vector<int> RowsInView(const QAbstractItemView& view);
  // Asks for the wanted rows now.
  void Prefer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartWhenShown();
  void Take();

  QAbstractItemView* view_;
  QWidget* viewport_;
  std::function<void(CCameraPreviews::Result&)> show_;
  std::function<std::vector<int>()> wanted_;
  CCameraPreviews* previews_ = nullptr;
};
