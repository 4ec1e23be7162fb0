#pragma once
// The remembered place and size of a tool dialog, kept in "Options" under
// "<key>Left", "<key>Top", "<key>Width", "<key>Height" (the outer
// rectangle in screen pixels). Each dialog passes its own key.
#include <string>

class QWidget;
namespace plat {
class SettingsStore;
}

// Places the dialog at the saved rectangle (values never saved keep the
// current ones), moved back onto the primary screen: left, top, right,
// bottom edge in that order, so a dialog larger than the screen ends with
// its right and bottom edges on the screen's.
void RestoreDlgPlacement(QWidget* dialog, const std::string& key, const plat::SettingsStore& store);
void SaveDlgPlacement(const QWidget* dialog, const std::string& key, plat::SettingsStore& store);
