#ifndef DASHBRIDGE_RECORD_RECORD_PAGE_H_
#define DASHBRIDGE_RECORD_RECORD_PAGE_H_

#include <string>

#include "platform/platform.h"

namespace dashbridge {

/// Reads the page of the frontmost default browser through `platform` as "open" and
/// then "observe" do, without opening anything, and returns the world file of everything
/// read. The world file holds the page whether the bridge would report it or refuse it.
std::string recordPage(Platform& platform);

}  // namespace dashbridge

#endif  // DASHBRIDGE_RECORD_RECORD_PAGE_H_
