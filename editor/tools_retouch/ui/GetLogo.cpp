/*
 * Lets the user put a picture, a date or a typed text as a logo over the image and see the result
 * live. The values live in model_: sliders and number boxes write to it directly, while Rebuild()
 * fetches the colours and check boxes and has the text logo built again. Invalidate() then asks
 * for a new preview, which Render() leaves to the model. The constructor creates and connects the
 * controls, but they get their values only in OnInitDialog(), after the settings are loaded. Two
 * flags guard that phase: showing_ while the controls are filled, initialised_ once the preview is
 * attached.
 */
#include "editor/tools_retouch/ui/GetLogo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/FileSelector.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_retouch/ui/GetFont.h"

namespace {
// The tables here run in the order of CLogoModel::Field. One index picks the slider, the number
// box, the caption and the model's field, so a change of order must be made in all of them and in
// the enum.
const int kSliderIds[4] = {CGetLogo::IDC_SIZE, CGetLogo::IDC_HPOS, CGetLogo::IDC_VPOS, CGetLogo::IDC_TRANS};
const int kEditIds[4] = {CGetLogo::IDC_SIZE_EDIT, CGetLogo::IDC_HPOS_EDIT, CGetLogo::IDC_VPOS_EDIT,
                         CGetLogo::IDC_TRANS_EDIT};
const int kLabelIds[4] = {921, 923, 925, 927};
constexpr int kCaptionWidth = 60;
const char* const kLabels[4] = {"Size", "Dist. from left", "Dist. from top", "Transparency"};
}  // namespace

// The returned function gives an empty string when GetImageDateText() writes nothing into s.
ImageDateText CGetLogo::DateText() {
  return [](const char* path) {
    std::string s;
    GetImageDateText(path, s);
    return s;
  };
}

CGetLogo::CGetLogo(const AdjustDialogEnv& env, ITextRaster& raster, std::string imagePath, QWidget* parent)
    : CResizableDialog(parent, true, env.services.prompter),
      env_(env),
      raster_(raster),
      preview_(WithId(new QWidget(this), IDC_PREVIEW)),
      textColour_(WithId(new CFontColorButton(tr("V"), this), IDC_TEXT_COLOR)),
      backColour_(WithId(new CFontColorButton(tr("H"), this), IDC_BACK_COLOR)),
      transparent_(WithId(new QCheckBox(tr("Transparent"), this), IDC_TRANSPARENT)),
      soft_(WithId(new QCheckBox(tr("Soft"), this), IDC_SOFT)),
      showLogo_(WithId(new QCheckBox(tr("Show logo"), this), IDC_SHOW_LOGO)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)),
      logoButton_(WithId(new QPushButton(tr("Logo"), this), IDC_LOGO)) {
  setWindowTitle(tr("Superimpose Logo"));
  model_.imagePath = std::move(imagePath);
  preview_->setMinimumSize(240, 240);
  SetPreviewServices(env_.services.clock, env_.program ? env_.program->PreviewDelay : 50, env_.histogram);
  // The columns as wide as the longest word of their captions, 60 at least.
  int captionWidth = kCaptionWidth;
  // Word wrap breaks at spaces, so a column need only hold the widest single word. "Dist. from
  // left" counts as "Dist.", "from" and "left", while "Transparency" has to fit whole. The 2 is a
  // small reserve in pixels.
  for (const char* text : kLabels)
    for (const QString& word : tr(text).split(u' '))
      captionWidth = std::max(captionWidth, fontMetrics().horizontalAdvance(word) + 2);
  int captionHeight = 0;
  for (int f = 0; f < 4; ++f) {
    const auto field = CLogoModel::Field(f);
    sliders_[f] = WithId(new CPaintedSliderCtrl(Qt::Vertical, this), kSliderIds[f]);
    edits_[f] = WithId(new QLineEdit(this), kEditIds[f]);
    edits_[f]->setFixedWidth(44);
    // Over the column of its box and slider, on as many lines as it takes.
    QLabel* caption = NewCaption(this, tr(kLabels[f]), kLabelIds[f]);
    caption->setWordWrap(true);
    caption->setFixedWidth(captionWidth);
    captionHeight = std::max(captionHeight, caption->heightForWidth(captionWidth));
    // While the handle is held down each step calls Refresh(); the Invalidate() left out then
    // follows from sliderReleased. A change by key or wheel has no release, so it calls
    // Invalidate() at once.
    connect(sliders_[f], &QSlider::valueChanged, this, [this, field](int pos) {
      if (showing_) return;
      model_.OnSlider(field, pos);
      ShowValue(field, true);
      if (sliders_[field]->isSliderDown())
        Refresh();
      else
        Invalidate();
    });
    connect(sliders_[f], &QSlider::sliderReleased, this, [this] { Invalidate(); });
    // The first function hands the typed text to the model, the second shows the outcome. A
    // non-null keep leaves the text in the box alone and moves only the slider; with null the box
    // is rewritten from the model too.
    ConnectTypedValue(
        edits_[f], [this, field](const QString& text) { return model_.OnEdit(field, text.toStdString()); },
        [this, field](QLineEdit* keep) {
          ShowValue(field, !keep);
          Rebuild();
        });
  }
  const struct {
    int id;
    const char* text;
  } buttons[] = {{IDC_DATE, "Date"}, {IDC_DATE_TIME, "Date + Time"}, {IDC_TEXT, "Text"}, {IDC_FONT, "Font"}};
  for (const auto& b : buttons) {
    auto* button = WithId(new QPushButton(tr(b.text), this), b.id);
    connect(button, &QPushButton::clicked, this, [this, id = b.id] {
      if (id == IDC_DATE || id == IDC_DATE_TIME) {
        // Builder 1 is the date and 2 the date with time; OnText() sets 3 for a typed text.
        model_.builder = id == IDC_DATE ? 1 : 2;
        Rebuild();
      } else if (id == IDC_TEXT) {
        OnText();
      } else {
        OnFont();
      }
    });
  }
  // The four captions as high as the one of most lines, so the boxes below line up.
  for (int id : kLabelIds) FindControl(this, id)->setFixedHeight(captionHeight);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &CGetLogo::accept);
  connect(cancel_, &QPushButton::clicked, this, &CGetLogo::reject);
  connect(logoButton_, &QPushButton::clicked, this, &CGetLogo::OnLogoFile);
  connect(textColour_, &CFontColorButton::colorChanged, this, [this] { Rebuild(); });
  connect(backColour_, &CFontColorButton::colorChanged, this, [this] { Rebuild(); });
  for (QCheckBox* c : {transparent_, soft_, showLogo_})
    connect(c, &QCheckBox::toggled, this, [this] {
      // setChecked() emits toggled() while OnInitDialog() fills the boxes. A Rebuild() at that
      // point would read boxes not yet filled: with "Transparent" just set, "Soft" would still be
      // off and overwrite the loaded model_.soft.
      if (!showing_) Rebuild();
    });
  resize(520, 400);
}

QAbstractButton* CGetLogo::Button(int id) const { return qobject_cast<QAbstractButton*>(FindControl(this, id)); }

bool CGetLogo::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CPaneRef sliders = Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0);
  for (int f = 0; f < 4; ++f)
    sliders << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 3, 0, 0)
                << Item(kLabelIds[f], LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(kEditIds[f], LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(kSliderIds[f], LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60));
  CPaneRef colours = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {int(IDC_TEXT_COLOR), int(IDC_BACK_COLOR), int(IDC_TRANSPARENT), int(IDC_SOFT), int(IDC_SHOW_LOGO)})
    colours << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CPaneRef sources = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {int(IDC_LOGO), int(IDC_DATE), int(IDC_DATE_TIME), int(IDC_TEXT), int(IDC_FONT)})
    sources << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CPaneRef ok = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) ok << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0) << Item(IDC_PREVIEW, 0, 0, 0, 240, 240) << sliders)
      << colours << sources << ok;
  UpdateLayout();

  if (env_.services.settings) {
    model_.Load(*env_.services.settings, env_.program ? env_.program->SaveSettings : 0);
    RestoreDlgPlacement(this, "Logo", *env_.services.settings);
  }
  showing_ = true;
  for (int f = 0; f < 4; ++f) {
    CPaintedSliderCtrl* s = sliders_[f];
    // The range has to be set before ShowValue(), because a Qt slider cuts a position to its
    // current range, which is 0 to 99 at first.
    s->setRange(0, CLogoModel::SliderMax(CLogoModel::Field(f)));
    s->setPageStep(10);
    s->setSingleStep(1);
    s->setTickInterval(10);
    s->setTickPosition(QSlider::TicksBothSides);
    // Qt puts the minimum of a vertical slider at the bottom; inverted, position 0 is at the top.
    s->setInvertedAppearance(true);
    ShowValue(CLogoModel::Field(f), true);
  }
  textColour_->SetColor(model_.textColour);
  backColour_->SetColor(model_.back);
  transparent_->setChecked(model_.transparent);
  soft_->setChecked(model_.soft);
  soft_->setEnabled(model_.transparent);
  showLogo_->setChecked(model_.showLogo);
  showing_ = false;

  // Without a preview the dialog closes as if cancelled. The call is queued so that done(0) runs
  // from the event loop and not in the middle of the initialisation. initialised_ stays false, so
  // OnSize() and Rebuild() ask for no repaint until then.
  if (!Attach(preview_, env_.image)) {
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  DecorateButton(*logoButton_, 431);
  initialised_ = true;
  edits_[CLogoModel::Size]->selectAll();
  edits_[CLogoModel::Size]->setFocus();
  return true;
}

// A new size needs the preview attached again before it is drawn. Size events that come before
// OnInitDialog() is through, or after OnDestroy(), only reach the base class.
void CGetLogo::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  if (initialised_ && Attach(preview_, env_.image)) Invalidate();
}

// What SaveOnClose() and the placement write does not depend on OK; SaveOnOk() is reached only
// through accept().
void CGetLogo::OnDestroy() {
  if (env_.services.settings) {
    model_.SaveOnClose(*env_.services.settings);
    SaveDlgPlacement(this, "Logo", *env_.services.settings);
  }
  initialised_ = false;
  CResizableDialog::OnDestroy();
}

void CGetLogo::accept() {
  if (env_.services.settings) model_.SaveOnOk(*env_.services.settings, env_.program ? env_.program->SaveSettings : 0);
  CResizableDialog::accept();
}

void CGetLogo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(env_.services.help, "Effekte.htm", "LogoEinblenden");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}

void CGetLogo::ShowValue(CLogoModel::Field f, bool withText) {
  {
    // Without the blocker setValue() would come back through valueChanged and OnSlider(), and a
    // typed value would be replaced by the one worked out from the slider position.
    const QSignalBlocker block(sliders_[f]);
    sliders_[f]->setValue(model_.SliderPos(f));
  }
  if (withText) edits_[f]->setText(QString::number(model_.Value(f)));
}

// The controls are the source here and the model the target, so they must already show the model's
// values when this runs.
void CGetLogo::Rebuild() {
  model_.textColour = textColour_->Color();
  model_.back = backColour_->Color();
  model_.transparent = transparent_->isChecked();
  model_.soft = soft_->isChecked();
  model_.showLogo = showLogo_->isChecked();
  soft_->setEnabled(model_.transparent);
  model_.BuildTextLogo(raster_, DateText());  // a failure keeps the old logo
  if (initialised_) Invalidate();
}

std::unique_ptr<CDib> CGetLogo::Render(CDib& source) { return model_.Render(*this, source); }

void CGetLogo::OnClick(plat::Point* point) {
  // The colour of the pixel under the mouse, as the preview shows it.
  const QImage shown = Painted();
  if (!point || shown.isNull()) return;
  const QPoint at(point->x, point->y);
  // A click beside the picture has no pixel to read. In a picture 240 wide, x may be 0 to 239.
  if (!shown.rect().contains(at)) return;
  const QColor c = shown.pixelColor(at);
  backColour_->SetColor(plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())));
  Rebuild();
}

void CGetLogo::OnLogoFile() {
  CFileSelector selector(env_.services.files);
  selector.m_Title = KalveroStrings().Get(425);
  selector.m_RecentKey = "RecentLogoDirs";
  selector.SetFilter(".bmp|.dib|.jpg|.jps|.jpg|.jpeg|.png|.tif|.jp2");
  if (!model_.path.empty()) selector.SetPath(model_.path);
  if (selector.DoModal() != 1 || selector.m_Result.empty()) return;
  model_.LoadLogoFile(selector.m_Result.front());
  // Only a repaint: Rebuild() would run BuildTextLogo() again after the file has been loaded.
  Invalidate();
}

void CGetLogo::OnText() {
  CGetTextInput input("", model_.text, false, this);
  if (input.exec() != QDialog::Accepted) return;
  model_.text = input.text;
  // Set only after OK, so a cancelled text input leaves both the old text and the old kind of logo
  // in place.
  model_.builder = 3;
  Rebuild();
}

void CGetLogo::OnFont() {
  CGetFont dlg(this);
  dlg.Model().values = model_.font;
  if (dlg.exec() == QDialog::Accepted) {
    model_.font = dlg.Model().values;
    // The font is saved as soon as its own dialog is accepted, even if the logo dialog is
    // cancelled later.
    if (env_.services.settings) model_.SaveFont(*env_.services.settings);
  }
  Rebuild();
}
