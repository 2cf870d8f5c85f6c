// Preloaded into the bridge by compare.py to count its calls: from the first SIGUSR1 on,
// appends the interface and member of every message the process sends through libdbus to
// the file $CALL_LOG, one a line: those libdbus writes itself (the handshake's Hello) and
// those it makes into bytes for the bridge's connections to write (every other call). It takes itself out of the environment at once, so that
// no program the bridge starts (the browser) loads it.
#define _GNU_SOURCE
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

static volatile sig_atomic_t logging;

static void start_logging(int signal) {
  (void)signal;
  logging = 1;
}

__attribute__((constructor)) static void set_up(void) {
  unsetenv("LD_PRELOAD");
  signal(SIGUSR1, start_logging);
}

static void log_message(DBusMessage* message) {
  const char* path = getenv("CALL_LOG");
  FILE* log = logging && path != NULL ? fopen(path, "a") : NULL;
  if (log == NULL) return;
  const char* interface = dbus_message_get_interface(message);
  const char* member = dbus_message_get_member(message);
  fprintf(log, "%s.%s\n", interface ? interface : "-", member ? member : "-");
  fclose(log);
}

dbus_bool_t dbus_connection_send(DBusConnection* connection, DBusMessage* message,
                                 dbus_uint32_t* serial) {
  static dbus_bool_t (*send)(DBusConnection*, DBusMessage*, dbus_uint32_t*);
  if (send == NULL) send = dlsym(RTLD_NEXT, "dbus_connection_send");
  log_message(message);
  return send(connection, message, serial);
}

dbus_bool_t dbus_message_marshal(DBusMessage* message, char** bytes, int* length) {
  static dbus_bool_t (*marshal)(DBusMessage*, char**, int*);
  if (marshal == NULL) marshal = dlsym(RTLD_NEXT, "dbus_message_marshal");
  log_message(message);
  return marshal(message, bytes, length);
}
