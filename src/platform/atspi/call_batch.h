#ifndef DASHBRIDGE_PLATFORM_ATSPI_CALL_BATCH_H_
#define DASHBRIDGE_PLATFORM_ATSPI_CALL_BATCH_H_

#include <gio/gio.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/atspi/atspi_application.h"

namespace dashbridge {

/// D-Bus calls to accessible applications kept in flight together: each is sent as soon
/// as fewer than a window's worth are waiting, and run() waits on the binding's own main
/// context until every reply is in. Each call gives up after the messaging time-out; an
/// application that lets one time out is not answering, and its other calls of the same
/// command fail at once instead of each waiting out its own time-out.
class CallBatch {
 public:
  /// What a call gives its continuation: the reply, or null with the error (both null
  /// for a call never sent). The reply is the batch's; the continuation may make calls.
  using Done = std::function<void(GVariant* reply, const GError* error)>;

  CallBatch(GMainContext* context, int timeoutMilliseconds, std::uint64_t command)
      : context_(context), timeoutMilliseconds_(timeoutMilliseconds), command_(command) {}
  ~CallBatch();
  CallBatch(const CallBatch&) = delete;
  CallBatch& operator=(const CallBatch&) = delete;

  /// Calls `method` of `interface` of the object at `path` of `application`, whose reply
  /// must be of type `replyType` (null: any). Takes over `arguments` (floating, or null).
  void call(const std::shared_ptr<AtspiApplication>& application, const std::string& path,
            const char* interface, const char* method, GVariant* arguments,
            const GVariantType* replyType, Done done);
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
    Done done;
  };
  struct Sent;

  void send(Call call);
  GCancellable* cancellableOf(AtspiApplication& application);
  static void replied(GObject* source, GAsyncResult* result, gpointer sent);

  GMainContext* context_;
  int timeoutMilliseconds_;
  std::uint64_t command_;
  std::deque<Call> waiting_;
  int inFlight_ = 0;
  std::map<const AtspiApplication*, GCancellable*> cancellables_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_CALL_BATCH_H_
