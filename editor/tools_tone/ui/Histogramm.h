#pragma once
// The histogram pane: four tabs "I", "R", "G", "B", each a curve on the
// grid background of the tab area's size. The image view feeds it, and
// the preview while an adjustment dialog is open.
#include <QTabWidget>
#include <memory>

#include "editor/shell/ui/DockPane.h"
#include "editor/tools_tone/GridBackground.h"
#include "editor/tools_tone/HistogramModel.h"
#include "editor/view/HistogramFeed.h"

class CHistogramm : public CDockPane, public CGridBackground, public IHistogramFeed {
  Q_OBJECT
 public:
  static constexpr int kId = 32780;
  enum : int { IDC_TABS = 1081, IDC_LUMINANCE = 32779, IDC_RED = 32776, IDC_GREEN = 32777, IDC_BLUE = 32778 };

  explicit CHistogramm(QWidget* parent = nullptr);
  ~CHistogramm() override;

  // Counts image (null: only the grid) and repaints the active tab.
  void SetImage(const CDib* image, bool rescale);
  bool Visible() const override { return isVisible(); }
  // The view's paints rescale; ignored while hidden or while a preview feeds.
  void ViewImage(const CDib* image) override;
  // A preview rescales only on its first feed after Attach.
  void SetImage(CDib& image, bool first) override { SetImage(&image, first); }

  const CHistogramModel& Model() const { return model_; }
  QTabWidget* Tabs() const { return tabs_; }
  // The picture the tab of that channel shows now (null image for none).
  QImage TabPicture(CHistogramModel::Channel c) const;

 private:
  class Panel;
  void Rebuild();

  CHistogramModel model_;
  QTabWidget* tabs_;
  Panel* panels_[4];
  std::unique_ptr<CDib> grid_;
};
