#pragma once
// The type a file list shows for a file: the desktop's description of its
// type when the file's content bears the type out ("JPEG image"), else the
// extension's own name ("DIA File"), as the desktop shows a type no program
// has claimed: the desktop knows many extensions only as another program's
// (".dia" as a diagram), which says nothing true of this program's files.
#include <string>

std::string FileTypeText(const std::string& path);
