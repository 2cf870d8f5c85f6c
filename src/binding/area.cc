#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "binding/provider_url.h"
#include "platform/readers.h"
#include "platform/roles.h"

namespace dashbridge {
namespace {

// The window search visits at most this many elements; the next visit fails.
constexpr int kMaxVisits = 1499;
// The focused window is depth 0; an element deeper than this fails the search.
constexpr int kMaxDepth = 29;
// A browser that does not answer within this time shows as having no focused window.
constexpr double kMessagingTimeoutSeconds = 2.0;

bool isTabLike(std::string_view role) { return role == kRadioButtonRole || role == kTabRole; }

// One search of the focused window for its web areas and selected tabs, level by level,
// each level's reads in bulk. Web areas and text-entry elements are never entered, so the
// page's own content neither counts towards the bounds nor yields tabs. Only the number
// of each is asked of the lists, so their order is not that of a depth-first walk.
class WindowSearch {
 public:
  explicit WindowSearch(AccessibilityServices& services) : services_(services) {}

  // Throws limit, before any read of it, for a level past the visit or depth bound.
  void find(const Element& window) {
    std::vector<Element> level{window};
    int visits = 0;
    for (int depth = 0; !level.empty(); ++depth) {
      visits += static_cast<int>(level.size());
      if (visits > kMaxVisits || depth > kMaxDepth) throw BridgeError::limit;
      level = searchLevel(level);
    }
  }

  std::vector<Element> webAreas;
  std::vector<Element> selectedTabs;

 private:
  // Reads the level's roles, then the children of those searched into and the selection
  // of the tab-like ones; returns the next level.
  std::vector<Element> searchLevel(const std::vector<Element>& level) {
    std::vector<AttributeRequest> requests;
    for (const Element& element : level) requests.push_back({&element, Attribute::role});
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
    std::vector<std::string> roles;
    for (AttributeRead& read : reads) roles.push_back(text(read));

    requests.clear();
    for (size_t i = 0; i < level.size(); ++i) {
      if (roles[i] == kWebAreaRole) {
        webAreas.push_back(level[i]);
      } else if (isTabLike(roles[i])) {
        requests.push_back({&level[i], Attribute::selected});
      }
      if (roles[i] != kWebAreaRole && !isTextEntryRole(roles[i])) {
        requests.push_back({&level[i], Attribute::children});
      }
    }
    reads = services_.copyAttributeValues(requests);

    std::vector<Element> next;
    std::vector<AttributeRequest> values;  // the value where selected is not true
    for (size_t i = 0; i < reads.size(); ++i) {
      if (requests[i].attribute == Attribute::children) {
        for (Element& child : children(reads[i])) next.push_back(std::move(child));
      } else if (boolean(reads[i]).value_or(false)) {
        selectedTabs.push_back(*requests[i].element);
      } else {
        values.push_back({requests[i].element, Attribute::value});
      }
    }
    if (!values.empty()) {
      reads = services_.copyAttributeValues(values);
      for (size_t i = 0; i < reads.size(); ++i) {
        if (readsOne(reads[i])) selectedTabs.push_back(*values[i].element);
      }
    }
    return next;
  }

  AccessibilityServices& services_;
};

}  // namespace

PageArea BrowserBridge::area() {
  if (!opened_) throw BridgeError::action;
  if (platform_.session.screenLocked()) throw BridgeError::focus;

  AccessibilityServices& services = platform_.accessibility;
  if (!services.isProcessTrusted()) {
    if (!permissionPrompted_) {
      permissionPrompted_ = true;
      services.promptForTrust();
    }
    throw BridgeError::permission;
  }

  std::optional<std::string> defaultBrowser =
      defaultBrowserIdentifier(platform_.workspace, startURL_);
  if (!defaultBrowser) throw BridgeError::focus;
  std::optional<RunningApplication> frontmost = platform_.workspace.frontmostApplication();
  if (!frontmost || frontmost->bundleIdentifier != defaultBrowser) throw BridgeError::focus;
  if (browserBundle_ && *browserBundle_ != *defaultBrowser) throw BridgeError::browserChanged;
  if (browser_ && browser_->processIdentifier != frontmost->processIdentifier) {
    throw BridgeError::browserChanged;
  }

  Element application = services.createApplication(frontmost->processIdentifier);
  services.setMessagingTimeout(application, kMessagingTimeoutSeconds);
  Element focusedWindow = element(services, application, Attribute::focusedWindow);
  if (!focusedWindow) throw BridgeError::focus;
  if (window_ && !services.equal(window_, focusedWindow)) throw BridgeError::focus;

  WindowSearch search(services);
  search.find(focusedWindow);
  if (search.webAreas.size() != 1) throw BridgeError::focus;
  const Element& webArea = search.webAreas.front();
  std::optional<Url> pageURL = url(services, webArea);
  if (!providerURL(pageURL)) throw BridgeError::focus;
  if (search.selectedTabs.size() != 1) throw BridgeError::focus;
  const Element& selectedTab = search.selectedTabs.front();
  if (tab_ && !services.equal(tab_, selectedTab)) throw BridgeError::focus;

  // Bound once, all three together, even when the page then asks for a sign-in.
  if (!window_) {
    window_ = focusedWindow;
    browser_ = frontmost;
    tab_ = selectedTab;
  }
  if (*pageURL->host() != dashboardHost) throw BridgeError::signIn;
  return PageArea{webArea, *pageURL};
}

}  // namespace dashbridge
