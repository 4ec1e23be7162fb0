#pragma once
// The skeleton of the adjustment dialogs: the preview (644) under the
// PreDiv slider (916), the value slider (640) with its edit (642), a row
// the dialog fills (its mode buttons), OK (1), Cancel (2) and the reset
// button (670) with their bitmaps, the placement kept under the dialog's
// key, F1 for its help topic. A derived dialog supplies the value handling
// and Render; OK writes its keys, Cancel none.
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ToolSettings.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/ui/PreviewWin.h"

// What an adjustment dialog is given: the services (settings, help, clock),
// the program's settings ("SaveSettings", "PreviewDelay"), the image and
// the histogram pane (may be null).
struct AdjustDialogEnv {
  CServices services;
  const CProgramSettings* program = nullptr;
  CDib* image = nullptr;
  IHistogramFeed* histogram = nullptr;
};

class CAdjustDialog : public CResizableDialog, public CPreviewWin {
  Q_OBJECT

 public:
  enum : int { IDC_PREVIEW = 644, IDC_PREDIV = 916, IDC_VALUE = 640, IDC_VALUE_EDIT = 642, IDC_RESET = 670 };

  // placementKey: the dialog's key; help: page and anchor of its topic.
  CAdjustDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey, std::string helpPage,
                std::string helpAnchor, QWidget* parent);

  CPaintedSliderCtrl* PreDivSlider() const { return preDiv_; }
  CPaintedSliderCtrl* ValueSlider() const { return value_; }
  QLineEdit* ValueEdit() const { return edit_; }
  QWidget* PreviewControl() const { return preview_; }
  QPushButton* ResetButton() const { return reset_; }
  // The dialog's own buttons in the row under the preview.
  const std::vector<QAbstractButton*>& RowButtons() const { return row_; }

 protected:
  // Reads the dialog's keys (PreDiv among them) into its values.
  virtual void ReadKeys(const CToolSettings& settings) = 0;
  // Writes them at OK.
  virtual void WriteKeys(CToolSettings& settings) = 0;
  // The PreDiv the keys gave, and the one to write.
  virtual int& PreDivValue() = 0;
  // The value slider was moved to pos.
  virtual void OnValueSlider(int pos) = 0;
  // The edit's text changed; true when the value was taken.
  virtual bool OnValueEdit(const QString& text) = 0;
  virtual void OnReset() = 0;
  // Moves slider, selection and text to the value (the text when withText).
  virtual void ShowValue(bool withText) = 0;
  // Sets up the value slider and the row buttons after the keys are read.
  virtual void SetupControls() = 0;

  void AddRowButton(QAbstractButton* button, int id);
  // Another control of that row (check boxes, combo boxes), after the buttons.
  void AddRowControl(QWidget* control, int id);
  CToolSettings Settings() const;
  const AdjustDialogEnv& Env() const { return env_; }

  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

 public:
  void accept() override;
  // true after the initialisation; the resize re-attaches only then.
  bool Initialised() const { return initialised_; }

 private:
  // A scroll of the value or PreDiv slider: at once at its end, else delayed.
  void AfterScroll(CPaintedSliderCtrl* slider);

  AdjustDialogEnv env_;
  std::string placementKey_, helpPage_, helpAnchor_;
  CPaintedSliderCtrl* preDiv_;
  CPaintedSliderCtrl* value_;
  QLineEdit* edit_;
  QWidget* preview_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* reset_;
  std::vector<QAbstractButton*> row_;
  std::vector<QWidget*> rowControls_;
  bool initialised_ = false;
  bool showing_ = false;  // the dialog moving its own controls
};
