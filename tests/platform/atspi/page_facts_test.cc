/*
 * Checks that facts fetched for a whole page through Collection rules equal what the objects say
 * one by one, and that they save calls. The fixture serves a small page from a fake AT-SPI peer,
 * which evaluates each GetMatches rule against the same table of objects that feeds its GetRole
 * and GetState answers. A test finds the page, lists its descendants, reads their attributes and
 * then inspects the calls the peer recorded. Because services_ keeps reads and peer_ keeps calls,
 * both are cleared before a measured step.
 */
#include "platform/atspi/page_facts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/atspi/atspi_accessibility.h"
#include "platform/atspi/fake_atspi_peer.h"

namespace dashbridge {
namespace {

constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";
constexpr unsigned kBusy = 1u << 3, kDefunct = 1u << 6, kEditable = 1u << 7, kEnabled = 1u << 8,
                   kMultiLine = 1u << 17, kSelected = 1u << 23, kShowing = 1u << 25,
                   kVisible = 1u << 30;
constexpr unsigned kShown = kEnabled | kShowing | kVisible;
// Bit 42 lies in the second state word, as bit 10 there.
constexpr std::uint64_t kHasPopup = std::uint64_t{1} << 42;

std::string reference(const std::string& path) {
  return std::string("('") + FakeAtspiPeer::kApplication + "', objectpath '" + path + "')";
}
// The type in front keeps a list without paths parseable, as an object without children needs.
std::string list(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + reference(path);
  return "(@a(so) [" + text + "],)";
}
// Splits the set into two 32-bit words, low word first. For kShown | kHasPopup the text is
// "([uint32 1107296512, 1024],)", and the uint32 on the first number types the whole array.
std::string states(std::uint64_t bits) {
  return "([uint32 " + std::to_string(bits & 0xffffffffu) + ", " + std::to_string(bits >> 32) +
         "],)";
}

struct PageObject {
  std::string path;
  unsigned role;
  std::uint64_t states;
};

// Whether `object` meets the Collection rule in `arguments` of GetMatches, as an
// application decides it: all (or none, or any) of the rule's states and roles.
bool meets(const PageObject& object, GVariant* arguments) {
  GVariant* stateWords = nullptr;
  GVariant* roleWords = nullptr;
  gint32 stateMatch = 0, roleMatch = 0;
  // Takes out the state and role arrays with their match types and skips the rest of the rule. The
  // two arrays come back as new references, which `words` releases.
  g_variant_get(arguments, "((@aii@a{ss}i@aii@asib)uib)", &stateWords, &stateMatch, nullptr,
                nullptr, &roleWords, &roleMatch, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr);
  auto words = [](GVariant* array) {
    std::vector<std::uint32_t> all;
    for (gsize i = 0; i < g_variant_n_children(array); ++i) {
      gint32 word = 0;
      g_variant_get_child(array, i, "i", &word);
      // The words travel as signed numbers. Without this cast a word with bit 31 set would spread
      // ones over the upper half when widened to 64 bits.
      all.push_back(static_cast<std::uint32_t>(word));
    }
    g_variant_unref(array);
    return all;
  };
  std::vector<std::uint32_t> wanted = words(stateWords);
  std::vector<std::uint32_t> roles = words(roleWords);
  // An empty array asks for no states, so the object passes. A non-empty one must have two words,
  // as both are read.
  std::uint64_t stateSet = wanted.empty() ? 0 : wanted[0] | std::uint64_t{wanted[1]} << 32;
  // Match type 3 means none of the states may be set; other types are taken as all of them.
  bool statesMet =
      stateMatch == 3 ? (object.states & stateSet) == 0 : (object.states & stateSet) == stateSet;
  // Roles are a bitmap: role 88 is bit 24 of word 2. A role beyond the last word counts as not
  // listed.
  bool roleMet = roles.empty() || (object.role / 32 < roles.size() &&
                                   (roles[object.role / 32] >> (object.role % 32) & 1));
  // Checks the query itself. An object has one role, so a rule naming several has to ask for any
  // of them (2), while a rule without roles uses 1.
  EXPECT_TRUE(roleMatch == (roles.empty() ? 1 : 2));
  return statesMet && roleMet;
}

// A page of every kind of object the rules tell apart, and some static texts.
class PageFactsTest : public testing::Test {
 protected:
  PageFactsTest() : peer_(true) {
    setenv("AT_SPI_BUS_ADDRESS", peer_.address().c_str(), 1);
    // The registry and the application both have an object at kRoot. The bus name in front keeps
    // the registry's answer apart from the one served for the application next.
    peer_.answer(std::string("org.a11y.atspi.Registry ") + kRoot, "GetChildren", list({kRoot}));
    peer_.answer("/org/a11y/atspi/registry", "RegisterEvent", "()");
    serve({kRoot, 75, kEnabled}, {"/frame"});
    serve({"/frame", 23, kShown | (1u << 1)}, {"/page"});
    // The order matters: it is the order of the page's children, and structure() pairs its
    // elements with this table by index. The 17 objects here and the 20 added below make 37.
    objects_ = {
        {"/link", 88, kShown},
        {"/heading", 83, kShown},
        {"/button", 43, kShown},
        {"/menu_button", 43, kShown | kHasPopup},
        {"/disabled", 43, kShowing | kVisible},
        {"/busy", 85, kShown | kBusy},
        {"/header", 71, kShown},
        {"/landmark", 110, kShown},
        {"/tab", 37, kShown | kSelected},
        {"/other_tab", 37, kShown},
        {"/entry", 79, kShown | kEditable},
        {"/area", 61, kShown | kEditable | kMultiLine},
        {"/password", 40, kShown},
        {"/editable_group", 39, kShown | kEditable},
        {"/frame_document", 95, kEnabled},
        {"/gone", 88, kDefunct},
        {"/cell", 56, kShown},
    };
    for (int i = 0; i < 20; ++i) objects_.push_back({"/s" + std::to_string(i), 116, kShown});
    std::vector<std::string> paths;
    for (const PageObject& object : objects_) {
      serve(object, {});
      paths.push_back(object.path);
      // Objects would give a name if asked, so a needless read of an entry field's name succeeds
      // and shows up among the recorded calls.
      peer_.answer(object.path, "GetAll", "({'Name': <'typed secret'>, 'Description': <''>},)");
    }
    serve({"/page", 95, kShown}, paths);
    // The rule is evaluated when the call arrives, in table order. A rule that nothing meets
    // yields an empty list, which is an answer and not a failure.
    peer_.answer("/page", "GetMatches",
                 [this, paths](GVariant* arguments) -> std::optional<std::string> {
                   std::vector<std::string> matched;
                   for (const PageObject& object : objects_) {
                     if (meets(object, arguments)) matched.push_back(object.path);
                   }
                   return list(matched);
                 });
  }
  // Keeps the fake bus address from reaching later tests in the same process.
  ~PageFactsTest() override { unsetenv("AT_SPI_BUS_ADDRESS"); }

  void serve(const PageObject& object, const std::vector<std::string>& kids) {
    peer_.answer(object.path, "GetRole", "(uint32 " + std::to_string(object.role) + ",)");
    peer_.answer(object.path, "GetState", states(object.states));
    peer_.answer(object.path, "GetChildren", list(kids));
  }

  // The page's web area.
  Element page() {
    Element application = services_.createApplication(FakeAtspiPeer::process());
    if (!application) return nullptr;
    // Walks from the application to its focused window and on to that window's first child. A step
    // that finds nothing returns null, which the tests assert on. `frame` and `kids` point into
    // the reads above them, so those must stay in scope.
    AttributeRead window = services_.copyAttributeValue(application, Attribute::focusedWindow);
    const Element* frame = std::get_if<Element>(&window.value);
    if (frame == nullptr) return nullptr;
    AttributeRead children = services_.copyAttributeValue(*frame, Attribute::children);
    const auto* kids = std::get_if<std::vector<Element>>(&children.value);
    return kids != nullptr && !kids->empty() ? kids->front() : nullptr;
  }

  // What the structure pass reads of each of `elements`, as text: and whether the tabs
  // are selected.
  std::vector<std::string> structure(const std::vector<Element>& elements) {
    std::vector<AttributeRequest> requests;
    // Five requests per element and a sixth for a tab: 37 objects with two tabs give 37 * 5 + 2 =
    // 187. The requests point into `elements`, which must not move until the reads are done.
    for (std::size_t i = 0; i < elements.size(); ++i) {
      for (Attribute attribute : {Attribute::role, Attribute::enabled, Attribute::elementBusy,
                                  Attribute::subrole, Attribute::childCount}) {
        requests.push_back({&elements[i], attribute});
      }
      if (objects_[i].role == 37) requests.push_back({&elements[i], Attribute::selected});
    }
    std::vector<std::string> seen;
    for (const AttributeRead& read : services_.copyAttributeValues(requests)) {
      if (read.result != 0) {
        // Failures take a place in the list too, so two runs agree only if the same reads fail in
        // both.
        seen.push_back("(failed)");
      } else if (const auto* text = std::get_if<std::string>(&read.value)) {
        seen.push_back(*text);
      } else if (const bool* flag = std::get_if<bool>(&read.value)) {
        seen.push_back(*flag ? "true" : "false");
      } else {
        // Values that are neither text nor a flag compare as this one word, without their content.
        seen.push_back("another value");
      }
    }
    return seen;
  }

  std::multiset<std::string> callsOf(const char* member) {
    // A multiset keeps repeats, so an object asked twice does not pass for one asked once.
    std::multiset<std::string> paths;
    for (const FakeAtspiPeer::Call& call : peer_.calls()) {
      if (call.member == member) paths.insert(call.path);
    }
    return paths;
  }

  // Declared before services_ and so destroyed after it: the peer outlives its client.
  FakeAtspiPeer peer_;
  AtspiAccessibilityServices services_;
  std::vector<PageObject> objects_;
};

// The rules' facts read exactly as each object's own role and states do; only the entry
// fields, the documents and what the rules leave out ("selected") are asked of the
// objects themselves, and of an entry field nothing but its role, states and relations.
TEST_F(PageFactsTest, SharedRulesGiveWhatEachObjectsOwnReadsGive) {
  struct Case {
    const char* what;
    const char* failingRule;  // a part of the arguments of the rule that fails; null: none
    bool shared;              // whether the rules' facts stand in for the objects' own
  };
  // "[256, 0]" is how the state words of a rule asking for kEnabled alone print, 1 << 8 being 256.
  const Case cases[] = {
      {"the rules answer for the page", nullptr, true},
      {"a rule that fails: each object is asked", "[256, 0]", false},
  };
  Element web = page();
  ASSERT_TRUE(web);
  services_.forgetReads();
  std::vector<std::optional<std::vector<Element>>> own =
      services_.descendantsInPreOrder(std::vector<Element>{web});
  ASSERT_TRUE(own[0]);
  // Drops what the listing brought along, so that the expected values come from the objects
  // themselves. The elements stay usable.
  services_.forgetReads();
  std::vector<std::string> expected = structure(*own[0]);
  // Guards the baseline: if its reads had failed, two equally broken lists would still compare
  // equal.
  ASSERT_EQ(expected[0], "AXLink");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failingRule != nullptr) {
      auto answer = [this, failing = std::string(c.failingRule)](
                        GVariant* arguments) -> std::optional<std::string> {
        gchar* text = g_variant_print(arguments, FALSE);
        bool fails = std::string(text).find(failing) != std::string::npos;
        g_free(text);
        // No value makes the call fail, unlike an empty list, which would say that no object
        // matches.
        if (fails) return std::nullopt;
        std::vector<std::string> matched;
        for (const PageObject& object : objects_) {
          if (meets(object, arguments)) matched.push_back(object.path);
        }
        return list(matched);
      };
      // This answer stays in place for the rest of the test, so the case without a failing rule
      // has to come first.
      peer_.answer("/page", "GetMatches", answer);
    }
    services_.forgetReads();
    peer_.forgetCalls();
    std::vector<std::optional<std::vector<Element>>> lists =
        services_.descendantsInPreOrder(std::vector<Element>{web});
    ASSERT_TRUE(lists[0]);
    // The count holds in both cases: one failing rule does not stop the others from being sent.
    EXPECT_EQ(callsOf("GetMatches").size(), 11u);
    // Separates the calls of the listing from those of the attribute reads that follow.
    peer_.forgetCalls();
    EXPECT_EQ(structure(*lists[0]), expected);
    std::multiset<std::string> roles = callsOf("GetRole");
    std::multiset<std::string> states = callsOf("GetState");
    if (c.shared) {
      EXPECT_EQ(roles, (std::multiset<std::string>{"/entry", "/area", "/password",
                                                   "/editable_group", "/frame_document"}));
      EXPECT_EQ(states,
                (std::multiset<std::string>{"/entry", "/area", "/password", "/editable_group",
                                            "/frame_document", "/tab", "/other_tab"}))
          << "and of the others only what the rules leave out";
    } else {
      // One failed rule is enough to set the shared facts aside: there are as many role calls as
      // objects.
      EXPECT_EQ(roles.size(), objects_.size());
    }
    // Holds with and without shared facts. A GetAll, which carries the name, would fail here for
    // the four entry fields.
    for (const FakeAtspiPeer::Call& call : peer_.calls()) {
      if (call.path == "/entry" || call.path == "/area" || call.path == "/password" ||
          call.path == "/editable_group") {
        EXPECT_TRUE(call.member == "GetRole" || call.member == "GetState") << call.member;
      }
    }
  }
}

// A page whose pre-order is longer than the rules pay for, or so short that its objects'
// own calls are no more messages, is read object by object.
TEST_F(PageFactsTest, RulesOnlyForPagesOfSixTo8000Objects) {
  Element web = page();
  ASSERT_TRUE(web);
  // Both limits are tested from either side: 6 and 8000 still use the rules, 5 and 8001 do not.
  for (std::size_t count : {5u, 6u, 8000u, 8001u}) {
    SCOPED_TRACE(count);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) paths.push_back("/o" + std::to_string(i));
    // The same list answers the listing and the rules alike. These paths have no answers of their
    // own, since the test counts calls and reads no attributes.
    peer_.answer("/page", "GetMatches", list(paths));
    services_.forgetReads();
    peer_.forgetCalls();
    std::vector<std::optional<std::vector<Element>>> lists =
        services_.descendantsInPreOrder(std::vector<Element>{web});
    ASSERT_TRUE(lists[0]);
    EXPECT_EQ(lists[0]->size(), count);
    // The listing is itself one GetMatches call; the ten rules make it 11.
    EXPECT_EQ(callsOf("GetMatches").size(), count == 5u || count == 8001u ? 1u : 11u);
  }
}

}  // namespace
}  // namespace dashbridge
