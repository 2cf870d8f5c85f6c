#include "mcp/failure_advice.h"

namespace dashbridge {
namespace {

constexpr std::string_view kNotOpened =
    "The browser has not been opened in this session: call open first (or list_websites, "
    "which opens it), then observe.";

constexpr std::string_view kOpenedBefore =
    "open has succeeded in this session already and is needed only once: call observe to "
    "see the page the browser shows.";

constexpr std::string_view kBrowserStarting =
    "The browser was opened a moment ago and may still be starting, so it is not in front "
    "yet. Call again in a few seconds; if the refusal stays, ask the user to unlock the "
    "screen and bring the browser's dashboard tab to the front.";

constexpr std::string_view kWalkBrowserStarting =
    "The browser did not come to the front while the walk waited after opening it: it may "
    "still be starting. Call list_websites again in a few seconds; if it stays, ask the user "
    "to bring the browser's dashboard tab to the front.";

constexpr std::string_view kBeganOnCollaborations =
    "The browser shows the collaborations list, where a walk ends, and no navigation "
    "control leads from there back to the own list. Ask the user to show the dashboard's "
    "home page (or the own website list), then call list_websites again.";

}  // namespace

std::string_view adviceFor(BridgeError error) {
  switch (error) {
    case BridgeError::permission:
      return "The bridge may not use the desktop's accessibility interface yet. Ask the user to "
             "grant accessibility permission (macOS: System Settings > Privacy & Security > "
             "Accessibility, for the program that started dashbridge-mcp; Linux: the desktop's "
             "assistive technologies setting, which the first refused call turns on), then call "
             "again.";
    case BridgeError::browserUnavailable:
      return "No default web browser could be found, or it refused to open the dashboard. Ask the "
             "user to install or choose a default web browser, then call open again.";
    case BridgeError::browserChanged:
      return "After a press: the page changed between its reading and the press, which was not "
             "made; observe again and decide anew. Otherwise another browser became the default, "
             "or "
             "the browser was quit and started again, and the bridge never binds to another "
             "browser "
             "process: the user must return to the browser the bridge launched, or restart "
             "dashbridge-mcp and call open again.";
    case BridgeError::focus:
      return "The screen is locked, or the default browser is not in front with the dashboard in "
             "the "
             "selected tab of its focused window. Right after open the browser may still be "
             "starting: call again in a moment. Else ask the user to unlock the screen and bring "
             "the "
             "browser's dashboard tab to the front, then call again; the bridge keeps the window "
             "and "
             "tab it found first.";
    case BridgeError::signIn:
      return "The browser shows the provider's sign-in page. Wait for the user to sign in, then "
             "call "
             "again.";
    case BridgeError::closed:
      return "Part of the bridge's vocabulary; no command of this version gives it. Give up with "
             "this "
             "server.";
    case BridgeError::layout:
      return "The page does not have the structure the bridge understands, and the bridge reports "
             "nothing of it; a page between two states can read so for a moment. Call again in a "
             "moment, a few times; if the refusal stays, tell the user the bridge cannot read this "
             "page (dashbridge-record saves it as a world file for a report).";
    case BridgeError::ambiguous:
      return "The page offers more than one candidate for a navigation control (a second site "
             "navigation, list tabs, pagination or next control), and the bridge does not choose. "
             "Ask "
             "the user to reload the page or close what shows the second one, then call again; if "
             "it "
             "stays, dashbridge-record saves the page as a world file for a report.";
    case BridgeError::limit:
      return "The browser window or the page holds more elements, or nests them deeper, than the "
             "bridge reads. Ask the user to close other tabs or windows of the browser, or to show "
             "fewer websites a page, then call again.";
    case BridgeError::action:
      return "The action cannot be taken now: it is not among the actions observe reports for the "
             "page shown, open has not succeeded yet or was already called, a control's link leads "
             "elsewhere than it should, the browser refused the press, or the tool was called with "
             "arguments (these tools take none). Call observe and choose one of the actions it "
             "offers.";
  }
  return "";
}

std::string_view adviceFor(BridgeError error, const FailureContext& context) {
  if (error == BridgeError::action && !context.opened && context.tool != "open") {
    return kNotOpened;
  }
  if (error == BridgeError::action && context.tool == "open") return kOpenedBefore;
  if (error == BridgeError::focus && context.browserStarting) return kBrowserStarting;
  return adviceFor(error);
}

std::string_view adviceFor(WalkStop stop) {
  switch (stop) {
    case WalkStop::loading:
      return "The website list was still loading when the walk had waited as long as it does. "
             "Call list_websites again in a moment, from the dashboard's home page or the own "
             "list's first page.";
    case WalkStop::unchanged:
      return "After next-page the list kept showing a page already read, so the walk stopped "
             "rather than read it twice. Call observe to see the page; ask the user to show "
             "the dashboard's home page, then call list_websites again.";
    case WalkStop::unexpectedPage:
      return "A press of \"websites\" or \"collaborations\" had not shown that list when "
             "the walk had waited as long as it does. Call observe to see the page shown; ask "
             "the user to show the dashboard's home page, then call list_websites again.";
    case WalkStop::pageLimit:
      return "The list has more pages than the walk reads. Read the rest with observe and "
             "next_page.";
    case WalkStop::cancelled:
      return "The call was cancelled; the walk pressed nothing after that. Call list_websites "
             "again to read the lists.";
  }
  return "";
}

std::string_view adviceFor(const WalkStopped& stopped, const FailureContext& context) {
  if (const auto* error = std::get_if<BridgeError>(&stopped.reason)) {
    bool startingRefusal = *error == BridgeError::focus || *error == BridgeError::permission;
    if (startingRefusal && !context.opened && stopped.pagesRead == 0 &&
        stopped.list == View::owned) {
      return *error == BridgeError::focus ? kWalkBrowserStarting : adviceFor(*error);
    }
    return adviceFor(*error);
  }
  WalkStop stop = std::get<WalkStop>(stopped.reason);
  if (stop == WalkStop::unexpectedPage && stopped.beganOnCollaborations) {
    return kBeganOnCollaborations;
  }
  return adviceFor(stop);
}

}  // namespace dashbridge
