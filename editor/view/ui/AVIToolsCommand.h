#pragma once
// Extras/AVI-Tools (558): the AVI tools dialog over the view's current
// image, then the export of the page that was active at OK.
class CChildView;
class QWidget;
struct CServices;

// 1 when a page was exported.
int RunAviTools(CChildView& view, const CServices& services, int jpegQuality, int jpegSubsample, QWidget* parent);

// Registers the handler "avitools".
void RegisterAviToolsCommands();
