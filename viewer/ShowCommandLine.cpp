/*
 * Sorts the arguments into flags and a file name and writes the flag values into the caller's
 * settings. Parse strips the prefix before ParseParam sees a flag. A repeated flag overrides the
 * earlier one, but the first file name stays.
 */
#include "viewer/ShowCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

bool CShowCommandLineInfo::IsFlag(const std::string& p) {
  if (p.size() < 2 || (p[0] != '/' && p[0] != '-')) return false;
  if (!std::strchr("tTsSnNeEiI", p[1])) return false;
  size_t i = 2;
  if (i < p.size() && (p[i] == '+' || p[i] == '-')) ++i;
  // Only digits may follow: "/t4" and a bare "/t" are flags, while "/tmp" fails at the m and
  // counts as a path.
  for (; i < p.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
  }
  return true;
}

void CShowCommandLineInfo::ParseParam(const std::string& param, bool flag, bool /*last*/) {
  if (!flag) {
    if (m_FileName.empty()) m_FileName = param;
    return;
  }
  if (param.empty()) return;
  // Bounded so that a long digit run cannot overflow.
  long value = std::strtol(param.c_str() + 1, nullptr, 10);
  value = std::clamp(value, -1000000L, 1000000L);
  const int v = static_cast<int>(value);
  switch (std::tolower(static_cast<unsigned char>(param[0]))) {
    // "t90" becomes 60, and a bare "t" reads as 0, which means no timer.
    case 't': settings_->delay = std::clamp(v, 0, 60); break;
    case 's':
      settings_->sharpen = std::clamp(v, 0, 128);
      settings_->controlSuppressed = true;
      break;
    case 'n': settings_->nameSize = std::clamp(v, 0, 3); break;
    case 'e': settings_->exifSize = std::clamp(v, 0, 3); break;
    // Not limited here, as the list's length is unknown until OnInitDialog checks the index.
    case 'i': settings_->start = v; break;
    default: break;
  }
}

void CShowCommandLineInfo::Parse(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const bool flag = IsFlag(args[i]);
    ParseParam(flag ? args[i].substr(1) : args[i], flag, i + 1 == args.size());
  }
}
