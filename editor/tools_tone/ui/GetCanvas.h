#pragma once
// "Extend canvas": a common margin and one extra per side with sliders and
// edits, the margin colour, a live preview of the extended image, and
// Execute / Undo / Redo on the view's image while the dialog stays open.
// OK (the caller applies once more) or "Close".
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/CanvasModel.h"
#include "editor/tools_tone/ui/PreviewWin.h"

class CImageDocument;

// The view's side of the dialog: its document and its undo, redo and
// refresh steps.
struct CanvasViewHooks {
  CImageDocument* doc = nullptr;
  std::function<int()> undo, redo;
  std::function<void()> refreshOrFit;
};

class CGetCanvas : public CResizableDialog, public CPreviewWin {
  Q_OBJECT

 public:
  CGetCanvas(const CServices& services, const CProgramSettings* program, const CanvasViewHooks& view,
             QWidget* parent = nullptr);

  const CanvasValues& Values() const { return model_.values; }
  CCanvasModel& Model() { return model_; }
  QLineEdit* Edit(CCanvasModel::Side s) const { return edits_[s]; }
  CPaintedSliderCtrl* Slider(CCanvasModel::Side s) const { return sliders_[s]; }
  QPushButton* ExecuteButton() const { return execute_; }
  QPushButton* UndoButton() const { return undo_; }
  QPushButton* RedoButton() const { return redo_; }

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;
  void accept() override;

 protected:
  bool OnInitDialog() override;
  void OnSize(int cx, int cy) override;
  void OnDestroy() override;

 private:
  void ShowValues(int skipEdit);
  void Reattach();
  void ShowColour();

  CServices services_;
  const CProgramSettings* program_;
  CanvasViewHooks view_;
  CCanvasModel model_;
  QWidget* preview_;
  CPaintedSliderCtrl* sliders_[5];
  QLineEdit* edits_[5];
  QPushButton* colour_;
  QPushButton* execute_;
  QPushButton* undo_;
  QPushButton* redo_;
  QPushButton* ok_;
  QPushButton* close_;
  bool initialised_ = false;
  bool showing_ = false;
};

// Transform/Extend canvas: the dialog; on OK the margins once more.
int OnExtendCanvas(const CServices& services, const CProgramSettings* program, const CanvasViewHooks& view,
                   QWidget* parent);
