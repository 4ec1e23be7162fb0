#include "editor/shell/ui/MessageBoxDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "editor/shell/ui/BoxKeys.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/HelpKey.h"

namespace {

// Width up to which a text stays on one line per paragraph.
constexpr int kTextWidth = 500;
// Room a window manager takes beside the title: the window's icon, its
// buttons and the paddings between them.
constexpr int kTitleBarRoom = 120;
// The frame assumed before the window manager has framed the box.
constexpr QMargins kAssumedFrame(6, 30, 6, 6);

QStyle::StandardPixmap IconOf(unsigned type) {
  switch (type & 0xF0) {
    case plat::MB_ICONERROR: return QStyle::SP_MessageBoxCritical;
    case plat::MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case plat::MB_ICONWARNING: return QStyle::SP_MessageBoxWarning;
    case plat::MB_ICONINFORMATION: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_CustomBase;
  }
}

// A button's words in the box's language, the program's own (not Qt's,
// which follow the chosen language whatever the box says).
struct ButtonWords {
  int answer;
  const char* english;
  const char* german;
  QDialogButtonBox::ButtonRole role;
};
constexpr ButtonWords kWords[] = {
    {plat::IDOK, "OK", "OK", QDialogButtonBox::AcceptRole},
    {plat::IDCANCEL, "Cancel", "Abbrechen", QDialogButtonBox::RejectRole},
    {plat::IDYES, "&Yes", "&Ja", QDialogButtonBox::YesRole},
    {plat::IDNO, "&No", "&Nein", QDialogButtonBox::NoRole},
    {plat::IDRETRY, "&Retry", "&Wiederholen", QDialogButtonBox::AcceptRole},
    {plat::IDABORT, "&Abort", "&Abbrechen", QDialogButtonBox::RejectRole},
    {plat::IDIGNORE, "&Ignore", "&Ignorieren", QDialogButtonBox::AcceptRole},
};

const ButtonWords& WordsOf(int answer) {
  for (const ButtonWords& w : kWords)
    if (w.answer == answer) return w;
  return kWords[0];
}

}  // namespace

CMessageBoxDlg::CMessageBoxDlg(const plat::MessageRequest& r, QWidget* parent)
    : QDialog(parent), answer_(plat::DefaultAnswer(r.type)) {
  setWindowTitle(QString::fromStdString(r.caption.empty() ? std::string("Kalvero") : r.caption));
  if (r.help.empty()) {
    InheritHelpTopic(this);  // F1: the help of the window that asks
  } else {
    ownTopic_ = true;
    const size_t hash = r.help.find('#');
    SetHelpTopic(this, r.help.substr(0, hash).c_str(), hash == std::string::npos ? "" : r.help.substr(hash + 1).c_str());
  }
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  top->addLayout(row, 1);
  if (const QStyle::StandardPixmap icon = IconOf(r.type); icon != QStyle::SP_CustomBase) {
    auto* picture = icon_ = new QLabel(this);
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(extent, extent));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(picture, 0, Qt::AlignTop);
  }
  text_ = new QLabel(QString::fromStdString(r.text));
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area_ = new QScrollArea(this);
  area_->setFrameShape(QFrame::NoFrame);
  area_->setWidgetResizable(true);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setWidget(text_);
  area_->viewport()->setAutoFillBackground(false);
  text_->setAutoFillBackground(false);
  row->addWidget(area_, 1);

  auto* box = buttonBox_ = new QDialogButtonBox(this);
  std::vector<int> which;
  switch (r.type & plat::MB_TYPEMASK) {
    case plat::MB_OKCANCEL: which = {plat::IDOK, plat::IDCANCEL}; break;
    case plat::MB_YESNOCANCEL: which = {plat::IDYES, plat::IDNO, plat::IDCANCEL}; break;
    case plat::MB_YESNO: which = {plat::IDYES, plat::IDNO}; break;
    case plat::MB_RETRYCANCEL: which = {plat::IDRETRY, plat::IDCANCEL}; break;
    case plat::MB_ABORTRETRYIGNORE: which = {plat::IDABORT, plat::IDRETRY, plat::IDIGNORE}; break;
    default: which = {plat::IDOK}; break;
  }
  for (const int answer : which) {
    const ButtonWords& words = WordsOf(answer);
    QPushButton* b = box->addButton(QString::fromUtf8(r.language == plat::kTextGerman ? words.german : words.english),
                                    words.role);
    buttons_[answer] = b;
    connect(b, &QPushButton::clicked, this, [this, answer] {
      answer_ = answer;
      accept();
    });
  }
  if (QPushButton* first = qobject_cast<QPushButton*>(buttons_[which.front()])) {
    first->setDefault(true);
    first->setFocus();
  }
  top->addWidget(box, 0);
}

QString CMessageBoxDlg::Text() const { return text_->text(); }

QAbstractButton* CMessageBoxDlg::Button(int answer) const {
  const auto it = buttons_.find(answer);
  return it == buttons_.end() ? nullptr : it->second;
}

int CMessageBoxDlg::TitleWidth(const QString& title) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarRoom;
}

void CMessageBoxDlg::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(text_->text());
    return;
  }
  std::vector<QAbstractButton*> buttons;
  for (const auto& [answer, button] : buttons_) buttons.push_back(button);
  if (HandleBoxKey(*this, *e, asker_, buttons)) return;
  QDialog::keyPressEvent(e);
}

void CMessageBoxDlg::SetAsker(QWidget* asker) {
  asker_ = asker;
  // With an asker F1 goes to it (keyPressEvent), not up to the parent's topic.
  if (!ownTopic_) InheritHelpTopic(this, asker == nullptr);
}

void CMessageBoxDlg::showEvent(QShowEvent* e) {
  FitToScreen();
  QDialog::showEvent(e);
}

bool CMessageBoxDlg::event(QEvent* e) {
  const bool result = QDialog::event(e);
  // Fitted again once the window manager's frame is known and differs from
  // the one assumed.
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      if (isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull() &&
          windowHandle()->frameMargins() != fittedFrame_)
        FitToScreen();
      break;
    default:
      break;
  }
  return result;
}

// Sizes the box for its text and title within the available area of the
// screen it opens on, centred on its owner.
void CMessageBoxDlg::FitToScreen() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
  const QScreen* screen = owner && owner != this ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  // The frame the window manager gave the box; before it has one, the
  // owner's or a usual one, whichever is larger on each side.
  QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (frame.isNull()) {
    frame = kAssumedFrame;
    if (owner && owner != this) {
      const QRect in = owner->geometry(), out = owner->frameGeometry();
      frame = QMargins(std::max(frame.left(), in.left() - out.left()), std::max(frame.top(), in.top() - out.top()),
                       std::max(frame.right(), out.right() - in.right()),
                       std::max(frame.bottom(), out.bottom() - in.bottom()));
    }
  }
  fittedFrame_ = frame;
  const int maxWidth = std::max(1, avail.width() - frame.left() - frame.right());
  const int maxHeight = std::max(1, avail.height() - frame.top() - frame.bottom());

  // Beside the text: the icon, the margins and spacings; under it the buttons.
  const QMargins margins = layout()->contentsMargins();
  const int spacing = layout()->spacing();
  QSize icon;
  if (icon_) icon = icon_->sizeHint();
  const int besideText = margins.left() + margins.right() + (icon_ ? icon.width() + spacing : 0);
  const int belowText = margins.top() + margins.bottom() + spacing + buttonBox_->sizeHint().height();
  const int scrollBar = area_->verticalScrollBar()->sizeHint().width();
  // The text on its own lines, wrapped when wider than a box is wide.
  text_->setWordWrap(false);
  int textWidth = text_->sizeHint().width();
  if (textWidth > kTextWidth) {
    text_->setWordWrap(true);
    textWidth = std::max(1, std::min(kTextWidth, maxWidth - besideText - scrollBar));
  }
  const int textHeight = text_->hasHeightForWidth() ? text_->heightForWidth(textWidth) : text_->sizeHint().height();
  int w = std::max({besideText + textWidth, TitleWidth(windowTitle()),
                    margins.left() + margins.right() + buttonBox_->sizeHint().width()});
  int h = belowText + std::max(icon.height(), textHeight);
  if (h > maxHeight) {
    // Too tall: the text scrolls, with room for its scroll bar.
    h = maxHeight;
    w += scrollBar;
  }
  w = std::min(w, maxWidth);
  setFixedSize(w, h);
  const QPoint centre = owner && owner != this ? owner->frameGeometry().center() : avail.center();
  QRect r(QPoint(), QSize(w, h).grownBy(frame));
  r.moveCenter(centre);
  PlaceAt(this, r);
}
