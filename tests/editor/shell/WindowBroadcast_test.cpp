/*
 * Checks the broadcast that posts a Qt event to each registered receiver. Posting only queues the
 * events; they arrive when Deliver runs on the receivers' thread, so the tests decide when that
 * happens. The second test posts from a worker thread while the main thread adds, removes and
 * destroys receivers, and then checks that nothing was lost, doubled or reordered.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "editor/shell/WindowBroadcast.h"

namespace {

const QEvent::Type kNewThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);

// Records the wParam of every broadcast it receives (user-interface thread).
class Receiver : public QObject {
 public:
  // An outside log lets the record be read after the receiver is gone; without one it keeps its
  // own.
  explicit Receiver(std::vector<quintptr>* log = nullptr) : log_(log ? log : &own_) {}
  bool event(QEvent* e) override {
    if (e->type() != kNewThumbs) return QObject::event(e);
    const auto* b = static_cast<WindowBroadcast::Event*>(e);
    log_->push_back(b->wParam);
    EXPECT_EQ(b->lParam, 7);
    return true;
  }
  const std::vector<quintptr>& Got() const { return *log_; }

 private:
  std::vector<quintptr> own_;
  std::vector<quintptr>* log_;
};

// Null means all receivers of this thread, so no running event loop is needed.
void Deliver() { QCoreApplication::sendPostedEvents(nullptr, kNewThumbs); }

}  // namespace

TEST(WindowBroadcast, EachReceiverHearsEachBroadcastOnce) {
  EXPECT_EQ(WindowBroadcast::RegisterMessage("KX_NEWTHUMBS"), kNewThumbs);
  EXPECT_NE(WindowBroadcast::RegisterMessage("other"), kNewThumbs);

  WindowBroadcast b;
  b.PostToAll(kNewThumbs, 0, 7);  // nobody registered: nothing posted
  Receiver a, c;
  EXPECT_TRUE(b.Add(&a));
  EXPECT_FALSE(b.Add(&a));
  EXPECT_FALSE(b.Add(nullptr));
  EXPECT_FALSE(b.Remove(&c));
  EXPECT_TRUE(b.Add(&c));
  auto gone = std::make_unique<Receiver>();
  EXPECT_TRUE(b.Add(gone.get()));
  Receiver* dangling = gone.get();
  gone.reset();  // destroyed while registered: leaves the set
  // The pointer serves only as an address to look up; the object behind it no longer exists.
  EXPECT_FALSE(b.Remove(dangling));

  b.PostToAll(kNewThumbs, 1, 7);
  b.PostToAll(kNewThumbs, 2, 7);
  EXPECT_TRUE(b.Remove(&c));
  b.PostToAll(kNewThumbs, 3, 7);
  Deliver();
  EXPECT_EQ(a.Got(), (std::vector<quintptr>{1, 2, 3}));
  // Removal stops later broadcasts only. The two already queued for c still arrive.
  EXPECT_EQ(c.Got(), (std::vector<quintptr>{1, 2}));
}

// The worker posts while this thread adds, removes and destroys receivers.
TEST(WindowBroadcast, WorkerPostsWhileReceiversComeAndGo) {
  constexpr quintptr kPosts = 3000;
  WindowBroadcast b;
  Receiver stay1, stay2;
  ASSERT_TRUE(b.Add(&stay1));
  ASSERT_TRUE(b.Add(&stay2));

  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (quintptr i = 0; i < kPosts; ++i) {
      b.PostToAll(kNewThumbs, i, 7);
      if (i % 16 == 0) std::this_thread::yield();
    }
    done = true;
  });

  // Each churning receiver logs into its own list, kept beyond its life.
  std::vector<std::unique_ptr<std::vector<quintptr>>> logs;
  std::vector<std::unique_ptr<Receiver>> live;
  // Runs until the worker has finished, and for at least 50 rounds if the worker is quick.
  for (int round = 0; !done || round < 50; ++round) {
    logs.push_back(std::make_unique<std::vector<quintptr>>());
    live.push_back(std::make_unique<Receiver>(logs.back().get()));
    EXPECT_TRUE(b.Add(live.back().get()));
    if (round % 3 == 0) Deliver();
    if (live.size() > 4) {
      // Odd rounds take the oldest receiver out before destroying it; even rounds destroy it while
      // registered, so both ways of leaving race with the posts.
      if (round % 2) {
        EXPECT_TRUE(b.Remove(live.front().get()));
      }
      live.erase(live.begin());  // destroyed, registered or not
    }
  }
  worker.join();
  // After the join no more posts can come, so this delivers everything still queued for the two
  // that stayed.
  Deliver();
  live.clear();

  std::vector<quintptr> all(kPosts);
  for (quintptr i = 0; i < kPosts; ++i) all[i] = i;
  EXPECT_EQ(stay1.Got(), all);
  EXPECT_EQ(stay2.Got(), all);
  for (const auto& log : logs) {
    // A short-lived receiver may miss posts before it was added or after it left, so its log need
    // not be complete, only strictly rising.
    for (size_t i = 1; i < log->size(); ++i) ASSERT_LT((*log)[i - 1], (*log)[i]);  // once each, in order
  }
}
