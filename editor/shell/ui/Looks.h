#pragma once
// The four looks of the View menu's style list (33208, 33210, 33212, 33214)
// as Qt styles and palettes of ours.
class QApplication;

void ApplyLook(int lookCommand);
