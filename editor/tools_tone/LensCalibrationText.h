#pragma once
// printf and scanf of the calibration files in the C locale, whatever the
// process locale is.
#include <string>

// The text of fmt with its arguments.
std::string CFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// sscanf's count of conversions.
int CScan(const char* text, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));
