#pragma once
// The one order of names shown to the user (folder tree, file list, file
// selector): the collation of the C library's LC_COLLATE locale through
// QCollator, runs of digits by their value, case ignored; names the
// collation finds equal are ordered by their bytes. Under the C/POSIX
// locale (no collation): ASCII letters folded, digits by value, then bytes.
#include <QCollator>
#include <QString>
#include <optional>
#include <string>

class CNameOrder {
 public:
  // The order of the current LC_COLLATE locale.
  CNameOrder();
  // Negative, zero (same bytes only) or positive.
  int Compare(const QString& a, const QString& b) const;
  int Compare(const std::string& a, const std::string& b) const;
  bool operator()(const std::string& a, const std::string& b) const { return Compare(a, b) < 0; }
  // The order of this thread, made again when LC_COLLATE changed.
  static const CNameOrder& Current();

 private:
  std::string locale_;
  std::optional<QCollator> collator_;
};

// CNameOrder::Current() as a less-than.
bool NameLess(const std::string& a, const std::string& b);
