#pragma once
// The view's handlers of the file, EXIF, e-mail, camera, external
// program, pane and history commands, and the view's context menu.

class CMainFrame;
class QMenu;

void RegisterViewFileCommands();

// The view's context menu (resource 244) over the frame's actions, Undo and
// Redo labelled with the newest steps; the caller shows and deletes it.
QMenu* BuildViewContextMenu(CMainFrame& frame);
