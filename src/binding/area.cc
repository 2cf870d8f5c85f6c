#include <optional>
#include <string>
#include <vector>

#include "app/bridge_error.h"
#include "binding/browser_bridge.h"
#include "binding/provider_url.h"
#include "platform/readers.h"

namespace dashbridge {
namespace {

// The window search visits at most this many elements; the next visit fails.
constexpr int kMaxVisits = 1499;
// The focused window is depth 0; an element deeper than this fails the search.
constexpr int kMaxDepth = 29;
// A browser that does not answer within this time shows as having no focused window.
constexpr double kMessagingTimeoutSeconds = 2.0;

bool screenLocked(Session& session) {
  std::optional<SessionDictionary> properties = session.currentSessionDictionary();
  if (!properties) return false;
  auto entry = properties->find("CGSSessionScreenIsLocked");
  if (entry == properties->end()) return false;
  const bool* locked = std::get_if<bool>(&entry->second);
  return locked != nullptr && *locked;
}

// One search of the focused window for its web areas and selected tabs: depth-first,
// pre-order, both lists in visit order. Web areas and text-entry elements are never
// entered, so the page's own content neither counts towards the bounds nor yields tabs.
class WindowSearch {
 public:
  explicit WindowSearch(AccessibilityServices& services) : services_(services) {}

  // Throws limit on the visit past the bound or at a depth past the bound.
  void find(const Element& element, int depth) {
    if (++visits_ > kMaxVisits || depth > kMaxDepth) throw BridgeError::limit;
    std::string role = text(services_, element, "AXRole");
    if (role == "AXWebArea") {
      webAreas.push_back(element);
      return;
    }
    if ((role == "AXRadioButton" || role == "AXTab") && selected(element)) {
      selectedTabs.push_back(element);
    }
    if (role == "AXTextField" || role == "AXTextArea" || role == "AXSecureTextField") return;
    for (const Element& child : children(services_, element)) find(child, depth + 1);
  }

  std::vector<Element> webAreas;
  std::vector<Element> selectedTabs;

 private:
  // "AXValue" is read only when "AXSelected" is not the boolean true.
  bool selected(const Element& tab) {
    return boolean(services_, tab, "AXSelected").value_or(false) ||
           readsOne(services_, tab, "AXValue");
  }

  AccessibilityServices& services_;
  int visits_ = 0;
};

}  // namespace

PageArea BrowserBridge::area() {
  if (!opened_) throw BridgeError::action;
  if (screenLocked(platform_.session)) throw BridgeError::focus;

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
  Element focusedWindow = element(services, application, "AXFocusedWindow");
  if (!focusedWindow) throw BridgeError::focus;
  if (window_ && !services.equal(window_, focusedWindow)) throw BridgeError::focus;

  WindowSearch search(services);
  search.find(focusedWindow, 0);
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
