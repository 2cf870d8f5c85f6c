#include "binding/browser_bridge.h"

#include <string>

#include "base/bridge_error.h"
#include "binding/provider_url.h"

namespace dashbridge {

BrowserBridge::BrowserBridge(Platform& platform)
    : platform_(platform), startURL_(*Url::parse("https://" + std::string(dashboardHost))) {}

std::optional<std::string> defaultBrowserIdentifier(Workspace& workspace, const Url& url) {
  std::optional<std::string> location = workspace.applicationToOpen(url);
  if (!location) return std::nullopt;
  std::optional<Bundle> bundle = workspace.bundleAt(*location);
  if (!bundle) return std::nullopt;
  return bundle->bundleIdentifier;
}

OpenResult BrowserBridge::open() {
  if (opened_) throw BridgeError::action;
  std::optional<std::string> identifier = defaultBrowserIdentifier(platform_.workspace, startURL_);
  if (!identifier) throw BridgeError::browserUnavailable;
  if (!platform_.workspace.open(startURL_)) throw BridgeError::browserUnavailable;
  browserBundle_ = identifier;
  opened_ = true;
  return {*identifier};
}

}  // namespace dashbridge
