// Any bytes as a world file: the loader refuses them with one short line of UTF-8, or the
// desktop it builds, its timeline included, answers "open" and then "observe" with one
// valid reply each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_loop.h"
#include "fuzz_check.h"
#include "platform/simulated/world_file.h"
#include "platform/text.h"

using namespace dashbridge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<SimulatedDesktop> desktop;
  try {
    desktop = loadWorld(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const WorldFileError& error) {
    std::string_view message = error.what();
    FUZZ_CHECK(!message.empty() && message.find_first_of("\r\n") == std::string_view::npos,
               "the error is not one line: " + std::string(message));
    FUZZ_CHECK(message.size() <= 420 && repairUtf8(message) == message,
               "the error is not a short line of text: " + std::string(message.substr(0, 1000)));
    return 0;
  }
  // Nobody reads the call log here; a long one would only slow the input down.
  desktop->recordCalls = false;
  Platform platform = desktop->platform();

  const std::vector<std::string> actions = {"open", "observe"};
  std::string commands;
  for (const std::string& action : actions) commands += "{\"action\":\"" + action + "\"}\n";
  std::istringstream in(commands);
  std::ostringstream out;
  runBridge(in, out, platform, desktop->beforeCommand);

  checkedReplies(out.str(), actions);
  return 0;
}
