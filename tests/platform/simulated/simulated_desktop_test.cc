#include "platform/simulated/simulated_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dashbridge {
namespace {

using ElementId = SimulatedDesktop::ElementId;

TEST(SimulatedDesktopTest, HandlesOfOneElementAreEqualButDistinct) {
  SimulatedDesktop desktop;
  ElementId a = desktop.addElement("a");
  ElementId b = desktop.addElement("b");
  Element first = desktop.handle(a);
  Element second = desktop.handle(a);
  EXPECT_NE(first, second) << "the logic must compare with equal(), never by pointer";
  EXPECT_TRUE(desktop.equal(first, second));
  EXPECT_FALSE(desktop.equal(first, desktop.handle(b)));
  EXPECT_FALSE(desktop.equal(first, nullptr));

  desktop.setChildren(a, {b, b});
  AttributeRead read = desktop.copyAttributeValue(first, Attribute::children);
  auto& children = std::get<std::vector<Element>>(read.value);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_NE(children[0], children[1]);
  EXPECT_TRUE(desktop.equal(children[0], children[1]));
}

TEST(SimulatedDesktopTest, TheShownPageStandsOverTheElementsOwnAttributes) {
  SimulatedDesktop desktop;
  ElementId webArea = desktop.addElement("webArea");
  ElementId plain = desktop.addElement("plain");
  for (ElementId id : {webArea, plain}) {
    desktop.set(id, "AXRole", std::string("AXWebArea"));
    desktop.set(id, "AXURL", *Url::parse("https://own/"));
  }
  desktop.element(webArea).showsPage = true;
  desktop.pages["p"].attributes["AXURL"] = {0, *Url::parse("https://page/")};
  desktop.pages["p"].attributes["AXTitle"] = {-25204, std::monostate{}};

  auto read = [&](ElementId id, Attribute attribute) {
    return desktop.copyAttributeValue(desktop.handle(id), attribute);
  };
  EXPECT_EQ(read(webArea, Attribute::url).value, AttributeValue(*Url::parse("https://own/")))
      << "no page is shown yet";
  desktop.currentPage = "p";
  EXPECT_EQ(read(webArea, Attribute::url).value, AttributeValue(*Url::parse("https://page/")));
  EXPECT_EQ(read(webArea, Attribute::title).result, -25204)
      << "a page's failed read stands over too";
  EXPECT_EQ(read(webArea, Attribute::role).value, AttributeValue(std::string("AXWebArea")));
  EXPECT_EQ(read(plain, Attribute::url).value, AttributeValue(*Url::parse("https://own/")));
  desktop.currentPage = "gone";
  EXPECT_EQ(read(webArea, Attribute::url).value, AttributeValue(*Url::parse("https://own/")));
}

TEST(SimulatedDesktopTest, ASuccessfulPressSwitchesThePage) {
  SimulatedDesktop desktop;
  ElementId next = desktop.addElement("next");
  ElementId stuck = desktop.addElement("stuck");
  desktop.pages["one"];
  desktop.pages["two"];
  desktop.currentPage = "one";
  desktop.element(next).pressShowsPage = "two";
  desktop.element(stuck).pressShowsPage = "two";
  desktop.element(stuck).pressResult = -25200;

  EXPECT_EQ(desktop.press(desktop.handle(stuck)), -25200);
  EXPECT_EQ(desktop.currentPage, "one");
  EXPECT_EQ(desktop.press(desktop.handle(next)), 0);
  EXPECT_EQ(desktop.currentPage, "two");
  EXPECT_NE(desktop.press(nullptr), 0);
}

TEST(SimulatedDesktopTest, LogsEveryCallByElementName) {
  SimulatedDesktop desktop;
  ElementId app = desktop.addElement("app");
  ElementId unnamed = desktop.addElement();
  desktop.addApplication(7, app);
  desktop.defaultBrowser = {"/B.app", true, "org.example.b"};

  Element root = desktop.createApplication(7);
  desktop.setMessagingTimeout(root, 2.0);
  desktop.copyAttributeValue(root, Attribute::role);
  desktop.copyAttributeValue(desktop.handle(unnamed), Attribute::role);
  desktop.press(root);
  EXPECT_EQ(desktop.copyAttributeValue(desktop.createApplication(8), Attribute::role).result,
            -25202)
      << "no application has that process";
  EXPECT_FALSE(desktop.bundleAt("/Other.app")) << "only the default browser's bundle is known";
  EXPECT_EQ(desktop.bundleAt("/B.app")->bundleIdentifier, "org.example.b");
  desktop.runFor(0.05);

  EXPECT_EQ(desktop.count("createApplication", "", "7"), 1);
  EXPECT_EQ(desktop.count("timeout", "app", "2"), 1);
  EXPECT_EQ(desktop.count("copy", "app", "AXRole"), 1);
  EXPECT_EQ(desktop.count("copy", "#1", "AXRole"), 1);
  EXPECT_EQ(desktop.count("copy", "?"), 1);
  EXPECT_EQ(desktop.count("copy"), 3);
  EXPECT_EQ(desktop.count("press", "app", "AXPress"), 1);
  EXPECT_EQ(desktop.count("bundleAt"), 2);
  EXPECT_EQ(desktop.count("wait", "", "0.05"), 1);

  desktop.clearCalls();
  desktop.recordCalls = false;
  desktop.copyAttributeValue(root, Attribute::role);
  EXPECT_TRUE(desktop.calls().empty());
}

TEST(SimulatedDesktopTest, BeforeReadCanChangeTheWorldInTheMiddleOfACommand) {
  SimulatedDesktop desktop;
  ElementId e = desktop.addElement("e");
  desktop.set(e, "AXTitle", std::string("before"));
  desktop.beforeRead = [&](ElementId id, Attribute attribute) {
    if (attribute == Attribute::title) desktop.set(id, "AXTitle", std::string("after"));
  };
  EXPECT_EQ(desktop.copyAttributeValue(desktop.handle(e), Attribute::title).value,
            AttributeValue(std::string("after")));
}

TEST(SimulatedDesktopTest, FailsReadsAtRandomAtTheRateAndRepeatsForASeed) {
  SimulatedDesktop desktop;
  ElementId e = desktop.addElement("e");
  desktop.set(e, "AXTitle", std::string("t"));
  auto failures = [&](double rate, uint32_t seed) {
    desktop.failReadsAtRandom(rate, seed);
    std::vector<bool> failed;
    for (int i = 0; i < 1000; ++i) {
      AttributeRead read = desktop.copyAttributeValue(desktop.handle(e), Attribute::title);
      failed.push_back(read.result != 0);
      if (read.result != 0) {
        EXPECT_EQ(read.value, AttributeValue(std::monostate{}));
      }
    }
    return failed;
  };
  auto count = [](const std::vector<bool>& failed) {
    return std::count(failed.begin(), failed.end(), true);
  };
  EXPECT_EQ(count(failures(0, 1)), 0);
  EXPECT_EQ(count(failures(1, 1)), 1000);
  std::vector<bool> tenth = failures(0.1, 7);
  EXPECT_GT(count(tenth), 60);
  EXPECT_LT(count(tenth), 140);
  EXPECT_EQ(failures(0.1, 7), tenth) << "the same seed fails the same reads";
  EXPECT_NE(failures(0.1, 8), tenth);
  EXPECT_EQ(desktop.count("copy", "e", "AXTitle"), 5000) << "a failed read is still logged";
}

}  // namespace
}  // namespace dashbridge
