#include "platform/atspi/linux_session.h"

#include "platform/atspi/dbus_calls.h"

namespace dashbridge {
namespace {

constexpr DBusObject kScreenSavers[] = {
    {G_BUS_TYPE_SESSION, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver"},
    {G_BUS_TYPE_SESSION, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
     "org.gnome.ScreenSaver"},
};
// The login session this process belongs to.
constexpr DBusObject kLoginSession{G_BUS_TYPE_SYSTEM, "org.freedesktop.login1",
                                   "/org/freedesktop/login1/session/auto",
                                   "org.freedesktop.login1.Session"};

}  // namespace

bool LinuxSession::screenLocked() {
  for (const DBusObject& screenSaver : kScreenSavers) {
    if (booleanCall(screenSaver, "GetActive").value_or(false)) return true;
  }
  return booleanProperty(kLoginSession, "LockedHint").value_or(false);
}

}  // namespace dashbridge
