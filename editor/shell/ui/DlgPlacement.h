#pragma once
// The remembered place and size of a tool dialog, kept in "Options" under
// "<key>Left", "<key>Top", "<key>Width", "<key>Height" (the outer
// rectangle in screen pixels). Each dialog passes its own key.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>
#include <string>

class QWidget;
namespace plat {
class SettingsStore;
}

// Places the dialog at the saved rectangle (values never saved keep the
// current ones) by PlaceFrame. Never saved, it opens over the view
// (PlaceOverView).
void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store);
void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store);

// The one rule of every window that keeps its place: the frame's rectangle
// (outer, screen pixels) is stored, and given back as the frame's.
// FramePlace: the window's outer rectangle, its frame included once the
// window manager framed it.
QRect FramePlace(const QWidget* window);
// Puts the window's outer rectangle at r, placed by OpenPlace (a window
// larger than the screen ends with its right and bottom edges on the
// area's). Not framed yet, the window is placed
// with the frame last seen on a window of key (else none) and placed again
// once it has its own.
void PlaceFrame(QWidget* window, QRect r, const std::string& key);
// A window that keeps its place for the run, not in the settings: it opens
// where a window of key was last shown in this run, else over the view
// (PlaceOverView), and its place is noted while it is shown.
void KeepPlaceForTheRun(QWidget* window, const std::string& key);

// Opens the window over its owner's view: its outer top-left corner at the
// view's (the owner main window's central widget); without an owner main
// window, centred on its owner's window. Then placed by OpenPlace. False
// when it has no owner at all (left where it is).
bool PlaceOverView(QWidget* window);
// The one rule of a window's first place (ChooseOpenPlace in WindowRects.h)
// for its outer rectangle r (screen pixels): whole on the available area of
// its screen, below its owner main window's menu bar and tool bars where it
// fits below them, beside the program's other shown windows it would cover
// more than half of (main and full-screen windows aside), and beside the
// picture of the view when it is marked so (MarkClicksIntoPicture). r as it
// is when it covers nothing and lies on the area. over: the window (of a
// widget) whose work this one is placed on, not kept clear of.
QRect OpenPlace(const QWidget* window, QRect r, const QWidget* over = nullptr);
// The frame the window has, or is expected to get from the window manager
// before it is framed (its owner main window's, at least a usual one).
QMargins WindowFrame(const QWidget* window);
// The largest part of r (screen pixels) beside the program's other windows
// that OpenPlace keeps clear of: room for a window that fills what it gets.
QRect FreeOfOtherWindows(const QWidget* window, QRect r, const QWidget* over = nullptr);
// Moves the window's outer rectangle (frame included, as its caller knows
// the frame) to OpenPlace(window, outer, over).
void PlaceAt(QWidget* window, QRect outer, const QWidget* over = nullptr);
// Moves the window so that its outer rectangle (r grown by its frame, r
// being its rectangle as from frameGeometry) is placed by OpenPlace; placed
// again once the window manager has framed it.
void MoveClearOfOwnerBars(QWidget* window, QRect r);
// The window's tool is used by clicks into the view's picture: its first
// place is beside the picture where the screen has room.
void MarkClicksIntoPicture(QWidget* window);
// Installed on the application: a window shown for the first time that
// none of the functions above placed (Qt's own centring, a move of its
// own) is placed by OpenPlace before the window manager sees it.
class COpenPlaces : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
// Where the view's picture lies on the screen (global pixels; empty: no
// picture); set by the view's layer.
void SetPictureAreaSource(std::function<QRect()> source);
// A tool window that keeps its top-left corner under "<key>Left" and
// "<key>Top": at stored when the settings hold it (by OpenPlace, the
// picture aside: the user put it there), else over the view.
void PlaceToolWindow(QWidget* window, const plat::SettingsStore& store, const std::string& key, QPoint stored);
