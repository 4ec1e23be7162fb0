#include "platform/Resource.h"

#include <QFile>
#include <QString>

namespace plat {

std::vector<uint8_t> ReadResource(const char* module, int id) {
  if (!module) return {};
  QFile f(QStringLiteral(":/%1/%2.bmp").arg(QString::fromUtf8(module)).arg(id));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray a = f.readAll();
  return std::vector<uint8_t>(a.begin(), a.end());
}

}  // namespace plat
