#ifndef DASHBRIDGE_TESTS_OBSERVE_PAGE_PARTS_H_
#define DASHBRIDGE_TESTS_OBSERVE_PAGE_PARTS_H_

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// The elements of a dashboard page in the world-file form, built as JSON values so the
// report and website list tests can write a page part by part and change one part.

namespace dashbridge::page_parts {

using json = nlohmann::json;
using Elements = std::vector<json>;

inline json element(const std::string& role, Elements children = {}) {
  json e = {{"role", role}};
  if (!children.empty()) e["children"] = std::move(children);
  return e;
}

/// An element labelled by its description, as an aria-label shows.
inline json labelled(const std::string& role, const std::string& label, Elements children = {}) {
  json e = element(role, std::move(children));
  e["description"] = label;
  return e;
}

inline json group(Elements children) { return element("AXGroup", std::move(children)); }
inline json group(const std::string& label, Elements children) {
  return labelled("AXGroup", label, std::move(children));
}

inline json titled(const std::string& role, const std::string& title) {
  return {{"role", role}, {"title", title}};
}
inline json heading(const std::string& title) { return titled("AXHeading", title); }
inline json button(const std::string& title) { return titled("AXButton", title); }
inline json popUp(const std::string& title) { return titled("AXPopUpButton", title); }
inline json link(const std::string& title, const std::string& url = "") {
  json e = titled("AXLink", title);
  if (!url.empty()) e["url"] = url;
  return e;
}
inline json text(const std::string& value) { return {{"role", "AXStaticText"}, {"value", value}}; }

inline json disabled(json e) {
  e["enabled"] = false;
  return e;
}
inline json withSubrole(json e, const std::string& subrole) {
  e["subrole"] = subrole;
  return e;
}

/// A website card as the card layout shows it: a group labelled with the domain, its
/// heading, an external link and the "Site tools" button.
inline json websiteCard(const std::string& domain) {
  return group(domain, {heading(domain), link("External link", "https://" + domain + "/"),
                        button("Site tools")});
}

/// The page content (the web area's children) as world-file text.
inline std::string content(const Elements& elements) { return json(elements).dump(); }

}  // namespace dashbridge::page_parts

#endif  // DASHBRIDGE_TESTS_OBSERVE_PAGE_PARTS_H_
