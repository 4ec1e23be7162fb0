#pragma once
// The command handler "maskedit" of Edit/Masking (1107): opens the mask
// editor over the active view, or closes the open one.
void RegisterMaskEditCommands();
