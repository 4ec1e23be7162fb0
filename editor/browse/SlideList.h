#pragma once
// Slide lists: one image path a line, shared by Kalvero's slide-show dialog
// and Kvshow. Lines are read whole (UTF-8, any length); the line feed and a
// carriage return before it are dropped; an empty line is an entry with an
// empty path; a last line without a line feed counts.
#include <string>
#include <vector>

// False when the file does not open; list is left as it was then.
bool ReadSlideList(const std::string& path, std::vector<std::string>& list);
// Every path as "%s\n", written beside the file and renamed over it. False
// (the old file kept) when it can't be written.
bool WriteSlideList(const std::string& path, const std::vector<std::string>& list);

// Inserts paths, in their order, before index at (clamped to the list).
void InsertSlides(std::vector<std::string>& list, int at, const std::vector<std::string>& paths);
// Moves the slides at the selected indices (any order) to where at points
// in the list as it was, keeping their order.
void MoveSlides(std::vector<std::string>& list, std::vector<int> selected, int at);
// Removes, for each path, the first equal entry (case-sensitive).
void RemoveSlides(std::vector<std::string>& list, const std::vector<std::string>& paths);
