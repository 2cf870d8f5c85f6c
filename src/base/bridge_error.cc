#include "base/bridge_error.h"

#include <array>

namespace dashbridge {
namespace {

constexpr std::array<std::string_view, 10> kReasonTexts = {
    "permission", "browserUnavailable", "browserChanged", "focus",  "signIn", "closed",
    "layout",     "ambiguous",          "limit",          "action",
};

}  // namespace

std::string_view reasonText(BridgeError error) { return kReasonTexts[static_cast<size_t>(error)]; }

std::optional<BridgeError> bridgeErrorFromText(std::string_view text) {
  for (size_t i = 0; i < kReasonTexts.size(); ++i) {
    if (kReasonTexts[i] == text) return static_cast<BridgeError>(i);
  }
  return std::nullopt;
}

}  // namespace dashbridge
