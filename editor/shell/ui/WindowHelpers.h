#pragma once
// Small window utilities the dialogs share.
#include <QSize>
#include <Qt>
#include <QString>
#include <string>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QComboBox;
class QDialog;
class QPushButton;
class QFont;
class QWidget;

// Centres the window's outer rectangle on the mouse position, then pushes
// it into the available area of the screen under the mouse (left, top,
// right, bottom edge in that order), then placed by OpenPlace
// (DlgPlacement.h). False when there is no screen.
bool CenterWindowAtCursor(QWidget* window);

// A one-line caption label for a control column, made with its id.
class QLabel;
QLabel* NewCaption(QWidget* parent, const QString& text, int id);

// Centres the window on its owner's window (the parent's top-level window,
// else the application's active window), then placed by OpenPlace
// (DlgPlacement.h). False when it has neither.
bool CenterOnOwner(QWidget* window);
// True when a placement was ever stored under key (DlgPlacement.h).
namespace plat {
class SettingsStore;
}
bool HasStoredPlacement(const plat::SettingsStore& store, const std::string& key);

// Width (advance) and height of one line of text in the font.
QSize GetTextExtentEx(const QFont& font, const QString& text);

// The property that holds the image a decorated button asked for: the bitmap
// id, or minus the command id of DecorateButtonFromCommand.
inline constexpr char kBitmapProperty[] = "kalveroBitmap";

// Tooltip from the button's text, image bitmapId of the program's
// resources (":/kalvero/<id>"; 0 = none), hand cursor; the frame stays.
void DecorateButton(QAbstractButton& button, int bitmapId);
// OK (id 1, the default button) and Cancel (id 2, rejects) added to row;
// OK accepts unless the caller connects it itself.
struct OkCancel {
  QPushButton* ok;
  QPushButton* cancel;
};
OkCancel AddOkCancelButtons(QDialog& dialog, QBoxLayout& row, bool okAccepts = true);
// As DecorateButton, the image being the command's toolbar image
// (":/kalvero/cmd/<id>") drawn on a light grey 16 x 16 tile; no image when
// the command has none.
void DecorateButtonFromCommand(QAbstractButton& button, int commandId);
// Checkable, checked as given, with bitmaps 1115 (off) and 1116 (on).
void DecorateCheckButton(QAbstractButton& button, bool checked);
// Checkable, checked as given, with bitmaps 1114 (off) and 1113 (on).
void DecorateRadioButton(QAbstractButton& button, bool checked);

// Makes box an editable drop-down whose line holds what is typed: nothing
// completed from the list, nothing added to it. A list entry is taken only
// when chosen from the list.
void MakeTypedCombo(QComboBox& box);

// Makes box, which lists folders or files, as wide as its window lets it
// be: its size comes from a few characters, not from its longest entry, so
// a long path neither widens the window nor is squeezed by it. The list
// still opens as wide as its longest entry. Its entries have no icons.
void MakePathCombo(QComboBox& box);

// Makes row (-1: none) the list's current row as the program's choice. A
// list that merely gets the focus then keeps it, where it would make its
// first row current (and say so) when none was set through the view.
void SetCurrentRowKept(QAbstractItemView& list, int row);

// A window of its own with a parent, framed like a main window, with
// minimise, maximise and close buttons. It is transient for its owner (the
// parent's window), so the window manager keeps it above that window and
// gives it the focus back; minimising follows the window manager's rule
// for transients.
inline constexpr Qt::WindowFlags kOwnedWindow = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
