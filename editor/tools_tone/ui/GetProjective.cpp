/*
 * Runs the perspective dialog around a preview that works on the dialog's own model. The
 * constructor makes and connects the controls; OnInitDialog then lays them out, restores placement
 * and raster, and has the preview image made. Reset and raster changes only ask the preview to
 * repaint. OnDestroy stores placement and raster for the next time.
 */
#include "editor/tools_tone/ui/GetProjective.h"

#include <QKeyEvent>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"

CGetProjective::CGetProjective(const CServices& services, CDib* image, CDib* background, QWidget* parent)
    : CResizableDialog(parent, true, services.prompter),
      services_(services),
      preview_(WithId(new CProjectivePreview(model_, image, background, this), IDC_PREVIEW)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)),
      reset_(WithId(new QPushButton(tr("0-Position"), this), IDC_RESET)),
      raster_(WithId(new QCheckBox(tr("Raster"), this), IDC_RASTER)) {
  setWindowTitle(tr("Perspective"));
  preview_->setMinimumSize(200, 150);
  ok_->setDefault(true);
  resize(640, 540);
  connect(ok_, &QPushButton::clicked, this, &CGetProjective::accept);
  connect(cancel_, &QPushButton::clicked, this, &CGetProjective::reject);
  // Escape in the preview ends the dialog with 0, the same result as Cancel.
  connect(preview_, &CProjectivePreview::Escaped, this, [this] { done(0); });
  connect(reset_, &QPushButton::clicked, this, [this] {
    model_.Reset();
    preview_->update();
  });
  connect(raster_, &QCheckBox::toggled, this, [this](bool on) {
    preview_->raster = on;
    preview_->update();
  });
}

bool CGetProjective::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // Decorated before the tree reads their sizes.
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  DecorateButton(*reset_, 190);
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  // 1 and 2 are the ids given to OK and Cancel in the constructor; the layout finds the controls
  // by these numbers.
  for (int id : {1, 2, int(IDC_RESET), int(IDC_RASTER)})
    buttons << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_PREVIEW, 0, 0, 0, 200, 150) << buttons;
  UpdateLayout();
  if (services_.settings) RestoreDlgPlacement(this, "Projective", *services_.settings);
  const ToolField& field = *kPerspective.Find("raster");
  // Without settings the raster starts switched off.
  const int raster = services_.settings ? LoadField(field, CToolSettings(*services_.settings, 0)) : 0;
  raster_->setChecked(raster != 0);
  // Set directly as well, because toggled is emitted only on a change: a stored 0 on the still
  // unchecked box would not reach the preview through the handler.
  preview_->raster = raster != 0;
  if (!preview_->MakePreviewImage()) {
    // Queued, so the dialog is closed from the event loop after OnInitDialog has returned and not
    // in the middle of its own setup.
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  preview_->setFocus();
  return true;
}

void CGetProjective::OnDestroy() {
  // The result of the dialog is not asked for here, so the raster choice is stored after Cancel as
  // well as after OK.
  if (services_.settings) {
    SaveDlgPlacement(this, "Projective", *services_.settings);
    CToolSettings settings(*services_.settings, 0);
    SaveField(*kPerspective.Find("raster"), raster_->isChecked() ? 1 : 0, settings);
  }
  CResizableDialog::OnDestroy();
}

void CGetProjective::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    // F1 ends here and is not passed to the base class; other keys are.
    CHelpTopic(services_.help, "Umformen.htm", "Perspektive");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
