#include "editor/shell/NameOrder.h"

#include <clocale>
#include <memory>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// Letters A-Z folded, runs of digits by value: the C locale's order.
int FoldedCompare(const QString& a, const QString& b) {
  const qsizetype na = a.size(), nb = b.size();
  qsizetype i = 0, j = 0;
  while (i < na && j < nb) {
    const char16_t ca = a[i].unicode(), cb = b[j].unicode();
    if (IsDigit(ca) && IsDigit(cb)) {
      // Leading zeros skipped, then the longer run is the bigger number,
      // else the first digit that differs.
      qsizetype ea = i, eb = j;
      while (ea < na && a[ea] == u'0') ++ea;
      while (eb < nb && b[eb] == u'0') ++eb;
      qsizetype ra = ea, rb = eb;
      while (ra < na && IsDigit(a[ra].unicode())) ++ra;
      while (rb < nb && IsDigit(b[rb].unicode())) ++rb;
      if (ra - ea != rb - eb) return ra - ea < rb - eb ? -1 : 1;
      const int digits = QStringView(a).mid(ea, ra - ea).compare(QStringView(b).mid(eb, rb - eb));
      if (digits != 0) return digits < 0 ? -1 : 1;
      i = ra;
      j = rb;
      continue;
    }
    const char16_t fa = FoldAscii(ca), fb = FoldAscii(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

std::string CollateLocale() {
  const char* name = std::setlocale(LC_COLLATE, nullptr);
  return name ? name : "C";
}

// "de_DE.UTF-8@euro" -> "de_DE"; empty for the locales without collation.
QString CollationName(const std::string& locale) {
  std::string base = locale.substr(0, locale.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return {};
  return QString::fromStdString(base);
}

}  // namespace

CNameOrder::CNameOrder() : locale_(CollateLocale()) {
  const QString name = CollationName(locale_);
  if (name.isEmpty()) return;
  collator_.emplace(QLocale(name));
  collator_->setNumericMode(true);
  collator_->setCaseSensitivity(Qt::CaseInsensitive);
}

int CNameOrder::Compare(const QString& a, const QString& b) const {
  const int c = collator_ ? collator_->compare(a, b) : FoldedCompare(a, b);
  if (c != 0) return c;
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

int CNameOrder::Compare(const std::string& a, const std::string& b) const {
  if (a == b) return 0;
  const int c = Compare(QString::fromStdString(a), QString::fromStdString(b));
  if (c != 0) return c;
  return a < b ? -1 : 1;
}

const CNameOrder& CNameOrder::Current() {
  thread_local std::unique_ptr<CNameOrder> order;
  const char* now = std::setlocale(LC_COLLATE, nullptr);
  if (!order || order->locale_ != (now ? now : "C")) order = std::make_unique<CNameOrder>();
  return *order;
}

bool NameLess(const std::string& a, const std::string& b) { return CNameOrder::Current().Compare(a, b) < 0; }
