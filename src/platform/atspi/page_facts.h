#ifndef DASHBRIDGE_PLATFORM_ATSPI_PAGE_FACTS_H_
#define DASHBRIDGE_PLATFORM_ATSPI_PAGE_FACTS_H_

#include <dbus/dbus.h>
#include <glib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/atspi/atspi_application.h"
#include "platform/atspi/atspi_replies.h"
#include "platform/atspi/ax_translation.h"

namespace dashbridge {

/// What a few Collection.GetMatches rules of a page tell of all its objects at once,
/// instead of a GetRole and a GetState of each: the class of each object's role (which of
/// the roles the translation tells apart; every other role is a container) and the states
/// the rules read of an object that is no entry field or document. Each rule gives one bit
/// of every object: five rules the bits of the role class, one rule each state.
class PageFacts {
 public:
  static constexpr std::size_t kRules = 10;

  /// The arguments of GetMatches for rule `rule` (< kRules), floating: through all levels,
  /// in the tree's order, at most `most` objects.
  static GVariant* ruleArguments(std::size_t rule, gint32 most);

  /// For the objects of `preOrder`, all of `application`.
  PageFacts(const AtspiApplication* application, std::vector<ObjectReference> preOrder);

  /// Takes the reply "a(so)" of rule `rule`; matches outside the pre-order are left out.
  void take(std::size_t rule, DBusMessage* matches);

  /// The application whose page it is.
  const AtspiApplication* application() const { return application_; }

  /// The role and the states of the object at `path`: the role standing for its class, and
  /// of the states only those the rules give (enabled, busy, editable, has a pop-up,
  /// defunct). None for an object outside the pre-order, or an entry field or a document,
  /// whose other states (multiple lines, showing, visible) only their own GetState gives.
  struct Facts {
    AtspiRole role;
    StateBits states;
  };
  std::optional<Facts> factsOf(std::string_view path) const;

 private:
  const AtspiApplication* application_;
  std::vector<ObjectReference> preOrder_;
  // The pre-order's positions by path, over the references' own strings.
  std::unordered_map<std::string_view, std::size_t> positions_;
  std::vector<unsigned char> classes_;
  std::vector<StateBits> states_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_PAGE_FACTS_H_
