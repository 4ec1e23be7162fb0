#pragma once
// "Colorcurves": the tone curve of the image bent on a 256 x 256 diagram
// (knots placed, dragged and removed with the mouse), levels at both ends,
// the channel switches and named presets, previewed live; after OK the
// caller reads Values().
#include <QComboBox>
#include <QLineEdit>
#include <array>
#include <vector>

#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/tools_tone/ColorCurvesModel.h"
#include "editor/tools_tone/GridBackground.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CGetColorCurves : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_DIAGRAM = 886,
    IDC_START = 657,
    IDC_START_EDIT = 662,
    IDC_END = 672,
    IDC_END_EDIT = 675,
    IDC_RED = 730,
    IDC_GREEN = 732,
    IDC_BLUE = 734,
    IDC_RESET = 670,
    IDC_SAVE_AS = 617,
    IDC_PRESETS = 615
  };

  // presetFile: "Kalvero.ini" of the data folder.
  CGetColorCurves(const AdjustDialogEnv& env, std::string presetFile, QWidget* parent = nullptr);
  ~CGetColorCurves() override;

  const CurveValues& Values() const { return model_.values; }
  CColorCurvesModel& Model() { return model_; }
  const CCurvePresets& Presets() const { return presets_; }
  QWidget* Diagram() const;
  // The diagram as painted last (tests and screenshots).
  QImage DiagramPicture() const;
  bool HasHistograms() const { return hasHistograms_; }
  // Chooses the preset at index as the list does (ctrl: remove it).
  void ChoosePreset(int index, bool ctrl);

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;

 protected:
  void BuildLayout() override;
  void AfterInit() override;
  void OnDestroy() override;

 private:
  // The controls' first state, after the layout.
  void SetupControls();
  class DiagramWidget;
  // Sliders, edits (but the one being typed in) and switches from the model.
  void ShowLevels(QLineEdit* typing = nullptr);
  void FillPresets();
  void OnSaveAs();
  // Diagram and preview repainted.
  void Changed(bool delayed);

  CColorCurvesModel model_;
  CCurvePresets presets_;
  std::string presetFile_;
  CGridBackground background_;
  std::unique_ptr<CDib> grid_;
  std::array<std::vector<int>, 4> histograms_;
  bool hasHistograms_ = false;
  DiagramWidget* diagram_;
  CPaintedSliderCtrl* start_;
  CPaintedSliderCtrl* end_;
  QLineEdit* startEdit_;
  QLineEdit* endEdit_;
  QPushButton* channels_[3];  // push-like check buttons
  QPushButton* reset_;
  QPushButton* saveAs_;
  QComboBox* list_;
  bool presetsLoaded_ = false;
};
