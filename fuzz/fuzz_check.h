#ifndef DASHBRIDGE_FUZZ_FUZZ_CHECK_H_
#define DASHBRIDGE_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/wire_reply.h"

// A failed property of a fuzz target: says which and why, then aborts so that libFuzzer
// records the input as a crash. Holds in every build type, unlike assert().
#define FUZZ_CHECK(condition, why)                                            \
  do {                                                                        \
    if (!(condition)) {                                                       \
      std::fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__, #condition, \
                   std::string(why).c_str());                                 \
      std::abort();                                                           \
    }                                                                         \
  } while (0)

// The reply lines of `output`, checked to be one valid reply per action of `actions`,
// each of its action.
inline std::vector<std::string> checkedReplies(std::string_view output,
                                               const std::vector<std::string>& actions) {
  std::vector<std::string> replies = dashbridge::replyLines(output);
  FUZZ_CHECK(replies.size() == actions.size(), std::to_string(replies.size()) + " replies to " +
                                                   std::to_string(actions.size()) + " commands");
  for (size_t i = 0; i < replies.size(); ++i) {
    std::string fault = dashbridge::wireReplyFault(replies[i], actions[i]);
    FUZZ_CHECK(fault.empty(), fault + " in " + replies[i] + " to " + actions[i]);
  }
  return replies;
}

#endif  // DASHBRIDGE_FUZZ_FUZZ_CHECK_H_
