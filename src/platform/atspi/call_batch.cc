#include "platform/atspi/call_batch.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/atspi/dbus_message_values.h"

namespace dashbridge {
namespace {

// Calls waiting for their replies at once: enough to keep the application busy, few
// enough that its connection's queue stays short. They go out in bursts, whenever no
// more than half a window is in flight, so that the application reads many at each
// wake-up.
constexpr std::size_t kWindow = 128;
constexpr std::size_t kBurst = kWindow / 2;

// With more than this many calls in flight, the application has work queued for longer
// than kGather: the bridge lets its replies gather that long after a wake-up before
// reading them, so that a wake-up takes several replies instead of each its own, where
// the application writes each reply as it is made.
constexpr std::size_t kGatherAbove = 32;
constexpr auto kGather = std::chrono::microseconds(100);

// Whether libdbus takes the names and path of `call`: it ends the process on one it
// does not. The bus name and path come from applications' replies.
bool sendable(const char* destination, const std::string& path, const char* interface,
              const char* method) {
  return (destination == nullptr || dbus_validate_bus_name(destination, nullptr)) &&
         dbus_validate_path(path.c_str(), nullptr) && dbus_validate_interface(interface, nullptr) &&
         dbus_validate_member(method, nullptr);
}

// A new method call of `call`'s names and arguments, or null when libdbus would not take
// them. It starts no service that is not running.
DBusMessage* methodCall(const char* destination, const std::string& path, const char* interface,
                        const char* method, GVariant* arguments) {
  if (!sendable(destination, path, interface, method)) return nullptr;
  DBusMessage* message = dbus_message_new_method_call(destination, path.c_str(), interface, method);
  if (message == nullptr) return nullptr;
  dbus_message_set_auto_start(message, FALSE);
  if (arguments != nullptr && !appendArguments(message, arguments)) {
    dbus_message_unref(message);
    return nullptr;
  }
  return message;
}

void failWith(GIOErrorEnum code, const char* text, const std::function<void(const GError*)>& fail) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, text);
  fail(error);
  g_error_free(error);
}

}  // namespace

std::size_t CallBatch::KeyHash::operator()(const Key& key) const {
  return std::hash<const void*>{}(key.first) ^ key.second;
}

void CallBatch::call(const std::shared_ptr<AtspiApplication>& application, const std::string& path,
                     const char* interface, const char* method, GVariant* arguments,
                     const GVariantType* replyType, Done done) {
  if (arguments != nullptr) g_variant_ref_sink(arguments);
  waiting_.push_back(Call{
      application, path, interface, method, arguments, replyType, nullptr, std::move(done), {}});
}

void CallBatch::callForMessage(const std::shared_ptr<AtspiApplication>& application,
                               const std::string& path, const char* interface, const char* method,
                               GVariant* arguments, const char* signature, MessageDone done) {
  if (arguments != nullptr) g_variant_ref_sink(arguments);
  waiting_.push_back(Call{
      application, path, interface, method, arguments, nullptr, signature, {}, std::move(done)});
}

void CallBatch::send(Call call) {
  AtspiApplication& callee = *call.application;
  std::shared_ptr<DBusLink> link = callee.connection;
  if (link == nullptr || !link->connected() || Clock::now() >= deadline_) {
    callee.unansweredCommand = command_;
  }
  if (callee.unansweredCommand == command_ || (!callee.direct && callee.owner.empty())) {
    if (call.arguments != nullptr) g_variant_unref(call.arguments);
    giveUp(call, nullptr);
    return;
  }
  DBusMessage* message = methodCall(call.application->destination(), call.path, call.interface,
                                    call.method, call.arguments);
  if (call.arguments != nullptr) g_variant_unref(call.arguments);
  dbus_uint32_t serial = 0;
  if (message == nullptr || !link->send(message, serial)) {
    if (message != nullptr) dbus_message_unref(message);
    failWith(G_IO_ERROR_INVALID_ARGUMENT, "The call cannot be sent",
             [&call](const GError* error) { giveUp(call, error); });
    return;
  }
  dbus_message_unref(message);
  Key key{link.get(), serial};
  Open& open = open_.try_emplace(link.get(), Open{link, 0}).first->second;
  ++open.calls;
  inFlight_.emplace(key, Sent{std::move(call.application), call.replyType, call.signature,
                              std::move(call.done), std::move(call.messageDone)});
  due_.emplace_back(key, std::min(Clock::now() + timeout_, deadline_));
}

CallBatch::Sent CallBatch::take(std::unordered_map<Key, Sent, KeyHash>::iterator sent) {
  Sent taken = std::move(sent->second);
  auto open = open_.find(sent->first.first);
  if (--open->second.calls == 0) open_.erase(open);
  inFlight_.erase(sent);
  return taken;
}

void CallBatch::finish(Sent& sent, DBusMessage* reply) {
  if (sent.messageDone) {
    GError* error = nullptr;
    if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
      error = errorOf(reply);
    } else if (!dbus_message_has_signature(reply, sent.signature)) {
      error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_DATA,
                                  "The reply is not of the type asked for");
    }
    sent.messageDone(error == nullptr ? reply : nullptr, error);
    g_clear_error(&error);
    return;
  }
  GError* error = nullptr;
  GVariant* body = nullptr;
  if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
    error = errorOf(reply);
  } else {
    body = bodyOf(reply);
    if (body == nullptr ||
        (sent.replyType != nullptr && !g_variant_is_of_type(body, sent.replyType))) {
      g_clear_pointer(&body, g_variant_unref);
      error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_DATA,
                                  "The reply is not of the type asked for");
    }
  }
  sent.done(body, error);
  g_clear_error(&error);
  if (body != nullptr) g_variant_unref(body);
}

void CallBatch::fail(const std::function<bool(const Key&, const Sent&)>& which,
                     const GError* error) {
  std::vector<Sent> failed;
  for (auto it = inFlight_.begin(); it != inFlight_.end();) {
    auto next = std::next(it);
    if (which(it->first, it->second)) failed.push_back(take(it));
    it = next;
  }
  for (Sent& sent : failed) sent.application->unansweredCommand = command_;
  for (Sent& sent : failed) giveUp(sent, error);
}

std::size_t CallBatch::collect(DBusLink& link) {
  link.exchange();
  std::size_t finished = 0;
  while (DBusMessage* message = link.pop()) {
    // Replies to calls already failed, second replies, replies from anyone but the
    // callee, signals and calls are dropped.
    int type = dbus_message_get_type(message);
    auto sent = type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR
                    ? inFlight_.find(Key{&link, dbus_message_get_reply_serial(message)})
                    : inFlight_.end();
    bool fromCallee = sent != inFlight_.end() && sent->second.application->sentBy(message);
    // The bus daemon's error for a call to another: the callee is not there, or left
    // without replying.
    bool calleeGone = sent != inFlight_.end() && !fromCallee && type == DBUS_MESSAGE_TYPE_ERROR &&
                      sentByBusDaemon(message);
    if (fromCallee || calleeGone) {
      Sent answered = take(sent);
      if (calleeGone) answered.application->unansweredCommand = command_;
      finish(answered, message);
      ++finished;
    }
    dbus_message_unref(message);
  }
  return finished;
}

void CallBatch::receive() {
  while (!inFlight_.contains(due_.front().first)) due_.pop_front();
  auto [oldest, due] = due_.front();
  // Kept here, as a continuation may end the last call of one.
  std::vector<std::shared_ptr<DBusLink>> links;
  for (const auto& [key, open] : open_) links.push_back(open.link);
  std::size_t finished = 0;
  for (const auto& link : links) finished += collect(*link);
  if (finished == 0) {
    std::vector<pollfd> entries;
    for (const auto& link : links) {
      if (link->connected()) entries.push_back(link->pollEntry());
    }
    // A closed connection's calls fail below, without waiting.
    if (entries.size() == links.size()) waitForSockets(entries, due);
    if (inFlight_.size() > kGatherAbove) std::this_thread::sleep_for(kGather);
    for (const auto& link : links) collect(*link);
  }
  if (inFlight_.contains(oldest) && Clock::now() >= due) {
    // At the command's deadline every call is given up, else the overdue one's
    // application's.
    std::shared_ptr<AtspiApplication> overdue =
        due >= deadline_ ? nullptr : inFlight_.at(oldest).application;
    failWith(G_IO_ERROR_TIMED_OUT, "Timeout was reached", [&](const GError* error) {
      fail(
          [&overdue](const Key&, const Sent& sent) {
            return overdue == nullptr || sent.application == overdue;
          },
          error);
    });
  }
  for (const auto& link : links) {
    if (link->connected() || !open_.contains(link.get())) continue;
    failWith(G_IO_ERROR_CLOSED, "The connection is closed", [&](const GError* error) {
      fail([&link](const Key& key, const Sent&) { return key.first == link.get(); }, error);
    });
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
    if (!inFlight_.empty()) receive();
  }
}

}  // namespace dashbridge
