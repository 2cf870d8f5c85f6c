#ifndef DASHBRIDGE_BASE_VIEW_H_
#define DASHBRIDGE_BASE_VIEW_H_

#include <string_view>

namespace dashbridge {

/// Which website list a page shows: the user's own, the collaborations, or neither.
enum class View {
  owned,
  collaborations,
  unknown,
};

/// The view's text in a report: "owned", "collaborations" or "unknown".
std::string_view viewName(View view);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_VIEW_H_
