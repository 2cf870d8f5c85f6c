#ifndef DASHBRIDGE_OBSERVE_NAVIGATION_CONTROLS_H_
#define DASHBRIDGE_OBSERVE_NAVIGATION_CONTROLS_H_

#include <string_view>
#include <vector>

#include "observe/observation.h"
#include "observe/page_reads.h"
#include "snapshot/node.h"

namespace dashbridge {

/// The paths of the two website lists on the dashboard host.
inline constexpr std::string_view websitesListPath = "/websites/list";
inline constexpr std::string_view collaborationsListPath = "/websites/collaborations";

/// The three navigation controls of the page and the parts that hold them. Each control
/// is none when the page has no enabled one.
struct NavigationControls {
  std::vector<const Node*> landmarks;  // the navigation landmarks
  const Node* websitesControl = nullptr;
  std::vector<const Node*> tabGroups;  // the list tab group, when there is one
  const Node* collaborationsControl = nullptr;
  std::vector<const Node*> paginations;  // the list pagination, when there is one
  const Node* nextPageControl = nullptr;
};

/// The first rules of the pass, on a fresh snapshot: finds the navigation landmarks, the
/// "Websites" entry, the list tab group and its "Collaborations" tab, the pagination and
/// its next-page control, then checks the three controls' links. Throws ambiguous for two
/// candidates, layout for a pagination it does not understand, action for a bad link.
NavigationControls findNavigationControls(const ShownPage& page, PageReads& reads);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_NAVIGATION_CONTROLS_H_
