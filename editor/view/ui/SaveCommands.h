#pragma once
// File/Save (32884) and File/Save as (33187) for the main frame: the view's
// save routine with the save-as dialog as its asker.
#include <string>
#include <vector>

class CChildView;
struct CProgramSettings;
struct CServices;

// True when id is one of the two commands (it then ran on view).
bool RouteSaveCommand(CChildView& view, int id, CProgramSettings& settings, const CServices& services,
                      const std::vector<std::string>& favorites);
