#pragma once
// The skeleton of the adjustment dialogs on the preview dialog: the
// preview under the PreDiv slider (916), the value slider (640) with its
// edit (642), a row the dialog fills (its mode buttons), OK, Cancel and the
// reset button (670) with their bitmaps. A derived dialog supplies the
// value handling and Render; OK writes its keys, Cancel none.
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "editor/tools_tone/ui/PreviewDialog.h"

class CAdjustDialog : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int { IDC_PREDIV = 916, IDC_VALUE = 640, IDC_VALUE_EDIT = 642, IDC_RESET = 670, kPreDivCaption = 66926 };

  // placementKey: the dialog's key; help: page and anchor of its topic.
  CAdjustDialog(const AdjustDialogEnv& env, const QString& caption, std::string placementKey, std::string helpPage,
                std::string helpAnchor, QWidget* parent);

  CPaintedSliderCtrl* PreDivSlider() const { return preDiv_; }
  CPaintedSliderCtrl* ValueSlider() const { return value_; }
  QLineEdit* ValueEdit() const { return edit_; }
  QPushButton* ResetButton() const { return reset_; }
  // The dialog's own buttons in the row under the preview.
  const std::vector<QAbstractButton*>& RowButtons() const { return row_; }

 protected:
  // Reads the dialog's keys (PreDiv among them) into its values.
  virtual void ReadKeys(const CToolSettings& settings) = 0;
  // Writes them at OK.
  void WriteKeys(CToolSettings& settings) override = 0;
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
  // Another slider column right of the value column: edit above slider (and
  // a control below and a caption above, may be null). A scroll calls onSlider(pos), then
  // ShowValue(true) and the repaint of a scroll; a typed text onEdit(text)
  // (a text it refuses puts back the value from before the typing), and the
  // other fields' texts follow (the one typed in keeps its text until it is
  // left) and the preview repaints at once.
  void AddColumn(QWidget* edit, CPaintedSliderCtrl* slider, QWidget* below, std::function<void(int)> onSlider,
                 std::function<bool(const QString&)> onEdit, QWidget* above = nullptr);
  // Other ids for the value slider and its edit; a control below them and a
  // caption above.
  void SetValueIds(int sliderId, int editId, QWidget* below = nullptr, QWidget* above = nullptr);
  // A control (made with its id) between the value column and the others.
  void AddSideControl(QWidget* control);
  // Controls in one row under the preview, left to right; stretch: the one
  // that takes the row's extra width.
  void AddUnderPreview(QWidget* control, bool stretch = false);
  // Sets the edit's text, except in the edit being typed in.
  void ShowText(QLineEdit* edit, const std::string& text) const;
  // An edit made with its id.
  QLineEdit* NewEdit(int id, bool readOnly = false);
  // Drops the reset button (dialogs without one).
  void WithoutReset();
  // Another control of that row (check boxes, combo boxes), in the order
  // added among the row's buttons.
  void AddRowControl(QWidget* control, int id);
  // Row buttons and controls added from now on go into a further row below.
  void AddRowBreak() { rows_.emplace_back(); }

  void BuildLayout() final;
  void AfterInit() final;

 private:
  // A slider's scroll calls onSlider(pos), then ShowValue(true); a typed
  // text (see CTypedValue) shows every other field's text and repaints at once.
  void ConnectColumn(CPaintedSliderCtrl* slider, QLineEdit* edit, std::function<void(int)> onSlider,
                     std::function<bool(const QString&)> onEdit);

  CPaintedSliderCtrl* preDiv_;
  CPaintedSliderCtrl* value_;
  QLineEdit* edit_;
  QPushButton* reset_;
  QLabel* preDivCaption_;
  QLineEdit* typing_ = nullptr;  // the edit whose typed text is being taken
  std::vector<QAbstractButton*> row_;
  struct Column {
    QWidget* edit;
    QWidget* slider;
    QWidget* below;
    QWidget* above;
  };
  std::vector<Column> columns_;
  std::vector<QWidget*> side_;
  std::vector<std::pair<QWidget*, bool>> under_;
  QWidget* valueBelow_ = nullptr;
  QWidget* valueAbove_ = nullptr;
  bool withReset_ = true;
  std::vector<QWidget*> rowControls_;
  std::vector<std::vector<QWidget*>> rows_{1};  // the rows under the preview, in screen order
};
