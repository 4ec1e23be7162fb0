#pragma once
// The view's handlers of the file, EXIF, e-mail, camera, external
// program, pane and history commands, and the view's context menu.

#include <functional>

class CViewFrame;
class QMenu;
class QWidget;
struct CProgramSettings;
struct CServices;

void RegisterViewFileCommands();

// The size question of the e-mail and after-crop commands, which the
// geometry tools install at start-up (their resize dialog): width and height
// come in as the source size and go out as the chosen one; false when
// cancelled or without a question. program: the running program-wide
// values (the filter the dialog keeps in their ScaleMode).
using SizeQuestion = std::function<bool(const CServices& services, CProgramSettings* program, QWidget* parent,
                                        int& width, int& height)>;
void SetSizeQuestion(SizeQuestion ask);

// The view's context menu (resource 244) over the frame's actions, Undo and
// Redo labelled with the newest steps; the caller shows and deletes it.
QMenu* BuildViewContextMenu(CViewFrame& frame);
