#!/usr/bin/env python3
"""Writes the seed corpus of page_tree_fuzzer: the page of every example world, encoded
in the fuzzer's input form, so the fuzzer starts from pages the bridge understands.

The fuzzer reads its input from the end, one choice after another (FuzzedDataProvider's
integral reads); this script makes those choices in the same order and writes their bytes
reversed. The vocabularies are read from page_tree_fuzzer.cc, so the two stay in step.
Texts that are not in the fuzzer's vocabulary are left out, domains are mapped to the
vocabulary's domains, unknown roles to "AXUnknown". Run it after changing the decoder:

    python3 fuzz/page_tree_seeds.py
"""

import ast
import json
import pathlib
import re

FUZZ = pathlib.Path(__file__).resolve().parent
EXAMPLES = FUZZ.parent / "examples"
OUT = FUZZ / "corpus" / "page_tree"
SOURCE = (FUZZ / "page_tree_fuzzer.cc").read_text()
MAX_ELEMENTS = int(re.search(r"kMaxElements = (\d+);", SOURCE).group(1))
DOMAIN = re.compile(r"^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+[a-z]{2,63}$")


def vocabulary(name):
    body = re.search(r"\b" + name + r"\[\] = \{(.*?)\n\};", SOURCE, re.S).group(1)
    items = []
    for token in re.finditer(r'nullptr|std::string\((\d+), \'(.)\'\)|"((?:[^"\\]|\\.)*)"', body):
        if token.group(0) == "nullptr":
            items.append(None)
        elif token.group(1):
            items.append(token.group(2) * int(token.group(1)))
        else:
            items.append(ast.literal_eval('"' + token.group(3) + '"'))
    return items


ROLES = vocabulary("kRoles")
LABELS = vocabulary("kLabels")
SUBROLES = vocabulary("kSubroles")
LINKS = vocabulary("kLinks")
PAGE_URLS = vocabulary("kPageUrls")
ACTIONS = vocabulary("kActions")
VOCABULARY_DOMAINS = [label for label in LABELS if DOMAIN.match(label)]


class Choices:
    """The fuzzer's reads, in order, as bytes."""

    def __init__(self):
        self.bytes = []

    def in_range(self, low, high, value):
        span = high - low
        assert low <= value <= high
        width = 0
        while width < 8 and span >> (8 * width) > 0:
            width += 1
        offset = value - low
        for shift in reversed(range(width)):
            self.bytes.append((offset >> (8 * shift)) & 0xFF)

    def pick(self, items, item):
        self.in_range(0, len(items) - 1, items.index(item))

    def data(self):
        return bytes(reversed(self.bytes))


class Encoder:
    def __init__(self, choices, world):
        self.choices = choices
        self.made = []  # world ids, or None for elements without one, in decoding order
        self.domains = {}
        self.budget = MAX_ELEMENTS
        self.elements = {}
        for page in world.get("pages", {}).values():
            self.collect(page.get("children", []))

    def collect(self, children):
        for child in children:
            if "id" in child:
                self.elements[child["id"]] = child
            if isinstance(child.get("children"), list):
                self.collect(child["children"])

    def label(self, text):
        text = text if isinstance(text, str) else None
        if text is None:
            return None
        for domain in re.findall(r"[a-z0-9.-]+\.[a-z]{2,}", text):
            if domain not in self.domains:
                known = VOCABULARY_DOMAINS[len(self.domains) % len(VOCABULARY_DOMAINS)]
                self.domains[domain] = known
            text = text.replace(domain, self.domains[domain])
        return text if text in LABELS else None

    def link(self, url):
        if url in LINKS:
            return url
        if url.startswith("https://dashboard.example.com/websites/list?"):
            return "https://dashboard.example.com/websites/list?page=2"
        if url.startswith("https://dashboard.example.com/"):
            return "https://dashboard.example.com/account" if "#" not in url else LINKS[3]
        return "https://other.example.net/websites/list"

    def element(self, element):
        c = self.choices
        if self.made:
            if "ref" in element and element["ref"] in self.made:
                c.in_range(0, 7, 7)
                c.in_range(0, len(self.made) - 1, self.made.index(element["ref"]))
                return
            c.in_range(0, 7, 0)
        if "ref" in element:
            element = self.elements.get(element["ref"], {})
        self.made.append(element.get("id"))
        self.budget -= 1
        role = element.get("role")
        c.pick(ROLES, role if role in ROLES else ("AXUnknown" if role else None))
        title = self.label(element.get("title"))
        description = self.label(element.get("description"))
        value = element.get("value")
        text_value = self.label(value) if isinstance(value, str) else None
        subrole = element.get("subrole")
        if subrole is not None and subrole not in SUBROLES:
            subrole = "AXOther"
        url = self.link(element["url"]) if isinstance(element.get("url"), str) else None
        children = element.get("children")
        children = children if isinstance(children, list) else []
        flags = 0
        flags |= (title is not None) << 0
        flags |= (description is not None) << 1
        flags |= (text_value is not None) << 2
        flags |= (value == 1 and not isinstance(value, bool)) << 3
        flags |= (subrole is not None) << 4
        flags |= (element.get("enabled") is False) << 5
        flags |= (element.get("selected") is True) << 6
        flags |= (url is not None) << 7
        flags |= (element.get("busy") is True) << 9
        flags |= ("page" in element.get("press", {})) << 12
        flags |= ("children" in element and not children) << 14
        flags |= (element.get("hostile") is True) << 15
        c.in_range(0, 0xFFFF, flags)
        for present, text in ((title, title), (description, description), (text_value, text_value)):
            if present is not None:
                c.pick(LABELS, text)
        if subrole is not None:
            c.pick(SUBROLES, subrole)
        if url is not None:
            c.pick(LINKS, url)
        kept = []
        for child in children:
            if self.budget - len(kept) <= 0:
                break
            kept.append(child)
        kept = kept[:12]
        c.in_range(0, 12, len(kept))
        for child in kept:
            if self.budget <= 0:
                break
            self.element(child)


def page_url(url):
    if url in PAGE_URLS:
        return url
    if url.startswith("https://login.example.com/"):
        return "https://login.example.com/sign-in"
    return "https://dashboard.example.com/"


def seed(world, page, actions):
    c = Choices()
    c.in_range(0, 2, 0)  # no elements beside the window's own
    encoder = Encoder(c, world)
    tops = page.get("children", [])[:6]
    c.in_range(0, 6, len(tops))
    for top in tops:
        encoder.element(top)
    c.pick(PAGE_URLS, page_url(page.get("url", "")))
    c.in_range(0, 255, 1 if page.get("busy") is True else 0)
    c.pick(PAGE_URLS, "https://dashboard.example.com/websites/collaborations")
    c.in_range(0, 255, 1)  # the other page shows the same elements
    c.in_range(0, 7, 0)  # no random failures
    c.in_range(0, 7, 0)  # the page stays put
    c.in_range(1, 6, len(actions))
    for action in actions:
        c.pick(ACTIONS, action)
    return c.data()


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.iterdir():
        old.unlink()
    for world_file in sorted(EXAMPLES.glob("*/world.json")):
        world = json.loads(world_file.read_text())
        for name, page in sorted(world.get("pages", {}).items()):
            for actions in (["observe", "next-page"], ["collaborations", "websites", "observe"]):
                data = seed(world, page, actions)
                target = OUT / f"{world_file.parent.name}-{name}-{actions[0]}"
                target.write_bytes(data)
    # Hostile pages: the sample's own list with a group claiming 100,000 children, or a
    # table with a row of 16,000 cells and a column of them, among its top elements.
    sample = json.loads((EXAMPLES / "sample" / "world.json").read_text())
    for role, name in (("AXGroup", "wide-list"), ("AXTable", "wide-table-row")):
        page = dict(sample["pages"]["own-list"])
        page["children"] = [{"role": role, "hostile": True}] + page.get("children", [])[:5]
        (OUT / f"hostile-{name}").write_bytes(seed(sample, page, ["observe", "observe"]))


if __name__ == "__main__":
    main()
