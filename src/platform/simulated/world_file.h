#ifndef DASHBRIDGE_PLATFORM_SIMULATED_WORLD_FILE_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_WORLD_FILE_H_

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/attribute.h"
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
  Attribute attribute;
};

/// The element keys that stand for one attribute each, but "children", in the order the
/// recorder writes them. The world stores each under the attribute's name.
inline constexpr ShorthandKey kShorthandKeys[] = {
    {"role", Attribute::role},        {"subrole", Attribute::subrole},
    {"title", Attribute::title},      {"description", Attribute::description},
    {"value", Attribute::value},      {"url", Attribute::url},
    {"enabled", Attribute::enabled},  {"selected", Attribute::selected},
    {"busy", Attribute::elementBusy}, {"focusedWindow", Attribute::focusedWindow}};

/// The desktop a world file's JSON text describes. Throws WorldFileError.
std::unique_ptr<SimulatedDesktop> loadWorld(std::string_view jsonText);

/// The desktop of the world file at `path`. Throws WorldFileError.
std::unique_ptr<SimulatedDesktop> loadWorldFile(const std::string& path);

/// The built-in sample desktop: the sample dashboard, its browser frontmost.
std::unique_ptr<SimulatedDesktop> loadBuiltInSample();

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_WORLD_FILE_H_
