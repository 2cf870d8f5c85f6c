#include "base/bridge_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dashbridge {
namespace {

TEST(BridgeErrorTest, GivesAFailureThatIsNoBridgeErrorAsLayout) {
  EXPECT_EQ(failureReason(std::make_exception_ptr(BridgeError::signIn)), BridgeError::signIn);
  EXPECT_EQ(failureReason(std::make_exception_ptr(std::runtime_error("json"))),
            BridgeError::layout);
  EXPECT_EQ(failureReason(std::make_exception_ptr(std::bad_alloc())), BridgeError::layout);
}

}  // namespace
}  // namespace dashbridge
