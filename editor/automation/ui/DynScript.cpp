#include "editor/automation/ui/DynScript.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QApplication>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/automation/ScriptDialogPicture.h"
#include "editor/automation/ui/ColorPickButton.h"
#include "editor/automation/ui/ScriptImageButton.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/FlatComboBox.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

class UpDownKeys : public QObject {
 public:
  UpDownKeys(QObject* parent, std::function<void(int)> pressed) : QObject(parent), pressed_(std::move(pressed)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    pressed_(key == Qt::Key_Up ? 1 : 0);
    return true;
  }

 private:
  std::function<void(int)> pressed_;
};

// The window styles a script may add that have a meaning here.
constexpr uint32_t kCentre = 0x0001, kRight = 0x0002;  // SS_ / ES_ CENTER, RIGHT
constexpr uint32_t kPassword = 0x0020, kReadOnly = 0x0800, kNumber = 0x2000;  // ES_

void ApplyStyle(QWidget* w, uint32_t style) {
  const Qt::Alignment across = style & kRight ? Qt::AlignRight : style & kCentre ? Qt::AlignHCenter : Qt::AlignLeft;
  if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(across | Qt::AlignVCenter);
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setAlignment(across | Qt::AlignVCenter);
    if (style & kPassword) line->setEchoMode(QLineEdit::Password);
    if (style & kReadOnly) line->setReadOnly(true);
    if (style & kNumber) line->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line));
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w); edit && (style & kReadOnly)) edit->setReadOnly(true);
}

// STATIC, EDIT, SLEDIT, BOOL, GROUP, COMBO and LISTBOX take the dialog's
// font; the others the program's.
bool DialogFont(ScriptControlKind kind) {
  switch (kind) {
    case ScriptControlKind::kStatic:
    case ScriptControlKind::kEdit:
    case ScriptControlKind::kSLEdit:
    case ScriptControlKind::kBool:
    case ScriptControlKind::kGroup:
    case ScriptControlKind::kCombo:
    case ScriptControlKind::kListBox:
      return true;
    default:
      return false;
  }
}

// The up-down control: two arrow buttons, up above down; with the focus,
// the up and down keys press them.
QWidget* NewUpDown(QWidget* parent, const std::function<void(int)>& pressed) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int up : {1, 0}) {
    auto* arrow = new QToolButton(box);
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    arrow->setAutoRepeat(true);
    QObject::connect(arrow, &QToolButton::clicked, box, [pressed, up] { pressed(up); });
    column->addWidget(arrow);
  }
  box->setFocusPolicy(Qt::StrongFocus);
  box->installEventFilter(new UpDownKeys(box, pressed));
  return box;
}

// A combo box's height is its own; the rest of its rectangle down to the
// dialog's bottom edge holds the drop-down list.
void PlaceCombo(QComboBox* combo, const QRect& r, int dialogHeight) {
  const int h = combo->sizeHint().height();
  combo->setGeometry(r.x(), r.y(), r.width(), h);
  const int row = std::max(1, combo->fontMetrics().height() + 2);
  combo->setMaxVisibleItems(std::max(1, (dialogHeight - r.y() - h) / row));
}

}  // namespace

CDynScript::CDynScript(CScriptDialogSet& set, ScriptDialogRecord& dialog, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      set_(set),
      dialog_(dialog) {
  setModal(false);
  QFont font(QStringLiteral("MS Shell Dlg"));
  font.setPointSize(8);
  setFont(font);
  SetHelpTopic(this, "KXScript.htm", "");
}

CDynScript::~CDynScript() {
  // Owned dialog windows outlive this one: they go to its owner.
  for (CDynScript* owned : findChildren<CDynScript*>(QString(), Qt::FindDirectChildrenOnly)) {
    const bool shown = owned->isVisible();
    const QPoint at = owned->pos();
    owned->setParent(parentWidget(), owned->windowFlags());
    owned->move(at);
    if (shown) owned->show();
  }
  // Deleted with its owner window rather than by the set.
  set_.OnViewDestroyed(this);
}

CScriptDialogSet::ViewFactory CDynScript::Factory() {
  return [](CScriptDialogSet& set, ScriptDialogRecord& dialog, IScriptDialogView* owner) {
    QWidget* parent = owner ? dynamic_cast<CDynScript*>(owner) : static_cast<QWidget*>(set.OwnerWindow());
    return std::unique_ptr<IScriptDialogView>(new CDynScript(set, dialog, parent));
  };
}

plat::Size CDynScript::BaseUnits() const {
  const QFontMetrics fm(font());
  const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(width / 26 + 1) / 2, fm.height()};
}

void CDynScript::Prepare(int clientWidth, int clientHeight, const std::string& caption, uint32_t) {
  setFixedSize(std::max(clientWidth, 1), std::max(clientHeight, 1));
  SetCaption(caption);
}

ScriptControlKind CDynScript::KindAt(int index) const {
  return index >= 0 && size_t(index) < dialog_.controls.size() ? KindOfId(dialog_.controls[size_t(index)].id)
                                                                : ScriptControlKind::kNone;
}

QWidget* CDynScript::Control(int index) const {
  return index >= 0 && size_t(index) < controls_.size() ? controls_[size_t(index)] : nullptr;
}

void CDynScript::Event(int index, ScriptEvent event, int number, const QString& text) {
  if (updating_) return;
  set_.OnControlEvent(dialog_, index, event, number, text.toStdString());
}

bool CDynScript::CreateControl(int index, ScriptControlKind kind, int id, const plat::Rect& px) {
  const ScriptControlRecord& c = dialog_.controls[size_t(index)];
  const QRect r(px.left, px.top, px.right - px.left, px.bottom - px.top);
  const QString name = Q(c.name);
  QWidget* w = nullptr;
  switch (kind) {
    case ScriptControlKind::kStatic: {
      auto* label = new QLabel(name, this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      w = label;
      break;
    }
    case ScriptControlKind::kEdit: {
      auto* edit = new QPlainTextEdit(this);
      edit->setLineWrapMode(QPlainTextEdit::NoWrap);
      edit->setTabChangesFocus(true);
      w = edit;
      break;
    }
    case ScriptControlKind::kSLEdit:
      w = new QLineEdit(this);
      break;
    case ScriptControlKind::kButton: {
      auto* button = new QPushButton(name, this);
      button->setAutoDefault(false);
      DecorateButton(*button, 0);
      connect(button, &QPushButton::clicked, this, [this, index] { Event(index, ScriptEvent::kClicked, 0); });
      w = button;
      break;
    }
    case ScriptControlKind::kImage: {
      auto* image = new CScriptImageButton(name, this);
      image->setFocusPolicy(Qt::ClickFocus);  // no tab stop
      connect(image, &QAbstractButton::clicked, this, [this, index, image] {
        const QPoint p = image->ClickPoint();
        set_.OnImageClick(dialog_, index, p.x(), p.y(), image->width(), image->height());
      });
      w = image;
      break;
    }
    case ScriptControlKind::kBool: {
      auto* box = new QCheckBox(this);
      connect(box, &QCheckBox::clicked, this,
              [this, index](bool on) { Event(index, ScriptEvent::kClicked, on ? 1 : 0); });
      w = box;
      break;
    }
    case ScriptControlKind::kColor: {
      auto* button = new CColorPickButton(name, this);
      button->setAutoDefault(false);
      connect(button, &CColorPickButton::colorChosen, this,
              [this, index](plat::ColorRef colour) { Event(index, ScriptEvent::kColorChosen, int(colour)); });
      w = button;
      break;
    }
    case ScriptControlKind::kGroup:
      w = new QGroupBox(name, this);
      break;
    case ScriptControlKind::kCombo: {
      auto* combo = new QComboBox(this);
      connect(combo, &QComboBox::activated, this, [this, index, combo](int i) {
        Event(index, ScriptEvent::kSelectionConfirmed, i, combo->itemText(i));
      });
      w = combo;
      break;
    }
    case ScriptControlKind::kHSlider: {
      auto* slider = new CPaintedSliderCtrl(Qt::Horizontal, this);
      slider->setRange(0, 255);
      slider->setPageStep(16);
      slider->setSingleStep(1);
      slider->setTickInterval(16);
      slider->setTickPosition(QSlider::TicksBothSides);
      connect(slider, &QSlider::valueChanged, this,
              [this, index](int pos) { Event(index, ScriptEvent::kScrolled, pos); });
      w = slider;
      break;
    }
    case ScriptControlKind::kVSpin:
      w = NewUpDown(this, [this, index](int up) { Event(index, ScriptEvent::kScrolled, up); });
      break;
    case ScriptControlKind::kListBox: {
      auto* list = new QListWidget(this);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      connect(list, &QListWidget::currentRowChanged, this, [this, index, list](int row) {
        if (row >= 0) Event(index, ScriptEvent::kSelectionChanged, row, list->item(row)->text());
      });
      connect(list, &QListWidget::itemDoubleClicked, this, [this, index](QListWidgetItem* item) {
        Event(index, ScriptEvent::kDoubleClicked, 0, item->text());
      });
      w = list;
      break;
    }
    case ScriptControlKind::kFont: {
      auto* faces = new CFlatComboBox(this);
      faces->FillFontNames();
      connect(faces, &QComboBox::activated, this, [this, index, faces](int i) {
        Event(index, ScriptEvent::kSelectionConfirmed, i, faces->itemText(i));
      });
      w = faces;
      break;
    }
    case ScriptControlKind::kNone:
      return false;
  }
  SetControlId(w, id);
  if (!DialogFont(kind)) w->setFont(QApplication::font());
  if (kind != ScriptControlKind::kVSpin) ApplyStyle(w, c.style);
  if (auto* combo = qobject_cast<QComboBox*>(w))
    PlaceCombo(combo, r, height());
  else
    w->setGeometry(r);
  if (kind == ScriptControlKind::kGroup) w->lower();
  w->show();
  if (controls_.size() <= size_t(index)) controls_.resize(size_t(index) + 1, nullptr);
  controls_[size_t(index)] = w;
  return true;
}

void CDynScript::UpdateControl(int index, const std::vector<std::string>& entries) {
  QWidget* w = Control(index);
  if (!w) return;
  const std::string& value = dialog_.controls[size_t(index)].value;
  updating_ = true;
  switch (KindAt(index)) {
    case ScriptControlKind::kBool:
      static_cast<QCheckBox*>(w)->setChecked(ValueNumber(value) != 0);
      break;
    case ScriptControlKind::kImage: {
      auto* image = static_cast<CScriptImageButton*>(w);
      const auto picture = ScriptDialogPicture::Render(value, image->width(), image->height(), set_.Host());
      image->SetPicture(picture ? DibToImage(*picture) : QImage());
      break;
    }
    case ScriptControlKind::kEdit:
      if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        edit->setPlainText(Q(value));
      else
        static_cast<QLineEdit*>(w)->setText(Q(value));
      break;
    case ScriptControlKind::kCombo: {
      auto* combo = static_cast<QComboBox*>(w);
      combo->clear();
      for (const std::string& e : entries) combo->addItem(Q(e));
      combo->setCurrentIndex(combo->findText(Q(value), Qt::MatchExactly | Qt::MatchCaseSensitive));
      break;
    }
    case ScriptControlKind::kListBox: {
      auto* list = static_cast<QListWidget*>(w);
      list->clear();
      int chosen = -1;
      for (size_t i = 0; i < entries.size(); ++i) {
        list->addItem(Q(entries[i]));
        if (chosen < 0 && entries[i] == value) chosen = int(i);
      }
      list->setCurrentRow(chosen);
      break;
    }
    case ScriptControlKind::kColor: {
      plat::ColorRef colour = 0;
      if (!value.empty() && ParseScriptColor(value, colour)) static_cast<CColorPickButton*>(w)->SetColor(colour);
      break;
    }
    case ScriptControlKind::kFont:
      if (!value.empty()) {
        auto* faces = static_cast<CFlatComboBox*>(w);
        faces->faceName = Q(value);
        const int i = faces->findText(Q(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0) faces->setCurrentIndex(i);
      }
      break;
    case ScriptControlKind::kHSlider:
      static_cast<QSlider*>(w)->setValue(ValueNumber(value));
      break;
    default:
      break;
  }
  updating_ = false;
}

void CDynScript::EnableControl(int index, bool enable) {
  if (QWidget* w = Control(index)) w->setEnabled(enable);
}

void CDynScript::FocusControl(int index) {
  QWidget* w = Control(index);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->selectAll();
}

std::string CDynScript::ReadControl(int index) const {
  QWidget* w = Control(index);
  if (!w) return {};
  switch (KindAt(index)) {
    case ScriptControlKind::kColor:
      return FormatScriptColor(static_cast<CColorPickButton*>(w)->Color());
    case ScriptControlKind::kHSlider:
      return std::to_string(static_cast<QSlider*>(w)->value());
    case ScriptControlKind::kEdit:
      if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return edit->toPlainText().toStdString();
      return static_cast<QLineEdit*>(w)->text().toStdString();
    case ScriptControlKind::kButton:
      return static_cast<QPushButton*>(w)->text().toStdString();
    case ScriptControlKind::kCombo:
    case ScriptControlKind::kFont:
      return static_cast<QComboBox*>(w)->currentText().toStdString();
    default:
      return {};
  }
}

void CDynScript::SetControlText(int index, const std::string& text) {
  QWidget* w = Control(index);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->setPlainText(Q(text));
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(Q(text));
}

// A dialog without a name still has a title.
void CDynScript::SetCaption(const std::string& caption) {
  setWindowTitle(caption.empty() ? QStringLiteral("Kalvero") : Q(caption));
}

void CDynScript::ShowAndRaise() {
  if (!placed_) {
    placed_ = true;
    if (!PlaceOverView(this) && !CenterOnOwner(this)) {
      if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        MoveClearOfOwnerBars(this, r);
      }
    }
  }
  show();
  raise();
  activateWindow();
}

void CDynScript::closeEvent(QCloseEvent* e) {
  e->ignore();
  set_.OnCloseBox(dialog_);
}

void CDynScript::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
