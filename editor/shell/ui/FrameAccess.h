#pragma once
// How every subsystem reaches the main window and its parts. User-interface
// thread only: elsewhere, and before the main window exists, the frame is
// null, and so is everything reached through it.
class CChildView;
class CComputerList;
class CComputerTree;
class CMainFrame;

CMainFrame* GetMainFrame();
CChildView* GetActiveImageView();
CComputerTree* GetComputerTree();
CComputerList* GetComputerList();
// Reads the folder tree's selected folder into the frame's current-folder
// text and returns it ("" without a frame; the text kept when the frame has
// no tree). Valid until the next call.
const char* GetCurrentFolder();
