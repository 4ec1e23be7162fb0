#pragma once
// The keys every question box takes as the system's boxes do: F1 opens the
// help of the window that asked (the key is handed to asker, else to the
// box's owner, whose own F1 handling then opens its topic), and a button's
// underlined letter presses it without Alt.
#include <vector>

class QAbstractButton;
class QDialog;
class QKeyEvent;
class QWidget;

// True when the key was taken.
bool HandleBoxKey(QDialog& box, const QKeyEvent& e, QWidget* asker, const std::vector<QAbstractButton*>& buttons);
