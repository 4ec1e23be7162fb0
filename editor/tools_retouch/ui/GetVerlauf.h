#pragma once
// "Brightness Gradient": direction, brightness and saturation of a graduated
// filter, previewed with its direction line. OK applies the gradient to the
// whole image itself (one undo entry "Brightness course").
#include <QLineEdit>

#include "editor/tools_retouch/BrightnessGradientModel.h"
#include "editor/tools_tone/ui/PreviewDialog.h"
#include "editor/view/ToolWorker.h"

class CGetVerlauf : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_PREDIV = 916,
    IDC_ANGLE = 976,
    IDC_ANGLE_EDIT = 977,
    IDC_BRIGHT = 640,
    IDC_BRIGHT_EDIT = 650,
    IDC_SATU = 897,
    IDC_SATU_EDIT = 655,
    IDC_RESET = 670
  };

  // doc: the document OK changes; worker: its wait cursor and refresh.
  CGetVerlauf(const AdjustDialogEnv& env, CImageDocument& doc, const ToolWorkerEnv& worker, QWidget* parent = nullptr);

  const BrightnessGradientValues& Values() const { return model_.values; }
  CPaintedSliderCtrl* Slider(int id) const;
  QLineEdit* Edit(int id) const;
  QPushButton* ResetButton() const { return reset_; }
  // The result of the apply at OK (1 applied).
  int Applied() const { return applied_; }

  std::unique_ptr<CDib> Render(CDib& source) override;
  void accept() override;

 protected:
  void BuildLayout() override;
  void AfterInit() override;
  void WriteKeys(CToolSettings& settings) override { model_.Save(settings); }

 private:
  // Sliders, selections and (except the one typed into) the edits.
  void ShowValues(QLineEdit* typed);

  CBrightnessGradientModel model_;
  CImageDocument& doc_;
  ToolWorkerEnv worker_;
  CPaintedSliderCtrl* preDiv_;
  CPaintedSliderCtrl* angle_;
  CPaintedSliderCtrl* bright_;
  CPaintedSliderCtrl* satu_;
  QLineEdit* angleEdit_;
  QLineEdit* brightEdit_;
  QLineEdit* satuEdit_;
  QPushButton* reset_;
  int applied_ = 0;
};
