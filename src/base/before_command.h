#ifndef DASHBRIDGE_BASE_BEFORE_COMMAND_H_
#define DASHBRIDGE_BASE_BEFORE_COMMAND_H_

#include <functional>

namespace dashbridge {

/// Called after each command is taken and before it is carried out: where the
/// simulator's scripted worlds change, for the command loop and the walk alike.
using BeforeCommand = std::function<void()>;

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_BEFORE_COMMAND_H_
