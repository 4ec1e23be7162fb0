/*
 * Asks for a print size in centimetres, a resolution and the fit, border and filter choices, and
 * previews how the image will sit on the paper. Typed texts and picked formats go into model_;
 * Recompute lets it work out the dependent values and writes the texts back, with showing_ set so
 * that the boxes' own signals don't feed them in again. The preview is drawn from the boxes' texts
 * and the model's frame, which the mouse can drag. ReadTexts copies the controls into the model
 * before it is checked, used for the full-screen view or saved.
 */
#include "editor/tools_tone/ui/FormatterDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "editor/shell/CalcFitRect.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/browse/Formatter.h"
#include "editor/tools_tone/ResizeModel.h"
#include "editor/tools_tone/ui/ProjectivePreview.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/ViewPeers.h"
#include "platform/Prompter.h"

namespace {
constexpr int IDC_WIDTH = 651, IDC_HEIGHT = 656, IDC_DPI = 653, IDC_FIT = 1087, IDC_BORDER = 1088, IDC_FILTER = 1055,
              IDC_PREVIEW = 644, IDC_ORIGINAL = 671;
// The captions of the lists, each before its list.
constexpr struct {
  int id, list;
  const char* text;
} kCaptions[] = {{7651, IDC_WIDTH, "Landscape"}, {7656, IDC_HEIGHT, "Portrait"}, {7653, IDC_DPI, "DPI"},
                 {7055, IDC_FILTER, "Filter"}};

QRect Q(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

// An image without Adr() is treated like none: image_ becomes null, exec returns at once and
// Recompute does nothing.
CFormatterDialog::CFormatterDialog(const CServices& services, CProgramSettings* program, CDib* image,
                                   const IPhotoFormats& formats, IFullScreenImage* fullScreen, QWidget* parent)
    : CResizableDialog(parent, true, services.prompter),
      services_(services),
      program_(program),
      image_(image && image->Adr() ? image : nullptr),
      formats_(formats.Formats()),
      fullScreen_(fullScreen),
      width_(WithId(new QComboBox(this), IDC_WIDTH)),
      height_(WithId(new QComboBox(this), IDC_HEIGHT)),
      dpi_(WithId(new QComboBox(this), IDC_DPI)),
      fit_(WithId(new QCheckBox(tr("completely fit in"), this), IDC_FIT)),
      border_(WithId(new QCheckBox(tr("2mm cutter-border"), this), IDC_BORDER)),
      filter_(WithId(new QComboBox(this), IDC_FILTER)),
      preview_(WithId(new QWidget(this), IDC_PREVIEW)),
      original_(WithId(new QPushButton(tr("Preview original size"), this), IDC_ORIGINAL)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)) {
  SetHelpTopic(this, "Umformen.htm", "Ausgabeformat");
  setWindowTitle(tr("Output-format in centimeter"));
  width_->setToolTip(tr("Landscape"));
  height_->setToolTip(tr("Portrait"));
  dpi_->setToolTip(tr("DPI"));
  // Has to come before the connections below, since a combo box has a lineEdit() only when it is
  // editable.
  for (QComboBox* b : {width_, height_, dpi_}) MakeTypedCombo(*b);
  for (const auto& c : kCaptions) {
    QLabel* caption = NewCaption(this, tr(c.text), c.id);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(FindControl(this, c.list));
    caption->resize(caption->sizeHint().width(), width_->sizeHint().height());
  }
  // Filled before currentTextChanged is connected, so adding the entries doesn't reach the model.
  for (const char* d : {"75", "100", "150", "200", "300", "400", "600"}) dpi_->addItem(d);
  // The index in this list is what the model keeps as its filter, so the order of the names is
  // part of the stored value.
  for (const char* f : kScaleFilterNames) filter_->addItem(f);
  preview_->setMinimumSize(200, 150);
  preview_->installEventFilter(this);
  resize(520, 460);
  ok_->setDefault(true);  // Return in a field confirms
  connect(ok_, &QPushButton::clicked, this, &CFormatterDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &CFormatterDialog::reject);
  // textEdited comes from the user's typing and not from setEditText, so no check of showing_ is
  // needed. An emptied field is passed over, which lets the user clear it and type anew without
  // upsetting the height. Only the height's text is rewritten, never the one being typed.
  connect(width_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.isEmpty()) return;
    model_.OnWidthTyped(t.toStdString());
    Recompute(CFormatterModel::UpdHeight);
  });
  connect(height_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.isEmpty()) return;
    model_.OnHeightTyped(t.toStdString());
    Recompute(CFormatterModel::UpdWidth);
  });
  // Both boxes list formats_ in the same order, so the index leads straight to the format, and the
  // box it came from decides between landscape and portrait. An index outside formats_ is ignored.
  auto picked = [this](bool portrait, int index) {
    if (index < 0 || index >= int(formats_.size())) return;
    const PhotoFormat& f = formats_[size_t(index)];
    model_.PickFormat(f.width, f.height, f.dpi, portrait);
    Recompute(7);
  };
  connect(width_, &QComboBox::activated, this, [picked](int i) { picked(false, i); });
  connect(height_, &QComboBox::activated, this, [picked](int i) { picked(true, i); });
  // This signal also comes from setEditText, so texts written by Recompute or OnInitDialog must be
  // held off with showing_.
  connect(dpi_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (showing_) return;
    model_.OnDpiText(t.toStdString());
    preview_->update();
  });
  for (QCheckBox* c : {fit_, border_})
    connect(c, &QCheckBox::toggled, this, [this] {
      if (showing_) return;
      model_.values.fitIn = fit_->isChecked();
      model_.values.cutBorder = border_->isChecked();
      Recompute(0);
    });
  connect(filter_, &QComboBox::activated, this, [this](int i) { model_.values.filter = i; });
  connect(original_, &QPushButton::clicked, this, &CFormatterDialog::OnOriginalSize);
}

// The 0 equals QDialog::Rejected, so a caller sees a missing image as a cancelled dialog.
int CFormatterDialog::exec() { return image_ ? CResizableDialog::exec() : 0; }

bool CFormatterDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // Decorated before the tree reads their sizes.
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  DecorateButtonFromCommand(*original_, 33243);
  const unsigned fixed = LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT;
  CPaneRef row1 = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int i = 0; i < 3; ++i)
    row1 << Item(kCaptions[i].id, fixed | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1) << Item(kCaptions[i].list, fixed, 0, 0, -1, -1);
  CPaneRef row2 = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {IDC_FIT, IDC_BORDER, kCaptions[3].id, IDC_FILTER})
    row2 << Item(id, fixed | (id == kCaptions[3].id ? LAYOUT_ALIGN_VCENTER : 0u), 0, 0, -1, -1);
  CPaneRef row3 = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {IDC_ORIGINAL, 1, 2}) row3 << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_PREVIEW, 0, 0, 0, 200, 150) << row1 << row2 << row3;
  UpdateLayout();
  // Entries go in unsorted and unfiltered, because the pick handler uses their index in formats_.
  for (const PhotoFormat& f : formats_) {
    width_->addItem(QString::fromStdString(f.name));
    height_->addItem(QString::fromStdString(f.name));
  }
  // The stored keys come first, then the first format fills in: its resolution only where the keys
  // gave none, its size through DefaultSize.
  if (services_.settings) model_.Load(CToolSettings(*services_.settings, 0), image_);
  if (!formats_.empty()) {
    if (model_.dpiText.empty()) model_.dpiText = std::to_string(formats_[0].dpi);
    model_.DefaultSize(formats_[0].width, formats_[0].height);
  }
  // Parsed only now, as dpiText may just have been taken from the first format.
  model_.m_dDpi = std::atof(model_.dpiText.c_str());
  // setChecked emits toggled, and that handler reads both boxes. Without the guard, ticking fit_
  // would copy the still unticked border_ into the model and lose a loaded cutBorder before the
  // next line shows it.
  showing_ = true;
  width_->setEditText(QString::fromStdString(model_.widthText));
  height_->setEditText(QString::fromStdString(model_.heightText));
  dpi_->setEditText(QString::fromStdString(model_.dpiText));
  fit_->setChecked(model_.values.fitIn);
  border_->setChecked(model_.values.cutBorder);
  filter_->setCurrentIndex(model_.values.filter);
  showing_ = false;
  // Queued, so that it runs from the event loop, after this method has also restored the
  // placement, and finds the preview's size as it is then.
  QMetaObject::invokeMethod(this, [this] { Recompute(0); }, Qt::QueuedConnection);
  if (services_.settings) RestoreDlgPlacement(this, "Formatter", *services_.settings);
  // The original size can only be judged when the screen's width and height in millimetres are
  // both known, that is, not zero.
  original_->setEnabled(program_ && program_->ScreenXmm && program_->ScreenYmm);
  return true;
}

// The bits name the fields to work out and rewrite; 0 leaves the texts alone and renews only the
// frame and the picture. The preview's size goes in because the model keeps its frame in preview
// pixels, so each change of that size needs another call.
void CFormatterDialog::Recompute(int bits) {
  if (!image_) return;
  model_.Recompute(bits, image_->Width(), image_->Lines(), preview_->width(), preview_->height());
  showing_ = true;
  if (bits & CFormatterModel::UpdWidth) width_->setEditText(QString::fromStdString(model_.widthText));
  if (bits & CFormatterModel::UpdHeight) height_->setEditText(QString::fromStdString(model_.heightText));
  if (bits & CFormatterModel::UpdDpi) dpi_->setEditText(QString::fromStdString(model_.dpiText));
  showing_ = false;
  preview_->update();
}

// Takes the controls as they stand. This matters for an emptied width or height: the typing
// handlers skip it and the model still holds the old number, while atof gives 0 here.
void CFormatterDialog::ReadTexts() {
  model_.widthText = width_->currentText().toStdString();
  model_.heightText = height_->currentText().toStdString();
  model_.dpiText = dpi_->currentText().toStdString();
  model_.m_dWidthCm = std::atof(model_.widthText.c_str());
  model_.m_dHeightCm = std::atof(model_.heightText.c_str());
  model_.m_dDpi = std::atof(model_.dpiText.c_str());
  model_.values.fitIn = fit_->isChecked();
  model_.values.cutBorder = border_->isChecked();
  model_.values.filter = filter_->currentIndex();
}

QImage CFormatterDialog::RenderPreview() {
  const int W = preview_->width(), H = preview_->height();
  // At least one pixel each way, because a QImage of size 0 is null and can't be painted on.
  QImage img(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  QPainter p(&img);
  // Read from the boxes and not from the model, so an empty or unreadable field counts as 0 at
  // once and gives a plain area instead of a picture.
  const double w = std::atof(width_->currentText().toStdString().c_str());
  const double h = std::atof(height_->currentText().toStdString().c_str());
  const double dpi = std::atof(dpi_->currentText().toStdString().c_str());
  if (!image_ || !(w > 0 && h > 0 && dpi > 0)) {
    p.fillRect(img.rect(), palette().button());
    return img;
  }
  const QImage picture = DibToQImage(*image_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  plat::Rect px;
  GetPixelRect(w, h, int(std::lround(dpi)), &px, 1);
  p.fillRect(img.rect(), QColor(128, 128, 128));
  if (fit_->isChecked() && px.right > 0 && px.bottom > 0) {
    plat::Rect d, r;
    // Fits the paper into the preview, then the image into the paper. The second rectangle is
    // relative to the paper: if d runs from 50 to 350 across, the image is fitted into a width of
    // 300 and then moved right by 50.
    CalcFitRect(px.right, px.bottom, W, H, &d);
    p.fillRect(Q(d), Qt::white);
    CalcFitRect(image_->Width(), image_->Lines(), d.right - d.left, d.bottom - d.top, &r);
    const QRect target = Q(r).translated(d.left, d.top);
    p.drawImage(target, picture);
    return img;
  }
  plat::Rect r;
  CalcFitRect(image_->Width(), image_->Lines(), W, H, &r);
  p.drawImage(Q(r), picture);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setPen(QPen(QBrush(Qt::black, Qt::DiagCrossPattern), 3));
  // The model's rectangles are relative to the fitted picture's corner, not the widget's, hence
  // the shift by r.
  p.drawRect(Q(model_.m_rcFrame).translated(r.left, r.top));
  // With an opaque background the gaps of the pen's pattern are filled in yellow, while the black
  // frame before lets the picture show through them.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::yellow);
  p.setPen(QPen(QBrush(Qt::red, Qt::DiagCrossPattern), 3));
  p.drawRect(Q(model_.m_rcInner).translated(r.left, r.top));
  return img;
}

bool CFormatterDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched != preview_) return CResizableDialog::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::Paint: {
      QPainter p(preview_);
      p.drawImage(0, 0, RenderPreview());
      // Returning true ends the paint event here, so the plain widget doesn't paint as well. The
      // mouse events below go on to the base class.
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton) model_.ButtonDown(m->pos().x(), m->pos().y());
      break;
    }
    // Without mouse tracking, which is off by default, Qt sends moves only while a button is held.
    // A repaint follows only when the model reports a change.
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (model_.MouseMove(m->pos().x(), m->pos().y())) preview_->update();
      break;
    }
    case QEvent::MouseButtonRelease:
      model_.ButtonUp();
      break;
    default:
      break;
  }
  return CResizableDialog::eventFilter(watched, e);
}

void CFormatterDialog::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  // Queued for the same reason as in OnInitDialog: Recompute should read the preview's size once
  // the resize has been dealt with.
  QMetaObject::invokeMethod(this, [this] { Recompute(0); }, Qt::QueuedConnection);
}

void CFormatterDialog::OnOriginalSize() {
  ReadTexts();
  if (!image_ || !model_.Valid() || !program_ || !fullScreen_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The model counts in centimetres and the screen in millimetres: a width of 30 is 300 mm and is
  // refused on a screen 290 mm wide.
  if (program_->ScreenXmm < model_.m_dWidthCm * 10 || program_->ScreenYmm < model_.m_dHeightCm * 10) {
    // The wait cursor goes before the message, or it would stay over the box. Each way out after
    // setOverrideCursor needs exactly one restore, since Qt stacks these cursors.
    QApplication::restoreOverrideCursor();
    plat::MessageBox(services_.prompter, KalveroStrings().Get(589), "", plat::MB_OK);
    return;
  }
  const plat::Point off = model_.CropOffset(image_->Width(), image_->Lines());
  std::unique_ptr<CDib> r = MakeOutputFormat(*image_, model_.m_dWidthCm, model_.m_dHeightCm, model_.m_dDpi,
                                             model_.values.fitIn, model_.values.cutBorder, model_.values.filter,
                                             off.x, off.y);
  std::unique_ptr<CDib> shown;
  int wmm = 0, hmm = 0;
  // shown stays null when no output was made or it has no size in millimetres, and the method then
  // ends without a message.
  if (r && r->GetSizeMM(wmm, hmm)) shown = ScaleToScreenFraction(*r, wmm, hmm, program_->ScreenXmm, program_->ScreenYmm);
  QApplication::restoreOverrideCursor();
  if (!shown || !shown->Adr()) return;
  // ZoomFullScreen is 0 only for the call of Show; the old value is put back afterwards, as
  // program_ is shared with the caller.
  const int zoomFullScreen = program_->ZoomFullScreen;
  program_->ZoomFullScreen = 0;
  fullScreen_->Show(*shown);
  program_->ZoomFullScreen = zoomFullScreen;
}

void CFormatterDialog::accept() {
  ReadTexts();
  // With invalid values the dialog simply stays open.
  if (!model_.Valid()) return;
  CResizableDialog::accept();
}

void CFormatterDialog::done(int r) {
  // OK and Cancel both end up here. After Cancel accept() hasn't run, so the texts are read again
  // before saving; saved_ keeps a second call from writing twice.
  if (!saved_ && services_.settings) {
    ReadTexts();
    CToolSettings settings(*services_.settings, 0);
    model_.Save(settings);
    SaveDlgPlacement(this, "Formatter", *services_.settings);
    saved_ = true;
  }
  CResizableDialog::done(r);
}

int OnOutputFormat(CImageDocument& doc, const CServices& services, CProgramSettings* program,
                   const IPhotoFormats& formats, IFullScreenImage* fullScreen,
                   const std::function<void()>& refreshOrFit, QWidget* parent) {
  return DoOutputFormat(
      doc,
      [&](CFormatterModel& m) {
        CFormatterDialog dlg(services, program, &doc.m_Image, formats, fullScreen, parent);
        // When the dialog isn't accepted, m is left untouched and false is returned. Otherwise the
        // model is copied out, because the dialog is destroyed at the end of this function.
        if (dlg.exec() != QDialog::Accepted) return false;
        m = dlg.Model();
        return true;
      },
      refreshOrFit);
}
