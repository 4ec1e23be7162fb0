#pragma once
// Fills a tree widget with the script catalogue as both script dialogs show
// it (ScriptCatalogTree.h): images 0 (category) and 1 (script) of bitmap
// 1103, the script that ran last selected and scrolled to, entries whose
// file is gone greyed.
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace ScriptTreeFill {

// catalogPath: "KXScript.ini"; lastScript: Options "LastScript".
void Fill(QTreeWidget* tree, const std::string& catalogPath, const std::string& lastScript);
// The item the user chose: the current one while it is selected (a tree
// that merely got the focus has a current item nobody chose); null none.
QTreeWidgetItem* Chosen(const QTreeWidget* tree);
// The item's ScriptCatalogNode data (-1 category, -2 no file, else the index).
int DataOf(const QTreeWidgetItem* item);
// The file the item runs, "" none.
std::string FileOf(const QTreeWidgetItem* item);
// A script item whose file was deleted since it was catalogued: shown
// greyed with a tooltip naming the file.
bool IsMissingScript(const QTreeWidgetItem* item);
// "<file>: the script file is gone", what running such an item says.
std::string GoneText(const QTreeWidgetItem* item);

}  // namespace ScriptTreeFill
