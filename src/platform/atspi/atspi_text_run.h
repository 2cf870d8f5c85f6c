#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_TEXT_RUN_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_TEXT_RUN_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/atspi/atspi_application.h"
#include "platform/element.h"

namespace dashbridge {

/// An element handle of the AT-SPI binding that denotes a run of its parent's text, for an
/// application that keeps an element's text in the element itself rather than in text
/// children (Firefox). It reads as the static text the run would be in Chromium: its text
/// is characters [start, end) of the parent's Text interface, a range that holds no child
/// object. Two runs are the same when their parents are and they start at the same place.
class AtspiTextRunHandle : public ElementHandle {
 public:
  AtspiTextRunHandle(std::shared_ptr<AtspiApplication> application, std::string parentPath,
                     int start, int end)
      : application_(std::move(application)),
        parentPath_(std::move(parentPath)),
        start_(start),
        end_(end) {}

  const std::shared_ptr<AtspiApplication>& application() const { return application_; }
  const std::string& busName() const { return application_->busName; }
  const std::string& parentPath() const { return parentPath_; }
  int start() const { return start_; }
  int end() const { return end_; }

  /// The run's text, trimmed, read once per command when its title or value is asked for.
  struct TextRead {
    std::uint64_t command = 0;  // 0: not read yet
    std::optional<std::string> text;
  };
  TextRead& textRead() const { return textRead_; }

 private:
  std::shared_ptr<AtspiApplication> application_;
  std::string parentPath_;
  int start_;
  int end_;
  mutable TextRead textRead_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_TEXT_RUN_H_
