/*
 * Builds the modeless masking window and ties its controls to a CMaskEditorModel, which draws and
 * tracks on the picture through a CMaskEditView. Toggle creates the window, Start opens the model
 * and hooks the document's change callback, and only then is the window shown. Clicks go straight
 * to the model, and the model's onControls, onBitmap and onBlur callbacks bring its state back to
 * the controls with their signals blocked, so nothing echoes. It ends in one of two ways: Shutdown
 * on a normal close, or OnViewGone when the view widget dies first. Both clear g_window, the mark
 * of the one live instance.
 */
#include "editor/tools_retouch/ui/MaskEditWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/WindowRects.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_tone/ui/ColorRangeBase.h"
#include "editor/tools_tone/ui/GetLightRange.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Edge3D.h"

namespace {
// Set by the constructor and cleared by Shutdown, OnViewGone and the destructor. Each of them
// first checks that it still points to its own window, so a closed window that is deleted late
// cannot clear the pointer of a newer one.
CMaskEditWindow* g_window = nullptr;  // user-interface thread only

QColor FaceColour() {
  const plat::ColorRef c = plat::SystemColors3D().face;
  return QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c));
}
}  // namespace

// Button 1074: the bitmap mask fitted (never enlarged) on the button face,
// drawn with dropped pixels.
class CMaskEditWindow::BitmapPreview : public QWidget {
 public:
  // The list belongs to the model, so this widget must not paint once the model is reset;
  // OnViewGone hides the window before it does that.
  BitmapPreview(CMaskFigureList& list, QWidget* parent) : QWidget(parent), list_(list) { setFixedSize(64, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), FaceColour());
    CDib& mask = list_.m_bitmapMask;
    // Without a bitmap only the button face filled above remains.
    if (!mask.Adr()) return;
    plat::Rect r;
    FitRectInBox(mask.Width(), mask.Lines(), width(), height(), &r);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), SectionToImage(mask));
  }

 private:
  CMaskFigureList& list_;
};

CMaskEditWindow* CMaskEditWindow::Instance() { return g_window; }

// close() may be refused by QueryClose. Then g_window still equals w and the window is returned;
// after a real close Shutdown has cleared g_window and the result is null. After close() the
// pointer w is only compared, not followed, because the window may be deleted by then.
CMaskEditWindow* CMaskEditWindow::Toggle(CChildViewWidget& view, QWidget* parent) {
  if (g_window) {
    CMaskEditWindow* w = g_window;
    w->close();
    view.viewport()->update();
    return g_window == w ? w : nullptr;
  }
  if (IsModelessToolOpen() || !view.Document().HasImage()) return nullptr;
  auto* w = new CMaskEditWindow(view, parent);
  // A failed Start leaves the document's onChanged as it was. The destructor sees started_ false
  // and does not restore it either, but it does clear g_window.
  if (!w->Start()) {
    delete w;
    return nullptr;
  }
  w->show();
  return w;
}

CMaskEditWindow::CMaskEditWindow(CChildViewWidget& view, QWidget* parent)
    : CToolDialog(parent), view_(view), doc_(view.Document()) {
  setWindowTitle(tr("Masking"));
  setModal(false);
  CChildView& doc = view.Document();
  // Filled before the view side is made, since CMaskEditView keeps its own copy of dialogs_ and
  // would miss later changes.
  dialogs_.services = doc.Services();
  dialogs_.program = &doc.Settings();
  dialogs_.image = &doc.m_Image;
  g_window = this;
  port_ = std::make_unique<CMaskEditView>(view, dialogs_);
  port_->dialogParent = this;
  port_->tool = this;
  model_ = std::make_unique<CMaskEditorModel>(doc, *port_);
  // The list lives inside the model and the model needs the port to be built, so this pointer can
  // only be set afterwards.
  port_->list = &model_->m_list;
  model_->m_list.SetTextRaster(&raster_);
  connect(&view, &QObject::destroyed, this, [this] { OnViewGone(); });

  static const struct {
    int id;
    const char* text;
  } kTools[7] = {{IDC_POLYGON, "Polygon"},     {IDC_RECTANGLE, "Rectangle"}, {IDC_CIRCLE, "Circle"},
                 {IDC_INTENSITY, "Intensity"}, {IDC_FILLING, "Filling"},     {IDC_COLORRANGE, "Colorrange"},
                 {IDC_LIGHTRANGE, "Lightrange"}};
  // The order of kTools is a rule: UpdateControls lights button i when m_nTool equals i, and the
  // connections below treat 0 to 4 as plain tools and 5 and 6 as the range commands.
  for (int i = 0; i < 7; ++i) {
    tools_[i] = WithId(new QPushButton(tr(kTools[i].text), this), kTools[i].id);
    DecorateRadioButton(*tools_[i], false);
  }
  undo_ = WithId(new QPushButton(tr("Undo"), this), IDC_UNDO);
  redo_ = WithId(new QPushButton(tr("Redo"), this), IDC_REDO);
  connection_ = WithId(new QPushButton(tr("Connection visible"), this), IDC_CONNECTION);
  invers_ = WithId(new QPushButton(tr("Mask invers"), this), IDC_INVERS);
  visible_ = WithId(new QPushButton(tr("Mask visible"), this), IDC_VISIBLE);
  solid_ = WithId(new QPushButton(tr("Mask solid"), this), IDC_SOLID);
  copy_ = WithId(new QPushButton(tr("Copy masked"), this), IDC_COPY_MASKED);
  bitmap_ = WithId(new QPushButton(tr("Bitmap"), this), IDC_BITMAP);
  load_ = WithId(new QPushButton(tr("Load"), this), IDC_LOAD);
  save_ = WithId(new QPushButton(tr("Save as"), this), IDC_SAVE_AS);
  smooth_ = WithId(new CPaintedSliderCtrl(Qt::Horizontal, this), IDC_SMOOTH);
  smoothEdit_ = WithId(new QLineEdit(this), IDC_SMOOTH_EDIT);
  preview_ = WithId(new BitmapPreview(model_->m_list, this), IDC_BITMAP_PREVIEW);
  smoothEdit_->setFixedWidth(48);
  for (QPushButton* b : {connection_, invers_, visible_, solid_}) DecorateCheckButton(*b, false);
  DecorateButtonFromCommand(*undo_, 32881);
  DecorateButtonFromCommand(*redo_, 32882);
  DecorateButtonFromCommand(*load_, 32973);
  DecorateButtonFromCommand(*save_, 33187);
  DecorateButtonFromCommand(*copy_, 32869);
  DecorateButtonFromCommand(*bitmap_, 1093);
  // In a dialog, push buttons are auto-default, and Enter in the smooth field would press one of
  // them.
  for (QPushButton* b : {undo_, redo_, copy_, bitmap_, load_, save_, connection_, invers_, visible_, solid_})
    b->setAutoDefault(false);
  for (QPushButton* b : tools_) b->setAutoDefault(false);

  // Menu 1135 of the "Bitmap" button.
  auto* menu = new QMenu(bitmap_);
  menu->setObjectName(QStringLiteral("menu1135"));
  const struct {
    int id;
    const char* text;
  } kBitmap[4] = {{ID_LOAD_FILE, "Load file"},
                  {ID_LOAD_CLIPBOARD, "Load clipboard"},
                  {ID_INVERT_BITMAP, "Invert bitmap"},
                  {ID_REMOVE_BITMAP, "Remove bitmap"}};
  for (const auto& item : kBitmap) {
    QAction* a = menu->addAction(tr(item.text));
    // Copied so that the lambda holds the number itself; kBitmap is a local array and ends with
    // the constructor.
    const int id = item.id;
    connect(a, &QAction::triggered, this, [this, id] { OnBitmapCommand(id); });
  }
  bitmap_->setMenu(menu);

  auto* grid = new QGridLayout;
  // Two buttons to a row: the seventh, i = 6, lands in row 3, column 0, so the fixed rows start at
  // 4.
  for (int i = 0; i < 7; ++i) grid->addWidget(tools_[i], i / 2, i % 2);
  grid->addWidget(undo_, 4, 0);
  grid->addWidget(redo_, 4, 1);
  grid->addWidget(connection_, 5, 0);
  grid->addWidget(invers_, 5, 1);
  grid->addWidget(visible_, 6, 0);
  grid->addWidget(solid_, 6, 1);
  auto* smoothRow = new QHBoxLayout;
  smoothRow->addWidget(new QLabel(tr("Smooth mask"), this));
  smoothRow->addWidget(smooth_, 1);
  smoothRow->addWidget(smoothEdit_);
  auto* bitmapRow = new QHBoxLayout;
  bitmapRow->addWidget(copy_);
  bitmapRow->addWidget(bitmap_);
  bitmapRow->addWidget(preview_);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(load_);
  fileRow->addWidget(save_);
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addLayout(smoothRow);
  root->addLayout(bitmapRow);
  root->addLayout(fileRow);

  // Set up before valueChanged is connected, so the preparation cannot reach SetBlurPos.
  smooth_->setRange(0, 256);
  smooth_->setPageStep(16);
  smooth_->setSingleStep(1);
  smooth_->setTickInterval(16);
  smooth_->setTickPosition(QSlider::TicksBelow);

  // The lambdas below hold this reference, so they may run only while model_ lives.
  CMaskEditorModel& m = *model_;
  static constexpr int kChosen[5] = {CMaskEditorModel::kPolygon, CMaskEditorModel::kRectangle,
                                     CMaskEditorModel::kEllipse, CMaskEditorModel::kIntensity,
                                     CMaskEditorModel::kFill};
  for (int i = 0; i < 5; ++i) connect(tools_[i], &QPushButton::clicked, this, [&m, i] { m.ChooseTool(kChosen[i]); });
  for (int i = 5; i < 7; ++i) {
    const bool hue = i == 5;
    // The model gets the dialog as a callback and decides itself when to run it. The controls are
    // refreshed after it returns, whatever the outcome, because the click alone says nothing about
    // the tool now chosen.
    connect(tools_[i], &QPushButton::clicked, this, [this, hue] {
      model_->RangeCommand(hue, [this, hue](RangeWindow& w) { return RunRangeDialog(hue, w); });
      UpdateControls();
    });
  }
  connect(undo_, &QPushButton::clicked, this, [&m] { m.OnUndo(); });
  connect(redo_, &QPushButton::clicked, this, [&m] { m.OnRedo(); });
  // These four listen to toggled, which also fires on changes made by code; UpdateControls
  // therefore blocks the signals while it sets them.
  connect(connection_, &QPushButton::toggled, this, [&m](bool on) { m.SetShowConnection(on); });
  connect(invers_, &QPushButton::toggled, this, [&m](bool on) { m.SetInvert(on); });
  connect(visible_, &QPushButton::toggled, this, [&m](bool on) { m.SetShowFigures(on); });
  connect(solid_, &QPushButton::toggled, this, [&m](bool on) { m.SetSolid(on); });
  connect(copy_, &QPushButton::clicked, this, [this] { OnCopyMasked(); });
  connect(load_, &QPushButton::clicked, this, [&m] { m.LoadMask(); });
  connect(save_, &QPushButton::clicked, this, [&m] { m.SaveMaskAs(); });
  // The number shown is read back from the model after SetBlurPos, so the field shows what the
  // model holds and not the raw slider position.
  connect(smooth_, &QSlider::valueChanged, this, [this](int pos) {
    model_->SetBlurPos(pos);
    smooth_->SetSelection(0, pos);
    smoothEdit_->setText(QString::number(model_->m_list.m_nBlur));
  });
  ConnectTypedValue(
      smoothEdit_, [this](const QString& text) { return model_->SetBlurText(text.toStdString()); },
      [this](QLineEdit* keep) {
        // Without the blocker, moving the slider would run the valueChanged handler above, which
        // rewrites the field while the user is typing in it. A non-null keep likewise means that
        // the field's text stays as typed.
        const QSignalBlocker block(smooth_);
        smooth_->setValue(model_->m_list.m_nBlur);
        smooth_->SetSelection(0, model_->m_list.m_nBlur);
        if (!keep) smoothEdit_->setText(QString::number(model_->m_list.m_nBlur));
      });
  m.onControls = [this] { UpdateControls(); };
  m.onBitmap = [this] { preview_->update(); };
  // Start also calls this by hand to show the first value.
  m.onBlur = [this] {
    const QSignalBlocker block(smooth_);
    smooth_->setValue(model_->m_list.m_nBlur);
    smooth_->SetSelection(0, model_->m_list.m_nBlur);
    smoothEdit_->setText(QString::number(model_->m_list.m_nBlur));
  };
  rangeDialog = [this](bool hue, RangeWindow& window) {
    std::unique_ptr<CColorRangeBase> dialog;
    if (hue)
      dialog = std::make_unique<CGetColorRange>(dialogs_, this);
    else
      dialog = std::make_unique<CGetLightRange>(dialogs_, this);
    // On cancel the caller's window is left unchanged; it is written only after OK.
    if (dialog->exec() != QDialog::Accepted) return false;
    window = dialog->Window();
    return true;
  };
}

// After a normal close this is the second Close, so Close must bear being repeated. The saved
// onChanged is put back only if Start had replaced it and the view still exists.
CMaskEditWindow::~CMaskEditWindow() {
  if (model_) model_->Close();
  if (started_ && !viewGone_) doc_.onChanged = chainedChanged_;
  model_.reset();
  if (g_window == this) g_window = nullptr;
}

// Runs from the view's destroyed signal. Both flags are set before anything else, so that Close
// asks nothing of the dying widget and the later destructor leaves doc_ alone. The window is
// hidden before the model goes, since its controls and preview refer to the model.
void CMaskEditWindow::OnViewGone() {
  viewGone_ = true;
  port_->gone = true;
  hide();
  // The widget's destructor emptied the document's onChanged already.
  if (model_) model_->Close();
  model_.reset();
  if (g_window == this) g_window = nullptr;
  deleteLater();
}

bool CMaskEditWindow::Start() {
  CChildView& doc = view_.Document();
  if (!model_->Open()) return false;
  started_ = true;
  // The editor follows the image's size through undo, redo and new images.
  chainedChanged_ = doc.onChanged;
  // The model learns of the change first, then the handler that was there before, so the editor
  // adds to the document's notification without replacing it.
  doc.onChanged = [this](bool relayout) {
    if (model_) model_->OnImageChanged();
    if (chainedChanged_) chainedChanged_(relayout);
  };
  Place(doc.Services().settings);
  model_->onBlur();
  UpdateControls();
  return true;
}

// The size is settled first because it is part of the rectangle to be placed. With the viewport at
// (300, 120) on the screen and nothing stored, the rectangle starts there; with 40 and 60 stored
// it starts at (40, 60). A null store counts as nothing stored.
void CMaskEditWindow::Place(const plat::SettingsStore* store) {
  adjustSize();
  QPoint at = view_.viewport()->mapToGlobal(QPoint(0, 0));
  if (store && HasStoredPlacement(*store, "MaskEdit"))
    at = QPoint(store->GetInt("Options", "MaskEditLeft", 0), store->GetInt("Options", "MaskEditTop", 0));
  else
    MarkClicksIntoPicture(this);  // beside the picture, whose polygons are clicked
  MoveClearOfOwnerBars(this, QRect(at, frameGeometry().size()));
}

// Null for a control that is not a push button, such as the slider IDC_SMOOTH.
QPushButton* CMaskEditWindow::Button(int id) const { return qobject_cast<QPushButton*>(FindControl(this, id)); }

// An empty rangeDialog counts as a cancelled dialog.
bool CMaskEditWindow::RunRangeDialog(bool hue, RangeWindow& window) {
  return rangeDialog && rangeDialog(hue, window);
}

// Copies the model's state to the buttons and never the other way. The signals are blocked because
// a toggled signal would call setters such as SetInvert again from inside the model's own
// notification.
void CMaskEditWindow::UpdateControls() {
  const CMaskEditorModel& m = *model_;
  for (int i = 0; i < 7; ++i) {
    const QSignalBlocker block(tools_[i]);
    DecorateRadioButton(*tools_[i], m.m_nTool == i);
  }
  const struct {
    QPushButton* button;
    int on;
  } checks[] = {{invers_, m.m_list.m_bInvert},
                {visible_, m.m_list.m_bShowFigures},
                {connection_, m.m_list.m_bShowConnection},
                {solid_, m.m_list.m_bSolid}};
  for (const auto& c : checks) {
    const QSignalBlocker block(c.button);
    DecorateCheckButton(*c.button, c.on != 0);
  }
  undo_->setEnabled(m.CanUndo());
  redo_->setEnabled(m.CanRedo());
}

void CMaskEditWindow::OnCopyMasked() {
  // Ctrl is read at the moment of the click, as the clicked signal does not carry the modifier
  // keys.
  model_->CopyMasked((QApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
}

void CMaskEditWindow::OnBitmapCommand(int id) {
  switch (id) {
    case ID_LOAD_FILE: model_->LoadBitmapFile(); break;
    case ID_LOAD_CLIPBOARD: model_->LoadBitmapClipboard(); break;
    case ID_INVERT_BITMAP: model_->InvertBitmap(); break;
    case ID_REMOVE_BITMAP: model_->RemoveBitmap(); break;
    default: break;
  }
}

// An editor that has already ended has nothing left to ask about and lets the window close.
bool CMaskEditWindow::QueryClose() { return g_window != this || !model_ || model_->QueryClose(); }

// The model is closed before the view repaints, so the repaint shows the picture without a running
// editor. The model object itself stays until the destructor, as the controls still refer to it.
void CMaskEditWindow::Shutdown() {
  if (g_window != this) return;  // ended already
  if (model_) {
    model_->Close();
    view_.viewport()->update();
    if (plat::SettingsStore* s = doc_.Services().settings) {
      const QRect frame = FramePlace(this);
      s->WriteInt("Options", "MaskEditLeft", frame.left());
      s->WriteInt("Options", "MaskEditTop", frame.top());
    }
  }
  g_window = nullptr;
}

void CMaskEditWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(dialogs_.services.help, "Maskieren.htm", "");
    return;
  }
  // Esc closes through closeEvent, as the close button does.
  if (e->key() == Qt::Key_Escape) {
    // QDialog would answer Esc with reject(), so the key is taken before the base class sees it.
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}
