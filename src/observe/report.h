#ifndef DASHBRIDGE_OBSERVE_REPORT_H_
#define DASHBRIDGE_OBSERVE_REPORT_H_

#include "base/command_result.h"
#include "observe/observation_pass.h"

namespace dashbridge {

/// The report of "observe": signedIn, inList, loading, view, domains (sorted) and
/// actions. A signed-in, settled page whose structure the bridge does not understand is
/// refused with layout, never reported in part.
PageReport report(ObservationPass& pass);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_REPORT_H_
