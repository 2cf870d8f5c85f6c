#ifndef DASHBRIDGE_PLATFORM_SIMULATED_TIMELINE_FILE_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_TIMELINE_FILE_H_

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/simulated/simulated_desktop.h"
#include "platform/simulated/timeline.h"

namespace dashbridge {

/// The readers of the parts of the world that a timeline step may change, which read them
/// as the world file's own keys are read: the world-file loader's. Each throws
/// WorldFileError at the place `where`.
class WorldPartReader {
 public:
  virtual ~WorldPartReader() = default;
  /// The name of one of the world's pages.
  virtual std::string pageName(const nlohmann::json& name, const std::string& where) = 0;
  virtual std::optional<SessionDictionary> sessionOf(const nlohmann::json& session,
                                                     const std::string& where) = 0;
  virtual SimulatedDesktop::DefaultBrowser defaultBrowserOf(const nlohmann::json& browser,
                                                            const std::string& where) = 0;
  virtual std::optional<RunningApplication> frontmostOf(const nlohmann::json& frontmost,
                                                        const std::string& where) = 0;
};

/// The timeline of a world file's "timeline" list of steps, each of one kind. Throws
/// WorldFileError.
Timeline timelineOf(const nlohmann::json& steps, WorldPartReader& parts);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_TIMELINE_FILE_H_
