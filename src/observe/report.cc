#include "observe/report.h"

#include "app/bridge_error.h"

namespace dashbridge {

ResultDictionary report(Observation&, const std::vector<std::string>&) {
  throw BridgeError::layout;
}

}  // namespace dashbridge
