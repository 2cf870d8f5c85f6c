#ifndef DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_STAND_IN_MAC_H_
#define DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_STAND_IN_MAC_H_

#include <ApplicationServices/ApplicationServices.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/simulated/simulated_desktop.h"

// The stand-in macOS runtime as the tests see it: the world it serves, what the binding
// asked of it, and the ownership checks.

namespace dashbridge::macos_runtime {

/// Makes the runtime's Core Foundation, accessibility and Core Graphics functions, and the
/// binding's workspace and run loop, serve `desktop` while it lives: every element a new
/// AXUIElement of the desktop's element, every value in its Core Foundation type, every
/// failed read the desktop's result code. Starts and ends with an empty ledger.
class StandInMac {
 public:
  using ElementId = SimulatedDesktop::ElementId;
  /// A value served as it is, made anew for every read, with its result code.
  struct RawValue {
    AXError result = kAXErrorSuccess;
    std::function<CFTypeRef()> make;
  };
  /// The options of one AXIsProcessTrustedWithOptions call: the boolean of its
  /// "AXTrustedCheckOptionPrompt" entry (none when it has no such boolean), and how many
  /// entries it has.
  struct PromptOptions {
    std::optional<bool> prompt;
    size_t entries = 0;
    friend bool operator==(const PromptOptions&, const PromptOptions&) = default;
  };
  /// One AXUIElementSetAttributeValue call.
  struct AttributeSet {
    ElementId element;
    std::string attribute;
    bool value;
  };

  explicit StandInMac(SimulatedDesktop& desktop);
  ~StandInMac();
  StandInMac(const StandInMac&) = delete;
  StandInMac& operator=(const StandInMac&) = delete;

  SimulatedDesktop& desktop() { return desktop_; }

  /// Serves `raw` for `attribute` of `element` in place of the desktop's value.
  void serveRaw(ElementId element, std::string attribute, RawValue raw);
  /// The result of setting `attribute` on any element; success unless given.
  void refuseSetting(std::string attribute, AXError result);

  /// The options of each AXIsProcessTrustedWithOptions call, in call order.
  const std::vector<PromptOptions>& promptOptions() const { return promptOptions_; }
  const std::vector<AttributeSet>& attributeSets() const { return attributeSets_; }
  /// The seconds the runtime's clock has moved: a request that gets no answer
  /// (kAXErrorCannotComplete) waits out the messaging time-out of the element object it was
  /// made through, or the system's default when none was set on that object.
  double secondsWaited() const { return secondsWaited_; }
  static constexpr double kDefaultMessagingTimeout = 6.0;

  /// Fails the test for every object still owned by a caller at `when`, but one reference
  /// to each of `kept` and the attribute and action names the caller has passed to the
  /// accessibility functions (one CFString per name, kept for the process's life).
  void checkOwnership(const std::vector<AXUIElementRef>& kept, const std::string& when);

  // For the runtime's own functions.
  struct Served {
    AXError result;
    CFTypeRef value;  // owned by the caller, possibly with a failure
  };
  Served read(ElementId element, float timeout, const std::u16string& attribute);
  AXError set(ElementId element, const std::u16string& attribute, bool value);
  void notePrompt(PromptOptions options) { promptOptions_.push_back(options); }
  void noteName(const void* name);
  /// The desktop's value in its Core Foundation type, owned by the caller; `call` names
  /// the runtime function that made it.
  CFTypeRef valueOf(const AttributeValue& value, const std::string& call);

 private:
  SimulatedDesktop& desktop_;
  std::map<std::pair<ElementId, std::string>, RawValue> raw_;
  std::map<std::string, AXError> refusedSettings_;
  std::vector<PromptOptions> promptOptions_;
  std::vector<AttributeSet> attributeSets_;
  std::vector<const void*> names_;
  double secondsWaited_ = 0;
};

/// The world being served; the test fails when there is none.
StandInMac& world();

/// A new AXUIElement of the desktop's element `id`, owned by the caller.
AXUIElementRef makeElement(StandInMac::ElementId id, std::string madeBy);
/// A new CFString of any UTF-16 units, a lone surrogate included, owned by the caller.
CFStringRef makeString(std::u16string units);
/// A new CFURL of `text`, relative to `base` when one is given, owned by the caller.
CFURLRef makeUrl(std::string_view text, CFURLRef base);
/// A new AXValue of a kind the binding does not read (a point), owned by the caller.
CFTypeRef makePoint();

}  // namespace dashbridge::macos_runtime

#endif  // DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_STAND_IN_MAC_H_
