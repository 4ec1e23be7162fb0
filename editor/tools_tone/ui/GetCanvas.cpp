/*
 * Lets the user extend an image by margins, with a live preview. Sliders, edits and the colour
 * button write to model_, ShowValues copies the model back to the controls, and Render draws the
 * preview from it. Execute, Undo and Redo act on the real document through view_, after which
 * Reattach gives the preview the changed image and sets the buttons. OnInitDialog must attach the
 * preview before initialised_ is set, since OnSize relies on that flag. OnExtendCanvas runs the
 * dialog and applies the margins on OK.
 */
#include "editor/tools_tone/ui/GetCanvas.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QLabel>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/Dib24Work.h"

namespace {
// Edit and slider ids: Sum, Left, Right, Top, Bottom.
const int kEditIds[5] = {642, 643, 668, 926, 662};
// The id and name arrays share one index, which is also cast to CCanvasModel::Side, so their order
// must match that enum.
const int kSliderIds[5] = {640, 875, 991, 876, 649};
const char* const kNames[5] = {"Sum", "Left", "Right", "Top", "Bottom"};
const int kCaptionIds[5] = {66910, 66911, 66912, 66913, 66914};
constexpr int kPreviewMin = 240;
constexpr int IDC_PREVIEW = 644, IDC_COLOUR = 678, IDC_EXECUTE = 1036, IDC_UNDO = 873, IDC_REDO = 874;
}  // namespace

CGetCanvas::CGetCanvas(const CServices& services, const CProgramSettings* program, const CanvasViewHooks& view,
                       QWidget* parent)
    : CResizableDialog(parent, true, services.prompter),
      services_(services),
      program_(program),
      view_(view),
      preview_(WithId(new QWidget(this), IDC_PREVIEW)),
      colour_(WithId(new QPushButton(tr("Color"), this), IDC_COLOUR)),
      execute_(WithId(new QPushButton(tr("Execute"), this), IDC_EXECUTE)),
      undo_(WithId(new QPushButton(tr("Undo"), this), IDC_UNDO)),
      redo_(WithId(new QPushButton(tr("Redo"), this), IDC_REDO)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      close_(WithId(new QPushButton(tr("Close"), this), 2)) {
  SetHelpTopic(this, "Umformen.htm", "BildflaecheVergroessern");
  setWindowTitle(tr("Extend canvas"));
  preview_->setMinimumSize(kPreviewMin, kPreviewMin);
  SetPreviewServices(services.clock, program ? program->PreviewDelay : 50, nullptr);
  resize(560, 420);
  for (int i = 0; i < 5; ++i) {
    const auto side = CCanvasModel::Side(i);
    sliders_[i] = WithId(new CPaintedSliderCtrl(Qt::Vertical, this), kSliderIds[i]);
    sliders_[i]->setToolTip(tr(kNames[i]));
    sliders_[i]->setRange(0, CCanvasModel::kMax);
    sliders_[i]->setPageStep(16);
    sliders_[i]->setSingleStep(1);
    sliders_[i]->setTickInterval(16);
    sliders_[i]->setTickPosition(QSlider::TicksBothSides);
    sliders_[i]->setInvertedAppearance(true);
    edits_[i] = WithId(new QLineEdit(this), kEditIds[i]);
    edits_[i]->setFixedWidth(48);
    // As wide as the edit, the name centred under the column.
    NewCaption(this, tr(kNames[i]), kCaptionIds[i])->setFixedWidth(48);
    connect(sliders_[i], &QSlider::valueChanged, this, [this, side](int pos) {
      // ShowValues moves the sliders from code; those signals must not be written back to the
      // model.
      if (showing_) return;
      model_.OnSlider(side, pos);
      ShowValues(-1);
      // While the thumb is held, the preview is refreshed with a delay; letting go requests the
      // final picture through sliderReleased.
      if (sliders_[side]->isSliderDown())
        Refresh();
      else
        Invalidate();
    });
    connect(sliders_[i], &QSlider::sliderReleased, this, [this] { Invalidate(); });
    ConnectTypedValue(
        edits_[i], [this, side](const QString& text) { return model_.OnEdit(side, text.toStdString()); },
        [this, side](QLineEdit* keep) {
          // keep is the edit being typed in; its text is left alone so that the caret and
          // half-typed input survive.
          ShowValues(keep ? side : -1);
          Invalidate();
        });
  }
  connect(colour_, &QPushButton::clicked, this, [this] {
    const plat::ColorRef c = plat::ColorRef(model_.values.colour);
    // The colour value has red in its lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
    const QColor picked = QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), this,
                                                 QString::fromStdString(KalveroStrings().Get(139)));
    if (!picked.isValid()) return;
    model_.values.colour = int(plat::Rgb(uint8_t(picked.red()), uint8_t(picked.green()), uint8_t(picked.blue())));
    ShowColour();
    Invalidate();
  });
  connect(execute_, &QPushButton::clicked, this, [this] {
    if (view_.doc) ApplyCanvas(*view_.doc, model_.values, view_.refreshOrFit);
    Reattach();
  });
  connect(undo_, &QPushButton::clicked, this, [this] {
    if (view_.undo) view_.undo();
    Reattach();
  });
  connect(redo_, &QPushButton::clicked, this, [this] {
    if (view_.redo) view_.redo();
    Reattach();
  });
  // Return in an edit confirms, as in the other tool dialogs.
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &CGetCanvas::accept);
  connect(close_, &QPushButton::clicked, this, &CGetCanvas::reject);
}

bool CGetCanvas::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CPaneRef sliders = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_WIDTH, 5, 0, 0);
  for (int i = 0; i < 5; ++i)
    sliders << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
                << Item(kEditIds[i], LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(kSliderIds[i], LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60)
                << Item(kCaptionIds[i], LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {IDC_COLOUR, IDC_EXECUTE, IDC_UNDO, IDC_REDO, 1, 2})
    buttons << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
                                        << Item(IDC_PREVIEW, 0, 0, 0, kPreviewMin, kPreviewMin) << sliders)
                                    << buttons;
  UpdateLayout();
  if (services_.settings) model_.Load(CToolSettings(*services_.settings, program_ ? program_->SaveSettings : 0));
  ShowValues(-1);
  ShowColour();
  if (services_.settings) RestoreDlgPlacement(this, "Canvas", *services_.settings);
  if (!view_.doc || !Attach(preview_, &view_.doc->m_Image)) {
    // Queued, so the dialog closes from the event loop and not in the middle of its own
    // initialisation.
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  DecorateButtonFromCommand(*execute_, 32981);
  DecorateButton(*ok_, 186);
  DecorateButton(*close_, 188);
  Reattach();
  // Set last, so that resizing by layout or placement above does not attach the preview too early.
  initialised_ = true;
  edits_[0]->selectAll();
  edits_[0]->setFocus();
  return true;
}

void CGetCanvas::ShowValues(int skipEdit) {
  // Raised while all five sliders are set, as each setValue can signal a change.
  showing_ = true;
  for (int i = 0; i < 5; ++i) {
    const auto side = CCanvasModel::Side(i);
    sliders_[i]->setValue(model_.SliderPos(side));
    sliders_[i]->SetSelection(model_.SliderPos(side), CCanvasModel::kMax);
    // A skipEdit of -1 matches no index and so rewrites all five edits.
    if (i != skipEdit) edits_[i]->setText(QString::number(model_.Total(side)));
  }
  showing_ = false;
}

void CGetCanvas::ShowColour() {
  const plat::ColorRef c = plat::ColorRef(model_.values.colour);
  colour_->setText(tr("Color"));
  colour_->setStyleSheet(QString("background-color: rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg(c >> 16));
}

// Needed after each step that may have changed the document's image, so the preview does not go on
// with the old one. With no document both buttons are disabled.
void CGetCanvas::Reattach() {
  const bool can = view_.doc && view_.doc->m_Undo.CanUndo(nullptr, nullptr);
  undo_->setEnabled(can);
  redo_->setEnabled(view_.doc && view_.doc->m_Undo.CanRedo(nullptr, nullptr));
  if (view_.doc) Attach(preview_, &view_.doc->m_Image);
  Invalidate();
}

std::unique_ptr<CDib> CGetCanvas::Render(CDib& source) {
  CDib24Work ops;
  // The document's full width goes along with the source, so the model can relate margins in image
  // pixels to a smaller preview copy: 2400 against 240 would be 10 to 1.
  return model_.Render(ops, source, view_.doc ? view_.doc->m_Image.Width() : 0);
}

void CGetCanvas::OnClick(plat::Point* point) {
  const QImage shown = Painted();
  // Clicks beside the picture and a null point are ignored; a QImage without pixels has no valid
  // point either.
  if (!point || !shown.valid(point->x, point->y)) return;
  const QRgb p = shown.pixel(point->x, point->y);
  model_.values.colour = int(plat::Rgb(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))));
  ShowColour();
  Invalidate();
}

void CGetCanvas::accept() {
  // OK stores the values; Close goes through reject and does not, even if Execute was used.
  if (services_.settings) {
    CToolSettings settings(*services_.settings, program_ ? program_->SaveSettings : 0);
    model_.Save(settings);
  }
  CResizableDialog::accept();
}

void CGetCanvas::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  // The base class has to handle the new size first, since the preview is attached to the resized
  // control.
  if (initialised_ && view_.doc && Attach(preview_, &view_.doc->m_Image)) Invalidate();
}

void CGetCanvas::OnDestroy() {
  if (services_.settings) SaveDlgPlacement(this, "Canvas", *services_.settings);
  initialised_ = false;
  CResizableDialog::OnDestroy();
}

int OnExtendCanvas(const CServices& services, const CProgramSettings* program, const CanvasViewHooks& view,
                   QWidget* parent) {
  if (!view.doc || !view.doc->HasImage()) return 0;
  CGetCanvas dlg(services, program, view, parent);
  // Close gives 0 even if Execute has changed the image.
  if (dlg.exec() != QDialog::Accepted) return 0;
  // Works on the document as it now stands, so Execute followed by OK extends it twice.
  return ApplyCanvas(*view.doc, dlg.Values(), view.refreshOrFit) ? 1 : 0;
}
