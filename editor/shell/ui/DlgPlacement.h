#pragma once
// The remembered place and size of a tool dialog, kept in "Options" under
// "<key>Left", "<key>Top", "<key>Width", "<key>Height" (the outer
// rectangle in screen pixels). Each dialog passes its own key.
#include <QRect>
#include <string>

class QWidget;
namespace plat {
class SettingsStore;
}

// Places the dialog at the saved rectangle (values never saved keep the
// current ones), moved back onto the available area of the primary screen:
// left, top, right, bottom edge in that order, so a dialog larger than the
// screen ends with its right and bottom edges on the screen's. Never saved,
// it opens over the view (PlaceOverView).
void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store);
void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store);

// The one rule of every window that keeps its place: the frame's rectangle
// (outer, screen pixels) is stored, and given back as the frame's.
// FramePlace: the window's outer rectangle, its frame included once the
// window manager framed it.
QRect FramePlace(const QWidget* window);
// Puts the window's outer rectangle at r, moved onto the available area of
// the primary screen (KeepRectInside). Not framed yet, the window is placed
// with the frame last seen on a window of key (else none) and placed again
// once it has its own.
void PlaceFrame(QWidget* window, QRect r, const std::string& key);
// A window that keeps its place for the run, not in the settings: it opens
// where a window of key was last shown in this run, else over the view
// (PlaceOverView), and its place is noted while it is shown.
void KeepPlaceForTheRun(QWidget* window, const std::string& key);

// Opens the window over its owner's view: its outer top-left corner at the
// view's (the owner main window's central widget), wholly inside the
// screen's available area and, where it fits, clear of the owner's menu
// bar and tool bars. A window without an owner main window is left where it
// is. True when it was placed.
bool PlaceOverView(QWidget* window);
// The rectangle r (outer, screen pixels) of window moved inside the
// available area of the screen of the window's owner main window and, where
// it fits, below its menu bar and tool bars along its top; r as it is
// without a shown owner main window.
QRect KeepClearOfOwnerBars(const QWidget* window, QRect r);
// Moves the window so that its outer rectangle (r grown by its frame, r
// being its rectangle as from frameGeometry) is kept clear so; placed again
// once the window manager has framed it.
void MoveClearOfOwnerBars(QWidget* window, QRect r);
// A tool window that keeps its top-left corner under "<key>Left" and
// "<key>Top": at stored when the settings hold it (moved onto the available
// area), else over the view.
void PlaceToolWindow(QWidget* window, const plat::SettingsStore& store, const std::string& key, QPoint stored);
