/*
 * Gathers helpers that dialogs share: placing a window near the pointer or its owner, dressing
 * buttons with icon, tool tip and cursor, and setting up combo boxes and button rows. Both
 * placement functions work out a frame rectangle and leave the actual move to
 * MoveClearOfOwnerBars(). The button functions start with DecorateCommon() and load their images
 * by number from the program's Qt resources.
 */
#include "editor/shell/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <climits>

#include "editor/shell/WindowRects.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/PointerState.h"
#include "platform/SettingsStore.h"

namespace {

QString Resource(int id) { return QStringLiteral(":/kalvero/%1").arg(id); }

// The button's text without its mnemonic markers.
QString TipText(const QAbstractButton& button) {
  const QString text = button.text();
  QString tip;
  for (int i = 0; i < text.size(); ++i) {
    // A marker is skipped and the character after it kept, so "&Save && Quit" gives "Save & Quit".
    // A lone & at the very end stays.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    tip += text[i];
  }
  return tip;
}

// The button keeps its frame, so that it reads as something to press.
void DecorateCommon(QAbstractButton& button) {
  // The tip is a copy of the present text, so set the text before decorating; a later change does
  // not reach the tip.
  button.setToolTip(TipText(button));
  button.setCursor(Qt::PointingHandCursor);
}

void DecorateTwoState(QAbstractButton& button, bool checked, int offId, int onId) {
  DecorateCommon(button);
  QIcon icon;
  // QIcon picks the Off or On image from the button's checked state, so toggling needs no further
  // code.
  icon.addFile(Resource(offId), QSize(), QIcon::Normal, QIcon::Off);
  icon.addFile(Resource(onId), QSize(), QIcon::Normal, QIcon::On);
  button.setIcon(icon);
  // Must come before setChecked(), which does nothing on a button that is not checkable.
  button.setCheckable(true);
  button.setChecked(checked);
}

}  // namespace

bool CenterWindowAtCursor(QWidget* window) {
  if (!window) return false;
  const QPoint mouse = CursorScreenPos();
  QScreen* screen = QGuiApplication::screenAt(mouse);
  // screenAt() is null when the point lies on no screen, as in a gap between monitors.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const int left = mouse.x() - frame.width() / 2, top = mouse.y() - frame.height() / 2;
  // The right and bottom edges are left + width and top + height because QRect::right() and
  // bottom() are one less: an area 1920 wide from 0 has right() 1919, while 1920 is passed here.
  const plat::Rect r = KeepRectInside({left, top, left + frame.width(), top + frame.height()},
                                      {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  // Over its owner, clear of the owner's menu bar and tool bars.
  MoveClearOfOwnerBars(window, QRect(r.left, r.top, frame.width(), frame.height()));
  return true;
}

bool CenterOnOwner(QWidget* window) {
  if (!window) return false;
  // A window without a parent is centred on the active window; with neither, it stays where it is
  // and the result is false.
  QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
  if (!owner || owner == window) return false;
  QRect r = window->frameGeometry();
  r.moveCenter(owner->frameGeometry().center());
  MoveClearOfOwnerBars(window, r);
  return true;
}

bool HasStoredPlacement(const plat::SettingsStore& store, const std::string& key) {
  // INT_MIN stands for a missing entry, and only the Left key is looked at.
  return store.GetInt("Options", key + "Left", INT_MIN) != INT_MIN;
}

QLabel* NewCaption(QWidget* parent, const QString& text, int id) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(false);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetControlId(label, id);
  return label;
}

QSize GetTextExtentEx(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  // The height is one line of the font whatever the text, so an empty text still has a height.
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void DecorateButton(QAbstractButton& button, int bitmapId) {
  DecorateCommon(button);
  // The property records the image's source: a bitmap id as it is, a command id negated by
  // DecorateButtonFromCommand(). Id 0 removes the icon.
  button.setProperty(kBitmapProperty, bitmapId);
  button.setIcon(bitmapId ? QIcon(Resource(bitmapId)) : QIcon());
}

void DecorateButtonFromCommand(QAbstractButton& button, int commandId) {
  DecorateCommon(button);
  button.setProperty(kBitmapProperty, -commandId);
  const QPixmap image(QStringLiteral(":/kalvero/cmd/%1").arg(commandId));
  // Without an image the button keeps the icon it had, though the property is already set.
  if (image.isNull()) return;
  QPixmap tile(16, 16);
  tile.fill(QColor(192, 192, 192));
  QPainter painter(&tile);
  // Drawn unscaled from the top left corner: transparent parts show the grey, and anything beyond
  // 16 pixels is cut off.
  painter.drawPixmap(0, 0, image);
  painter.end();
  button.setIcon(QIcon(tile));
}

void DecorateCheckButton(QAbstractButton& button, bool checked) { DecorateTwoState(button, checked, 1115, 1116); }

void DecorateRadioButton(QAbstractButton& button, bool checked) { DecorateTwoState(button, checked, 1114, 1113); }

void MakeTypedCombo(QComboBox& box) {
  // Comes first because the completer belongs to the line edit that this call creates.
  box.setEditable(true);
  // Return would otherwise add the typed text to the list as a new entry.
  box.setInsertPolicy(QComboBox::NoInsert);
  box.setCompleter(nullptr);
}

void SetCurrentRowKept(QAbstractItemView& list, int row) {
  // The view's own setCurrentIndex, unlike the selection model's, tells the
  // view that a current row was set, an empty one too.
  list.setCurrentIndex(row >= 0 && list.model() ? list.model()->index(row, 0) : QModelIndex());
}

void MakePathCombo(QComboBox& box) {
  constexpr int kPathLetters = 16;
  // The width follows the fixed letter count, not the longest entry, so a long path can't widen
  // the dialog.
  box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box.setMinimumContentsLength(kPathLetters);
  // The entries carry no icons: no room for one, in width or height.
  box.setIconSize(QSize(0, 0));
}

// The dialog owns both buttons; the returned pointers are for further set-up. With okAccepts false
// the caller must connect OK itself, while Cancel is connected to reject() either way.
OkCancel AddOkCancelButtons(QDialog& dialog, QBoxLayout& row, bool okAccepts) {
  auto* ok = new QPushButton(QDialog::tr("OK"), &dialog);
  auto* cancel = new QPushButton(QDialog::tr("Cancel"), &dialog);
  SetControlId(ok, 1);
  SetControlId(cancel, 2);
  ok->setDefault(true);
  if (okAccepts) QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  row.addWidget(ok);
  row.addWidget(cancel);
  return {ok, cancel};
}
