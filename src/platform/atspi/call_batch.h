#ifndef DASHBRIDGE_PLATFORM_ATSPI_CALL_BATCH_H_
#define DASHBRIDGE_PLATFORM_ATSPI_CALL_BATCH_H_

#include <dbus/dbus.h>
#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/atspi/atspi_application.h"
#include "platform/atspi/dbus_link.h"

namespace dashbridge {

/// D-Bus calls to accessible applications kept in flight together: each is sent as soon
/// as fewer than a window's worth are waiting, and run() waits until every reply is in.
/// Everything happens on the calling thread: run() writes the calls, waits on the
/// sockets of the connections they went out on, and reads the replies itself. A reply is
/// taken only from the application the call went to; anything else is dropped unread.
/// Each call gives up after the messaging time-out, and every call at the command's
/// deadline. An application that lets one time out, whose connection closes or is gone,
/// or that the bus daemon says is not there, is not answering: its other calls of the
/// same command fail at once instead of each waiting out its own time-out.
class CallBatch {
 public:
  using Clock = DBusLink::Clock;
  /// What a call gives its continuation: the reply, or null with the error (both null
  /// for a call never sent). The reply is the batch's; the continuation may make calls.
  using Done = std::function<void(GVariant* reply, const GError* error)>;

  CallBatch(int timeoutMilliseconds, std::uint64_t command, Clock::time_point deadline)
      : timeout_(timeoutMilliseconds), command_(command), deadline_(deadline) {}
  CallBatch(const CallBatch&) = delete;
  CallBatch& operator=(const CallBatch&) = delete;

  /// Calls `method` of `interface` of the object at `path` of `application`, whose reply
  /// must be of type `replyType` (null: any). Takes over `arguments` (floating, or null).
  void call(const std::shared_ptr<AtspiApplication>& application, const std::string& path,
            const char* interface, const char* method, GVariant* arguments,
            const GVariantType* replyType, Done done);
  /// What a call read straight off its reply gives its continuation: the reply, a method
  /// return of the signature asked for, or null with the error (both null for a call never
  /// sent). The reply is the batch's; the continuation may make calls.
  using MessageDone = std::function<void(DBusMessage* reply, const GError* error)>;
  /// As call, for a continuation that reads only what it needs of the reply itself, whose
  /// body must be of `signature`.
  void callForMessage(const std::shared_ptr<AtspiApplication>& application, const std::string& path,
                      const char* interface, const char* method, GVariant* arguments,
                      const char* signature, MessageDone done);
  /// Sends the calls and waits until every one, and every call their continuations make,
  /// has its reply or has failed.
  void run();

 private:
  struct Call {
    std::shared_ptr<AtspiApplication> application;
    std::string path;
    const char* interface;
    const char* method;
    GVariant* arguments;
    const GVariantType* replyType;
    const char* signature;
    Done done;  // one of the two
    MessageDone messageDone;
  };
  struct Sent {
    std::shared_ptr<AtspiApplication> application;
    const GVariantType* replyType;
    const char* signature;
    Done done;
    MessageDone messageDone;
  };
  /// A sent call: its connection and serial.
  using Key = std::pair<const DBusLink*, dbus_uint32_t>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  void send(Call call);
  /// Finishes the calls whose replies have come, waiting for some at most until the
  /// oldest call's time-out; fails the calls whose time-out has passed or whose
  /// connection has closed.
  void receive();
  /// Reads what has come in on `link` and finishes the calls it answers; how many.
  std::size_t collect(DBusLink& link);
  /// Takes the call of `key` out of those in flight.
  Sent take(std::unordered_map<Key, Sent, KeyHash>::iterator sent);
  static void finish(Sent& sent, DBusMessage* reply);
  /// Ends a call without a reply.
  template <typename Ended>
  static void giveUp(Ended& ended, const GError* error) {
    if (ended.messageDone) return ended.messageDone(nullptr, error);
    ended.done(nullptr, error);
  }
  /// Fails every call in flight of which `which` is true; their applications are not
  /// answering for the rest of the command.
  void fail(const std::function<bool(const Key&, const Sent&)>& which, const GError* error);

  std::chrono::milliseconds timeout_;
  std::uint64_t command_;
  Clock::time_point deadline_;
  std::deque<Call> waiting_;
  std::unordered_map<Key, Sent, KeyHash> inFlight_;
  /// The calls sent, oldest first, with the time their replies are due; those answered
  /// since are dropped from the front as it is looked at.
  std::deque<std::pair<Key, Clock::time_point>> due_;
  /// The connections with calls in flight, kept open as long as they have any.
  struct Open {
    std::shared_ptr<DBusLink> link;
    std::size_t calls;
  };
  std::unordered_map<const DBusLink*, Open> open_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_CALL_BATCH_H_
