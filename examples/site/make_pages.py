#!/usr/bin/env python3
"""Writes the sample dashboard's pages (dashboard/ and login/) from the parts below.

The pages are committed; run this after changing a part, then commit its output. Host
names are left as {{dashboardHost}} and {{loginHost}}: the test server fills them in.
With a folder argument the pages go there instead, so scripts/test can compare them
with the committed ones.
"""
import html
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent

PREVIEW = "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='64' height='40'/%3E"


def page(title, body):
    return ("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<link rel=\"icon\" href=\"data:,\">\n"
            "<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n"
            f"{body}</body>\n</html>\n")


def header(websites_links=1):
    links = '<a href="/websites/list">Websites</a>\n' * websites_links
    return ("<header>\n<a href=\"/\">Dashboard</a>\n<nav aria-label=\"Main menu\">\n"
            f"{links}<a href=\"/domains\">Domains</a>\n<a href=\"/email\">Email</a>\n"
            "<a href=\"/billing\">Billing</a>\n</nav>\n<button type=\"button\">Help</button>\n"
            "<button type=\"button\" aria-haspopup=\"menu\">Account</button>\n</header>\n")


FOOTER = ("<footer>\n<a href=\"/legal\">Legal</a>\n<a href=\"/privacy\">Privacy</a>\n"
          "<a href=\"/privacy/choices\">Do not sell or share my personal information</a>\n"
          "<a href=\"/cookies\">Cookies</a>\n<p>© 2026 Example Hosting</p>\n</footer>\n")


def frame(path, main):
    return (f"<a href=\"{path}#content\">Skip to content</a>\n<main id=\"content\">\n{main}"
            f"{FOOTER}</main>\n<button type=\"button\">Chat with us</button>\n")


def tabs(owned):
    own, collab = ("true", "false") if owned else ("false", "true")
    return ("<div role=\"tablist\" aria-label=\"Website lists\">\n"
            f"<a role=\"tab\" aria-selected=\"{own}\" href=\"/websites/list\">Websites</a>\n"
            f"<a role=\"tab\" aria-selected=\"{collab}\" href=\"/websites/collaborations\">"
            "Collaborations</a>\n</div>\n")


def toolbar(extra=""):
    return ("<div role=\"group\" aria-label=\"List tools\">\n"
            "<div role=\"group\" aria-label=\"Filter websites\">"
            "<input type=\"search\" aria-label=\"Filter websites\"></div>\n"
            "<button type=\"button\">Change view</button>\n"
            "<select aria-label=\"Sort by\"><option>Newest first</option>"
            f"<option>Name</option></select>\n{extra}</div>\n")


def card(domain, kind, center):
    return (f"<div role=\"group\" aria-label=\"{domain}\">\n"
            f"<img src=\"{PREVIEW}\" alt=\"Preview of {domain}\">\n<h3>{domain}</h3>\n"
            f"<span>{kind}</span>\n<span>Data center: {center}</span>\n"
            f"<a href=\"https://{domain}/\">External link</a>\n"
            "<button type=\"button\">Site tools</button>\n</div>\n")


def cards(sites):
    return ("<div role=\"group\" aria-label=\"Websites\">\n" + "".join(card(*s) for s in sites) +
            "</div>\n")


def table(sites, actions_lead=""):
    rows = "".join(
        f"<tr><td>{domain}</td><td><a href=\"/data-centers/{center.lower()}\">"
        f"Data center: {center}</a></td><td>{actions_lead}<a href=\"https://{domain}/\">"
        "External link</a><button type=\"button\">Site tools</button>"
        "<button type=\"button\">Settings</button></td></tr>\n" for domain, _, center in sites)
    return ("<table aria-label=\"Websites\">\n<tr><th>Site</th><th>Data center</th>"
            f"<th>Actions</th></tr>\n{rows}</table>\n")


def pagination(previous, position, next_link):
    def control(label, href):
        if href is None:
            return f"<a role=\"link\" aria-disabled=\"true\">{label}</a>\n"
        return f"<a href=\"{href}\">{label}</a>\n"
    return ("<nav aria-label=\"Pagination\">\n" + control("Previous", previous) +
            f"<span>{position}</span>\n" + control("Next", next_link) + "</nav>\n")


def list_page(path, owned, section_body, paging="", websites_links=1, above_section=""):
    buttons = ("<button type=\"button\">Transfer</button>\n"
               "<button type=\"button\">New website</button>\n") if owned else ""
    heading = "My websites" if owned else "Collaboration websites"
    main = (header(websites_links) + "<h1>Websites</h1>\n" + buttons + tabs(owned) +
            above_section + f"<div role=\"group\">\n<h2>{heading}</h2>\n{section_body}</div>\n" +
            paging)
    return page("Websites", frame(path, main))


OWN_FIRST = [("studio-nord.de", "WordPress", "Frankfurt"),
             ("alpine-bakery.com", "Website Builder", "Amsterdam"),
             ("harbor-lights.org", "WordPress", "Frankfurt")]
OWN_SECOND = [("quiet-pages.net", "Static site", "Boston"),
              ("blue-fern-garden.com", "WordPress", "Amsterdam")]
COLLABORATIONS = [("orchard-supply.co.uk", "WooCommerce", "London"),
                  ("mountain-trail-club.org", "WordPress", "Frankfurt")]

LIST = "/websites/list"

# Dashboard pages by the path and query the test server looks them up with.
DASHBOARD = {
    # The own list as cards over two pages.
    "websites/list": list_page(LIST, True, toolbar() + cards(OWN_FIRST),
                               pagination(None, "Page 1 of 2", "/websites/list?page=2")),
    "websites/list@page=2": list_page(LIST, True, toolbar() + cards(OWN_SECOND),
                                      pagination("/websites/list?page=1", "Page 2 of 2", None)),
    # The own list in the table layout, on one page.
    "websites/list@view=table": list_page(LIST, True, toolbar() + table(OWN_FIRST)),
    # The table layout with text beside the links and buttons of a cell, which Firefox keeps
    # in the cell's own text.
    "websites/list@view=table&sample=text-beside-links": list_page(
        LIST, True, toolbar() + table(OWN_FIRST, "Open: ")),
    # The own list of an account without websites.
    "websites/list@state=empty": list_page(LIST, True, (
        "<div role=\"group\">\n<h3>You have no websites yet</h3>\n"
        "<span>Create a website or transfer one to get started.</span>\n"
        "<button type=\"button\">Create website</button>\n</div>\n")),
    # The own list while its websites are still being fetched.
    "websites/list@state=loading": list_page(LIST, True, toolbar() + (
        "<div role=\"group\" aria-label=\"Loading…\">\n"
        "<div role=\"progressbar\" aria-label=\"Loading websites\"></div>\n</div>\n")),
    "websites/collaborations": list_page("/websites/collaborations", False,
                                         toolbar() + cards(COLLABORATIONS)),
    # Pages the bridge must refuse. Two "Websites" entries: "ambiguous".
    "websites/list@sample=two-websites-entries": list_page(
        LIST, True, toolbar() + cards(OWN_FIRST), websites_links=2),
    # A second pop-up button in the list tools: "layout".
    "websites/list@sample=second-pop-up": list_page(LIST, True, toolbar(
        "<select aria-label=\"Show\"><option>All</option><option>WordPress</option></select>\n")
        + cards(OWN_FIRST)),
    # A domain heading outside every website card: "layout".
    "websites/list@sample=stray-domain-heading": list_page(
        LIST, True, toolbar() + cards(OWN_FIRST),
        above_section="<h2>studio-nord.de</h2>\n"),
    # A next-page link that leaves the list: "action".
    "websites/list@sample=next-page-elsewhere": list_page(
        LIST, True, toolbar() + cards(OWN_FIRST),
        pagination(None, "Page 1 of 2", "/domains?page=2")),
}

SAMPLES = [("Websites as a table", "/websites/list?view=table"),
           ("A table with text beside its links",
            "/websites/list?view=table&sample=text-beside-links"),
           ("No websites yet", "/websites/list?state=empty"),
           ("Websites still loading", "/websites/list?state=loading"),
           ("Two websites entries", "/websites/list?sample=two-websites-entries"),
           ("A second pop-up button", "/websites/list?sample=second-pop-up"),
           ("A stray domain heading", "/websites/list?sample=stray-domain-heading"),
           ("A next-page link elsewhere", "/websites/list?sample=next-page-elsewhere")]

# The signed-in home page: not a list, so the bridge offers only "websites" there.
DASHBOARD["index"] = page("Dashboard", frame("/", header() + "<h1>Welcome back</h1>\n" +
    "<div role=\"group\" aria-label=\"Sample pages\">\n<h2>Sample pages</h2>\n" +
    "".join(f"<a href=\"{href}\">{label}</a>\n" for label, href in SAMPLES) + "</div>\n"))

# A signed-in list page with a field of every kind the browser computes other texts from,
# for the end-to-end privacy check: what is typed into them must never reach the bridge.
# The embedded form sits below the fold, out of view.
PRIVATE_FIELDS = (
    "<div role=\"group\" aria-label=\"Account notes\">\n"
    "<input id=\"labelling\" aria-label=\"Labelling field\">\n"
    "<button type=\"button\" aria-labelledby=\"labelling\">Rename</button>\n"
    "<input id=\"describing\" aria-label=\"Describing field\">\n"
    "<h3 aria-describedby=\"describing\">Notes</h3>\n"
    "<table aria-label=\"Contacts\">\n<tr><td><input aria-label=\"Cell field\"></td></tr>\n"
    "</table>\n"
    "<a href=\"/websites/list\"><input aria-label=\"Link field\"></a>\n"
    "<label>Note <input></label>\n"
    "<button type=\"button\" aria-labelledby=\"box\">Open</button>\n"
    "<div id=\"box\">Name <input aria-label=\"Box field\"></div>\n"
    "<input type=\"password\" aria-label=\"Password field\">\n"
    "<textarea aria-label=\"Text area field\"></textarea>\n"
    "<div contenteditable=\"true\" aria-label=\"Editable field\"></div>\n"
    "<div style=\"margin-top: 4000px\">"
    "<iframe src=\"/websites/private-frame\" title=\"Embedded form\"></iframe></div>\n"
    "</div>\n")
DASHBOARD["websites/list@sample=private-fields"] = list_page(
    LIST, True, toolbar() + cards(OWN_FIRST), above_section=PRIVATE_FIELDS)
DASHBOARD["websites/private-frame"] = page(
    "Embedded form", "<main>\n<input aria-label=\"Embedded field\">\n</main>\n")

# Fields of the sign-in page beyond the two a user signs in with, each a way the browser
# computes another element's text from what is typed: a button labelled by a field (named
# by its placeholder alone), a link, a cell and a heading holding one, a heading described
# by one. The end-to-end privacy check types into them while the page is the first of a
# fresh browser, which a browser may keep in a cache of its own.
SIGN_IN_EXTRAS = (
    "<input id=\"deviceName\" placeholder=\"Name this device\">\n"
    "<button type=\"button\" id=\"saveDevice\" aria-labelledby=\"saveDevice deviceName\">"
    "Save</button>\n"
    "<a href=\"/recover\"><input aria-label=\"Recovery email\"></a>\n"
    "<table aria-label=\"Verification\">\n<tr><td><input aria-label=\"One-time code\"></td>"
    "</tr>\n</table>\n"
    "<h2>Company <input aria-label=\"Company code\"></h2>\n"
    "<h2 aria-describedby=\"hint\">Forgot your password?</h2>\n"
    "<input id=\"hint\" aria-label=\"Password hint\">\n")

LOGIN = {
    # The provider's sign-in page. Signing in needs no account: the button goes on to the
    # dashboard, which starts the session.
    "index": page("Sign in", (
        "<main>\n<h1>Sign in</h1>\n<form id=\"signIn\">\n"
        "<label>Email <input type=\"email\" name=\"email\" autocomplete=\"username\"></label>\n"
        "<label>Password <input type=\"password\" name=\"password\" "
        "autocomplete=\"current-password\"></label>\n" + SIGN_IN_EXTRAS +
        "<button type=\"submit\">Sign in</button>\n</form>\n</main>\n"
        "<script>\ndocument.getElementById('signIn').addEventListener('submit', (event) => {\n"
        "  event.preventDefault();\n"
        "  location.assign('https://{{dashboardHost}}/session/new');\n});\n</script>\n")),
}

STYLE = ("body { font: 15px sans-serif; margin: 1rem 2rem; }\n"
         "main > header, footer, nav, [role=group], [role=tablist] { display: flex; gap: 1rem; "
         "flex-wrap: wrap; margin: .5rem 0; }\n"
         "[role=group] [role=group] { border: 1px solid #ccc; padding: .5rem; }\n")


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    for folder, pages in (("dashboard", DASHBOARD), ("login", LOGIN)):
        for name, text in pages.items():
            target = out / folder / f"{name}.html"
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text, encoding="utf-8")
        (out / folder / "style.css").write_text(STYLE, encoding="utf-8")


if __name__ == "__main__":
    main()
