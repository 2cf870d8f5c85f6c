#include "dashboard_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "binding/provider_url.h"

namespace dashbridge {
namespace {

using ElementId = SimulatedDesktop::ElementId;
using PageAttribute = std::pair<std::string_view, SimulatedDesktop::StoredValue>;

constexpr std::string_view kBrowser = "org.example.browser";
constexpr int kBrowserPid = 501;

// Snapshot nodes of the page around the list body, and of one entry; the page is built
// from these, and the builder's own count is checked against them.
constexpr int kFrameNodes = 36;
constexpr int kCardNodes = 7;
constexpr int kHeaderRowNodes = 7;
constexpr int kRowNodes = 9;

PageAttribute title(std::string text) { return {"AXTitle", std::move(text)}; }
PageAttribute description(std::string text) { return {"AXDescription", std::move(text)}; }
PageAttribute value(std::string text) { return {"AXValue", std::move(text)}; }
PageAttribute subrole(std::string text) { return {"AXSubrole", std::move(text)}; }
PageAttribute enabled(bool on) { return {"AXEnabled", on}; }
PageAttribute selected(bool on) { return {"AXSelected", on}; }

PageAttribute link(const std::string& text) {
  std::optional<Url> url = Url::parse(text);
  if (!url) throw std::logic_error("not a URL: " + text);
  return {"AXURL", *url};
}

std::string dashboard(std::string_view path) {
  return "https://" + std::string(dashboardHost) + std::string(path);
}

// Distinct, valid domain names of varied shape.
std::string domainName(int entry) {
  static constexpr std::array<std::string_view, 8> kWords = {
      "studio-nord", "alpine-bakery",  "harbor-lights", "quiet-pages",
      "blue-fern",   "orchard-supply", "copper-kettle", "north-trail"};
  static constexpr std::array<std::string_view, 5> kEndings = {".com", ".de", ".org", ".net",
                                                               ".co.uk"};
  return std::string(kWords[entry % kWords.size()]) + "-" + std::to_string(entry) +
         std::string(kEndings[entry % kEndings.size()]);
}

std::string dataCenter(int entry) {
  static constexpr std::array<std::string_view, 4> kPlaces = {"Frankfurt", "Amsterdam", "London",
                                                              "Boston"};
  return std::string(kPlaces[entry % kPlaces.size()]);
}

std::string siteKind(int entry) {
  static constexpr std::array<std::string_view, 4> kKinds = {"WordPress", "Website Builder",
                                                             "Static site", "WooCommerce"};
  return std::string(kKinds[entry % kKinds.size()]);
}

class PageBuilder {
 public:
  explicit PageBuilder(SimulatedDesktop& desktop) : desktop_(desktop) {}

  // An element of the page that the snapshot copies.
  ElementId node(std::string_view role, std::initializer_list<PageAttribute> attributes = {},
                 std::vector<ElementId> children = {}) {
    ++nodes_;
    return element(role, attributes, std::move(children));
  }

  // An element the snapshot does not copy: window chrome, table columns.
  ElementId element(std::string_view role, std::initializer_list<PageAttribute> attributes = {},
                    std::vector<ElementId> children = {}) {
    ElementId id = desktop_.addElement();
    desktop_.set(id, "AXRole", std::string(role));
    for (const auto& [name, stored] : attributes) desktop_.set(id, name, stored);
    desktop_.setChildren(id, std::move(children));
    return id;
  }

  int nodes() const { return nodes_; }

 private:
  SimulatedDesktop& desktop_;
  int nodes_ = 0;
};

ElementId websiteCard(PageBuilder& b, int entry) {
  std::string domain = domainName(entry);
  return b.node(
      "AXGroup", {description(domain)},
      {b.node("AXImage", {description("Preview of " + domain)}),
       b.node("AXHeading", {title(domain)}), b.node("AXStaticText", {value(siteKind(entry))}),
       b.node("AXStaticText", {value("Data center: " + dataCenter(entry))}),
       b.node("AXLink", {title("External link"), link("https://" + domain + "/")}),
       b.node("AXButton", {title("Site tools")})});
}

ElementId cardList(PageBuilder& b, int entries) {
  std::vector<ElementId> cards;
  for (int i = 0; i < entries; ++i) cards.push_back(websiteCard(b, i));
  return b.node("AXGroup", {description("Websites")}, std::move(cards));
}

// The website table as browsers expose it: its rows, then one column per cell position
// whose children are the same cell elements.
ElementId websiteTable(PageBuilder& b, int entries) {
  std::vector<ElementId> rows;
  std::array<std::vector<ElementId>, 3> columns;
  auto addRow = [&](std::array<ElementId, 3> cells) {
    for (size_t i = 0; i < cells.size(); ++i) columns[i].push_back(cells[i]);
    rows.push_back(b.node("AXRow", {}, {cells.begin(), cells.end()}));
  };
  addRow({b.node("AXCell", {}, {b.node("AXStaticText", {value("Site")})}),
          b.node("AXCell", {}, {b.node("AXStaticText", {value("Data center")})}),
          b.node("AXCell", {}, {b.node("AXStaticText", {value("Actions")})})});
  for (int i = 0; i < entries; ++i) {
    std::string domain = domainName(i);
    std::string place = dataCenter(i);
    std::string placePath = place;
    std::transform(placePath.begin(), placePath.end(), placePath.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    addRow({b.node("AXCell", {}, {b.node("AXStaticText", {value(domain)})}),
            b.node("AXCell", {},
                   {b.node("AXLink", {title("Data center: " + place),
                                      link(dashboard("/data-centers/" + placePath))})}),
            b.node("AXCell", {},
                   {b.node("AXLink", {title("External link"), link("https://" + domain + "/")}),
                    b.node("AXButton", {title("Site tools")}),
                    b.node("AXButton", {title("Settings")})})});
  }
  std::vector<ElementId> children = rows;
  for (auto& column : columns) children.push_back(b.element("AXColumn", {}, column));
  return b.node("AXTable", {description("Websites")}, std::move(children));
}

}  // namespace

std::string_view layoutName(ListLayout layout) {
  return layout == ListLayout::cards ? "cards" : "table";
}

DashboardPage dashboardPage(ListLayout layout, int nodes, int maxNodes) {
  DashboardPage page;
  page.desktop = std::make_unique<SimulatedDesktop>();
  SimulatedDesktop& desktop = *page.desktop;
  desktop.recordCalls = false;
  PageBuilder b(desktop);

  const int fixed = kFrameNodes + (layout == ListLayout::table ? kHeaderRowNodes : 0);
  const int perEntry = layout == ListLayout::cards ? kCardNodes : kRowNodes;
  page.entries = std::max(1, (nodes - fixed + perEntry / 2) / perEntry);
  page.entries = std::min(page.entries, (maxNodes - fixed) / perEntry);

  ElementId listBody =
      layout == ListLayout::cards ? cardList(b, page.entries) : websiteTable(b, page.entries);
  ElementId websitesEntry =
      b.node("AXLink", {title("Websites"), link(dashboard("/websites/list"))});
  ElementId collaborationsTab = b.node(
      "AXRadioButton",
      {title("Collaborations"), selected(false), link(dashboard("/websites/collaborations"))});
  ElementId nextLink = b.node("AXLink", {title("Next"), link(dashboard("/websites/list?page=2"))});
  page.linkedControls = {websitesEntry, collaborationsTab, nextLink};

  ElementId pageHeader = b.node(
      "AXGroup", {subrole("AXSectionHeader")},
      {b.node("AXLink", {title("Dashboard"), link(dashboard("/"))}),
       b.node("AXGroup", {subrole("AXLandmarkNavigation"), description("Main menu")},
              {websitesEntry, b.node("AXLink", {title("Domains"), link(dashboard("/domains"))}),
               b.node("AXLink", {title("Email"), link(dashboard("/email"))}),
               b.node("AXLink", {title("Billing"), link(dashboard("/billing"))})}),
       b.node("AXButton", {title("Help")}), b.node("AXPopUpButton", {title("Account")})});
  ElementId tabs = b.node("AXTabGroup", {description("Website lists")},
                          {b.node("AXRadioButton", {title("Websites"), selected(true),
                                                    link(dashboard("/websites/list"))}),
                           collaborationsTab});
  ElementId toolbar = b.node(
      "AXGroup", {description("List tools")},
      {b.node("AXGroup", {description("Filter websites")},
              {b.node("AXTextField", {subrole("AXSearchField"), description("Filter websites")})}),
       b.node("AXButton", {title("Change view")}),
       b.node("AXPopUpButton", {title("Sort by"), value("Newest first")})});
  ElementId listSection =
      b.node("AXGroup", {}, {b.node("AXHeading", {title("My websites")}), toolbar, listBody});
  ElementId pagination =
      b.node("AXGroup", {subrole("AXLandmarkNavigation"), description("Pagination")},
             {b.node("AXLink", {title("Previous"), enabled(false)}),
              b.node("AXStaticText", {value("Page 1 of 2")}), nextLink});
  ElementId pageFooter =
      b.node("AXGroup", {subrole("AXLandmarkContentInfo")},
             {b.node("AXLink", {title("Legal"), link(dashboard("/legal"))}),
              b.node("AXLink", {title("Privacy"), link(dashboard("/privacy"))}),
              b.node("AXLink", {title("Do not sell or share my personal information"),
                                link(dashboard("/privacy/choices"))}),
              b.node("AXLink", {title("Cookies"), link(dashboard("/cookies"))}),
              b.node("AXStaticText", {value("\u00a9 2026 Example Hosting")})});
  ElementId main =
      b.node("AXGroup", {subrole("AXLandmarkMain")},
             {pageHeader, b.node("AXHeading", {title("Websites")}),
              b.node("AXButton", {title("Transfer")}), b.node("AXButton", {title("New website")}),
              tabs, listSection, pagination, pageFooter});
  std::vector<ElementId> content = {
      b.node("AXLink", {title("Skip to content"), link(dashboard("/websites/list#content"))}), main,
      b.node("AXButton", {title("Chat with us")})};
  page.nodes = b.nodes();
  if (page.nodes != fixed + page.entries * perEntry || page.nodes > maxNodes) {
    throw std::logic_error("the generated page has " + std::to_string(page.nodes) + " nodes");
  }

  page.webArea =
      b.element("AXWebArea", {link(dashboard("/websites/list")), {"AXElementBusy", false}},
                std::move(content));
  page.window =
      b.element("AXWindow", {title("Dashboard")},
                {b.element("AXToolbar", {},
                           {b.element("AXButton", {description("Back")}),
                            b.element("AXTextField", {description("Address and search bar")})}),
                 b.element("AXTabGroup", {},
                           {b.element("AXRadioButton", {title("Dashboard"), selected(true)}),
                            b.element("AXRadioButton", {title("New Tab"), selected(false)})}),
                 page.webArea});
  page.application = b.element("AXApplication", {title("Browser")}, {page.window});
  desktop.set(page.application, "AXFocusedWindow", SimulatedDesktop::ElementRef{page.window});

  desktop.addApplication(kBrowserPid, page.application);
  desktop.defaultBrowser = {"/Applications/Browser.app", true, std::string(kBrowser)};
  desktop.frontmost = RunningApplication{std::string(kBrowser), kBrowserPid};
  desktop.recordCalls = true;
  return page;
}

}  // namespace dashbridge
