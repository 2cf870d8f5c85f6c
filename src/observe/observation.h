#ifndef DASHBRIDGE_OBSERVE_OBSERVATION_H_
#define DASHBRIDGE_OBSERVE_OBSERVATION_H_

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "binding/browser_bridge.h"
#include "observe/page_reads.h"
#include "snapshot/snapshot.h"

namespace dashbridge {

/// Everything one observation pass finds on the page. Nodes point into `snapshot`;
/// nothing of it outlives the command.
struct Observation {
  Element webArea;
  Url pageURL;
  Snapshot snapshot;
  /// The browser reads the rules make of snapshot nodes (subroles, links), each made once.
  PageReads reads;

  std::vector<const Node*> landmarks{};
  const Node* websitesControl = nullptr;
  std::vector<const Node*> tabGroups{};
  const Node* collaborationsControl = nullptr;
  std::vector<const Node*> paginations{};
  const Node* nextPageControl = nullptr;

  bool inList = false;
  bool signedIn = false;
  std::string view{};  // "owned", "collaborations" or "unknown"
  std::set<std::string> domains{};
  std::vector<const Node*> rows{};
  bool loading = false;
};

/// The observation pass: waits, locates the page, takes the snapshot, finds and checks
/// the navigation controls and derives the page state. Throws the BridgeError of the
/// first rule that fails.
Observation observePage(BrowserBridge& bridge);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_OBSERVATION_H_
