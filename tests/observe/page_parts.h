#ifndef DASHBRIDGE_TESTS_OBSERVE_PAGE_PARTS_H_
#define DASHBRIDGE_TESTS_OBSERVE_PAGE_PARTS_H_

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/page_world.h"

// The elements of a dashboard page in the world-file form, built as JSON values so the
// observation tests can write a page part by part and change one part.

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

/// `e` with the keys of `more` added or replaced.
inline json with(json e, const json& more) {
  e.update(more);
  return e;
}
/// `e` with the world-file id `id`, by which a test finds what a node was copied from.
inline json withId(const std::string& id, json e) {
  e["id"] = id;
  return e;
}
inline json disabled(json e) {
  e["enabled"] = false;
  return e;
}
inline json withSubrole(json e, const std::string& subrole) {
  e["subrole"] = subrole;
  return e;
}

/// A link with the world-file id, title and URL given (no URL when empty), and the keys
/// of `more`.
inline json linkWithId(const std::string& id, const std::string& title, const std::string& url,
                       const json& more = json::object()) {
  return with(withId(id, link(title, url)), more);
}
/// A button with the world-file id and title given, and the keys of `more`.
inline json buttonWithId(const std::string& id, const std::string& title,
                         const json& more = json::object()) {
  return with(withId(id, button(title)), more);
}

/// A navigation landmark labelled `label`.
inline json navigation(const std::string& label, Elements children) {
  return withSubrole(group(label, std::move(children)), "AXLandmarkNavigation");
}

/// The list pagination holding `controls`.
inline json pagination(Elements controls) { return navigation("Pagination", std::move(controls)); }

/// The site navigation with a valid "Websites" entry of id "websites".
inline json siteNavigation() {
  return navigation("Main", {withId("websites", link("Websites", dashboardUrl("/websites/list")))});
}

/// The list tab group: a selected "Websites" tab and a "Collaborations" tab of id
/// "collaborations" whose link is `collaborationsUrl` (none when empty).
inline json listTabs(
    const std::string& collaborationsUrl = dashboardUrl("/websites/collaborations")) {
  return element("AXTabGroup",
                 {withId("websitesTab", with(link("Websites", dashboardUrl("/websites/list")),
                                             {{"selected", true}})),
                  withId("collaborations", link("Collaborations", collaborationsUrl))});
}

/// A website card as the card layout shows it: a group labelled with the domain, its
/// heading, an external link and the "Site tools" button.
inline json websiteCard(const std::string& domain) {
  return group(domain, {heading(domain), link("External link", "https://" + domain + "/"),
                        button("Site tools")});
}

}  // namespace dashbridge::page_parts

#endif  // DASHBRIDGE_TESTS_OBSERVE_PAGE_PARTS_H_
