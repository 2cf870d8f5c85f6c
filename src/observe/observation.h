#ifndef DASHBRIDGE_OBSERVE_OBSERVATION_H_
#define DASHBRIDGE_OBSERVE_OBSERVATION_H_

#include "binding/browser_bridge.h"
#include "platform/element.h"
#include "platform/url.h"
#include "snapshot/snapshot.h"

namespace dashbridge {

// The observation pass is a pipeline of values, each made from the ones before it:
// readPage gives the ShownPage, findNavigationControls its NavigationControls,
// derivePageState the PageState, and report or press end the command with them;
// ObservationPass runs them in turn. The rules' own reads of the browser (subroles,
// links) go through one PageReads.

/// The page as the pass first reads it: the web area, its URL and the snapshot of its
/// content. Every later result points into `snapshot`; nothing of it outlives the
/// command.
struct ShownPage {
  Element webArea;
  Url url;
  Snapshot snapshot;
};

/// The start of the pass: waits, locates the page and takes the snapshot. Throws what
/// `area` and the snapshot throw.
ShownPage readPage(BrowserBridge& bridge);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_OBSERVATION_H_
