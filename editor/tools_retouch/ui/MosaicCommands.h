#pragma once
// The mosaic commands: "mosaicparts" (32903, the parts dialog) and "mosaic"
// (32904, the create dialog on the active view's image).
void RegisterMosaicCommands();
