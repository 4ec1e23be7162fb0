#pragma once
// Command 33024: opens the slide-show dialog over the main frame; enabled
// while no slide-show dialog exists.
class CBrowseFrame;

bool DiaShowCommandEnabled();
void OnDiaShowCommand(CBrowseFrame& frame);
