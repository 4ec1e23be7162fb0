#pragma once
// Runs work on a thread of its own while the event loop goes on (with
// flags: ExcludeUserInputEvents lets windows paint and answer while the
// user's input waits); its result.
#include <QEventLoop>
#include <functional>

bool RunAside(const std::function<bool()>& work, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
