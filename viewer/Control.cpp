/*
 * Steers the show from a small tool window. The buttons post navigation keys to the show or switch
 * its running state, and the two bars write their values straight into the show's m_Set. The show
 * reports back through ShowRunning and SetPosition, so the play symbol and the caption follow its
 * state and not the click. Construction only builds and wires the buttons; Init then fills in the
 * bars and connects them, and its result decides whether the window can be used.
 */
#include "viewer/Control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "editor/shell/ui/DlgPlacement.h"
#include "platform/SettingsStore.h"
#include "viewer/Info.h"
#include "viewer/ShowDlg.h"

namespace {

// The buttons' ids and their symbols: play, previous, next, first, last,
// information; the play button shows kStop while the show runs.
constexpr int kIds[6] = {1000, 1002, 1003, 1004, 1005, 1006};
// Runs parallel to kIds and buttons_: entry i is the symbol of id kIds[i] on buttons_[i]. A change
// of order here also changes which key a button posts.
constexpr char32_t kSymbols[6] = {U'\u25B6', U'\u23EA', U'\u23E9', U'\u23EE', U'\u23ED', U'\u2139'};
constexpr char32_t kStop = U'\u25A0';
constexpr const char* kFamilies[] = {"Symbola", "Noto Sans Symbols 2", "Noto Sans Symbols2", "DejaVu Sans",
                                     "FreeSerif"};

QString Symbol(char32_t c) { return QString::fromUcs4(&c, 1); }

}  // namespace

CControl::CControl(CShowDlg* show, plat::SettingsStore* settings)
    : QDialog(show, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      show_(show),
      settings_(settings) {
  setWindowTitle(kCaption);
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 6; ++i) {
    buttons_[i] = new QPushButton(Symbol(kSymbols[i]), this);
    buttons_[i]->setObjectName(QString::number(kIds[i]));
    buttons_[i]->setAutoDefault(false);
    // A focused push button would take Space as a click; without focus the key reaches
    // keyPressEvent, where it closes this window.
    buttons_[i]->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(buttons_[i], 0, i);
  }
  delayBar_ = new QScrollBar(Qt::Horizontal, this);
  sharpenBar_ = new QScrollBar(Qt::Horizontal, this);
  delayEdit_ = new QLineEdit(this);
  sharpenEdit_ = new QLineEdit(this);
  for (QLineEdit* e : {delayEdit_, sharpenEdit_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(48);
  }
  grid->addWidget(new QLabel("Pause", this), 1, 0, 1, 2);
  grid->addWidget(delayBar_, 1, 2, 1, 3);
  grid->addWidget(delayEdit_, 1, 5);
  grid->addWidget(new QLabel("Sharpen", this), 2, 0, 1, 2);
  grid->addWidget(sharpenBar_, 2, 2, 1, 3);
  grid->addWidget(sharpenEdit_, 2, 5);

  // The button does not change its own symbol: SetRunning calls back ShowRunning once the new
  // state is known.
  connect(buttons_[0], &QPushButton::clicked, this, [this] { show_->SetRunning(!show_->IsRunning()); });
  const int keys[4] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
  // keys[i] belongs to buttons_[i + 1], as button 0 is play/stop: buttons_[3] posts Home, for
  // example.
  for (int i = 0; i < 4; ++i)
    connect(buttons_[i + 1], &QPushButton::clicked, this, [this, key = keys[i]] { show_->PostKey(key); });
  connect(buttons_[5], &QPushButton::clicked, this, &CControl::ShowInfo);
}

// The place is saved here, so that each way of closing the window, by the show or by its own
// deleteLater, stores it.
CControl::~CControl() {
  if (settings_) {
    const QRect frame = FramePlace(this);
    settings_->WriteInt("Options", std::string(kPlaceKey) + "Left", frame.left());
    settings_->WriteInt("Options", std::string(kPlaceKey) + "Top", frame.top());
  }
}

QString CControl::GlyphFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : kFamilies) {
    if (!installed.contains(family)) continue;
    const QFontMetrics fm{QFont(family)};
    // kStop is not part of kSymbols and needs its own test, or a family without it would leave the
    // button without a stop sign.
    bool all = fm.inFontUcs4(kStop);
    for (char32_t c : kSymbols) all = all && fm.inFontUcs4(c);
    if (all) return family;
  }
  return QString();
}

bool CControl::Init() {
  SetPosition(show_->m_Index, static_cast<int>(show_->m_List.size()));
  const QString family = GlyphFamily();
  if (family.isEmpty()) return false;
  QFont glyphs(family);
  glyphs.setWeight(QFont::Medium);
  glyphs.setStyleStrategy(QFont::PreferAntialias);
  // The font follows the button's height before the change: a hint of 30 gives 22 pixels, while 18
  // would give 10 and is raised to 12.
  glyphs.setPixelSize(std::max(12, buttons_[0]->sizeHint().height() - 8));
  for (QPushButton* b : buttons_) b->setFont(glyphs);

  // Line step 1, page step a sixteenth of the maximum.
  delayBar_->setRange(1, 60);
  delayBar_->setSingleStep(1);
  delayBar_->setPageStep(3);
  sharpenBar_->setRange(0, 128);
  sharpenBar_->setSingleStep(1);
  sharpenBar_->setPageStep(8);
  // The values are set before the signals are connected, so that opening the window does not
  // change the show. A delay of 0 puts the bar at its minimum 1, but m_Set.delay stays 0 and the
  // field shows 0.
  delayBar_->setValue(show_->m_Set.delay);
  sharpenBar_->setValue(show_->m_Set.sharpen);
  delayEdit_->setText(QString::number(show_->m_Set.delay));
  sharpenEdit_->setText(QString::number(show_->m_Set.sharpen));
  ShowRunning(show_->IsRunning());
  connect(delayBar_, &QScrollBar::valueChanged, this, &CControl::OnDelay);
  // Qt emits this after moving the slider position but before the value follows. Equal numbers
  // therefore mean that valueChanged will not come, and OnDelay has to be called from here.
  connect(delayBar_, &QScrollBar::actionTriggered, this, [this] {
    // A move to the position already held (the bar's minimum while the
    // delay is 0) still sets the delay.
    if (delayBar_->sliderPosition() == delayBar_->value()) OnDelay(delayBar_->sliderPosition());
  });
  connect(sharpenBar_, &QScrollBar::valueChanged, this, &CControl::OnSharpen);

  if (settings_) {
    const QPoint at(settings_->GetInt("Options", std::string(kPlaceKey) + "Left", 0),
                    settings_->GetInt("Options", std::string(kPlaceKey) + "Top", 0));
    adjustSize();
    PlaceToolWindow(this, *settings_, kPlaceKey, at);
  }
  return true;
}

// Looks a button up by its id from kIds; an unknown id gives null.
QPushButton* CControl::Button(int id) const {
  for (int i = 0; i < 6; ++i)
    if (kIds[i] == id) return buttons_[i];
  return nullptr;
}

void CControl::SetPosition(int index, int count) {
  // The index counts from 0 and the caption from 1: index 0 of 12 shows as 1/12.
  setWindowTitle(QString("%1  %2/%3").arg(kCaption).arg(index + 1).arg(count));
}

void CControl::ShowRunning(bool running) { buttons_[0]->setText(Symbol(running ? kStop : kSymbols[0])); }

void CControl::OnDelay(int value) {
  // Without this test, a move to the delay already in use would restart the timer and lengthen the
  // current pause. When the show is stopped the same move starts it.
  if (value == show_->m_Set.delay && show_->IsRunning()) return;
  // SetRunning(true) leaves an existing timer alone, so the old one must be stopped first for the
  // new delay to count.
  show_->SetRunning(false);
  show_->m_Set.delay = value;
  show_->SetRunning(true);
  delayEdit_->setText(QString::number(value));
}

void CControl::OnSharpen(int value) {
  // Only stored: the show reads it when it next decodes an image, so images already prepared keep
  // their earlier sharpening.
  show_->m_Set.sharpen = value;
  sharpenEdit_->setText(QString::number(value));
}

void CControl::ShowInfo() {
  CInfo info(this);
  info.exec();
}

void CControl::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    // Deletion waits for the event loop because this handler is still running on the object.
    case Qt::Key_Space: deleteLater(); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F1: ShowInfo(); return;
    case Qt::Key_PageUp:
    case Qt::Key_Up: show_->PostKey(Qt::Key_Up); break;
    case Qt::Key_PageDown:
    case Qt::Key_Down: show_->PostKey(Qt::Key_Down); break;
    case Qt::Key_Home:
    case Qt::Key_End: show_->PostKey(e->key()); break;
    default: break;
  }
  QDialog::keyPressEvent(e);
}

// The close box closes this window only.
void CControl::closeEvent(QCloseEvent* e) {
  // Qt would only hide the dialog; the deletion makes the show's pointer to it null, which is how
  // the show knows that it is closed.
  e->accept();
  deleteLater();
}

// Esc ends the whole viewer.
void CControl::reject() {
  // Queued because the show's closeEvent deletes this window, which must not happen while one of
  // its own handlers runs.
  QMetaObject::invokeMethod(show_, &QWidget::close, Qt::QueuedConnection);
}
