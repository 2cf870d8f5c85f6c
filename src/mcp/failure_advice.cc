#include "mcp/failure_advice.h"

#include <array>

namespace dashbridge {
namespace {

// In the order of BridgeError's cases.
constexpr std::array<std::string_view, 10> kBridgeAdvice = {
    // permission
    "The bridge may not use the desktop's accessibility interface yet. Ask the user to "
    "grant accessibility permission (macOS: System Settings > Privacy & Security > "
    "Accessibility, for the program that started dashbridge-mcp; Linux: the desktop's "
    "assistive technologies setting, which the first refused call turns on), then call "
    "again.",
    // browserUnavailable
    "No default web browser could be found, or it refused to open the dashboard. Ask the "
    "user to install or choose a default web browser, then call open again.",
    // browserChanged
    "After a press: the page changed between its reading and the press, which was not "
    "made; observe again and decide anew. Otherwise another browser became the default, or "
    "the browser was quit and started again, and the bridge never binds to another browser "
    "process: the user must return to the browser the bridge launched, or restart "
    "dashbridge-mcp and call open again.",
    // focus
    "The screen is locked, or the default browser is not in front with the dashboard in the "
    "selected tab of its focused window. Right after open the browser may still be "
    "starting: call again in a moment. Else ask the user to unlock the screen and bring the "
    "browser's dashboard tab to the front, then call again; the bridge keeps the window and "
    "tab it found first.",
    // signIn
    "The browser shows the provider's sign-in page. Wait for the user to sign in, then call "
    "again.",
    // closed
    "Part of the bridge's vocabulary; no command of this version gives it. Give up with this "
    "server.",
    // layout
    "The page does not have the structure the bridge understands, and the bridge reports "
    "nothing of it; a page between two states can read so for a moment. Call again in a "
    "moment, a few times; if the refusal stays, tell the user the bridge cannot read this "
    "page (dashbridge-record saves it as a world file for a report).",
    // ambiguous
    "The page offers more than one candidate for a navigation control (a second site "
    "navigation, list tabs, pagination or next control), and the bridge does not choose. Ask "
    "the user to reload the page or close what shows the second one, then call again; if it "
    "stays, dashbridge-record saves the page as a world file for a report.",
    // limit
    "The browser window or the page holds more elements, or nests them deeper, than the "
    "bridge reads. Ask the user to close other tabs or windows of the browser, or to show "
    "fewer websites a page, then call again.",
    // action
    "The action cannot be taken now: it is not among the actions observe reports for the "
    "page shown, open has not succeeded yet or was already called, a control's link leads "
    "elsewhere than it should, the browser refused the press, or the tool was called with "
    "arguments (these tools take none). Call observe and choose one of the actions it "
    "offers.",
};

// In the order of WalkStop's cases.
constexpr std::array<std::string_view, 4> kWalkAdvice = {
    // loading
    "The website list was still loading when the walk had waited as long as it does. Call "
    "list_websites again in a moment, from the dashboard's home page or the own list's "
    "first page.",
    // unchanged
    "After next-page the list kept showing a page already read, so the walk stopped rather "
    "than read it twice. Call observe to see the page, and list_websites again from the "
    "dashboard's home page.",
    // unexpectedPage
    "The page is not the website list the walk needs. The walk begins on a dashboard page "
    "that offers \"websites\", or on the own list, which it reads from the page shown on; "
    "no navigation control leads from the collaborations list back to the own list. Ask the "
    "user to show the dashboard's home page, then call list_websites again.",
    // pageLimit
    "The list has more pages than the walk reads. Read the rest with observe and next_page.",
};

}  // namespace

std::string_view adviceFor(BridgeError error) { return kBridgeAdvice[static_cast<size_t>(error)]; }

std::string_view adviceFor(WalkStop stop) { return kWalkAdvice[static_cast<size_t>(stop)]; }

}  // namespace dashbridge
