#include "editor/shell/ui/QtClock.h"

#include <QTimer>

void CQtClock::SingleShot(int ms, std::function<void()> fn) { QTimer::singleShot(ms, std::move(fn)); }
