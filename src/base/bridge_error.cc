#include "base/bridge_error.h"

namespace dashbridge {

std::string_view reasonText(BridgeError error) {
  switch (error) {
    case BridgeError::permission:
      return "permission";
    case BridgeError::browserUnavailable:
      return "browserUnavailable";
    case BridgeError::browserChanged:
      return "browserChanged";
    case BridgeError::focus:
      return "focus";
    case BridgeError::signIn:
      return "signIn";
    case BridgeError::closed:
      return "closed";
    case BridgeError::layout:
      return "layout";
    case BridgeError::ambiguous:
      return "ambiguous";
    case BridgeError::limit:
      return "limit";
    case BridgeError::action:
      return "action";
  }
  return "";
}

BridgeError failureReason(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (BridgeError error) {
    return error;
  } catch (...) {
    return BridgeError::layout;
  }
}

}  // namespace dashbridge
