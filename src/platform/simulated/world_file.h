#ifndef DASHBRIDGE_PLATFORM_SIMULATED_WORLD_FILE_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_WORLD_FILE_H_

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {

/// A world file that cannot be read or does not describe a desktop; what() is one line.
class WorldFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An element key of the world format that stands for one attribute.
struct ShorthandKey {
  std::string_view key;
  std::string_view attribute;
};

/// The element keys that stand for one attribute each, but "children" ("AXChildren"), in
/// the order the recorder writes them.
inline constexpr ShorthandKey kShorthandKeys[] = {
    {"role", "AXRole"},        {"subrole", "AXSubrole"},
    {"title", "AXTitle"},      {"description", "AXDescription"},
    {"value", "AXValue"},      {"url", "AXURL"},
    {"enabled", "AXEnabled"},  {"selected", "AXSelected"},
    {"busy", "AXElementBusy"}, {"focusedWindow", "AXFocusedWindow"}};

/// The desktop a world file's JSON text describes. Throws WorldFileError.
std::unique_ptr<SimulatedDesktop> loadWorld(std::string_view jsonText);

/// The desktop of the world file at `path`. Throws WorldFileError.
std::unique_ptr<SimulatedDesktop> loadWorldFile(const std::string& path);

/// The built-in sample desktop: the sample dashboard, its browser frontmost.
std::unique_ptr<SimulatedDesktop> loadBuiltInSample();

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_WORLD_FILE_H_
