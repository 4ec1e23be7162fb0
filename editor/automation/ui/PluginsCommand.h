#pragma once
// The view's Plugins command: the image saved on the view's undo list as
// "Plugin", the plug-ins dialog, and unless it ends with OK the image put
// back from that entry, which goes without leaving a redo entry, and the
// modified flag as it was.
class CChildView;
struct CProgramSettings;
class QWidget;
struct CServices;

// The dialog's result (QDialog::Accepted or Rejected); Rejected without image.
int RunPluginsCommand(QWidget* parent, CChildView& view, const CServices& services, const CProgramSettings& settings);
