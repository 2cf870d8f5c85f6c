#include "base/bridge_error.h"

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

TEST(BridgeErrorTest, BuildsACaseOnlyFromItsExactText) {
  EXPECT_EQ(bridgeErrorFromText("focus"), BridgeError::focus);
  EXPECT_EQ(bridgeErrorFromText("browserUnavailable"), BridgeError::browserUnavailable);
  EXPECT_EQ(bridgeErrorFromText("Focus"), std::nullopt);
  EXPECT_EQ(bridgeErrorFromText(" focus"), std::nullopt);
  EXPECT_EQ(reasonText(BridgeError::signIn), "signIn");
  EXPECT_EQ(reasonText(BridgeError::action), "action");
}

}  // namespace
}  // namespace dashbridge
