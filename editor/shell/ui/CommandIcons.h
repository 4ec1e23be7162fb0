#pragma once
// Toolbar and menu images of commands that have no bitmap of their own:
// the desktop theme's standard icons where one fits, else the program's own
// image (":/kalvero/cmd/<id>", 16 and 24 pixels), else a small drawing.
#include <QIcon>

// Null when the command has none.
QIcon CommandIcon(int commandId);
