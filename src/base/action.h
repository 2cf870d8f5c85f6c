#ifndef DASHBRIDGE_BASE_ACTION_H_
#define DASHBRIDGE_BASE_ACTION_H_

#include <array>
#include <optional>
#include <string_view>

namespace dashbridge {

/// The commands a controlling program gives the bridge: open the browser, observe the
/// page, or press one of its three navigation controls.
enum class Action {
  open,
  observe,
  websites,
  collaborations,
  nextPage,
};

/// Every action, as the command channel accepts them.
inline constexpr std::array<Action, 5> kActions = {
    Action::open, Action::observe, Action::websites, Action::collaborations, Action::nextPage,
};

/// The action's name on the wire: "open", "observe", "websites", "collaborations" or
/// "next-page".
std::string_view actionName(Action action);

/// The action named exactly `name`, or none.
std::optional<Action> actionNamed(std::string_view name);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_ACTION_H_
