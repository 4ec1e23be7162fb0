#pragma once
// Registers the extension ("bmp", "jpg", "png", "tif", "jp2") for the running
// program with the environment's data home and plat::RunProgram; true only
// when every step succeeded. One icon serves every index.
bool RegisterFileType(const char* extension, int iconIndex);
