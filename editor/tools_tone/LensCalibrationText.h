#pragma once
// scanf of the calibration files in the C locale, whatever the process
// locale is.
#include <string>

// sscanf's count of conversions.
int CScan(const char* text, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));
