/*
 * Edits tone curves in a dialog with a diagram, two level controls, channel buttons and named
 * presets. User edits of the curve end in model_; Changed then repaints the diagram and asks for a
 * new preview, which Render makes by applying the model's values. Render also measures the result
 * and feeds its histograms back to the diagram. SetupControls has to create grid_ before AfterInit
 * checks it and loads the presets, and OnDestroy writes them back. While showing_ is set, slider
 * and channel changes made by code are not taken for user input.
 */
#include "editor/tools_tone/ui/GetColorCurves.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Edge3D.h"

namespace {
constexpr int kPresetCaption = 66950, kStartCaption = 66951, kEndCaption = 66952;
}  // namespace

// Paints the model's 256 by 256 diagram inside a two pixel edge and passes the mouse on to the
// model in diagram coordinates. It keeps no curve data of its own, just the last painted picture.
class CGetColorCurves::DiagramWidget : public QWidget {
 public:
  explicit DiagramWidget(CGetColorCurves& owner) : QWidget(&owner), owner_(owner) {
    setFixedSize(260, 260);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Qt does not clear the background with this attribute, so paintEvent must fill the whole
    // widget itself, also when there is no grid.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!owner_.grid_) return;
    std::unique_ptr<CDib> d =
        owner_.model_.DrawDiagram(*owner_.grid_, owner_.hasHistograms_ ? &owner_.histograms_ : nullptr);
    if (!d) return;
    picture = SectionToImage(d->m_hBitmap);
    const plat::Colors3D c = plat::SystemColors3D();
    auto q = [](plat::ColorRef v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); };
    // The sunken edge: shadow/dark shadow on the top left, light/highlight below.
    p.setPen(q(c.shadow));
    p.drawLine(0, 0, 259, 0);
    p.drawLine(0, 0, 0, 259);
    p.setPen(q(c.darkShadow));
    p.drawLine(1, 1, 258, 1);
    p.drawLine(1, 1, 1, 258);
    p.setPen(q(c.highlight));
    p.drawLine(0, 259, 259, 259);
    p.drawLine(259, 0, 259, 259);
    p.setPen(q(c.light));
    p.drawLine(1, 258, 258, 258);
    p.drawLine(258, 1, 258, 258);
    p.drawImage(2, 2, picture);
  }
  void mousePressEvent(QMouseEvent* e) override {
    const plat::Point pt = At(e);
    bool changed = false;
    if (e->button() == Qt::LeftButton) {
      changed = true;  // repainted in all cases
      // The grab keeps a drag alive outside the widget, so points outside 0 to 255 can reach the
      // model.
      if (owner_.model_.LeftDown(pt)) grabMouse();
    } else if (e->button() == Qt::RightButton) {
      changed = owner_.model_.RightDown(pt);
    }
    if (changed) owner_.Changed(false);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    ShowCursorPosition(e->position().toPoint());
    if (owner_.model_.MouseMove(At(e))) {
      owner_.Changed(false);
      // Changed just schedules the diagram's paint; repainting at once lets the curve follow the
      // pointer.
      repaint();
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release without a drag is ignored, which pairs releaseMouse with the grab made on the
    // press.
    if (e->button() != Qt::LeftButton || !owner_.model_.dragging) return;
    releaseMouse();
    owner_.model_.LeftUp();
  }

 private:
  // Takes off the edge: widget point (2, 2) is diagram point (0, 0), and (257, 257) is (255, 255).
  static plat::Point At(QMouseEvent* e) { return {int(e->position().x()) - 2, int(e->position().y()) - 2}; }
  CGetColorCurves& owner_;
};

CGetColorCurves::CGetColorCurves(const AdjustDialogEnv& env, std::string presetFile, QWidget* parent)
    : CPreviewDialog(env, tr("Colorcurves"), "CCurve", "Bild.htm", "Farbkurven", parent),
      presetFile_(std::move(presetFile)),
      diagram_(WithId(new DiagramWidget(*this), IDC_DIAGRAM)),
      start_(NewSlider(IDC_START)),
      end_(NewSlider(IDC_END)),
      startEdit_(WithId(new QLineEdit(this), IDC_START_EDIT)),
      endEdit_(WithId(new QLineEdit(this), IDC_END_EDIT)),
      reset_(WithId(new QPushButton(tr("0-Position"), this), IDC_RESET)),
      saveAs_(WithId(new QPushButton(tr("Save as"), this), IDC_SAVE_AS)),
      list_(WithId(new QComboBox(this), IDC_PRESETS)) {
  const int ids[3] = {IDC_RED, IDC_GREEN, IDC_BLUE};
  const QString names[3] = {tr("Red"), tr("Green"), tr("Blue")};
  // The pointers lead into model_, a member, so they stay valid after the constructor. Each
  // handler copies its own pointer, because this local array does not.
  int* flags[3] = {&model_.values.red, &model_.values.green, &model_.values.blue};
  for (int c = 0; c < 3; ++c) {
    channels_[c] = WithId(new QPushButton(names[c], this), ids[c]);
    channels_[c]->setCheckable(true);
    connect(channels_[c], &QPushButton::toggled, this, [this, flag = flags[c]](bool on) {
      if (showing_) return;
      *flag = on ? 1 : 0;
      Changed(false);
    });
  }
  startEdit_->setFixedWidth(40);
  endEdit_->setFixedWidth(40);
  QLabel* preset = NewCaption(this, tr("Preset"), kPresetCaption);
  preset->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  preset->adjustSize();
  for (int id : {int(kStartCaption), int(kEndCaption)}) {
    QLabel* level = NewCaption(this, id == kStartCaption ? tr("Start") : tr("End"), id);
    level->setMinimumWidth(40);
    level->adjustSize();
  }
  list_->setMinimumWidth(120);
  resize(720, 420);
  for (CPaintedSliderCtrl* s : {start_, end_}) {
    connect(s, &QSlider::valueChanged, this, [this, s](int pos) {
      if (showing_) return;
      // The slider runs against the level: position 55 means level 200. ShowLevels then turns the
      // stored level back into a position.
      if (s == start_)
        model_.SetStartLevel(255 - pos);
      else
        model_.SetEndLevel(255 - pos);
      ShowLevels();
      Changed(s->isSliderDown());
    });
    connect(s, &QSlider::sliderReleased, this, [this] { Invalidate(); });
  }
  for (QLineEdit* e : {startEdit_, endEdit_}) {
    ConnectTypedValue(
        e,
        [this, e](const QString& text) {
          return e == startEdit_ ? model_.OnStartEdit(text.toStdString()) : model_.OnEndEdit(text.toStdString());
        },
        [this](QLineEdit* keep) {
          ShowLevels(keep);
          Changed(false);
        });
  }
  connect(reset_, &QPushButton::clicked, this, [this] {
    model_.Reset();
    ShowLevels();
    Changed(false);
  });
  connect(saveAs_, &QPushButton::clicked, this, &CGetColorCurves::OnSaveAs);
  // activated comes from the user's choice alone, so FillPresets and OnSaveAs can set the index
  // without applying a preset. The keyboard is asked directly, as the signal carries no modifiers.
  connect(list_, &QComboBox::activated, this, [this](int index) {
    ChoosePreset(index, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  });
}

CGetColorCurves::~CGetColorCurves() = default;

QImage CGetColorCurves::DiagramPicture() const { return diagram_->picture; }

void CGetColorCurves::BuildLayout() {
  // Decorated before the tree reads their sizes.
  for (QPushButton* c : channels_) DecorateCheckButton(*c, true);
  DecorateButton(*reset_, 190);
  DecorateButtonFromCommand(*saveAs_, 32884);
  CPaneRef left = Pane(LAYOUT_VERTICAL, 0, 5, 0, 0);
  CPaneRef okRow = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) okRow << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  left << Item(IDC_PREVIEW, 0, 0, 0, 160, 160) << okRow;
  CPaneRef presets = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  presets << Item(IDC_SAVE_AS, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(kPresetCaption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_PRESETS, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  // A level column: its caption over the edit over the slider.
  auto level = [this](int caption, int edit, int slider) {
    return Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
           << Item(caption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
           << Item(edit, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
           << Item(slider, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60);
  };
  CPaneRef middle = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  middle << level(kStartCaption, IDC_START_EDIT, IDC_START)
         << Item(IDC_DIAGRAM, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1) << level(kEndCaption, IDC_END_EDIT, IDC_END);
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {int(IDC_RESET), int(IDC_RED), int(IDC_GREEN), int(IDC_BLUE)})
    buttons << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CPaneRef right = Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0);
  right << presets << middle << buttons;
  // The right side has a fixed width, so extra room in the dialog goes to the preview on the left.
  CreateRoot(LAYOUT_HORIZONTAL, 5, 0) << left << right;
  UpdateLayout();
  SetupControls();
}

void CGetColorCurves::SetupControls() {
  // Styling and setting the sliders can emit valueChanged, which must not reach the model here.
  // ShowLevels puts the flag back to what it found, so it stays set until the end.
  showing_ = true;
  const plat::ColorRef colours[2][3] = {{0x808080, 0xC0C0C0, 0x808080}, {0xFFFFFF, 0xFFFFFF, 0xC0C0C0}};
  CPaintedSliderCtrl* sliders[2] = {start_, end_};
  for (int i = 0; i < 2; ++i) StyleSlider(sliders[i], 0, 255, 1, 16, colours[i][0], colours[i][1], colours[i][2]);
  model_.Reset();
  ShowLevels();
  grid_ = background_.Create(256, 256);
  showing_ = false;
}

void CGetColorCurves::AfterInit() {
  // Without a grid the diagram cannot be drawn, so the dialog closes with 0, queued to let the
  // initialisation finish first. The presets stay unloaded and are therefore not written in
  // OnDestroy.
  if (!grid_) {
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return;
  }
  presets_.Load(presetFile_);
  presetsLoaded_ = true;
  FillPresets();
  startEdit_->selectAll();
  startEdit_->setFocus();
}

void CGetColorCurves::OnDestroy() {
  // A run that ended before loading them never writes the presets away.
  if (presetsLoaded_) presets_.Save(presetFile_);
  presetsLoaded_ = false;
  CPreviewDialog::OnDestroy();
}

void CGetColorCurves::ShowLevels(QLineEdit* typing) {
  const bool was = showing_;
  showing_ = true;
  const int levels[2] = {model_.startLevel, model_.endLevel};
  CPaintedSliderCtrl* sliders[2] = {start_, end_};
  QLineEdit* edits[2] = {startEdit_, endEdit_};
  for (int i = 0; i < 2; ++i) {
    ShowSlider(sliders[i], CColorCurvesModel::SliderPos(levels[i]));
    // The edit being typed in is left alone, so half-typed input is not replaced.
    if (edits[i] != typing) edits[i]->setText(QString::number(levels[i]));
  }
  const int* flags[3] = {&model_.values.red, &model_.values.green, &model_.values.blue};
  for (int c = 0; c < 3; ++c) channels_[c]->setChecked(*flags[c] != 0);
  showing_ = was;
}

void CGetColorCurves::FillPresets() {
  list_->clear();
  for (const auto& [name, text] : presets_.items) list_->addItem(QString::fromStdString(name));
  // Filling an empty combo box selects its first entry, which would look like a chosen preset.
  list_->setCurrentIndex(-1);
}

void CGetColorCurves::ChoosePreset(int index, bool ctrl) {
  if (index < 0 || index >= list_->count()) return;
  const std::string name = list_->itemText(index).toStdString();
  const auto it = presets_.items.find(name);
  if (it == presets_.items.end()) return;
  // Ctrl deletes the chosen preset from the list and leaves the curve as it is.
  if (ctrl) {
    presets_.items.erase(it);
    FillPresets();
    return;
  }
  model_.ApplyPreset(it->second);
  ShowLevels();
  Changed(false);
}

void CGetColorCurves::OnSaveAs() {
  CGetTextInput ask(539, this);
  if (ask.exec() != QDialog::Accepted || ask.text.empty()) return;
  // An existing name is overwritten without asking. The file is not touched until OnDestroy.
  presets_.items[ask.text] = model_.PresetText();
  FillPresets();
  list_->setCurrentIndex(list_->findText(QString::fromStdString(ask.text)));
}

// Slider drags pass true for a delayed preview, finished steps pass false. The diagram is due for
// repainting in both cases.
void CGetColorCurves::Changed(bool delayed) {
  diagram_->update();
  if (delayed)
    Refresh();
  else
    Invalidate();
}

std::unique_ptr<CDib> CGetColorCurves::Render(CDib& source) {
  std::unique_ptr<CDib> out = ApplyColorCurves(*this, source, model_.values);
  if (!out) return nullptr;
  std::unique_ptr<int[]> h[4] = {GetHistogramRed(*out), GetHistogramGreen(*out), GetHistogramBlue(*out),
                                 GetHistogramLuminance(*out)};
  // All four or none: a failed histogram leaves the previous set in place, so the diagram does not
  // mix two results.
  if (h[0] && h[1] && h[2] && h[3]) {
    for (int c = 0; c < 4; ++c) histograms_[size_t(c)].assign(h[c].get(), h[c].get() + 256);
    hasHistograms_ = true;
    diagram_->update();
  }
  return out;
}

void CGetColorCurves::OnClick(plat::Point* point) {
  const QImage shown = Painted();
  if (shown.isNull() || !shown.rect().contains(point->x, point->y)) return;
  const QRgb c = shown.pixel(point->x, point->y);
  // The HSV value is the largest channel, so a pixel of (200, 120, 40) is judged by its 200. When
  // the model adds no knot, nothing is redrawn.
  if (!model_.AddKnotAtBrightness(RGB2HSV(plat::Rgb(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)))).value))
    return;
  Changed(false);
}

QWidget* CGetColorCurves::Diagram() const { return diagram_; }
