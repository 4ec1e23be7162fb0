#pragma once
// Keeps a shown window above its owner (the parent's window): raised again
// whenever the owner is activated or gets uncovered. A window manager that
// raises a modal dialog over the window it blocks (the user clicked into
// that one) stacks the modal dialog over the windows it owns. The watch
// follows the window to a new parent and ends with the window.
class QWidget;

void KeepAboveOwner(QWidget* window);

