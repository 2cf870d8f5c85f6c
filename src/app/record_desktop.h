#ifndef DASHBRIDGE_APP_RECORD_DESKTOP_H_
#define DASHBRIDGE_APP_RECORD_DESKTOP_H_

#include "platform/platform.h"

namespace dashbridge {

/// dashbridge-record once started: writes the world file of the browser's page, as
/// recordPage reads it through `platform`, on standard output and returns 0, or 1 when
/// standard output cannot be written. A platform this process may not use is asked once
/// for the permission (on Linux that turns the accessibility switch on); when it still may
/// not, nothing is recorded: one line on standard error, "dashbridge-record: " and
/// `needs`, and the status is kStartUpFailure.
int recordDesktop(Platform& platform, const char* needs);

}  // namespace dashbridge

#endif  // DASHBRIDGE_APP_RECORD_DESKTOP_H_
