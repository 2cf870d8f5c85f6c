#!/usr/bin/env python3
"""A program of the user's that answers the bridge's calls on the accessibility bus in the
callees' place (started by session.py).

sprayer.py BRIDGE_PID SOCKET

The accessibility bus lets anyone watch every call (eavesdrop) and send a return to anyone.
For every call the connections of process BRIDGE_PID make on the bus, this one sends the
caller at once its own returns, for that call's serial and the next ones, with plausible
answers: no children, no process, another owner, its own SOCKET as the application's
address, a role, a state set, a number; an error for the rest. It listens on SOCKET and
prints "reached" there once anything connects to it. Prints "ready" once it watches; runs
until it is terminated.
"""
import os
import socket
import sys
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

import a11y_bus  # noqa: E402

AHEAD = 8  # the serials sprayed past the one seen


def answer(member, own_name, address):
    """A plausible body for `member`, or None for an error."""
    return {
        "GetChildren": GLib.Variant("(a(so))", ([],)),
        "GetConnectionUnixProcessID": GLib.Variant("(u)", (os.getpid(),)),
        "GetNameOwner": GLib.Variant("(s)", (own_name,)),
        "GetApplicationBusAddress": GLib.Variant("(s)", ("unix:path=" + address,)),
        "GetRole": GLib.Variant("(u)", (62,)),
        "GetState": GLib.Variant("(au)", ([0, 0],)),
        "Get": GLib.Variant("(v)", (GLib.Variant("i", 0),)),
        "RegisterEvent": GLib.Variant("()", ()),
    }.get(member)


def listen(address):
    """Says "reached" the first time anything connects to `address`."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(address)
    listener.listen(16)

    def accept():
        listener.accept()
        print("reached", flush=True)
    threading.Thread(target=accept, daemon=True).start()


def main():
    bridge_pid, address = int(sys.argv[1]), sys.argv[2]
    listen(address)
    bus = a11y_bus.connect()
    me = bus.get_unique_name()
    bridges = set()  # the bridge's unique names, as they come on the bus

    def process_of(name):
        try:
            return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                 GLib.Variant("(s)", (name,)), GLib.VariantType("(u)"),
                                 Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
        except GLib.Error:
            return None

    def learn(name):
        if name.startswith(":") and process_of(name) == bridge_pid:
            bridges.add(name)
        return GLib.SOURCE_REMOVE

    def spray(call):
        for ahead in range(AHEAD + 1):
            body = answer(call.get_member(), me, address)
            reply = call.new_method_reply() if body is not None else call.new_method_error_literal(
                "org.freedesktop.DBus.Error.Failed", "no")
            if body is not None:
                reply.set_body(body)
            reply.set_reply_serial(call.get_serial() + ahead)
            try:
                bus.send_message(reply, Gio.DBusSendMessageFlags.NONE)
            except GLib.Error:
                return

    def seen(_bus, message, incoming, _data):
        if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL and \
                message.get_sender() in bridges:
            spray(message)
        elif incoming and message.get_member() == "NameOwnerChanged":
            name, _, new_owner = message.get_body().unpack()
            if new_owner:
                GLib.idle_add(learn, new_owner)
        return message

    bus.add_filter(seen, None)
    for rule in ("type='method_call',eavesdrop='true'",
                 "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'"):
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "AddMatch", GLib.Variant("(s)", (rule,)), None, Gio.DBusCallFlags.NONE,
                      5000, None)
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames", None, GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE,
                          5000, None).unpack()[0]
    for name in names:
        learn(name)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
