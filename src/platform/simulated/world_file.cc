#include "platform/simulated/world_file.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/simulated/sample_world.h"
#include "platform/simulated/timeline_file.h"
#include "platform/simulated/world_json.h"

namespace dashbridge {
namespace {

using json = nlohmann::json;
using ElementId = SimulatedDesktop::ElementId;
using StoredValue = SimulatedDesktop::StoredValue;
using StoredAttribute = SimulatedDesktop::StoredAttribute;
using Attributes = SimulatedDesktop::Attributes;

constexpr int kFormat = 1;
// Far deeper than any page (the bridge itself reads no deeper than about 70 levels from
// the window), and shallow enough that building the elements one level per call stays
// well within any thread's stack.
constexpr int kMaxChildLevels = 256;
// Builds the desktop in two passes: the first creates every element written in place
// and learns the ids, so the second can resolve references in any direction.
class WorldLoader : public WorldPartReader {
 public:
  std::unique_ptr<SimulatedDesktop> load(const json& world) {
    checkKeys(world, "world",
              {"format", "trusted", "session", "defaultBrowser", "openAccepted", "frontmost",
               "applications", "pages", "page", "timeline", "realWaits"});
    const json* format = find(world, "format");
    if (format == nullptr) fail("format", "missing; this loader reads format 1");
    if (!format->is_number_integer()) fail("format", "expected the integer 1");
    if (format->get<int64_t>() != kFormat) {
      fail("format", format->dump() + " is not a format this loader reads (1)");
    }
    desktop_ = std::make_unique<SimulatedDesktop>();
    declareAll(world);
    if (const json* v = find(world, "trusted")) desktop_->trusted = booleanOf(*v, "trusted");
    if (const json* v = find(world, "session")) desktop_->session = sessionOf(*v, "session");
    if (const json* v = find(world, "defaultBrowser")) {
      desktop_->defaultBrowser = defaultBrowserOf(*v, "defaultBrowser");
    }
    if (const json* v = find(world, "openAccepted")) {
      desktop_->openAccepted = booleanOf(*v, "openAccepted");
    }
    if (const json* v = find(world, "frontmost")) {
      desktop_->frontmost = frontmostOf(*v, "frontmost");
    }
    if (const json* v = find(world, "applications")) loadApplications(*v);
    if (const json* v = find(world, "pages")) loadPages(*v);
    if (const json* v = find(world, "page")) {
      desktop_->currentPage = pageName(*v, "page");
    }
    if (const json* v = find(world, "timeline")) followTimeline(*desktop_, timelineOf(*v, *this));
    if (const json* v = find(world, "realWaits")) desktop_->realWaits = booleanOf(*v, "realWaits");
    return std::move(desktop_);
  }

 private:
  // Pass one. Shapes that are wrong are left for pass two to report.
  void declareAll(const json& world) {
    if (const json* applications = find(world, "applications");
        applications && applications->is_array()) {
      for (size_t i = 0; i < applications->size(); ++i) {
        const json& application = (*applications)[i];
        if (!application.is_object()) continue;
        if (const json* e = find(application, "element")) {
          declare(*e, member(item("applications", i), "element"), 0);
        }
      }
    }
    if (const json* pages = find(world, "pages"); pages && pages->is_object()) {
      for (const auto& page : pages->items()) {
        pageNames_.insert(page.key());
        if (!page.value().is_object()) continue;
        if (const json* children = find(page.value(), "children")) {
          declareChildren(*children, member(member("pages", page.key()), "children"), 1);
        }
      }
    }
  }

  // `level` counts the children lists around the element. Pass two builds only the
  // elements declared here, one level per call, so this bound is its bound too.
  void declare(const json& element, const std::string& where, int level) {
    if (!element.is_object() || element.contains("ref")) return;
    if (level > kMaxChildLevels) {
      fail(where, "deeper than " + std::to_string(kMaxChildLevels) + " levels of children");
    }
    std::string name;
    if (const json* id = find(element, "id")) {
      name = textOf(*id, member(where, "id"));
      if (name.empty()) fail(member(where, "id"), "an id is not empty");
      if (ids_.count(name) != 0) fail(member(where, "id"), "duplicate id " + inQuotes(name));
    }
    ElementId id = desktop_->addElement(name);
    declared_[&element] = id;
    if (!name.empty()) ids_[name] = id;
    if (const json* children = find(element, "children")) {
      declareChildren(*children, member(where, "children"), level + 1);
    }
  }

  void declareChildren(const json& children, const std::string& where, int level) {
    if (!children.is_array()) return;
    for (size_t i = 0; i < children.size(); ++i) declare(children[i], item(where, i), level);
  }

  // Pass two.
  ElementId resolve(const json& id, const std::string& where) {
    std::string name = textOf(id, where);
    auto found = ids_.find(name);
    if (found == ids_.end()) fail(where, "no element has the id " + inQuotes(name));
    return found->second;
  }

  std::string pageName(const json& name, const std::string& where) override {
    std::string text = textOf(name, where);
    if (pageNames_.count(text) == 0) fail(where, "no page is named " + inQuotes(text));
    return text;
  }

  ElementId buildElement(const json& element, const std::string& where) {
    if (element.is_object() && element.contains("ref")) {
      checkKeys(element, where, {"ref"});
      return resolve(*find(element, "ref"), member(where, "ref"));
    }
    checkKeys(
        element, where,
        {"id", "role", "subrole", "title", "description", "value", "url", "enabled", "selected",
         "busy", "focusedWindow", "children", "showsPage", "press", "attributes"});
    ElementId id = declared_.at(&element);
    Attributes attributes;
    for (const auto& entry : element.items()) {
      const std::string& key = entry.key();
      const json& value = entry.value();
      std::string at = member(where, key);
      if (key == "id") continue;
      if (key == "showsPage") {
        desktop_->element(id).showsPage = booleanOf(value, at);
      } else if (key == "press") {
        loadPress(desktop_->element(id), value, at);
      } else if (key == "attributes") {
        loadAttributes(attributes, value, where);
      } else {
        add(attributes, shorthandAttribute(key), shorthand(key, value, at), where);
      }
    }
    desktop_->element(id).attributes = std::move(attributes);
    return id;
  }

  // The name the world stores a shorthand key's attribute under.
  static std::string_view shorthandAttribute(std::string_view key) {
    if (key == "children") return attributeName(Attribute::children);
    for (const ShorthandKey& shorthand : kShorthandKeys) {
      if (shorthand.key == key) return attributeName(shorthand.attribute);
    }
    throw std::out_of_range("no shorthand key");
  }

  static void add(Attributes& attributes, std::string_view name, StoredAttribute attribute,
                  const std::string& where) {
    if (!attributes.emplace(std::string(name), std::move(attribute)).second) {
      fail(where, inQuotes(name) + " is given twice");
    }
  }

  // A shorthand key: a plain JSON value of the attribute's usual kind, or a typed value.
  StoredAttribute shorthand(std::string_view key, const json& value, const std::string& where) {
    if (value.is_object()) return typedValue(value, where);
    if (key == "url") {
      if (!value.is_string()) fail(where, "expected a URL text or a typed value");
      return {0, urlOf(value, where)};
    }
    if (key == "focusedWindow") {
      if (!value.is_string()) fail(where, "expected an element id or a typed value");
      return {0, SimulatedDesktop::ElementRef{resolve(value, where)}};
    }
    if (key == "children") {
      if (!value.is_array()) fail(where, "expected a list of elements or a typed value");
      SimulatedDesktop::ElementList list;
      for (size_t i = 0; i < value.size(); ++i) {
        list.ids.push_back(buildElement(value[i], item(where, i)));
      }
      return {0, std::move(list)};
    }
    return plainValue(value, where);
  }

  // A JSON text, boolean or number as a value of that kind, or a typed value.
  StoredAttribute plainValue(const json& value, const std::string& where) {
    if (value.is_object()) return typedValue(value, where);
    if (value.is_string()) return {0, value.get<std::string>()};
    if (value.is_boolean()) return {0, value.get<bool>()};
    if (value.is_number()) return {0, value.get<double>()};
    fail(where, "expected a text, a number, true or false, or a typed value");
  }

  // {"<kind>": v}, optionally with "error": a failed read that still hands back v.
  StoredAttribute typedValue(const json& value, const std::string& where) {
    static constexpr std::string_view hint = "expected a typed value such as {\"text\": \"...\"}";
    if (!value.is_object() || value.empty()) fail(where, std::string(hint));
    StoredAttribute attribute;
    const json* kind = nullptr;
    std::string kindName;
    for (const auto& entry : value.items()) {
      if (entry.key() == "error") {
        attribute.result = integerOf(entry.value(), member(where, "error"));
        if (attribute.result == 0) {
          fail(member(where, "error"), "a failed read has a non-zero code");
        }
        continue;
      }
      if (kind != nullptr) {
        fail(where, "a value has one kind, not both " + inQuotes(kindName) + " and " +
                        inQuotes(entry.key()));
      }
      kind = &entry.value();
      kindName = entry.key();
    }
    if (kind != nullptr) attribute.value = kindValue(kindName, *kind, where);
    return attribute;
  }

  StoredValue kindValue(const std::string& kind, const json& value, const std::string& typed) {
    std::string where = member(typed, kind);
    if (kind == "text") return textOf(value, where);
    if (kind == "boolean") return booleanOf(value, where);
    if (kind == "number") {
      if (!value.is_number()) fail(where, "expected a number");
      return value.get<double>();
    }
    if (kind == "url") return urlOf(value, where);
    if (kind == "element") return SimulatedDesktop::ElementRef{resolve(value, where)};
    if (kind == "elements") {
      if (!value.is_array()) fail(where, "expected a list of element ids");
      SimulatedDesktop::ElementList list;
      for (size_t i = 0; i < value.size(); ++i) {
        list.ids.push_back(resolve(value[i], item(where, i)));
      }
      return list;
    }
    if (kind == "other" || kind == "none") {
      if (value != true) fail(where, "expected true");
      if (kind == "other") return OtherValue{};
      return std::monostate{};
    }
    fail(typed, "unknown value kind " + inQuotes(kind));
  }

  // The "attributes" map of the element or page at `owner`.
  void loadAttributes(Attributes& attributes, const json& map, const std::string& owner) {
    std::string where = member(owner, "attributes");
    if (!map.is_object()) fail(where, "expected an object of attribute names");
    for (const auto& entry : map.items()) {
      add(attributes, entry.key(), typedValue(entry.value(), member(where, entry.key())), owner);
    }
  }

  void loadPress(SimulatedDesktop::SimulatedElement& element, const json& press,
                 const std::string& where) {
    checkKeys(press, where, {"result", "page"});
    if (const json* result = find(press, "result")) {
      element.pressResult = integerOf(*result, member(where, "result"));
    }
    if (const json* page = find(press, "page")) {
      element.pressShowsPage = pageName(*page, member(where, "page"));
    }
  }

  std::optional<SessionDictionary> sessionOf(const json& session,
                                             const std::string& where) override {
    if (session.is_null()) return std::nullopt;
    if (!session.is_object()) fail(where, "expected an object or null");
    SessionDictionary dictionary;
    for (const auto& entry : session.items()) {
      std::string at = member(where, entry.key());
      StoredAttribute stored = plainValue(entry.value(), at);
      if (stored.result != 0) fail(at, "a session entry is not a failed read");
      dictionary[entry.key()] = std::visit(
          [&at](auto& v) -> AttributeValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, SimulatedDesktop::ElementRef> ||
                          std::is_same_v<T, SimulatedDesktop::ElementList>) {
              fail(at, "a session entry is not an element");
            } else {
              return std::move(v);
            }
          },
          stored.value);
    }
    return dictionary;
  }

  SimulatedDesktop::DefaultBrowser defaultBrowserOf(const json& browser,
                                                    const std::string& where) override {
    SimulatedDesktop::DefaultBrowser d;
    if (browser.is_null()) return d;
    checkKeys(browser, where, {"location", "bundleReadable", "bundleIdentifier"});
    d.location = optionalText(browser, "location", where);
    d.bundleIdentifier = optionalText(browser, "bundleIdentifier", where);
    if (const json* readable = find(browser, "bundleReadable")) {
      d.bundleReadable = booleanOf(*readable, member(where, "bundleReadable"));
    }
    return d;
  }

  std::optional<RunningApplication> frontmostOf(const json& frontmost,
                                                const std::string& where) override {
    if (frontmost.is_null()) return std::nullopt;
    checkKeys(frontmost, where, {"bundleIdentifier", "pid"});
    const json* pid = find(frontmost, "pid");
    if (pid == nullptr) fail(where, "missing key \"pid\"");
    return RunningApplication{optionalText(frontmost, "bundleIdentifier", where),
                              integerOf(*pid, member(where, "pid"))};
  }

  void loadApplications(const json& applications) {
    if (!applications.is_array()) fail("applications", "expected a list");
    std::set<int> pids;
    for (size_t i = 0; i < applications.size(); ++i) {
      std::string where = item("applications", i);
      const json& application = applications[i];
      checkKeys(application, where, {"pid", "element"});
      const json* pid = find(application, "pid");
      const json* element = find(application, "element");
      if (pid == nullptr) fail(where, "missing key \"pid\"");
      if (element == nullptr) fail(where, "missing key \"element\"");
      int processIdentifier = integerOf(*pid, member(where, "pid"));
      if (!pids.insert(processIdentifier).second) {
        fail(member(where, "pid"), "duplicate pid " + std::to_string(processIdentifier));
      }
      desktop_->addApplication(processIdentifier, buildElement(*element, member(where, "element")));
    }
  }

  void loadPages(const json& pages) {
    if (!pages.is_object()) fail("pages", "expected an object of named pages");
    for (const auto& entry : pages.items()) {
      std::string where = member("pages", entry.key());
      const json& page = entry.value();
      checkKeys(page, where, {"url", "busy", "children", "attributes"});
      Attributes attributes;
      for (std::string_view key : {"url", "busy", "children"}) {
        if (const json* value = find(page, key)) {
          add(attributes, shorthandAttribute(key), shorthand(key, *value, member(where, key)),
              where);
        }
      }
      if (const json* map = find(page, "attributes")) {
        loadAttributes(attributes, *map, where);
      }
      desktop_->pages[entry.key()] = SimulatedDesktop::Page{std::move(attributes)};
    }
  }

  std::unique_ptr<SimulatedDesktop> desktop_;
  std::map<const json*, ElementId> declared_;
  std::map<std::string, ElementId, std::less<>> ids_;
  std::set<std::string, std::less<>> pageNames_;
};

}  // namespace

std::unique_ptr<SimulatedDesktop> loadWorld(std::string_view jsonText) {
  try {
    return WorldLoader().load(parseWorld(jsonText));
  } catch (const json::exception& e) {
    failParsing(withoutPrefix(e.what()));
  }
}

std::unique_ptr<SimulatedDesktop> loadWorldFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text;
  if (file.is_open()) text.assign(std::istreambuf_iterator<char>(file), {});
  if (!file.is_open() || file.bad()) {
    throw WorldFileError(shownPath(path) + ": cannot read the world file");
  }
  try {
    return loadWorld(text);
  } catch (const WorldFileError& e) {
    throw WorldFileError(shownPath(path) + ": " + e.what());
  }
}

std::unique_ptr<SimulatedDesktop> loadBuiltInSample() { return loadWorld(sampleWorldText); }

}  // namespace dashbridge
