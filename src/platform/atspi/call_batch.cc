#include "platform/atspi/call_batch.h"

namespace dashbridge {
namespace {

// Calls waiting for their replies at once: enough to keep the application busy, few
// enough that its connection's queue stays short.
constexpr int kWindow = 64;

}  // namespace

struct CallBatch::Sent {
  CallBatch* batch;
  std::shared_ptr<AtspiApplication> application;
  Done done;
};

CallBatch::~CallBatch() {
  for (auto& [application, cancellable] : cancellables_) g_object_unref(cancellable);
}

void CallBatch::call(const std::shared_ptr<AtspiApplication>& application,
                     const std::string& path, const char* interface, const char* method,
                     GVariant* arguments, const GVariantType* replyType, Done done) {
  if (arguments != nullptr) g_variant_ref_sink(arguments);
  waiting_.push_back(
      Call{application, path, interface, method, arguments, replyType, std::move(done)});
}

GCancellable* CallBatch::cancellableOf(AtspiApplication& application) {
  GCancellable*& cancellable = cancellables_[&application];
  if (cancellable == nullptr) cancellable = g_cancellable_new();
  return cancellable;
}

void CallBatch::send(Call call) {
  AtspiApplication& application = *call.application;
  if (application.stalledCommand == command_ || application.connection == nullptr ||
      g_dbus_connection_is_closed(application.connection)) {
    if (call.arguments != nullptr) g_variant_unref(call.arguments);
    call.done(nullptr, nullptr);
    return;
  }
  ++inFlight_;
  auto* sent = new Sent{this, call.application, std::move(call.done)};
  g_dbus_connection_call(application.connection, application.destination(), call.path.c_str(),
                         call.interface, call.method, call.arguments, call.replyType,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMilliseconds_,
                         cancellableOf(application), replied, sent);
  if (call.arguments != nullptr) g_variant_unref(call.arguments);
}

void CallBatch::replied(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
  CallBatch& batch = *sent->batch;
  --batch.inFlight_;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    sent->application->stalledCommand = batch.command_;
    g_cancellable_cancel(batch.cancellableOf(*sent->application));
  }
  sent->done(reply, error);
  if (reply != nullptr) g_variant_unref(reply);
  g_clear_error(&error);
}

void CallBatch::run() {
  g_main_context_push_thread_default(context_);
  while (inFlight_ > 0 || !waiting_.empty()) {
    while (inFlight_ < kWindow && !waiting_.empty()) {
      Call next = std::move(waiting_.front());
      waiting_.pop_front();
      send(std::move(next));
    }
    if (inFlight_ > 0) g_main_context_iteration(context_, TRUE);
  }
  g_main_context_pop_thread_default(context_);
}

}  // namespace dashbridge
