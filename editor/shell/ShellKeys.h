#pragma once
// The shell's own "Options" keys: maintenance requests carried to the next
// start, the language, the camera control's registration, the full-screen
// background colour.
#include "platform/SettingsStore.h"

struct CShellKeys {
  int DeleteRegistry = 0;
  int Language = 9;  // 7 German, 9 English
  int ResetMenu = 0;
  int OlympusOCX = 0;
  int FSBColor = 0;  // 0x00BBGGRR

  // 7 when the system's language is German, else 9.
  static int DefaultLanguage();
  void Read(const plat::SettingsStore& store);
};
