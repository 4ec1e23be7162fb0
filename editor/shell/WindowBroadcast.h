#pragma once
// The set of receivers that hear about events of other threads, above all
// the arrival of new thumbnails: the thumbnail worker posts the "KX_NEWTHUMBS"
// event to every registered receiver when its queue runs empty.
//
// Add and Remove run on the user-interface thread, PostToAll on any thread;
// one mutex guards the set over Add, Remove and the whole of PostToAll.
// Posting never waits for the receivers. A receiver that is destroyed while
// registered leaves the set by itself. The set owns no receiver.
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <vector>

class WindowBroadcast {
 public:
  // The event delivered to the receivers.
  class Event : public QEvent {
   public:
    Event(QEvent::Type type, quintptr wParam, qintptr lParam) : QEvent(type), wParam(wParam), lParam(lParam) {}
    const quintptr wParam;
    const qintptr lParam;
  };

  WindowBroadcast() = default;
  WindowBroadcast(const WindowBroadcast&) = delete;
  WindowBroadcast& operator=(const WindowBroadcast&) = delete;
  ~WindowBroadcast();

  // false when the receiver is already registered (or null).
  bool Add(QObject* receiver);
  // false when the receiver was not registered.
  bool Remove(QObject* receiver);
  // Posts a new Event to every registered receiver, in registration order.
  void PostToAll(QEvent::Type type, quintptr wParam = 0, qintptr lParam = 0);

  // The event type registered for a message name, the same for every call
  // with that name in this process ("KX_NEWTHUMBS" is kNewThumbs).
  static QEvent::Type RegisterMessage(const char* name);
  static constexpr const char* kNewThumbs = "KX_NEWTHUMBS";

 private:
  struct Entry {
    QObject* receiver;
    QMetaObject::Connection leaves;  // removes the receiver when it is destroyed
  };
  void Forget(QObject* receiver);

  std::mutex m_Lock;
  std::vector<Entry> m_Entries;
};
