#include "platform/atspi/call_batch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace dashbridge {
namespace {

// Calls waiting for their replies at once: enough to keep the application busy, few
// enough that its connection's queue stays short. They go out in bursts, whenever no
// more than half a window is in flight, so that the application reads many at each
// wake-up and run() wakes once for a burst's worth of replies rather than for each.
constexpr std::size_t kWindow = 128;
constexpr std::size_t kBurst = kWindow / 2;
// The longest wait without a look at whether a connection has closed, which leaves its
// calls without replies.
constexpr std::chrono::milliseconds kClosedCheck{100};

// Marks a connection whose replies go to the inbox.
constexpr const char* kWatched = "dashbridge-call-batch";

}  // namespace

std::size_t CallBatch::KeyHash::operator()(const Key& key) const {
  return std::hash<const void*>{}(key.first) ^ key.second;
}

// Where the connections' threads leave the replies they receive. There is one for the
// process, since batches run one at a time on its main thread; it is never freed, as a
// connection's thread may look into it as long as the process runs. Every call on a
// connection it watches is a batch's, so every reply there is a batch's to match.
struct CallBatch::Inbox {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::pair<Key, GDBusMessage*>> replies;
  std::size_t wanted = 1;  // the replies for which run() is to be woken

  static Inbox& instance() {
    static Inbox* inbox = new Inbox;
    return *inbox;
  }

  /// Makes the replies of `connection` go to the inbox, from now on.
  static void watch(GDBusConnection* connection) {
    if (g_object_get_data(G_OBJECT(connection), kWatched) != nullptr) return;
    g_dbus_connection_add_filter(connection, take, &instance(), nullptr);
    g_object_set_data(G_OBJECT(connection), kWatched, &instance());
  }

  // Runs on the connection's thread for every message: keeps the replies and lets
  // everything else go on to GDBus's own dispatch.
  static GDBusMessage* take(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                            gpointer data) {
    GDBusMessageType type = g_dbus_message_get_message_type(message);
    if (!incoming ||
        (type != G_DBUS_MESSAGE_TYPE_METHOD_RETURN && type != G_DBUS_MESSAGE_TYPE_ERROR)) {
      return message;
    }
    Inbox& inbox = *static_cast<Inbox*>(data);
    bool enough = false;
    {
      std::lock_guard<std::mutex> lock(inbox.mutex);
      inbox.replies.emplace_back(Key{connection, g_dbus_message_get_reply_serial(message)},
                                 message);
      enough = inbox.replies.size() >= inbox.wanted;
    }
    if (enough) inbox.arrived.notify_one();
    return nullptr;
  }
};

void CallBatch::call(const std::shared_ptr<AtspiApplication>& application, const std::string& path,
                     const char* interface, const char* method, GVariant* arguments,
                     const GVariantType* replyType, Done done) {
  if (arguments != nullptr) g_variant_ref_sink(arguments);
  waiting_.push_back(
      Call{application, path, interface, method, arguments, replyType, std::move(done)});
}

void CallBatch::send(Call call) {
  GDBusConnection* connection = call.application->connection;
  if (call.application->stalledCommand == command_ || connection == nullptr ||
      g_dbus_connection_is_closed(connection)) {
    if (call.arguments != nullptr) g_variant_unref(call.arguments);
    call.done(nullptr, nullptr);
    return;
  }
  Inbox::watch(connection);
  GDBusMessage* message = g_dbus_message_new_method_call(
      call.application->destination(), call.path.c_str(), call.interface, call.method);
  g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_AUTO_START);
  if (call.arguments != nullptr) {
    g_dbus_message_set_body(message, call.arguments);
    g_variant_unref(call.arguments);
  }
  guint32 serial = 0;
  GError* error = nullptr;
  if (g_dbus_connection_send_message(connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, &serial,
                                     &error)) {
    inFlight_.emplace(Key{connection, serial},
                      Sent{std::move(call.application), call.replyType, std::move(call.done)});
  }
  g_object_unref(message);
  if (error != nullptr) {
    call.done(nullptr, error);
    g_error_free(error);
    return;
  }
  due_.emplace_back(Key{connection, serial}, Clock::now() + timeout_);
}

void CallBatch::finish(Sent& sent, GDBusMessage* reply) {
  GError* error = nullptr;
  GVariant* body = nullptr;
  if (!g_dbus_message_to_gerror(reply, &error)) {
    body = g_dbus_message_get_body(reply);
    // A reply without a body, as to a method that returns nothing, is the empty tuple.
    static GVariant* const kNothing = g_variant_ref_sink(g_variant_new("()"));
    if (body == nullptr) body = kNothing;
    if (sent.replyType != nullptr && !g_variant_is_of_type(body, sent.replyType)) {
      body = nullptr;
      error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_DATA,
                                  "The reply is not of the type asked for");
    }
  }
  sent.done(body, error);
  g_clear_error(&error);
}

void CallBatch::fail(const std::function<bool(const Key&, const Sent&)>& which,
                     const GError* error) {
  std::vector<Sent> failed;
  for (auto it = inFlight_.begin(); it != inFlight_.end();) {
    if (which(it->first, it->second)) {
      failed.push_back(std::move(it->second));
      it = inFlight_.erase(it);
    } else {
      ++it;
    }
  }
  for (Sent& sent : failed) sent.done(nullptr, error);
}

void CallBatch::receive(std::size_t wanted) {
  while (!inFlight_.contains(due_.front().first)) due_.pop_front();
  auto [oldest, due] = due_.front();
  Inbox& inbox = Inbox::instance();
  {
    std::unique_lock<std::mutex> lock(inbox.mutex);
    inbox.wanted = wanted;
    inbox.arrived.wait_until(lock, std::min(due, Clock::now() + kClosedCheck),
                             [&inbox] { return inbox.replies.size() >= inbox.wanted; });
    arrived_.swap(inbox.replies);
  }
  bool quiet = arrived_.empty();
  for (auto& [key, message] : arrived_) {
    // Replies to calls already failed, and second replies, are dropped.
    auto sent = inFlight_.find(key);
    if (sent != inFlight_.end()) {
      Sent answered = std::move(sent->second);
      inFlight_.erase(sent);
      finish(answered, message);
    }
    g_object_unref(message);
  }
  arrived_.clear();
  if (inFlight_.contains(oldest) && Clock::now() >= due) {
    std::shared_ptr<AtspiApplication> overdue = inFlight_.at(oldest).application;
    overdue->stalledCommand = command_;
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "Timeout was reached");
    fail([&overdue](const Key&, const Sent& sent) { return sent.application == overdue; }, error);
    g_error_free(error);
  } else if (quiet) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "The connection is closed");
    fail([](const Key& key, const Sent&) { return g_dbus_connection_is_closed(key.first); }, error);
    g_error_free(error);
  }
}

void CallBatch::run() {
  while (!waiting_.empty() || !inFlight_.empty()) {
    if (inFlight_.size() <= kWindow - kBurst) {
      while (inFlight_.size() < kWindow && !waiting_.empty()) {
        Call next = std::move(waiting_.front());
        waiting_.pop_front();
        send(std::move(next));
      }
    }
    if (inFlight_.empty()) continue;
    // With calls left to send, the replies that make room for the next burst; else each
    // reply, whose continuation may make calls.
    receive(waiting_.empty() ? 1 : inFlight_.size() - (kWindow - kBurst));
  }
}

}  // namespace dashbridge
