#ifndef DASHBRIDGE_TESTS_PLATFORM_ATSPI_FAKE_ATSPI_PEER_H_
#define DASHBRIDGE_TESTS_PLATFORM_ATSPI_FAKE_ATSPI_PEER_H_

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dashbridge {

/// An accessibility bus, its registry and one application in one: a GDBus server on a
/// private socket, on a thread of its own, that answers every call from a table of
/// answers by object path and method, and keeps a record of the calls it received. It
/// answers GetApplicationBusAddress with its own address when `direct`, so that the
/// application is also reached over a connection of its own. As a bus does, it sends
/// each reply to a call over the bus as from the call's destination (the owner's unique
/// name for the registry's well-known one).
class FakeAtspiPeer {
 public:
  static constexpr const char* kApplication = ":1.7";
  static constexpr const char* kRegistry = "org.a11y.atspi.Registry";
  static constexpr const char* kRegistryOwner = ":1.2";
  static constexpr const char* kThirdParty = ":1.99";
  /// The application's process, as the bus daemon tells it: this one, which also listens
  /// on the direct connection's socket.
  static int process() { return getpid(); }

  /// An answer: the reply's body (GVariant text form), or none for an error reply.
  using Answer = std::function<std::optional<std::string>(GVariant* arguments)>;

  struct Call {
    std::string path;
    std::string member;
    bool hasDestination;
    std::string arguments;  // the body in GVariant text form; empty for none
  };

  explicit FakeAtspiPeer(bool direct) : direct_(direct) {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    gchar* guid = g_dbus_generate_guid();
    server_ = g_dbus_server_new_sync("unix:tmpdir=/tmp", G_DBUS_SERVER_FLAGS_NONE, guid, nullptr,
                                     nullptr, nullptr);
    g_free(guid);
    g_signal_connect(server_, "new-connection", G_CALLBACK(accepted), this);
    g_dbus_server_start(server_);
    g_main_context_pop_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    answer("/org/freedesktop/DBus", "Hello", "(':1.1',)");
    answer("/org/freedesktop/DBus", "GetConnectionUnixProcessID", [](GVariant* arguments) {
      const char* name = nullptr;
      g_variant_get(arguments, "(&s)", &name);
      if (std::string(name) != kApplication) return std::optional<std::string>();
      return std::optional<std::string>("(uint32 " + std::to_string(process()) + ",)");
    });
    answer("/org/freedesktop/DBus", "GetNameOwner", [](GVariant* arguments) {
      const char* name = nullptr;
      g_variant_get(arguments, "(&s)", &name);
      if (std::string(name) != kRegistry) return std::optional<std::string>();
      return std::optional<std::string>(std::string("('") + kRegistryOwner + "',)");
    });
    answer("/org/a11y/atspi/accessible/root", "GetApplicationBusAddress", [this](GVariant*) {
      return std::optional<std::string>(direct_ ? "('" + address() + "',)" : "('',)");
    });
  }

  ~FakeAtspiPeer() {
    // Quit from within the loop: one not yet running would miss a quit from here.
    GSource* stop = g_idle_source_new();
    g_source_set_callback(
        stop,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(stop, context_);
    g_source_unref(stop);
    thread_.join();
    g_dbus_server_stop(server_);
    for (GDBusConnection* connection : connections_) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    g_object_unref(server_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  FakeAtspiPeer(const FakeAtspiPeer&) = delete;
  FakeAtspiPeer& operator=(const FakeAtspiPeer&) = delete;

  std::string address() const { return g_dbus_server_get_client_address(server_); }

  /// Answers `member` at `path` with `body`; "!" answers with the error that the method
  /// is unknown, "!" and a name with the error of that name. A path may be preceded by the
  /// destination, "org.a11y.atspi.Registry /org/...", for calls to it.
  void answer(const std::string& path, const std::string& member, std::string body) {
    answer(path, member, [body](GVariant*) { return std::optional<std::string>(body); });
  }
  void answer(const std::string& path, const std::string& member, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path + " " + member] = std::move(answer);
  }
  /// From now on, a reply sent at once whose bytes hold `from` goes out with them replaced
  /// by `to`, of the same length, written straight to the socket: as a peer that breaks
  /// the protocol sends it, which GDBus never would.
  void spoil(std::string from, std::string to) {
    std::lock_guard<std::mutex> lock(mutex_);
    spoiledFrom_ = std::move(from);
    spoiledTo_ = std::move(to);
  }
  /// A third party's answer to a call at `path` of `member`: as Answer, else none for an
  /// error reply.
  using ThirdPartyAnswer =
      std::function<std::optional<std::string>(const std::string& path, const std::string& member)>;
  /// From now on, before each reply to a call over the bus, kThirdParty sends its own
  /// replies to that call and to the next calls' serials too, as a program spraying
  /// replies where the bus lets anyone send to anyone.
  void interpose(ThirdPartyAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    thirdParty_ = std::move(answer);
  }
  /// From now on, calls are received and recorded but never answered.
  void stopAnswering() { silent_ = true; }
  /// From now on, the bus daemon answers calls over the bus to the application: it has
  /// left the bus.
  void dropApplication() { dropped_ = true; }
  /// From now on, calls are answered `milliseconds` after they came (0: at once).
  void answerAfter(int milliseconds) { delay_ = milliseconds; }
  /// Closes the connections to the bridge, as an application that quits does.
  void closeConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (GDBusConnection* connection : connections_) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
    }
  }
  /// Closes the direct connections only (those that said no Hello), the bus staying up.
  void closeDirectConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (GDBusConnection* connection : connections_) {
      if (!busConnections_.contains(connection)) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
      }
    }
  }

  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void forgetCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

 private:
  static gboolean accepted(GDBusServer*, GDBusConnection* connection, gpointer self) {
    auto* peer = static_cast<FakeAtspiPeer*>(self);
    {
      std::lock_guard<std::mutex> lock(peer->mutex_);
      peer->connections_.push_back(G_DBUS_CONNECTION(g_object_ref(connection)));
    }
    g_dbus_connection_add_filter(connection, received, peer, nullptr);
    return TRUE;
  }

  // Sees every message the bridge sends, on the connection's own thread, and answers it.
  static GDBusMessage* received(GDBusConnection* connection, GDBusMessage* message,
                                gboolean incoming, gpointer self) {
    if (!incoming) return message;
    auto* peer = static_cast<FakeAtspiPeer*>(self);
    if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    std::string path = g_dbus_message_get_path(message);
    std::string member = g_dbus_message_get_member(message);
    if (member == "Hello") {
      std::lock_guard<std::mutex> lock(peer->mutex_);
      peer->busConnections_.insert(connection);
    }
    const char* sentTo = g_dbus_message_get_destination(message);
    // Who a reply comes from, on the bus; none on a direct connection.
    std::optional<std::string> sender;
    if (sentTo != nullptr) sender = std::string(sentTo) == kRegistry ? kRegistryOwner : sentTo;
    Answer answer;
    ThirdPartyAnswer thirdParty;
    {
      std::lock_guard<std::mutex> lock(peer->mutex_);
      GVariant* body = g_dbus_message_get_body(message);
      gchar* arguments = body != nullptr ? g_variant_print(body, FALSE) : g_strdup("");
      peer->calls_.push_back(
          Call{path, member, g_dbus_message_get_destination(message) != nullptr, arguments});
      g_free(arguments);
      std::string destination = sentTo == nullptr                       ? ""
                                : std::string(sentTo) == kRegistryOwner ? kRegistry
                                                                        : sentTo;
      auto found = peer->answers_.end();
      if (!destination.empty()) {
        found = peer->answers_.find(destination + " " + path + " " + member);
      }
      if (found == peer->answers_.end()) found = peer->answers_.find(path + " " + member);
      if (found != peer->answers_.end()) answer = found->second;
      if (sender) thirdParty = peer->thirdParty_;
    }
    if (thirdParty) peer->sendThirdPartyReplies(connection, message, path, member, thirdParty);
    if (peer->dropped_ && sender == kApplication) {
      GDBusMessage* reply = g_dbus_message_new_method_error(
          message, "org.freedesktop.DBus.Error.ServiceUnknown", "not there");
      g_dbus_message_set_sender(reply, "org.freedesktop.DBus");
      sendReply(connection, reply);
    } else if (!peer->silent_) {
      std::optional<std::string> body;
      if (answer) body = answer(g_dbus_message_get_body(message));
      GDBusMessage* reply = nullptr;
      if (body && body->starts_with("!")) {
        std::string name =
            body->size() > 1 ? body->substr(1) : "org.freedesktop.DBus.Error.UnknownMethod";
        reply = g_dbus_message_new_method_error(message, name.c_str(), "refused");
      } else if (body) {
        reply = g_dbus_message_new_method_reply(message);
        g_dbus_message_set_body(reply, g_variant_new_parsed(body->c_str()));
      } else {
        reply = g_dbus_message_new_method_error(message, "org.freedesktop.DBus.Error.UnknownMethod",
                                                "no such method");
      }
      if (sender) g_dbus_message_set_sender(reply, sender->c_str());
      if (peer->delay_ == 0) {
        if (!peer->sendSpoiled(connection, reply)) sendReply(connection, reply);
      } else {
        // Sent later from the peer's own thread, so that the connections' thread goes on.
        auto* late = new std::pair<GDBusConnection*, GDBusMessage*>(
            G_DBUS_CONNECTION(g_object_ref(connection)), reply);
        GSource* timer = g_timeout_source_new(static_cast<guint>(peer->delay_));
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
              auto* late = static_cast<std::pair<GDBusConnection*, GDBusMessage*>*>(data);
              sendReply(late->first, late->second);
              g_object_unref(late->first);
              delete late;
              return G_SOURCE_REMOVE;
            },
            late, nullptr);
        g_source_attach(timer, peer->context_);
        g_source_unref(timer);
      }
    }
    g_object_unref(message);
    return nullptr;
  }

  // The third party's replies to `call` and to the serials of the calls after it.
  void sendThirdPartyReplies(GDBusConnection* connection, GDBusMessage* call,
                             const std::string& path, const std::string& member,
                             const ThirdPartyAnswer& thirdParty) {
    std::optional<std::string> body = thirdParty(path, member);
    for (guint32 ahead = 0; ahead < 4; ++ahead) {
      GDBusMessage* reply = nullptr;
      if (body) {
        reply = g_dbus_message_new_method_reply(call);
        g_dbus_message_set_body(reply, g_variant_new_parsed(body->c_str()));
      } else {
        reply = g_dbus_message_new_method_error(call, "org.freedesktop.DBus.Error.Failed", "no");
      }
      g_dbus_message_set_reply_serial(reply, g_dbus_message_get_serial(call) + ahead);
      g_dbus_message_set_sender(reply, kThirdParty);
      sendReply(connection, reply);
    }
  }

  // Sends `reply` spoiled and lets it go, if it holds what is to be spoiled.
  bool sendSpoiled(GDBusConnection* connection, GDBusMessage* reply) {
    std::string from, to;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      from = spoiledFrom_;
      to = spoiledTo_;
    }
    if (from.empty()) return false;
    g_dbus_message_set_serial(reply, ++spoiledSerial_);
    gsize size = 0;
    guchar* blob = g_dbus_message_to_blob(reply, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    std::string bytes(reinterpret_cast<char*>(blob), size);
    g_free(blob);
    std::size_t at = bytes.find(from);
    if (at == std::string::npos) return false;
    bytes.replace(at, from.size(), to);
    GSocket* socket = g_socket_connection_get_socket(
        G_SOCKET_CONNECTION(g_dbus_connection_get_stream(connection)));
    g_socket_send(socket, bytes.data(), bytes.size(), nullptr, nullptr);
    g_object_unref(reply);
    return true;
  }

  // Sends `reply` and lets it go.
  static void sendReply(GDBusConnection* connection, GDBusMessage* reply) {
    g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                   nullptr);
    g_object_unref(reply);
  }

  bool direct_;
  std::atomic<bool> silent_{false};
  std::atomic<bool> dropped_{false};
  std::atomic<int> delay_{0};
  GMainContext* context_;
  GMainLoop* loop_;
  GDBusServer* server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  ThirdPartyAnswer thirdParty_;
  std::vector<Call> calls_;
  std::vector<GDBusConnection*> connections_;
  std::set<GDBusConnection*> busConnections_;
  std::string spoiledFrom_;
  std::string spoiledTo_;
  std::atomic<guint32> spoiledSerial_{1u << 30};  // far from GDBus's own
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_PLATFORM_ATSPI_FAKE_ATSPI_PEER_H_
