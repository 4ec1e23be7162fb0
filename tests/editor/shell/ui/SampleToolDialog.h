/*
 * Builds a dialog in two stages: the constructor makes the controls and gives each an id, and
 * OnInitDialog arranges them by a layout tree that names them by those ids. Afterwards the stored
 * placement is applied, and OnDestroy writes it back to the same store. A control added to one
 * stage alone is either never placed or not there to be found.
 */
#pragma once
// A tool dialog as the program's dialogs are written on the resizable base:
// labels, painted sliders, a spin box, a framed group of check boxes, a
// preview area and OK / Cancel, remembered under "SampleTool".
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "platform/BitmapTypes.h"
#include "platform/SettingsStore.h"

class CSampleToolDialog : public CResizableDialog {
 public:
  // The ids are what the tree and FindControl go by, so each must be unique within the dialog. 1
  // and 2 are taken too, by OK and Cancel.
  enum : int {
    IDC_STRENGTH_LABEL = 1001, IDC_STRENGTH = 1002, IDC_STRENGTH_SPIN = 1003, IDC_RADIUS_LABEL = 1004,
    IDC_RADIUS = 1005, IDC_CHANNELS = 1010, IDC_RED = 1011, IDC_GREEN = 1012, IDC_BLUE = 1013,
    IDC_LEVEL = 1020, IDC_PREVIEW = 1030,
  };

  CSampleToolDialog(plat::SettingsStore& store, QWidget* parent = nullptr)
      : CResizableDialog(parent, true), store_(store) {
    setWindowTitle(QStringLiteral("Sample tool"));
    Add(new QLabel(QStringLiteral("Strength:"), this), IDC_STRENGTH_LABEL);
    auto* strength = Add(new CPaintedSliderCtrl(Qt::Horizontal, this), IDC_STRENGTH);
    strength->setTickPosition(QSlider::TicksBothSides);
    strength->setRange(0, 100);
    strength->setTickInterval(10);
    strength->setValue(60);
    strength->SetThumbColor(plat::Rgb(255, 255, 255));
    strength->SetChannelColor(plat::Rgb(192, 192, 192));
    strength->SetSelectionColor(plat::Rgb(128, 128, 128));
    // The selection's upper end meets the slider's value of 60, inside the range of 0 to 100 set
    // above.
    strength->SetSelection(20, 60);
    Add(new QSpinBox(this), IDC_STRENGTH_SPIN)->setRange(0, 100);
    Add(new QLabel(QStringLiteral("Radius:"), this), IDC_RADIUS_LABEL);
    auto* radius = Add(new CPaintedSliderCtrl(Qt::Horizontal, this), IDC_RADIUS);
    radius->setTickPosition(QSlider::TicksBelow);
    radius->setRange(1, 20);
    radius->setValue(5);
    radius->SetThumbColor(plat::Rgb(230, 40, 40));
    radius->SetChannelColor(plat::Rgb(255, 200, 200));
    Add(new QFrame(this), IDC_PREVIEW)->setFrameShape(QFrame::StyledPanel);
    Add(new QGroupBox(QStringLiteral("Channels"), this), IDC_CHANNELS);
    Add(new QCheckBox(QStringLiteral("Red"), this), IDC_RED);
    Add(new QCheckBox(QStringLiteral("Green"), this), IDC_GREEN);
    Add(new QCheckBox(QStringLiteral("Blue"), this), IDC_BLUE);
    auto* level = Add(new CPaintedSliderCtrl(Qt::Vertical, this), IDC_LEVEL);
    level->setTickPosition(QSlider::TicksRight);
    level->setRange(0, 10);
    level->setValue(3);
    Add(new QPushButton(QStringLiteral("OK"), this), 1);
    Add(new QPushButton(QStringLiteral("Cancel"), this), 2);
    // The size for a dialog with no stored placement; a stored one replaces it in OnInitDialog.
    resize(420, 320);
  }

 protected:
  bool OnInitDialog() override {
    CResizableDialog::OnInitDialog();
    // Four rows, 5 pixels apart. Only the preview's row lacks LAYOUT_FIXED_HEIGHT, so it takes up
    // the height that the others leave, and within it the preview alone may also change its width.
    // In the frame, the 16 for the title and the border of 6 put the first check box 22 pixels
    // below the frame's top.
    CreateRoot(LAYOUT_VERTICAL, 5, 0)
        << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
            << Item(IDC_STRENGTH_LABEL, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1)
            << Item(IDC_STRENGTH, LAYOUT_FIXED_HEIGHT, 0, 0, 60, -1)
            << Item(IDC_STRENGTH_SPIN, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1))
        << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
            << Item(IDC_RADIUS_LABEL, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1)
            << Item(IDC_RADIUS, LAYOUT_FIXED_HEIGHT, 0, 0, 60, -1))
        << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
            << Item(IDC_PREVIEW, 0, 0, 0, 60, 60)
            << (FramePane(IDC_CHANNELS, LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 6, 6, 16, 0)
                << Item(IDC_RED, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(IDC_GREEN, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(IDC_BLUE, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
            << Item(IDC_LEVEL, LAYOUT_FIXED_WIDTH, 0, 0, -1, 60))
        << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
            << Item(1, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
            << Item(2, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
    UpdateLayout();
    // Comes after the constructor's resize, so that a remembered size wins over 420 by 320.
    RestoreDlgPlacement(this, "SampleTool", store_);
    return true;
  }
  void OnDestroy() override {
    // Must use the same key as OnInitDialog, or the next dialog would not find its place.
    SaveDlgPlacement(this, "SampleTool", store_);
    CResizableDialog::OnDestroy();
  }

 private:
  // Hands the control back as its own type, so that setters can be chained to the call. It takes
  // no ownership: each control was given the dialog as its Qt parent, which deletes it.
  template <class W>
  W* Add(W* w, int id) {
    SetControlId(w, id);
    return w;
  }
  // Held by reference and still written to in OnDestroy, so the store has to outlive the dialog.
  plat::SettingsStore& store_;
};
