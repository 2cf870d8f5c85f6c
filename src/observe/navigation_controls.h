#ifndef DASHBRIDGE_OBSERVE_NAVIGATION_CONTROLS_H_
#define DASHBRIDGE_OBSERVE_NAVIGATION_CONTROLS_H_

#include <string_view>

#include "observe/observation.h"

namespace dashbridge {

/// The paths of the two website lists on the dashboard host.
inline constexpr std::string_view websitesListPath = "/websites/list";
inline constexpr std::string_view collaborationsListPath = "/websites/collaborations";

/// The first half of the pass, on a fresh snapshot: finds the navigation landmarks, the
/// "Websites" entry, the list tab group and its "Collaborations" tab, the pagination and
/// its next-page control, then checks the three controls' links. Throws ambiguous for two
/// candidates, layout for a pagination it does not understand, action for a bad link.
void findNavigationControls(Observation& observation);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_NAVIGATION_CONTROLS_H_
