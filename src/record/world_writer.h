#ifndef DASHBRIDGE_RECORD_WORLD_WRITER_H_
#define DASHBRIDGE_RECORD_WORLD_WRITER_H_

#include <string>

#include "record/recording_platform.h"

namespace dashbridge {

/// The world file (format 1) of a recording: a desktop that answers every call the
/// recording holds as it was answered, and any other attribute read as unsupported.
std::string worldText(const Recording& recording);

}  // namespace dashbridge

#endif  // DASHBRIDGE_RECORD_WORLD_WRITER_H_
