#include "base/action.h"

namespace dashbridge {

std::string_view actionName(Action action) {
  switch (action) {
    case Action::open:
      return "open";
    case Action::observe:
      return "observe";
    case Action::websites:
      return "websites";
    case Action::collaborations:
      return "collaborations";
    case Action::nextPage:
      return "next-page";
  }
  return "";
}

std::optional<Action> actionNamed(std::string_view name) {
  for (Action action : kActions) {
    if (actionName(action) == name) return action;
  }
  return std::nullopt;
}

}  // namespace dashbridge
