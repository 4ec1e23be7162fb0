#pragma once
// The outside world as the program's code receives it. The program fills
// this with the Qt implementations (editor/shell/ui/), tests with their own;
// code that needs a service is handed this or the one service, and a null
// pointer means the service is not there.
#include "editor/shell/IClipboard.h"
#include "editor/shell/IClock.h"
#include "editor/shell/IHelp.h"
#include "editor/shell/ILauncher.h"
#include "editor/shell/SecretStore.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

struct CServices {
  plat::SettingsStore* settings = nullptr;
  plat::Prompter* prompter = nullptr;
  plat::FileChooser* files = nullptr;
  IClipboard* clipboard = nullptr;
  ILauncher* launcher = nullptr;
  IHelp* help = nullptr;
  IClock* clock = nullptr;
  ISecretStore* secrets = nullptr;  // the keyring of the stored passwords
};
