#pragma once
// Couples a slider with a row of labels naming its positions: the slider's
// range is one step per label, the label of the current position is bold on
// the highlight colour, and a click on a label moves the slider there. The
// labels keep the normal text colours while disabled, readable on grey. The
// dialog is hooked so that the clicks the labels pass up reach us.
#include <QFont>
#include <QPointer>
#include <initializer_list>
#include <vector>

#include "imagelib/ui/SubclassWnd.h"

class QLabel;
class QSlider;

class SliderLabels : public CSubclassWnd {
 public:
  SliderLabels();
  ~SliderLabels() override;

  // Slider and labels by their control ids in the dialog (see ControlIds.h).
  // Only the first call does anything; false when a control is missing.
  bool Attach(QWidget* dialog, int sliderId, std::initializer_list<int> labelIds);
  // Moves the slider to index and makes that label bold; false without a
  // slider or for an index outside the labels.
  bool Select(int index);
  // The slider's position; -1 when not attached.
  int GetPos() const;

  bool WindowProc(QEvent* e) override;

 private:
  bool attached_ = false;
  QPointer<QSlider> slider_;
  std::vector<QPointer<QLabel>> labels_;
  QFont normal_, bold_;
};
