#!/usr/bin/env python3
"""large_list.py SITE COUNT OUTPUT: writes the sample site's own list of COUNT website cards.

The page is made from the sample site's own parts (SITE/make_pages.py), so it has the
shape of the site's other list pages, only longer.
"""
import importlib.util
import pathlib
import sys

WORDS = ["studio-nord", "alpine-bakery", "harbor-lights", "quiet-pages", "blue-fern",
         "orchard-supply", "copper-kettle", "north-trail"]
ENDINGS = [".com", ".de", ".org", ".net", ".co.uk"]
KINDS = ["WordPress", "Website Builder", "Static site", "WooCommerce"]
CENTERS = ["Frankfurt", "Amsterdam", "London", "Boston"]


def main():
    site, count, output = pathlib.Path(sys.argv[1]), int(sys.argv[2]), pathlib.Path(sys.argv[3])
    module_source = importlib.util.spec_from_file_location("make_pages", site / "make_pages.py")
    pages = importlib.util.module_from_spec(module_source)
    module_source.loader.exec_module(pages)
    sites = [(f"{WORDS[i % len(WORDS)]}-{i}{ENDINGS[i % len(ENDINGS)]}", KINDS[i % len(KINDS)],
              CENTERS[i % len(CENTERS)]) for i in range(count)]
    output.write_text(pages.list_page(pages.LIST, True, pages.toolbar() + pages.cards(sites)),
                      encoding="utf-8")


if __name__ == "__main__":
    main()
