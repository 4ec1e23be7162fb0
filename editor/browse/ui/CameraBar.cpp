#include "editor/browse/ui/CameraBar.h"

#include "editor/shell/ui/HelpKey.h"

CCameraBar::CCameraBar(QWidget* parent) : QDockWidget(parent) { SetHelpTopic(this, "KameraKontext.htm", ""); }
