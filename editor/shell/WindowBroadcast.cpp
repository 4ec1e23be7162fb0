/*
 * Keeps a locked list of receivers and posts each of them its own event. A registered receiver's
 * destroyed signal leads to Forget, so the list holds no pointer to a dead object.
 */
#include "editor/shell/WindowBroadcast.h"

#include <QCoreApplication>
#include <map>
#include <string>

WindowBroadcast::~WindowBroadcast() {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Without this, a receiver that outlives the set would call Forget on a destroyed object.
  for (const Entry& e : m_Entries) QObject::disconnect(e.leaves);
  m_Entries.clear();
}

bool WindowBroadcast::Add(QObject* receiver) {
  if (!receiver) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  for (const Entry& e : m_Entries)
    if (e.receiver == receiver) return false;
  // A functor without a context object runs in the destroying thread, which
  // waits on the lock while a post to this receiver is under way.
  const QMetaObject::Connection leaves =
      QObject::connect(receiver, &QObject::destroyed, [this](QObject* gone) { Forget(gone); });
  m_Entries.push_back(Entry{receiver, leaves});
  return true;
}

bool WindowBroadcast::Remove(QObject* receiver) {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
    if (it->receiver == receiver) {
      QObject::disconnect(it->leaves);
      m_Entries.erase(it);
      return true;
    }
  }
  return false;
}

// Needs no disconnect, since the connection ends with its sender. A receiver no longer listed is
// passed over.
void WindowBroadcast::Forget(QObject* receiver) {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
    if (it->receiver == receiver) {
      m_Entries.erase(it);
      return;
    }
  }
}

void WindowBroadcast::PostToAll(QEvent::Type type, quintptr wParam, qintptr lParam) {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (const Entry& e : m_Entries) QCoreApplication::postEvent(e.receiver, new Event(type, wParam, lParam));
}

QEvent::Type WindowBroadcast::RegisterMessage(const char* name) {
  static std::mutex lock;
  static std::map<std::string, QEvent::Type> types;
  std::lock_guard<std::mutex> guard(lock);
  const std::string key = name ? name : "";
  auto it = types.find(key);
  // registerEventType gives a new number at each call, so the first one is kept per name. A null
  // name shares the entry of the empty one.
  if (it == types.end()) it = types.emplace(key, QEvent::Type(QEvent::registerEventType())).first;
  return it->second;
}
