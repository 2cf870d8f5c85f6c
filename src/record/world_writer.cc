#include "record/world_writer.h"

#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/simulated/world_file.h"

namespace dashbridge {
namespace {

using json = nlohmann::ordered_json;
using StoredAttribute = SimulatedDesktop::StoredAttribute;
using ElementRef = SimulatedDesktop::ElementRef;
using ElementList = SimulatedDesktop::ElementList;

// The children's name in a recording, whose attributes are kept by name as in a world.
const std::string_view kChildren = attributeName(Attribute::children);

// The shorthand key of the attribute of that name; "" for one written in "attributes".
std::string_view shorthandOf(std::string_view name) {
  std::optional<Attribute> attribute = attributeNamed(name);
  if (!attribute) return "";
  for (const ShorthandKey& shorthand : kShorthandKeys) {
    if (shorthand.attribute == *attribute) return shorthand.key;
  }
  return *attribute == Attribute::children ? "children" : "";
}

const ElementList* childList(const SimulatedDesktop::Attributes& attributes) {
  auto children = attributes.find(kChildren);
  if (children == attributes.end() || children->second.result != 0) return nullptr;
  return std::get_if<ElementList>(&children->second.value);
}

class WorldWriter {
 public:
  explicit WorldWriter(const Recording& recording) : recording_(recording) {}

  json world() {
    placeChildren();
    json world;
    world["format"] = 1;
    if (recording_.trusted) world["trusted"] = *recording_.trusted;
    if (recording_.screenLocked) {
      world["session"] = {{std::string(kScreenLockedKey), *recording_.screenLocked}};
    }
    world["defaultBrowser"] = defaultBrowser();
    world["openAccepted"] = true;
    if (const auto& front = recording_.frontmost) {
      world["frontmost"] = {{"bundleIdentifier", optionalText(front->bundleIdentifier)},
                            {"pid", front->processIdentifier}};
    }
    json applications = json::array();
    for (const auto& [pid, root] : recording_.applications) {
      if (written_.count(root) != 0) continue;  // one application element created twice
      applications.push_back({{"pid", pid}, {"element", element(root)}});
    }
    world["applications"] = std::move(applications);
    if (!unplaced_.empty()) {
      // Elements that only an element value names, below no application: declared on a
      // page that no element shows, so no read reaches them through it.
      json children = json::array();
      for (int number : unplaced_) children.push_back(element(number));
      world["pages"] = {{"unplaced elements", {{"children", std::move(children)}}}};
    }
    return world;
  }

 private:
  // Decides where each element is written in full: the first place a child list holds it,
  // below the application it was read from. An element reached only through a value (an
  // application's focused window, whose children were not read) is given to the nearest
  // application element whose children were not read, as a window is its child.
  void placeChildren() {
    std::vector<int> uses(recording_.elements.size(), 0);
    for (const auto& attributes : recording_.elements) {
      for (const auto& [name, attribute] : attributes) {
        if (attribute.result != 0) continue;
        if (const auto* one = std::get_if<ElementRef>(&attribute.value)) {
          named_.insert(one->id);
        } else if (const auto* list = std::get_if<ElementList>(&attribute.value)) {
          for (int id : list->ids) {
            if (name != kChildren || ++uses[id] > 1) named_.insert(id);
          }
        }
      }
    }
    std::set<int> reached;
    for (const auto& [pid, root] : recording_.applications) {
      if (++uses[root] > 1) named_.insert(root);
      reach(root, reached);
    }
    for (const auto& [pid, root] : recording_.applications) {
      if (childList(recording_.elements[root]) != nullptr) continue;
      for (const auto& [name, attribute] : recording_.elements[root]) {
        const auto* one = std::get_if<ElementRef>(&attribute.value);
        if (attribute.result != 0 || one == nullptr || reached.count(one->id) != 0) continue;
        adopted_[root].push_back(one->id);
        reach(one->id, reached);
      }
    }
    for (int i = 0; i < static_cast<int>(recording_.elements.size()); ++i) {
      if (reached.count(i) == 0) {
        unplaced_.push_back(i);
        reach(i, reached);
      }
    }
  }

  void reach(int number, std::set<int>& reached) {
    if (!reached.insert(number).second) return;
    if (const ElementList* children = childList(recording_.elements[number])) {
      for (int id : children->ids) reach(id, reached);
    }
  }

  static std::string id(int number) { return "e" + std::to_string(number); }

  // The element in full where it is first written, a reference everywhere else.
  json element(int number) {
    if (!written_.insert(number).second) return {{"ref", id(number)}};
    json out;
    if (named_.count(number) != 0) out["id"] = id(number);
    const SimulatedDesktop::Attributes& attributes = recording_.elements[number];
    for (const auto& [key, attribute] : kShorthandKeys) {
      if (auto found = attributes.find(attributeName(attribute)); found != attributes.end()) {
        out[std::string(key)] = shorthand(key, found->second);
      }
    }
    json others = json::object();
    for (const auto& [name, attribute] : attributes) {
      if (shorthandOf(name).empty()) others[name] = typed(attribute);
    }
    if (!others.empty()) out["attributes"] = std::move(others);
    if (auto children = attributes.find(kChildren); children != attributes.end()) {
      out["children"] = shorthand("children", children->second);
    } else if (auto adopted = adopted_.find(number); adopted != adopted_.end()) {
      out["children"] = list(adopted->second);
    }
    return out;
  }

  json list(const std::vector<int>& ids) {
    json children = json::array();
    for (int child : ids) children.push_back(element(child));
    return children;
  }

  // A plain value where the key's usual kind reads it back the same, a typed one elsewhere.
  json shorthand(std::string_view key, const StoredAttribute& attribute) {
    if (attribute.result == 0) {
      const SimulatedDesktop::StoredValue& v = attribute.value;
      if (key == "children") {
        if (const auto* children = std::get_if<ElementList>(&v)) return list(children->ids);
      } else if (key == "focusedWindow") {
        if (const auto* window = std::get_if<ElementRef>(&v)) return id(window->id);
      } else if (key == "url") {
        if (const auto* url = std::get_if<Url>(&v)) return url->text();
      } else if (const auto* text = std::get_if<std::string>(&v)) {
        return *text;
      } else if (const auto* boolean = std::get_if<bool>(&v)) {
        return *boolean;
      }
    }
    return typed(attribute);
  }

  json typed(const StoredAttribute& attribute) {
    if (attribute.result != 0) return {{"error", attribute.result}};
    return std::visit(
        [](const auto& v) -> json {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            return {{"text", v}};
          } else if constexpr (std::is_same_v<T, bool>) {
            return {{"boolean", v}};
          } else if constexpr (std::is_same_v<T, double>) {
            // JSON has no infinities or NaN; neither is 1, which is all a number is asked.
            if (!std::isfinite(v)) return {{"other", true}};
            return {{"number", v}};
          } else if constexpr (std::is_same_v<T, Url>) {
            return {{"url", v.text()}};
          } else if constexpr (std::is_same_v<T, ElementRef>) {
            return {{"element", id(v.id)}};
          } else if constexpr (std::is_same_v<T, ElementList>) {
            json ids = json::array();
            for (int one : v.ids) ids.push_back(id(one));
            return {{"elements", std::move(ids)}};
          } else if constexpr (std::is_same_v<T, OtherValue>) {
            return {{"other", true}};
          } else {
            return {{"none", true}};
          }
        },
        attribute.value);
  }

  static json optionalText(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
  }

  json defaultBrowser() const {
    const SimulatedDesktop::DefaultBrowser& d = recording_.defaultBrowser;
    if (!d.location) return nullptr;
    return {{"location", *d.location},
            {"bundleReadable", d.bundleReadable},
            {"bundleIdentifier", optionalText(d.bundleIdentifier)}};
  }

  const Recording& recording_;
  std::set<int> named_;
  std::map<int, std::vector<int>> adopted_;
  std::vector<int> unplaced_;
  std::set<int> written_;
};

}  // namespace

std::string worldText(const Recording& recording) {
  return WorldWriter(recording).world().dump(1) + "\n";
}

}  // namespace dashbridge
