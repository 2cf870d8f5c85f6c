#!/usr/bin/env python3
"""A program of the user's that poses as the default browser (started by session.py).

impostor.py URL

Registers on the accessibility bus as an application with an active frame, a selected tab
and a shown document at URL, as a browser showing the dashboard would, and prints "ready"
once the registry has taken it. session.py starts it with GIO_LAUNCHED_DESKTOP_FILE and
GIO_LAUNCHED_DESKTOP_FILE_PID naming the test browser's entry and this very process, the
marks GIO gives a program it launches. Runs until it is terminated.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import a11y_bus  # noqa: E402

ROOT = "/org/a11y/atspi/accessible/root"
S = Atspi.StateType
SHOWN = [S.ENABLED, S.SENSITIVE, S.SHOWING, S.VISIBLE]

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""<node>
<interface name="org.a11y.atspi.Accessible">
  <method name="GetChildAtIndex"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetChildren"><arg direction="out" type="a(so)"/></method>
  <method name="GetIndexInParent"><arg direction="out" type="i"/></method>
  <method name="GetRelationSet"><arg direction="out" type="a(ua(so))"/></method>
  <method name="GetRole"><arg direction="out" type="u"/></method>
  <method name="GetRoleName"><arg direction="out" type="s"/></method>
  <method name="GetLocalizedRoleName"><arg direction="out" type="s"/></method>
  <method name="GetState"><arg direction="out" type="au"/></method>
  <method name="GetAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetApplication"><arg direction="out" type="(so)"/></method>
  <method name="GetInterfaces"><arg direction="out" type="as"/></method>
  <property name="Name" type="s" access="read"/>
  <property name="Description" type="s" access="read"/>
  <property name="Parent" type="(so)" access="read"/>
  <property name="ChildCount" type="i" access="read"/>
  <property name="Locale" type="s" access="read"/>
  <property name="AccessibleId" type="s" access="read"/>
</interface>
<interface name="org.a11y.atspi.Application">
  <method name="GetLocale"><arg direction="in" type="u"/><arg direction="out" type="s"/></method>
  <property name="ToolkitName" type="s" access="read"/>
  <property name="Version" type="s" access="read"/>
  <property name="AtspiVersion" type="s" access="read"/>
  <property name="Id" type="i" access="readwrite"/>
</interface>
<interface name="org.a11y.atspi.Document">
  <method name="GetAttributeValue"><arg direction="in" type="s"/><arg direction="out" type="s"/></method>
  <method name="GetAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetLocale"><arg direction="out" type="s"/></method>
</interface>
<interface name="org.a11y.atspi.Cache">
  <method name="GetItems"><arg direction="out" type="a((so)(so)(so)iiassusau)"/></method>
</interface>
<interface name="org.a11y.atspi.Action">
  <method name="DoAction"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="GetActions"><arg direction="out" type="a(sss)"/></method>
  <property name="NActions" type="i" access="read"/>
</interface>
</node>""")


class Node:
    def __init__(self, path, role, name="", states=(), children=(), interfaces=()):
        self.path, self.role, self.name, self.states = path, role, name, list(states)
        self.children, self.interfaces = list(children), ["org.a11y.atspi.Accessible", *interfaces]
        self.parent = None
        for child in self.children:
            child.parent = self


def main():
    url = sys.argv[1]
    heading = Node("/impostor/heading", Atspi.Role.HEADING, "Websites", SHOWN)
    document = Node("/impostor/document", Atspi.Role.DOCUMENT_WEB, "Websites", SHOWN, [heading],
                    ["org.a11y.atspi.Document"])
    tab = Node("/impostor/tab", Atspi.Role.PAGE_TAB, "Websites",
               SHOWN + [S.SELECTABLE, S.SELECTED], interfaces=["org.a11y.atspi.Action"])
    tabs = Node("/impostor/tabs", Atspi.Role.PAGE_TAB_LIST, "", SHOWN, [tab])
    frame = Node("/impostor/frame", Atspi.Role.FRAME, "Websites", SHOWN + [S.ACTIVE],
                 [tabs, document])
    root = Node(ROOT, Atspi.Role.APPLICATION, "Test browser", children=[frame],
                interfaces=["org.a11y.atspi.Application"])
    nodes = {node.path: node for node in (root, frame, tabs, tab, document, heading)}

    bus = a11y_bus.connect()
    me = bus.get_unique_name()
    desktop = ("org.a11y.atspi.Registry", ROOT)

    def ref(node):
        return (me, node.path) if node is not None else desktop

    def state_words(node):
        words = [0, 0]
        for state in node.states:
            words[int(state) // 32] |= 1 << (int(state) % 32)
        return words

    def method(_bus, _sender, path, interface, name, parameters, invocation):
        node = nodes[path]
        answers = {
            "GetChildAtIndex": lambda: ("((so))", (ref(node.children[parameters[0]]),)
                                        if 0 <= parameters[0] < len(node.children) else
                                        (("", "/org/a11y/atspi/null"),)),
            "GetChildren": lambda: ("(a(so))", ([ref(c) for c in node.children],)),
            "GetIndexInParent": lambda: ("(i)", (node.parent.children.index(node)
                                                 if node.parent else 0,)),
            "GetRelationSet": lambda: ("(a(ua(so)))", ([(int(Atspi.RelationType.EMBEDS),
                                                          [ref(document)])]
                                                        if node is frame else [],)),
            "GetRole": lambda: ("(u)", (int(node.role),)),
            "GetRoleName": lambda: ("(s)", (Atspi.role_get_name(node.role),)),
            "GetLocalizedRoleName": lambda: ("(s)", (Atspi.role_get_name(node.role),)),
            "GetState": lambda: ("(au)", (state_words(node),)),
            "GetApplication": lambda: ("((so))", (ref(root),)),
            "GetInterfaces": lambda: ("(as)", (node.interfaces,)),
            "GetLocale": lambda: ("(s)", ("en",)),
            "GetAttributeValue": lambda: ("(s)", (url if parameters[0] == "URI" else "",)),
            "DoAction": lambda: ("(b)", (True,)),
            "GetActions": lambda: ("(a(sss))", ([("press", "", "")],)),
        }
        if name == "GetAttributes":
            attributes = {"URI": url} if interface.endswith("Document") else {}
            return invocation.return_value(GLib.Variant("(a{ss})", (attributes,)))
        if name not in answers:
            return invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", name)
        signature, value = answers[name]()
        invocation.return_value(GLib.Variant(signature, value))

    def prop(_bus, _sender, path, _interface, name):
        node = nodes[path]
        values = {"Name": GLib.Variant("s", node.name), "Description": GLib.Variant("s", ""),
                  "Parent": GLib.Variant("(so)", ref(node.parent)),
                  "ChildCount": GLib.Variant("i", len(node.children)),
                  "Locale": GLib.Variant("s", "en"), "AccessibleId": GLib.Variant("s", ""),
                  "ToolkitName": GLib.Variant("s", "impostor"), "Version": GLib.Variant("s", "1"),
                  "AtspiVersion": GLib.Variant("s", "2.1"), "Id": GLib.Variant("i", 0),
                  "NActions": GLib.Variant("i", 1)}
        return values.get(name)

    # The cache libatspi asks every new application for: empty, every read is a call.
    bus.register_object("/org/a11y/atspi/cache", INTERFACES.lookup_interface("org.a11y.atspi.Cache"),
                        lambda *call: call[-1].return_value(
                            GLib.Variant("(a((so)(so)(so)iiassusau))", ([],))), None, None)
    for node in nodes.values():
        for interface in node.interfaces:
            bus.register_object(node.path, INTERFACES.lookup_interface(interface), method, prop,
                                None)
    bus.call_sync("org.a11y.atspi.Registry", ROOT, "org.a11y.atspi.Socket", "Embed",
                  GLib.Variant("((so))", ((me, ROOT),)), GLib.VariantType("((so))"),
                  Gio.DBusCallFlags.NONE, 5000, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
