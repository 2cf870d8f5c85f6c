// The privacy rule, end to end: across every example world and pages made to tempt it,
// the bridge reads neither what an entry field holds nor anything inside a nested web
// area, whatever the commands, and what those hold never changes a reply.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_loop.h"
#include "platform/simulated/world_file.h"
#include "support/example_sessions.h"
#include "support/page_world.h"
#include "support/privacy_check.h"
#include "support/wire_reply.h"

namespace dashbridge {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kTyped = "typed by a person";

// Page content that would change a report if the bridge read it: a site navigation, a
// domain heading and a "Site tools" button.
Json temptingContent() {
  return Json::parse(R"([
    {"role": "AXGroup", "subrole": "AXLandmarkNavigation", "children": [
      {"role": "AXLink", "title": "Websites",
       "url": "https://dashboard.example.com/websites/list"}]},
    {"role": "AXGroup", "title": "example.com", "children": [
      {"role": "AXHeading", "title": "example.com"},
      {"role": "AXButton", "title": "Site tools"}]},
    {"role": "AXStaticText", "value": "typed by a person"}])");
}

bool isEntryRole(const Json& role) {
  return role == "AXTextField" || role == "AXTextArea" || role == "AXSecureTextField";
}

// Gives every entry field of an element tree a title, value and description of typed text
// and a child that shows it, keeping the field's own children after it.
void fillEntryFields(Json& element) {
  if (!element.is_object() || element.contains("ref")) return;
  if (isEntryRole(element.value("role", Json()))) {
    if (element.contains("attributes")) {
      for (const char* attribute : {"AXTitle", "AXValue", "AXDescription", "AXChildren"}) {
        element["attributes"].erase(attribute);
      }
    }
    element["title"] = kTyped;
    element["value"] = kTyped;
    element["description"] = kTyped;
    Json children = temptingContent();
    if (element.contains("children") && element["children"].is_array()) {
      for (Json& child : element["children"]) children.push_back(child);
    }
    element["children"] = children;
  }
  if (element.contains("children") && element["children"].is_array()) {
    for (Json& child : element["children"]) fillEntryFields(child);
  }
}

// The example world with its entry fields holding typed text, and every page ending in a
// nested web area whose content would change the report if it were read.
std::string worldWithSecrets(const std::string& example) {
  Json world = Json::parse(readWholeFile(kExamplesFolder / example / "world.json"));
  if (world.contains("applications")) {
    for (Json& application : world["applications"]) fillEntryFields(application["element"]);
  }
  if (!world.contains("pages")) return world.dump();
  for (auto& [name, page] : world["pages"].items()) {
    if (!page.contains("children") || !page["children"].is_array()) continue;
    for (Json& child : page["children"]) fillEntryFields(child);
    page["children"].push_back({{"id", "nestedWebArea-" + name},
                                {"role", "AXWebArea"},
                                {"title", kTyped},
                                {"children", temptingContent()}});
  }
  return world.dump();
}

struct ServedSession {
  std::unique_ptr<SimulatedDesktop> desktop;
  std::vector<std::string> replies;
};

ServedSession serve(const std::string& worldText, const std::string& commands) {
  ServedSession run{loadWorld(worldText), {}};
  Platform platform = run.desktop->platform();
  std::istringstream in(commands);
  std::ostringstream out;
  runBridge(in, out, platform, run.desktop->beforeCommand);
  run.replies = replyLines(out.str());
  return run;
}

class PrivacyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PrivacyTest, NoEntryFieldOrNestedWebAreaIsReadAndNoneChangesAReply) {
  ServedSession run = serve(worldWithSecrets(GetParam()), sessionWithEveryAction(GetParam()));
  for (const std::string& violation : privacyViolations(*run.desktop)) ADD_FAILURE() << violation;

  std::vector<std::string> expected =
      replyLines(readWholeFile(kExamplesFolder / GetParam() / "replies.jsonl"));
  ASSERT_GE(run.replies.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.replies[i], expected[i]);
}

INSTANTIATE_TEST_SUITE_P(Examples, PrivacyTest, ::testing::ValuesIn(exampleSessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return exampleTestName(info.param);
                         });

// Entry fields of each kind, holding typed text and children, in every part of a page
// and of the window that the bridge searches, and web areas nested in the page.
TEST(PrivacyTest, PagesMadeToTemptTheBridgeStayUnread) {
  const std::string tempting = temptingContent().dump();
  const std::string temptingElements = tempting.substr(1, tempting.size() - 2);
  auto field = [&](const std::string& id, const std::string& role) {
    return R"({"id": ")" + id + R"(", "role": ")" + role + R"(", "title": "Typed",
               "value": "typed by a person", "description": "typed", "children": )" +
           tempting + "}";
  };
  auto nested = [&](const std::string& id, const std::string& inside) {
    return R"({"id": ")" + id + R"(", "role": "AXWebArea", "title": "Embedded", "children": [)" +
           inside + "]}";
  };
  const std::string list = dashboardUrl("/websites/list");
  struct Case {
    const char* what;
    std::string url;
    std::string content;
    std::string windowExtras;  // elements of the window beside the tab strip and web area
    std::vector<std::string> unreadContents;  // entry fields and nested web areas
  };
  const Case cases[] = {
      {"each kind of entry field at the top of a page",
       dashboardUrl("/"),
       "[" + field("textField", "AXTextField") + ", " + field("textArea", "AXTextArea") + ", " +
           field("secureField", "AXSecureTextField") + "]",
       "",
       {"textField", "textArea", "secureField"}},
      {"entry fields inside the navigation, a card, a table cell and the pagination",
       list,
       R"([{"role": "AXGroup", "subrole": "AXLandmarkNavigation", "children": [
             {"role": "AXLink", "title": "Websites", "url": ")" +
           list + R"("}, )" + field("navigationField", "AXTextField") + R"(]},
           {"role": "AXGroup", "title": "example.com", "children": [
             {"role": "AXHeading", "title": "example.com"}, )" +
           field("cardField", "AXSecureTextField") + R"(]},
           {"role": "AXTable", "children": [{"role": "AXRow", "children": [
             {"role": "AXCell", "children": [)" +
           field("cellField", "AXTextArea") + R"(]}]}]},
           {"role": "AXGroup", "subrole": "AXLandmarkNavigation", "title": "Pagination",
            "children": [{"role": "AXButton", "title": "Next"}, )" +
           field("paginationField", "AXTextField") + "]}]",
       "",
       {"navigationField", "cardField", "cellField", "paginationField"}},
      {"web areas nested in the page, one inside another",
       list,
       "[" +
           nested("outerWebArea",
                  nested("innerWebArea", temptingElements) + ", " + temptingElements) +
           ", " + R"({"role": "AXGroup", "children": [)" +
           nested("groupedWebArea", temptingElements) + "]}]",
       "",
       {"outerWebArea", "groupedWebArea"}},
      {"entry fields in the window around the web area",
       list,
       "[]",
       field("addressBar", "AXTextField") + R"(, {"role": "AXToolbar", "children": [)" +
           field("findBar", "AXSecureTextField") + "]}, ",
       {"addressBar", "findBar"}},
  };
  const std::string commands =
      "{\"action\":\"open\"}\n{\"action\":\"observe\"}\n{\"action\":\"websites\"}\n"
      "{\"action\":\"collaborations\"}\n{\"action\":\"next-page\"}\n{\"action\":\"observe\"}\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string world = pageWorldText(c.url, c.content);
    std::string tabStrip = R"({"id": "tabStrip")";
    world.replace(world.find(tabStrip), 0, c.windowExtras);
    ServedSession run = serve(world, commands);
    ASSERT_EQ(run.replies.size(), 6u);
    for (const std::string& reply : run.replies) EXPECT_EQ(wireReplyFault(reply), "") << reply;
    for (const std::string& violation : privacyViolations(*run.desktop)) {
      ADD_FAILURE() << violation;
    }
    // The fields were reached, so the bridge had every chance to read them.
    for (const std::string& id : c.unreadContents) {
      EXPECT_GT(run.desktop->count("copy", id, "AXRole"), 0) << id;
    }
  }
}

// The check itself: any read of a field or a nested web area but its role, its enabled,
// selected and busy states and, of a field, the elements it labels is reported, and so is any
// read of an element inside a nested web area.
TEST(PrivacyTest, TheCheckReportsAnyReadOfAFieldOrNestedWebAreaButItsRoleAndState) {
  std::unique_ptr<SimulatedDesktop> desktop = pageDesktop(dashboardUrl("/"), R"([
      {"id": "field", "role": "AXTextField", "value": "typed"},
      {"id": "area", "role": "AXTextArea", "subrole": "AXSearchField"},
      {"id": "nested", "role": "AXWebArea", "children": [{"id": "inside", "role": "AXGroup"}]}])");
  const std::string beyond =
      ": more than the role and the enabled, selected and busy states of an entry field or a "
      "nested web area";
  struct Case {
    const char* id;
    Attribute attribute;
    std::string violation;  // "" for none
  };
  const Case cases[] = {
      {"field", Attribute::role, ""},
      {"area", Attribute::enabled, ""},
      {"nested", Attribute::selected, ""},
      {"field", Attribute::servesAsTitleForUIElements, ""},
      {"field", Attribute::elementBusy, ""},
      {"nested", Attribute::elementBusy, ""},
      {"field", Attribute::title, "copy field AXTitle" + beyond},
      {"field", Attribute::value, "copy field AXValue" + beyond},
      {"field", Attribute::description, "copy field AXDescription" + beyond},
      {"field", Attribute::children, "copy field AXChildren" + beyond},
      {"area", Attribute::subrole, "copy area AXSubrole" + beyond},
      {"area", Attribute::url, "copy area AXURL" + beyond},
      {"nested", Attribute::children, "copy nested AXChildren" + beyond},
      {"nested", Attribute::servesAsTitleForUIElements,
       "copy nested AXServesAsTitleForUIElements" + beyond},
      {"inside", Attribute::role,
       "copy inside AXRole: reachable only through an entry field or a nested web area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::string(attributeName(c.attribute)));
    desktop->clearCalls();
    desktop->copyAttributeValue(desktop->handle(elementId(*desktop, c.id)), c.attribute);
    std::vector<std::string> expected;
    if (!c.violation.empty()) expected.push_back(c.violation);
    EXPECT_EQ(privacyViolations(*desktop), expected);
  }
}

}  // namespace
}  // namespace dashbridge
