#include "platform/atspi/atspi_accessibility.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/atspi/fake_atspi_peer.h"

namespace dashbridge {
namespace {

// GLib's messages, which would otherwise go to standard error, counted instead.
std::atomic<int> glibMessages{0};

GLogWriterOutput countMessage(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  ++glibMessages;
  return G_LOG_WRITER_HANDLED;
}

void countGlibMessages() {
  static std::once_flag once;
  std::call_once(once, [] { g_log_set_writer_func(countMessage, nullptr, nullptr); });
}

constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";
// What neither field may ever be asked for: their names, descriptions, texts, children.
const std::set<std::string> kFieldReads = {"GetRole", "GetState", "GetRelationSet"};

std::string reference(const std::string& path) {
  return std::string("('") + FakeAtspiPeer::kApplication + "', objectpath '" + path + "')";
}
std::string children(std::initializer_list<std::string> paths) {
  std::string list;
  for (const std::string& path : paths) list += (list.empty() ? "" : ", ") + reference(path);
  return "(@a(so) [" + list + "],)";
}
std::string states(unsigned bits) { return "([uint32 " + std::to_string(bits) + ", 0],)"; }

constexpr unsigned kActive = 1u << 1, kEditable = 1u << 7, kEnabled = 1u << 8, kShowing = 1u << 25,
                   kVisible = 1u << 30;
constexpr unsigned kShown = kEnabled | kShowing | kVisible;

// An application with a frame, a page, a button, an entry holding typed text that labels
// the button, and a password field; elements whose answers are malformed; and an inline
// frame's document scrolled out of sight.
class AtspiAccessibilityTest : public testing::TestWithParam<bool> {
 protected:
  AtspiAccessibilityTest() : peer_(GetParam()) {
    countGlibMessages();
    setenv("AT_SPI_BUS_ADDRESS", peer_.address().c_str(), 1);
    peer_.answer(std::string("org.a11y.atspi.Registry ") + kRoot, "GetChildren", children({kRoot}));
    peer_.answer("/org/a11y/atspi/registry", "RegisterEvent", "()");
    serve(kRoot, 75, kEnabled, {"/frame"});
    serve("/frame", 23, kShown | kActive, {"/page"});
    serve("/page", 95, kShown,
          {"/button", "/entry", "/password", "/spoilt", "/misnamed", "/hidden"});
    serve("/button", 43, kShown, {});
    serve("/entry", 79, kShown | kEditable, {"/entry/text"});
    serve("/password", 40, kShown, {});
    peer_.answer("/page", "GetAttributeValue", "('https://dashboard.example.com/',)");
    peer_.answer("/page", "GetRelationSet", "([(uint32 1, [" + reference("/button") + "])],)");
    peer_.answer("/button", "GetAll", "({'Name': <'Websites'>, 'Description': <''>},)");
    peer_.answer("/button", "DoAction", "(true,)");
    peer_.answer("/entry", "GetRelationSet", "([(uint32 1, [" + reference("/button") + "])],)");
    peer_.answer("/password", "GetRelationSet", "(@a(ua(so)) [],)");
    for (const char* field : {"/entry", "/password"}) {
      peer_.answer(field, "GetAll", "({'Name': <'typed secret'>, 'Description': <''>},)");
      peer_.answer(field, "GetText", "('typed secret',)");
    }
    // A role of the wrong type; children under a name no bus can have.
    serve("/spoilt", 43, kShown, {});
    peer_.answer("/spoilt", "GetRole", "('push button',)");
    serve("/misnamed", 39, kShown, {});
    peer_.answer("/misnamed", "GetChildren", "([('no bus name', objectpath '/x')],)");
    peer_.answer("/misnamed", "GetAll", "({'Name': <7>, 'Description': <''>},)");
    peer_.answer("/misnamed", "GetRelationSet", "([(uint32 1, [(':1.7', '/text')])],)");
    serve("/hidden", 95, kEnabled, {"/hidden/text"});
    peer_.answer("/hidden", "GetAll", "({'Name': <'typed secret'>, 'Description': <''>},)");
  }
  ~AtspiAccessibilityTest() override { unsetenv("AT_SPI_BUS_ADDRESS"); }

  void serve(const std::string& path, unsigned role, unsigned bits,
             std::initializer_list<std::string> kids) {
    peer_.answer(path, "GetRole", "(uint32 " + std::to_string(role) + ",)");
    peer_.answer(path, "GetState", states(bits));
    peer_.answer(path, "GetChildren", children(kids));
  }

  // Every attribute of every element of `level` in one bulk read.
  std::vector<AttributeRead> readAll(const std::vector<Element>& level) {
    return readAll(services_, level);
  }
  static std::vector<AttributeRead> readAll(AtspiAccessibilityServices& services,
                                            const std::vector<Element>& level) {
    std::vector<AttributeRequest> requests;
    for (const Element& element : level) {
      for (Attribute attribute : kTreeAttributes) requests.push_back({&element, attribute});
    }
    return services.copyAttributeValues(requests);
  }
  static constexpr Attribute kTreeAttributes[] = {
      Attribute::role,     Attribute::enabled,
      Attribute::selected, Attribute::children,
      Attribute::title,    Attribute::description,
      Attribute::value,    Attribute::subrole,
      Attribute::url,      Attribute::servesAsTitleForUIElements};

  // What `services` reads of the application's whole tree: every attribute of every
  // element, level by level from the focused window, as text.
  static std::vector<std::string> wholeTree(AtspiAccessibilityServices& services) {
    Element application = services.createApplication(FakeAtspiPeer::process());
    if (!application) return {"no application"};
    AttributeRead window = services.copyAttributeValue(application, Attribute::focusedWindow);
    std::vector<Element> level;
    if (const Element* frame = std::get_if<Element>(&window.value)) level.push_back(*frame);
    std::vector<std::string> seen;
    for (int depth = 0; !level.empty() && depth < 10; ++depth) {
      std::vector<AttributeRead> reads = readAll(services, level);
      std::vector<Element> next;
      for (std::size_t i = 0; i < reads.size(); ++i) {
        seen.push_back(shown(reads[i]));
        if (i % 10 != 3) continue;  // the children reads
        if (auto* kids = std::get_if<std::vector<Element>>(&reads[i].value); kids) {
          next.insert(next.end(), kids->begin(), kids->end());
        }
      }
      level = std::move(next);
    }
    return seen;
  }

  static std::string shown(const AttributeRead& read) {
    if (read.result != 0) return "(failed)";
    if (const auto* text = std::get_if<std::string>(&read.value)) return "'" + *text + "'";
    if (const bool* flag = std::get_if<bool>(&read.value)) return *flag ? "true" : "false";
    if (const auto* list = std::get_if<std::vector<Element>>(&read.value)) {
      return std::to_string(list->size()) + " elements";
    }
    return std::holds_alternative<Element>(read.value) ? "an element" : "another value";
  }

  // The application's focused window, with the messaging time-out set to `seconds`; null
  // when there is none.
  Element focusedWindow(double seconds) {
    // The direct connection is made as the application is first met, within the time-out
    // then in force: a generous one, so that a loaded machine (the sanitizer build's tests
    // run in parallel) does not leave a direct case on the bus.
    services_.setMessagingTimeout(nullptr, 10.0);
    application_ = services_.createApplication(FakeAtspiPeer::process());
    if (!application_) return nullptr;
    services_.setMessagingTimeout(application_, seconds);
    AttributeRead window = services_.copyAttributeValue(application_, Attribute::focusedWindow);
    const Element* frame = std::get_if<Element>(&window.value);
    return frame != nullptr ? *frame : nullptr;
  }

  // The children of `element`, one read; empty when it cannot be read.
  std::vector<Element> childrenOf(const Element& element) {
    AttributeRead children = services_.copyAttributeValue(element, Attribute::children);
    const auto* list = std::get_if<std::vector<Element>>(&children.value);
    return list != nullptr ? *list : std::vector<Element>();
  }

  // The page's web area, the focused window's first child.
  Element webArea(double seconds) {
    Element frame = focusedWindow(seconds);
    std::vector<Element> children = frame ? childrenOf(frame) : std::vector<Element>();
    return children.empty() ? nullptr : children.front();
  }

  // The children of the page's web area, as the snapshot's first level.
  std::vector<Element> pageChildren(double seconds) {
    Element page = webArea(seconds);
    return page ? childrenOf(page) : std::vector<Element>();
  }

  // Reads `attribute` of `element` with its reply spoiled from `from` to `to`.
  void expectFailedRead(const char* from, const char* to, const Element& element,
                        Attribute attribute) {
    int messagesBefore = glibMessages;
    testing::internal::CaptureStderr();
    peer_.spoil(from, to);
    services_.forgetReads();
    auto start = std::chrono::steady_clock::now();
    EXPECT_NE(services_.copyAttributeValue(element, attribute).result, 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(glibMessages, messagesBefore);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }

  FakeAtspiPeer peer_;
  AtspiAccessibilityServices services_;
  Element application_;
};

TEST_P(AtspiAccessibilityTest, ReadsFieldsOnlyByRoleStatesAndRelations) {
  testing::internal::CaptureStderr();
  int messagesBefore = glibMessages;
  services_.setMessagingTimeout(nullptr, 10.0);  // the direct connection's, as focusedWindow's
  Element application = services_.createApplication(FakeAtspiPeer::process());
  ASSERT_TRUE(application);
  services_.setMessagingTimeout(application, 2.0);
  AttributeRead window = services_.copyAttributeValue(application, Attribute::focusedWindow);
  ASSERT_EQ(window.result, 0);
  std::vector<Element> level{std::get<Element>(window.value)};
  std::vector<Element> all;
  for (int depth = 0; !level.empty() && depth < 5; ++depth) {
    std::vector<AttributeRead> reads = readAll(level);
    std::vector<Element> next;
    for (std::size_t i = 3; i < reads.size(); i += 10) {  // the children reads
      if (auto* kids = std::get_if<std::vector<Element>>(&reads[i].value); kids) {
        next.insert(next.end(), kids->begin(), kids->end());
      }
    }
    all.insert(all.end(), level.begin(), level.end());
    level = std::move(next);
  }
  ASSERT_EQ(all.size(), 8u);  // frame, page, and the page's six children
  std::vector<AttributeRead> reads = readAll(all);
  auto read = [&](std::size_t element, std::size_t attribute) -> const AttributeRead& {
    return reads[element * 10 + attribute];
  };

  EXPECT_EQ(std::get<std::string>(read(1, 8).value), "https://dashboard.example.com/");
  EXPECT_EQ(std::get<std::string>(read(2, 4).value), "Websites");
  EXPECT_EQ(std::get<std::string>(read(3, 0).value), "AXTextField");
  EXPECT_EQ(std::get<std::string>(read(4, 0).value), "AXSecureTextField");
  EXPECT_EQ(std::get<std::string>(read(7, 0).value), "AXGroup");
  for (std::size_t field : {3, 4, 7}) {
    for (std::size_t attribute : {3, 4, 5, 6, 7, 8}) {
      EXPECT_NE(read(field, attribute).result, 0) << field << " " << attribute;
    }
  }
  const auto& labelled = std::get<std::vector<Element>>(read(3, 9).value);
  ASSERT_EQ(labelled.size(), 1u);
  EXPECT_TRUE(services_.equal(labelled[0], all[2]));
  EXPECT_EQ(services_.hash(labelled[0]), services_.hash(all[2]));
  EXPECT_TRUE(std::get<std::vector<Element>>(read(4, 9).value).empty());
  // An element holding a field may label another too; one that answers no relations
  // labels none.
  const auto& labelledByPage = std::get<std::vector<Element>>(read(1, 9).value);
  ASSERT_EQ(labelledByPage.size(), 1u);
  EXPECT_TRUE(services_.equal(labelledByPage[0], all[2]));
  EXPECT_NE(read(2, 9).result, 0);
  // The malformed answers read as failed reads.
  EXPECT_NE(read(5, 0).result, 0);
  EXPECT_NE(read(6, 3).result, 0);
  EXPECT_NE(read(6, 4).result, 0);
  EXPECT_EQ(services_.press(all[2]), 0);

  std::vector<FakeAtspiPeer::Call> calls = peer_.calls();
  // The one registration, for an event without text, comes right after the bus's Hello
  // and the question who owns the registry's name, before any read.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].member, "Hello");
  EXPECT_EQ(calls[1].member, "GetNameOwner");
  EXPECT_EQ(calls[1].arguments, "('org.a11y.atspi.Registry',)");
  EXPECT_EQ(calls[2].member, "RegisterEvent");
  EXPECT_EQ(calls[2].path, "/org/a11y/atspi/registry");
  EXPECT_EQ(calls[2].arguments, "('object:bounds-changed',)");
  for (const FakeAtspiPeer::Call& call : calls) {
    if (call.path == "/entry" || call.path == "/password") {
      EXPECT_EQ(kFieldReads.count(call.member), 1u) << call.path << " " << call.member;
    }
    if (call.path == "/hidden") {
      EXPECT_TRUE(call.member == "GetRole" || call.member == "GetState") << call.member;
    }
    EXPECT_NE(call.path, "/entry/text");
    EXPECT_NE(call.path, "/hidden/text");
    EXPECT_NE(call.member, "AddMatch");
    EXPECT_TRUE(call.member != "RegisterEvent" || &call == &calls[2]);
    // On a direct connection no call but those to the bus carries a destination.
    if (GetParam() && call.path != "/org/freedesktop/DBus" && call.member != "GetChildren" &&
        call.member != "RegisterEvent") {
      EXPECT_FALSE(call.hasDestination && call.path != kRoot) << call.path << " " << call.member;
    }
  }
  EXPECT_EQ(glibMessages, messagesBefore);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The page's descendants come from one traverse of its collection, and an element's child
// count with its name where that is asked for too, else on its own; an entry field's is
// never asked, an unseen document's is none.
TEST_P(AtspiAccessibilityTest, ListsDescendantsInOneCallAndCountsChildrenWithTheName) {
  peer_.answer("/page", "GetMatches", children({"/button", "/entry", "/entry/text", "/hidden"}));
  peer_.answer("/button", "GetAll",
               "({'Name': <'Websites'>, 'Description': <''>, 'ChildCount': <0>},)");
  peer_.answer("/misnamed", "Get", "(<3>,)");
  Element page = webArea(2.0);
  ASSERT_TRUE(page);
  std::vector<Element> kids = childrenOf(page);
  ASSERT_EQ(kids.size(), 6u);
  peer_.forgetCalls();
  std::vector<std::optional<std::vector<Element>>> lists =
      services_.descendantsInPreOrder(std::vector<Element>{page});
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_TRUE(lists[0]);
  ASSERT_EQ(lists[0]->size(), 4u);
  EXPECT_TRUE(services_.equal((*lists[0])[0], kids[0]));
  EXPECT_TRUE(services_.equal((*lists[0])[3], kids[5]));
  std::vector<FakeAtspiPeer::Call> calls = peer_.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].member, "GetMatches");
  // Every object, through all levels, in the tree's order, at most 24000 of them.
  EXPECT_EQ(calls[0].arguments, "(([0, 0], 1, {}, 1, [], 1, [], 1, false), 1, 24000, true)");
  ;

  peer_.forgetCalls();
  std::vector<AttributeRequest> requests = {{&kids[0], Attribute::title},
                                            {&kids[0], Attribute::childCount},
                                            {&kids[1], Attribute::childCount},
                                            {&kids[4], Attribute::childCount},
                                            {&kids[5], Attribute::childCount}};
  std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
  EXPECT_EQ(std::get<std::string>(reads[0].value), "Websites");
  EXPECT_EQ(std::get<double>(reads[1].value), 0.0);
  EXPECT_NE(reads[2].result, 0);  // the entry field
  EXPECT_EQ(std::get<double>(reads[3].value), 3.0);
  EXPECT_EQ(std::get<double>(reads[4].value), 0.0);  // the document out of sight
  std::multiset<std::string> asked;
  for (const FakeAtspiPeer::Call& call : peer_.calls()) asked.insert(call.path + " " + call.member);
  EXPECT_EQ(asked.count("/button GetAll"), 1u);
  EXPECT_EQ(asked.count("/button Get"), 0u);
  EXPECT_EQ(asked.count("/misnamed Get"), 1u);
  EXPECT_EQ(asked.count("/misnamed GetAll"), 0u);
  for (const std::string& call : asked) {
    EXPECT_TRUE(call.rfind("/entry ", 0) != 0 || call == "/entry GetRole" ||
                call == "/entry GetState")
        << call;
  }
}

// A list as long as the bound may be cut short, and says nothing: none is given.
TEST_P(AtspiAccessibilityTest, GivesNoDescendantsWhenTheListReachesTheBound) {
  std::string many;
  for (int i = 0; i < 24000; ++i)
    many += (many.empty() ? "" : ", ") + reference("/x" + std::to_string(i));
  peer_.answer("/page", "GetMatches", "(@a(so) [" + many + "],)");
  Element page = webArea(2.0);
  ASSERT_TRUE(page);
  std::vector<std::optional<std::vector<Element>>> lists =
      services_.descendantsInPreOrder(std::vector<Element>{page});
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_FALSE(lists[0]);
}

// A registry that has not yet taken the listener (not started, or not answering) is asked
// again at the next command, and only until it has.
TEST_P(AtspiAccessibilityTest, AnnouncesTheListenerUntilTheRegistryTakesIt) {
  auto registrations = [this] {
    int count = 0;
    for (const FakeAtspiPeer::Call& call : peer_.calls()) count += call.member == "RegisterEvent";
    return count;
  };
  peer_.answer("/org/a11y/atspi/registry", "RegisterEvent", "!");
  EXPECT_TRUE(services_.createApplication(FakeAtspiPeer::process()));
  EXPECT_EQ(registrations(), 1);
  peer_.answer("/org/a11y/atspi/registry", "RegisterEvent", "()");
  for (int command = 0; command < 3; ++command) {
    services_.forgetReads();
    EXPECT_TRUE(services_.createApplication(FakeAtspiPeer::process()));
  }
  EXPECT_EQ(registrations(), 2);
}

// Only a name the browser says is the author's is not computed from the content; an
// element that cannot tell is taken as named from its content.
TEST_P(AtspiAccessibilityTest, TellsNamesFromContentByTheExplicitNameAttribute) {
  peer_.answer("/button", "GetAttributes", "({'explicit-name': 'true', 'tag': 'button'},)");
  peer_.answer("/misnamed", "GetAttributes", "({'name-from': 'contents', 'tag': 'td'},)");
  Element page = webArea(2.0);
  ASSERT_TRUE(page);
  std::vector<Element> kids = childrenOf(page);
  ASSERT_FALSE(kids.empty());
  struct Case {
    const char* what;
    const Element& element;
    std::optional<bool> fromContent;  // none: the read fails
  };
  const Case cases[] = {{"named by the author", kids[0], false},
                        {"a field, of which nothing such is read", kids[1], std::nullopt},
                        {"no explicit name", kids[4], true},
                        {"attributes unanswered", page, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttributeRead read = services_.copyAttributeValue(c.element, Attribute::namedFromContent);
    if (!c.fromContent) {
      EXPECT_NE(read.result, 0);
      continue;
    }
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(std::get<bool>(read.value), *c.fromContent);
  }
  for (const FakeAtspiPeer::Call& call : peer_.calls()) EXPECT_NE(call.member, "GetAll");
}

TEST_P(AtspiAccessibilityTest, AnApplicationThatStopsAnsweringCostsOneTimeOutPerCommand) {
  Element frame = focusedWindow(0.3);
  ASSERT_TRUE(frame);
  std::vector<Element> page = childrenOf(frame);
  ASSERT_FALSE(page.empty());
  peer_.stopAnswering();
  for (int command = 0; command < 2; ++command) {
    services_.forgetReads();
    auto start = std::chrono::steady_clock::now();
    EXPECT_NE(services_.copyAttributeValue(application_, Attribute::focusedWindow).result, 0);
    EXPECT_NE(readAll({frame, page[0]})[0].result, 0);
    EXPECT_NE(services_.copyAttributeValue(page[0], Attribute::role).result, 0);
    EXPECT_NE(services_.press(page[0]), 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 0.25);
    EXPECT_LT(seconds, 0.55) << "command " << command;
  }
}

// The active frame is the one child of the root whose states say so, each child's role and
// states read on their own; the application's cache is never asked, as its one reply
// holds the names of a page's objects, those the browser computed from typed text too.
// The window's role and states then cost no further call.
TEST_P(AtspiAccessibilityTest, FindsTheActiveFrameByItsStatesAndNeverAsksTheCache) {
  peer_.answer("/org/a11y/atspi/cache", "GetItems",
               "([(" + reference("/entry/text") + ", " + reference("/entry/text") + ", " +
                   reference("/entry") + ", 0, 0, @as [], 'typed secret', uint32 61, '', " +
                   "[uint32 0, 0])],)");
  peer_.answer(kRoot, "GetChildren", children({"/frame", "/other"}));
  serve("/other", 23, kShown, {});
  struct Case {
    const char* what;
    std::string frameStates;
    std::string otherStates;
    std::optional<std::string> found;  // the active frame, by path; none for no window
  };
  const Case cases[] = {
      {"one active frame", states(kShown | kActive), states(kShown), "/frame"},
      {"another active frame", states(kShown), states(kShown | kActive), "/other"},
      {"two active frames", states(kShown | kActive), states(kShown | kActive), std::nullopt},
      {"no active frame", states(kShown), states(kShown), std::nullopt},
      {"an active frame whose states fail", "!org.freedesktop.DBus.Error.Failed",
       states(kShown | kActive), "/other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer_.answer("/frame", "GetState", c.frameStates);
    peer_.answer("/other", "GetState", c.otherStates);
    services_.forgetReads();
    Element window = focusedWindow(2.0);
    EXPECT_EQ(window != nullptr, c.found.has_value());
    if (window) {
      EXPECT_EQ(std::get<std::string>(services_.copyAttributeValue(window, Attribute::role).value),
                "AXWindow");
      EXPECT_EQ(childrenOf(window).size(), *c.found == "/frame" ? 1u : 0u);
    }
    for (const FakeAtspiPeer::Call& call : peer_.calls()) {
      EXPECT_NE(call.path, "/org/a11y/atspi/cache") << call.member;
    }
    if (c.found) {
      int roleCalls = 0;
      for (const FakeAtspiPeer::Call& call : peer_.calls()) {
        roleCalls += call.path == *c.found && call.member == "GetRole";
      }
      EXPECT_EQ(roleCalls, 1);
    }
    peer_.forgetCalls();
  }
}

// Replies that come after their calls' time-out are dropped, never taken for the
// replies of later calls.
TEST_P(AtspiAccessibilityTest, RepliesAfterTheTimeOutAreNotTakenForLaterCalls) {
  std::vector<Element> items = pageChildren(0.2);
  ASSERT_FALSE(items.empty());
  auto roles = [&] {
    services_.forgetReads();
    std::vector<AttributeRequest> requests;
    for (const Element& item : items) requests.push_back({&item, Attribute::role});
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
    std::vector<std::string> texts;
    for (const AttributeRead& read : reads) {
      const auto* text = std::get_if<std::string>(&read.value);
      texts.push_back(read.result == 0 && text != nullptr ? *text : "(failed)");
    }
    return texts;
  };
  std::vector<std::string> before = roles();
  ASSERT_EQ(before[0], "AXButton");

  peer_.answerAfter(400);
  services_.forgetReads();
  EXPECT_NE(services_.copyAttributeValue(items[0], Attribute::role).result, 0);
  peer_.answerAfter(0);
  EXPECT_EQ(roles(), before);  // the late replies come while these are read, or before
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(roles(), before);
}

// An application that quits while calls to it are in flight fails them at once, not
// after the time-out.
TEST_P(AtspiAccessibilityTest, CallsEndWhenTheConnectionCloses) {
  int messagesBefore = glibMessages;
  testing::internal::CaptureStderr();
  Element frame = focusedWindow(2.0);
  ASSERT_TRUE(frame);
  peer_.stopAnswering();
  services_.forgetReads();
  std::thread quit([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peer_.closeConnections();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_NE(services_.copyAttributeValue(frame, Attribute::role).result, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  quit.join();
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(glibMessages, messagesBefore);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The error of a reply keeps its name: only the one that says GetChildren is unknown
// makes the children be read one at a time, from then on; any other fails the read.
TEST_P(AtspiAccessibilityTest, ReadsChildrenOneByOneOnlyWhereGetChildrenIsUnknown) {
  Element frame = focusedWindow(2.0);
  ASSERT_TRUE(frame);
  std::vector<Element> page = childrenOf(frame);
  ASSERT_EQ(page.size(), 1u);
  peer_.answer("/frame", "Get", "(<1>,)");  // its ChildCount
  peer_.answer("/frame", "GetChildAtIndex", "(" + reference("/page") + ",)");
  struct Case {
    const char* error;
    std::size_t children;
  };
  // In this order: an application found to lack GetChildren is not asked for it again.
  const Case cases[] = {{"!org.freedesktop.DBus.Error.Failed", 0}, {"!", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    peer_.answer("/frame", "GetChildren", c.error);
    peer_.forgetCalls();
    services_.forgetReads();
    std::vector<Element> read = childrenOf(frame);
    ASSERT_EQ(read.size(), c.children);
    if (c.children > 0) {
      EXPECT_TRUE(services_.equal(read[0], page[0]));
    }
    bool byIndex = false;
    for (const FakeAtspiPeer::Call& call : peer_.calls()) {
      byIndex = byIndex || call.member == "GetChildAtIndex";
    }
    EXPECT_EQ(byIndex, c.children > 0);
  }
}

// A busy entry field is a loading sign: its busy state comes with its other states, and
// nothing else of it is asked.
TEST_P(AtspiAccessibilityTest, GivesTheBusyStateOfAnEntryFieldFromItsStates) {
  constexpr unsigned kBusy = 1u << 3;
  std::vector<Element> items = pageChildren(2.0);
  ASSERT_GE(items.size(), 2u);
  for (bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "not busy");
    peer_.answer("/entry", "GetState", states(kShown | kEditable | (busy ? kBusy : 0)));
    services_.forgetReads();
    peer_.forgetCalls();
    AttributeRead read = services_.copyAttributeValue(items[1], Attribute::elementBusy);
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(std::get<bool>(read.value), busy);
    for (const FakeAtspiPeer::Call& call : peer_.calls()) {
      if (call.path == "/entry") {
        EXPECT_EQ(kFieldReads.count(call.member), 1u) << call.member;
      }
    }
  }
}

// An element the browser has let go of may still answer, with the defunct state or no
// state at all: nothing of it is read, though its role and name still come.
TEST_P(AtspiAccessibilityTest, ReadsNothingOfAnElementWhoseStatesSayItIsGone) {
  constexpr unsigned kDefunct = 1u << 6;
  std::vector<Element> items = pageChildren(2.0);
  ASSERT_FALSE(items.empty());
  struct Case {
    const char* what;
    unsigned states;
    bool readable;
  };
  const Case cases[] = {
      {"shown", kShown, true},
      {"defunct among its states", kShown | kDefunct, false},
      {"no state at all", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer_.answer("/button", "GetState", states(c.states));
    services_.forgetReads();
    for (Attribute attribute : {Attribute::role, Attribute::title, Attribute::enabled}) {
      EXPECT_EQ(services_.copyAttributeValue(items[0], attribute).result == 0, c.readable)
          << attributeName(attribute);
    }
  }
}

// Replies that break the protocol: each fails its read at once, as the connection it
// came on is given up; nothing ends the process and nothing is written to standard error.
TEST_P(AtspiAccessibilityTest, AReplyWhoseTextIsNotUtf8IsAFailedRead) {
  std::vector<Element> items = pageChildren(2.0);
  ASSERT_FALSE(items.empty());
  expectFailedRead("Websites", "Web\xffites", items[0], Attribute::title);
}

TEST_P(AtspiAccessibilityTest, AReplyWithAnInvalidObjectPathIsAFailedRead) {
  Element page = webArea(2.0);
  ASSERT_TRUE(page);
  expectFailedRead("/button", "//utton", page, Attribute::children);
}

// A program beside the browser answers every call over the bus before the callee does,
// for its own serial and the next ones: a plausible answer (no children, another role, an
// impostor's own address for the direct connection, another owner, another process) or an
// error. None of it is taken: the tree reads as it does without it, and the impostor is
// never reached.
TEST_P(AtspiAccessibilityTest, RepliesOfAThirdPartyAreNeverTaken) {
  std::vector<std::string> alone;
  {
    AtspiAccessibilityServices services;
    alone = wholeTree(services);
  }
  ASSERT_GT(alone.size(), 50u);
  FakeAtspiPeer impostor(false);
  peer_.interpose(
      [&impostor](const std::string&, const std::string& member) -> std::optional<std::string> {
        if (member == "GetApplicationBusAddress") return "('" + impostor.address() + "',)";
        if (member == "GetChildren") return "(@a(so) [],)";
        if (member == "GetRole") return "(uint32 43,)";
        if (member == "GetNameOwner") return std::string("('") + FakeAtspiPeer::kThirdParty + "',)";
        if (member == "GetConnectionUnixProcessID") return "(uint32 1,)";
        return std::nullopt;
      });
  peer_.answerAfter(2);  // the callee's replies come after the third party's
  peer_.forgetCalls();
  auto start = std::chrono::steady_clock::now();
  AtspiAccessibilityServices services;
  EXPECT_EQ(wholeTree(services), alone);
  EXPECT_EQ(services.readsCutOff(), ReadsCutOff::none);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  EXPECT_TRUE(impostor.calls().empty());
  bool direct = false;
  for (const FakeAtspiPeer::Call& call : peer_.calls()) direct = direct || !call.hasDestination;
  EXPECT_EQ(direct, GetParam());
}

// Calls that do not end in a reply of the callee's own cut the command's reads off, and
// the press that would follow them is never made; a reply that is the callee's own error
// is a failed read of its own and cuts nothing off.
class CutOffTest : public AtspiAccessibilityTest {
 protected:
  // Reads the page's children with `cut` done while the calls are in flight.
  void readWhile(const std::function<void()>& cut, ReadsCutOff expected) {
    std::vector<Element> items = pageChildren(0.3);
    ASSERT_EQ(items.size(), 6u);
    services_.forgetReads();
    peer_.answerAfter(100);
    std::thread cutting([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      cut();
    });
    auto start = std::chrono::steady_clock::now();
    std::vector<AttributeRead> reads = readAll(items);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cutting.join();
    EXPECT_LT(seconds, 0.3 + 0.4);
    EXPECT_EQ(services_.readsCutOff(), expected);
    peer_.forgetCalls();
    peer_.answerAfter(0);
    int pressed = services_.press(items[0]);
    bool asked = false;
    for (const FakeAtspiPeer::Call& call : peer_.calls())
      asked = asked || call.member == "DoAction";
    EXPECT_EQ(asked, expected == ReadsCutOff::none);
    if (expected != ReadsCutOff::none) {
      EXPECT_NE(pressed, 0);
    }
    // The next command starts afresh.
    services_.forgetReads();
    EXPECT_EQ(services_.readsCutOff(), ReadsCutOff::none);
  }
};

TEST_P(CutOffTest, AnErrorOfTheCalleesOwnCutsNothingOff) {
  readWhile([this] { peer_.answer("/button", "GetAll", "!org.freedesktop.DBus.Error.Failed"); },
            ReadsCutOff::none);
}

TEST_P(CutOffTest, AnApplicationThatStopsAnsweringMidReadCutsItOff) {
  readWhile([this] { peer_.stopAnswering(); }, ReadsCutOff::unanswered);
}

TEST_P(CutOffTest, AnApplicationThatQuitsMidReadCutsItOff) {
  readWhile([this] { peer_.closeConnections(); }, ReadsCutOff::unanswered);
}

// The bus daemon's word that the callee has left cuts the reads over the bus off; its
// direct connection, where it has one, still answers.
TEST_P(CutOffTest, AnApplicationDroppedByTheBusMidReadCutsTheBusReadsOff) {
  readWhile([this] { peer_.dropApplication(); },
            GetParam() ? ReadsCutOff::none : ReadsCutOff::unanswered);
}

// Every call answered just inside the time-out, through a chain of 35 groups: the
// command's reads end at its deadline, not after every level's calls.
TEST_P(AtspiAccessibilityTest, AtTheDeadlineTheCommandsReadsEnd) {
  std::vector<std::string> chain;
  for (int i = 0; i < 35; ++i) chain.push_back("/g" + std::to_string(i));
  peer_.answer("/page", "GetChildren", children({chain[0]}));
  for (std::size_t i = 0; i < chain.size(); ++i) {
    peer_.answer(chain[i], "GetRole", "(uint32 39,)");
    peer_.answer(chain[i], "GetState", states(kShown));
    peer_.answer(chain[i], "GetChildren",
                 i + 1 < chain.size() ? children({chain[i + 1]}) : "(@a(so) [],)");
  }
  AtspiAccessibilityServices services(std::chrono::milliseconds(1000));
  services.forgetReads();
  Element application = services.createApplication(FakeAtspiPeer::process());
  ASSERT_TRUE(application);
  services.setMessagingTimeout(application, 0.3);
  AttributeRead window = services.copyAttributeValue(application, Attribute::focusedWindow);
  ASSERT_EQ(window.result, 0);
  peer_.answerAfter(250);
  auto start = std::chrono::steady_clock::now();
  std::vector<Element> level{std::get<Element>(window.value)};
  int depth = 0;
  for (; !level.empty(); ++depth) {
    std::vector<AttributeRequest> requests;
    for (const Element& element : level) {
      requests.push_back({&element, Attribute::role});
      requests.push_back({&element, Attribute::children});
    }
    std::vector<AttributeRead> reads = services.copyAttributeValues(requests);
    std::vector<Element> next;
    for (std::size_t i = 1; i < reads.size(); i += 2) {
      if (auto* kids = std::get_if<std::vector<Element>>(&reads[i].value); kids) {
        next.insert(next.end(), kids->begin(), kids->end());
      }
    }
    level = std::move(next);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(depth, 10);
  EXPECT_LT(seconds, 1.0 + 0.3);
  EXPECT_EQ(services.readsCutOff(), ReadsCutOff::unanswered);
}

// Children claimed past what a level may hold are never asked for: the read fails at
// once, the command's reads are past the bound, and nothing is pressed in it. Claims
// within the bound are read whole.
TEST_P(AtspiAccessibilityTest, ChildrenClaimedPastTheBoundAreNeverAskedFor) {
  std::vector<Element> items = pageChildren(2.0);
  ASSERT_EQ(items.size(), 6u);
  peer_.answer("/button", "GetChildren", "!");  // the application lacks GetChildren
  peer_.answer("/misnamed", "GetChildren", "!");
  for (std::string path : {"/button/", "/misnamed/"}) {
    peer_.answer(path.substr(0, path.size() - 1), "GetChildAtIndex", [path](GVariant* arguments) {
      gint32 index = 0;
      g_variant_get(arguments, "(i)", &index);
      return std::optional<std::string>("(" + reference(path + std::to_string(index)) + ",)");
    });
  }
  struct Case {
    const char* what;
    int claimedByButton;
    int claimedByOther;
    bool pastBound;
  };
  const Case cases[] = {
      {"a million", 1000000, 0, true},
      {"a hundred thousand", 100000, 0, true},
      {"one past a level's bound", 6001, 0, true},
      {"two past it together", 1, 6000, true},
      {"within it", 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer_.answer("/button", "Get", "(<" + std::to_string(c.claimedByButton) + ">,)");
    peer_.answer("/misnamed", "Get", "(<" + std::to_string(c.claimedByOther) + ">,)");
    services_.forgetReads();
    peer_.forgetCalls();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    auto start = std::chrono::steady_clock::now();
    std::vector<AttributeRead> reads = services_.copyAttributeValues(std::vector<AttributeRequest>{
        {&items[0], Attribute::children}, {&items[4], Attribute::children}});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(seconds, 1.0);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes
    EXPECT_EQ(services_.readsCutOff(), c.pastBound ? ReadsCutOff::pastBound : ReadsCutOff::none);
    std::size_t asked = 0;
    for (const FakeAtspiPeer::Call& call : peer_.calls()) asked += call.member == "GetChildAtIndex";
    EXPECT_LE(asked, 6000u);
    if (c.pastBound) {
      EXPECT_NE(reads[0].result != 0 ? reads[0].result : reads[1].result, 0);
      EXPECT_NE(services_.press(items[0]), 0);
    } else {
      ASSERT_EQ(reads[0].result, 0);
      ASSERT_EQ(reads[1].result, 0);
      EXPECT_EQ(std::get<std::vector<Element>>(reads[0].value).size(), 2u);
      EXPECT_EQ(std::get<std::vector<Element>>(reads[1].value).size(), 3u);
    }
  }
  for (const FakeAtspiPeer::Call& call : peer_.calls()) EXPECT_NE(call.member, "DoAction");
}

// A reply far longer than any the binding asks for is not taken: it ends its connection,
// and the command's reads are cut off.
TEST_P(AtspiAccessibilityTest, AReplyLongerThanAnyAskedForIsNotTaken) {
  std::vector<Element> items = pageChildren(2.0);
  ASSERT_EQ(items.size(), 6u);
  peer_.answer("/button", "GetAll",
               "({'Name': <'" + std::string(17 * 1024 * 1024, 'x') + "'>, 'Description': <''>},)");
  services_.forgetReads();
  auto start = std::chrono::steady_clock::now();
  EXPECT_NE(services_.copyAttributeValue(items[0], Attribute::title).result, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(services_.readsCutOff(), ReadsCutOff::unanswered);
}

// A list past the bound is not made into elements either.
TEST_P(AtspiAccessibilityTest, AListOfChildrenPastTheBoundIsNotTaken) {
  std::vector<Element> items = pageChildren(2.0);
  ASSERT_EQ(items.size(), 6u);
  struct Case {
    const char* what;
    int listed;
    bool pastBound;
  };
  const Case cases[] = {{"as many as a level holds", 6000, false}, {"one more", 6001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string many;
    for (int i = 0; i < c.listed; ++i) {
      many += (many.empty() ? "" : ", ") + reference("/x" + std::to_string(i));
    }
    peer_.answer("/button", "GetChildren", "(@a(so) [" + many + "],)");
    services_.forgetReads();
    AttributeRead read = services_.copyAttributeValue(items[0], Attribute::children);
    EXPECT_EQ(services_.readsCutOff(), c.pastBound ? ReadsCutOff::pastBound : ReadsCutOff::none);
    EXPECT_EQ(read.result == 0, !c.pastBound);
  }
}

// The application's own direct connection is taken only when the process that listens on
// its socket is the application's, or runs the same program; else the application is
// read over the bus, as well.
class DirectConnectionTest : public AtspiAccessibilityTest {};

TEST_P(DirectConnectionTest, IsTakenOnlyFromTheApplicationsOwnProcess) {
  char program[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {program, seconds, nullptr};
  pid_t other = 0;
  ASSERT_EQ(posix_spawn(&other, program, nullptr, nullptr, argv, environ), 0);
  struct Case {
    const char* what;
    pid_t process;  // the application's, as the bus daemon tells it
    bool direct;
  };
  const Case cases[] = {{"this process, which listens on the socket", getpid(), true},
                        {"another program's", other, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer_.answer("/org/freedesktop/DBus", "GetConnectionUnixProcessID",
                 "(uint32 " + std::to_string(c.process) + ",)");
    peer_.forgetCalls();
    AtspiAccessibilityServices services;
    Element application = services.createApplication(c.process);
    ASSERT_TRUE(application);
    AttributeRead window = services.copyAttributeValue(application, Attribute::focusedWindow);
    ASSERT_EQ(window.result, 0);
    EXPECT_EQ(services.copyAttributeValue(std::get<Element>(window.value), Attribute::role).value,
              AttributeValue(std::string("AXWindow")));
    bool direct = false;
    for (const FakeAtspiPeer::Call& call : peer_.calls()) direct = direct || !call.hasDestination;
    EXPECT_EQ(direct, c.direct);
  }
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

// A direct connection that closes while the application goes on cuts that command's reads
// off; the next command reads the application again, over a new direct connection.
TEST_P(DirectConnectionTest, OneThatClosesIsMadeAgain) {
  Element frame = focusedWindow(2.0);
  ASSERT_TRUE(frame);
  peer_.closeDirectConnections();
  services_.forgetReads();
  EXPECT_NE(services_.copyAttributeValue(frame, Attribute::role).result, 0);
  EXPECT_EQ(services_.readsCutOff(), ReadsCutOff::unanswered);
  services_.forgetReads();
  peer_.forgetCalls();
  frame = focusedWindow(2.0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(services_.copyAttributeValue(frame, Attribute::role).value,
            AttributeValue(std::string("AXWindow")));
  EXPECT_EQ(services_.readsCutOff(), ReadsCutOff::none);
  bool direct = false;
  for (const FakeAtspiPeer::Call& call : peer_.calls()) direct = direct || !call.hasDestination;
  EXPECT_TRUE(direct);
}

INSTANTIATE_TEST_SUITE_P(Offered, DirectConnectionTest, testing::Values(true));

// A table cell as Firefox gives it: its text 'shop.example.com ￼' in its own Text
// interface, the U+FFFC standing for its one link, and no text children; next to it an
// entry holding typed text.
class TextInElementsTest : public AtspiAccessibilityTest {
 protected:
  void serveCell(const std::string& toolkit) {
    peer_.answer(kRoot, "Get", [toolkit](GVariant* arguments) {
      const char* property = nullptr;
      g_variant_get(arguments, "(&s&s)", nullptr, &property);
      return std::string(property) == "ToolkitName"
                 ? std::optional<std::string>("(<'" + toolkit + "'>,)")
                 : std::nullopt;
    });
    serve("/page", 95, kShown, {"/cell", "/entry"});
    serve("/cell", 56, kShown, {"/cell/link"});
    serve("/cell/link", 88, kShown, {});
    answerNumber("/cell", "CharacterCount", 18);
    answerNumber("/entry", "CharacterCount", 12);
    answerNumber("/cell/link", "StartIndex", 17);
    answerCellText(U"shop.example.com \uFFFC");
  }

  // The cell's text: all of it (U+FFFC written out), or only a run of it.
  void answerCellText(std::u32string text) {
    peer_.answer("/cell", "GetText", [text](GVariant* arguments) {
      gint32 start = 0, end = 0;
      g_variant_get(arguments, "(ii)", &start, &end);
      if (start == 0 && end == -1) {
        std::string all;
        for (char32_t c : text)
          all += c == U'\uFFFC' ? std::string("\\uFFFC") : std::string(1, char(c));
        return std::optional<std::string>("('" + all + "',)");
      }
      std::string run;
      for (char32_t c : text.substr(start, end - start)) {
        if (c >= 0x80) return std::optional<std::string>("('not the run',)");
        run += static_cast<char>(c);
      }
      return std::optional<std::string>("('" + run + "',)");
    });
  }

  void answerNumber(const std::string& path, const std::string& wanted, int number) {
    peer_.answer(path, "Get", [wanted, number](GVariant* arguments) {
      const char* property = nullptr;
      g_variant_get(arguments, "(&s&s)", nullptr, &property);
      return property == wanted ? std::optional<std::string>("(<" + std::to_string(number) + ">,)")
                                : std::nullopt;
    });
  }

  // The page's children, then the read of the cell's, as the snapshot asks for them.
  AttributeRead cellChildren(std::vector<Element>& page) {
    page = pageChildren(2.0);
    return readAll(page)[3];
  }
};

TEST_P(TextInElementsTest, FirefoxsTextRunsAreStaticTextsWhoseTextIsReadOnlyWhenAsked) {
  serveCell("Gecko");
  std::vector<Element> page;
  std::vector<Element> pieces = std::get<std::vector<Element>>(cellChildren(page).value);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_TRUE(
      services_.equal(pieces[1], std::get<std::vector<Element>>(readAll({page[0]})[3].value)[1]));
  // The structure is read with the whole text of each element whose children are read,
  // which tells where the link stands and what each run holds; nothing of the entry but
  // its role and states.
  auto cellTextReads = [this] {
    int reads = 0;
    for (const FakeAtspiPeer::Call& call : peer_.calls()) {
      if (call.member != "GetText") continue;
      EXPECT_EQ(call.arguments, "(0, -1)") << call.path;
      reads += call.path == "/cell";
    }
    return reads;
  };
  EXPECT_EQ(cellTextReads(), 2);  // one with each read of the cell's children
  for (const FakeAtspiPeer::Call& call : peer_.calls()) {
    EXPECT_FALSE(call.member == "Get" && call.path != kRoot) << call.path;
    if (call.path == "/entry") {
      EXPECT_EQ(kFieldReads.count(call.member), 1u) << call.member;
    }
  }
  std::vector<AttributeRead> reads = readAll({pieces[0]});
  EXPECT_EQ(std::get<std::string>(reads[0].value), "AXStaticText");
  EXPECT_TRUE(std::get<bool>(reads[1].value));
  EXPECT_TRUE(std::get<std::vector<Element>>(reads[3].value).empty());
  EXPECT_EQ(std::get<std::string>(reads[4].value), "shop.example.com");  // trimmed
  EXPECT_EQ(std::get<std::string>(reads[5].value), "");
  EXPECT_EQ(std::get<std::string>(reads[6].value), "shop.example.com");
  EXPECT_NE(reads[7].result, 0);
  EXPECT_NE(services_.press(pieces[0]), 0);
  EXPECT_EQ(cellTextReads(), 2);  // title and value with no read of their own

  // The same run in the next command is the same element; the link is another.
  services_.forgetReads();
  std::vector<Element> again = std::get<std::vector<Element>>(readAll({page[0]})[3].value);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_TRUE(services_.equal(pieces[0], again[0]));
  EXPECT_EQ(services_.hash(pieces[0]), services_.hash(again[0]));
  EXPECT_FALSE(services_.equal(pieces[0], again[1]));
  EXPECT_FALSE(services_.equal(again[1], pieces[0]));
}

TEST_P(TextInElementsTest, ChromiumsElementsGetNoRuns) {
  serveCell("Chromium");
  std::vector<Element> page;
  std::vector<Element> pieces = std::get<std::vector<Element>>(cellChildren(page).value);
  ASSERT_EQ(pieces.size(), 1u);
  for (const FakeAtspiPeer::Call& call : peer_.calls()) {
    EXPECT_FALSE(call.member == "Get" && call.path != kRoot) << call.path;
  }
}

// A text without a U+FFFC for each child: each child's own place in it decides, and the
// runs' characters are read when asked for.
TEST_P(TextInElementsTest, ChildrenWithoutTheirCharactersArePlacedByTheirOffsets) {
  struct Case {
    const char* what;
    int linkOffset;
    bool read;
  };
  const Case cases[] = {
      {"an offset within the text", 17, true},
      {"an offset past the text", 18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    serveCell("Gecko");
    answerCellText(U"shop.example.com x");
    answerNumber("/cell/link", "StartIndex", c.linkOffset);
    services_.forgetReads();
    std::vector<Element> page;
    AttributeRead children = cellChildren(page);
    EXPECT_EQ(children.result == 0, c.read);
    if (!c.read) continue;
    std::vector<Element> pieces = std::get<std::vector<Element>>(children.value);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(std::get<std::string>(readAll({pieces[0]})[4].value), "shop.example.com");
  }
}

// WebKit's page, told by its root's toolkit attribute: an anonymous box around a button, a
// heading that keeps its text, a group whose text copies its block child's, and a paragraph
// whose link stands in its text.
class WebKitTreeTest : public TextInElementsTest {
 protected:
  void servePage() {
    peer_.answer(kRoot, "GetAttributes", "({'toolkit': 'WebKitGTK'},)");
    serve("/page", 95, kShown, {"/box", "/heading", "/group", "/paragraph"});
    serve("/box", 85, kShown, {"/button"});
    peer_.answer("/box", "GetAttributes", "({'toolkit': 'WebKitGTK'},)");
    peer_.answer("/box", "GetText", "('\\uFFFC',)");
    serve("/heading", 83, kShown, {});
    peer_.answer("/heading", "GetText", "('Websites',)");
    serve("/group", 39, kShown, {"/group/heading"});
    peer_.answer("/group", "GetAttributes", "({'computed-role': 'group', 'tag': 'div'},)");
    peer_.answer("/group", "GetText", "('Recent changes',)");
    serve("/group/heading", 83, kShown, {});
    serve("/paragraph", 85, kShown, {"/paragraph/link"});
    peer_.answer("/paragraph", "GetAttributes",
                 "({'computed-role': 'paragraph', 'tag': 'p', 'toolkit': 'WebKitGTK'},)");
    peer_.answer("/paragraph", "GetText", "('Read \\uFFFCmore',)");
    serve("/paragraph/link", 88, kShown, {});
    answerNumber("/paragraph/link", "StartIndex", 5);
  }

  // The paths of `pieces`, a run of text as "run".
  std::vector<std::string> pathsOf(const std::vector<Element>& pieces) {
    std::vector<std::string> paths;
    for (const Element& piece : pieces) {
      const auto* handle = dynamic_cast<const AtspiElementHandle*>(piece.get());
      paths.push_back(handle != nullptr ? handle->path() : "run");
    }
    return paths;
  }
};

TEST_P(WebKitTreeTest, ReadsAsChromiumsTree) {
  servePage();
  std::vector<Element> page = pageChildren(2.0);
  EXPECT_EQ(pathsOf(page),
            (std::vector<std::string>{"/button", "/heading", "/group", "/paragraph"}));
  ASSERT_EQ(page.size(), 4u);
  struct Case {
    const char* what;
    std::size_t element;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a leaf's own text is one run", 1, {"run"}},
      {"a container whose text copies a block child's has its children alone",
       2,
       {"/group/heading"}},
      {"a container whose every child has a place gets the runs between them",
       3,
       {"run", "/paragraph/link", "run"}},
  };
  std::vector<AttributeRead> reads = readAll(page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* pieces = std::get_if<std::vector<Element>>(&reads[c.element * 10 + 3].value);
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pathsOf(*pieces), c.pieces);
  }
}

TEST_P(WebKitTreeTest, TellsNamesFromContentByTheComputedRole) {
  servePage();
  std::vector<Element> page = pageChildren(2.0);
  ASSERT_EQ(page.size(), 4u);
  std::vector<AttributeRequest> requests = {{&page[2], Attribute::namedFromContent},
                                            {&page[3], Attribute::namedFromContent}};
  std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
  EXPECT_FALSE(std::get<bool>(reads[0].value)) << "a group is named by the page's author";
  EXPECT_TRUE(std::get<bool>(reads[1].value)) << "a paragraph may be named from its text";
}

TEST_P(WebKitTreeTest, AnAnonymousBoxWhoseChildrenCannotBeReadFailsTheRead) {
  servePage();
  peer_.answer("/box", "GetChildren", "('not a list',)");
  Element page = webArea(2.0);
  ASSERT_TRUE(page);
  EXPECT_NE(services_.copyAttributeValue(page, Attribute::children).result, 0);
}

// Epiphany's window: a stateless application root, and in the frame GTK's stateless
// fillers, of which the web view holds the page's root of another connection by index alone.
TEST_P(TextInElementsTest, EpiphanysWebViewStandsForTheSelectedTab) {
  serveCell("GTK");
  serve(kRoot, 75, 0, {"/frame"});
  serve("/frame", 23, kShown | kActive, {"/view", "/filler"});
  serve("/view", 20, 0, {});
  answerNumber("/view", "ChildCount", 1);
  peer_.answer("/view", "GetChildAtIndex", "((':1.9', objectpath '/page'),)");
  serve("/filler", 20, 0, {"/filler/child"});
  answerNumber("/filler", "ChildCount", 2);  // a list shorter than the count
  peer_.answer("/filler", "GetChildAtIndex", "(" + reference("/filler/child") + ",)");
  Element frame = focusedWindow(2.0);
  ASSERT_TRUE(frame) << "the application with no states is still the application";
  std::vector<Element> inside = childrenOf(frame);
  ASSERT_EQ(inside.size(), 2u);
  struct Case {
    const char* what;
    std::size_t element;
    const char* role;
    bool selected;
    std::size_t children;
  };
  const Case cases[] = {
      {"the web view is the selected tab, its page's root its child", 0, "AXTab", true, 1},
      {"a filler of this connection's own is a group, its children read by index", 1, "AXGroup",
       false, 2},
  };
  std::vector<AttributeRead> reads = readAll(inside);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(std::get<std::string>(reads[c.element * 10].value), c.role);
    EXPECT_EQ(std::get<bool>(reads[c.element * 10 + 2].value), c.selected);
    const auto* children = std::get_if<std::vector<Element>>(&reads[c.element * 10 + 3].value);
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->size(), c.children);
  }
  // The page's root is on a connection whose process the bus daemon does not vouch for as
  // the browser's: nothing of it is read.
  serve("/page", 95, kShown, {});
  peer_.forgetCalls();
  const auto& viewChildren = std::get<std::vector<Element>>(reads[3].value);
  EXPECT_NE(services_.copyAttributeValue(viewChildren.front(), Attribute::role).result, 0);
  EXPECT_NE(services_.press(viewChildren.front()), 0);
  for (const FakeAtspiPeer::Call& call : peer_.calls())
    EXPECT_NE(call.path, "/page") << call.member;
}

INSTANTIATE_TEST_SUITE_P(OverTheBusAndDirectly, WebKitTreeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Direct" : "OverTheBus";
                         });

INSTANTIATE_TEST_SUITE_P(OverTheBusAndDirectly, TextInElementsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Direct" : "OverTheBus";
                         });

INSTANTIATE_TEST_SUITE_P(OverTheBusAndDirectly, CutOffTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Direct" : "OverTheBus";
                         });

INSTANTIATE_TEST_SUITE_P(OverTheBusAndDirectly, AtspiAccessibilityTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Direct" : "OverTheBus";
                         });

}  // namespace
}  // namespace dashbridge
