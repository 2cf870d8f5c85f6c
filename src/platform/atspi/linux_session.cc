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

std::optional<SessionDictionary> LinuxSession::currentSessionDictionary() {
  std::optional<bool> locked;
  auto answer = [&locked](std::optional<bool> state) {
    if (state) locked = locked.value_or(false) || *state;
  };
  for (const DBusObject& screenSaver : kScreenSavers) answer(booleanCall(screenSaver, "GetActive"));
  answer(booleanProperty(kLoginSession, "LockedHint"));
  SessionDictionary properties;
  if (locked) properties.emplace("CGSSessionScreenIsLocked", *locked);
  return properties;
}

}  // namespace dashbridge
