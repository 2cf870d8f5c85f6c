#include "snapshot/node.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/roles.h"
#include "platform/text.h"
#include "snapshot/node_arena.h"

namespace dashbridge {

bool Node::isControlRole(std::string_view role) {
  return role == kButtonRole || role == kLinkRole || role == kRadioButtonRole || role == kTabRole;
}

bool Node::isEntryFieldOrWebArea() const { return isTextEntryRole(role_) || role_ == kWebAreaRole; }

std::string_view Node::deriveName() const {
  std::string joined;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += children_[i]->name();
  }
  name_ = arena_->keep(trimNameWhiteSpace(joined));
  return *name_;
}

std::string_view Node::deriveNormalizedName() const {
  std::string_view name = this->name();
  // Most names are normalized already; those need no copy of their own.
  normalizedName_ = isNormalizedName(name) ? name : arena_->keep(normalizeName(name));
  return *normalizedName_;
}

}  // namespace dashbridge
