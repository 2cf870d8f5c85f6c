#ifndef DASHBRIDGE_TESTS_PLATFORM_MACOS_BINDING_FIXTURE_H_
#define DASHBRIDGE_TESTS_PLATFORM_MACOS_BINDING_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/macos/macos_accessibility.h"
#include "platform/macos/macos_element.h"
#include "platform/simulated/world_file.h"
#include "stand_in_mac.h"

namespace dashbridge {

/// The macOS binding's accessibility services over the stand-in runtime serving a small
/// world. At the end of each test the binding must own nothing.
class MacBindingTest : public ::testing::Test {
 protected:
  void serve(std::string_view worldText) {
    leave("before the next world");
    desktop_ = loadWorld(worldText);
    mac_.emplace(*desktop_);
    services_.emplace();
  }

  void TearDown() override { leave("at the end of the test"); }

  // Ends the world being served: the binding must then own nothing.
  void leave(const std::string& when) {
    if (!mac_) return;
    services_.reset();
    mac_->checkOwnership({}, when);
    mac_.reset();
  }

  SimulatedDesktop::ElementId id(std::string_view name) {
    std::optional<SimulatedDesktop::ElementId> found = desktop_->idNamed(name);
    EXPECT_TRUE(found) << name;
    return found.value_or(-1);
  }

  /// A handle of the binding to the world's element `name`, as a read would give it.
  Element element(std::string_view name) {
    return std::make_shared<MacElementHandle>(
        CFHolder<AXUIElementRef>(macos_runtime::makeElement(id(name), "the test")));
  }

  AttributeRead read(std::string_view name, Attribute attribute) {
    return services_->copyAttributeValue(element(name), attribute);
  }

  std::unique_ptr<SimulatedDesktop> desktop_;
  std::optional<macos_runtime::StandInMac> mac_;
  std::optional<MacAccessibilityServices> services_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_PLATFORM_MACOS_BINDING_FIXTURE_H_
