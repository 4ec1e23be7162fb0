#pragma once
// Slide lists: one image path a line, shared by Kalvero's slide-show dialog
// and Kvshow. Lines are read whole (UTF-8, any length); the line feed and a
// carriage return before it are dropped; an empty line is an entry with an
// empty path; a last line without a line feed counts.
#include <string>
#include <vector>

// False when the file does not open; list is left as it was then.
bool ReadSlideList(const std::string& path, std::vector<std::string>& list);
// Every path as "%s\n". False when the file can't be written.
bool WriteSlideList(const std::string& path, const std::vector<std::string>& list);
