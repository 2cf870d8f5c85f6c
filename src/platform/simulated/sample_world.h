#ifndef DASHBRIDGE_PLATFORM_SIMULATED_SAMPLE_WORLD_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_SAMPLE_WORLD_H_

#include <string_view>

namespace dashbridge {

/// The text of examples/sample/world.json, compiled in by the build.
extern const std::string_view sampleWorldText;

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_SAMPLE_WORLD_H_
