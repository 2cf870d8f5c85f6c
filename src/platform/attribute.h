#ifndef DASHBRIDGE_PLATFORM_ATTRIBUTE_H_
#define DASHBRIDGE_PLATFORM_ATTRIBUTE_H_

#include <optional>
#include <string_view>

namespace dashbridge {

/// An attribute of an element that the bridge reads. The logic asks for these only, and
/// each backend maps them to what its platform offers: the macOS backend to the names of
/// attributeName, the Linux backend to AT-SPI calls, the simulated desktop to the
/// attributes of its world, stored by those names.
enum class Attribute {
  role,
  subrole,
  title,
  description,
  value,
  url,
  enabled,
  selected,
  /// Whether the page is still loading.
  elementBusy,
  /// An application's window that has the keyboard focus.
  focusedWindow,
  children,
  /// How many children the element has, as a number.
  childCount,
  /// The elements this one labels or describes.
  servesAsTitleForUIElements,
  /// Whether the browser computes the element's name from its content; a backend that
  /// cannot tell answers nothing.
  namedFromContent,
};

/// Every attribute, in the order declared: for the name's inverse and its test.
inline constexpr Attribute kAttributes[] = {
    Attribute::role,
    Attribute::subrole,
    Attribute::title,
    Attribute::description,
    Attribute::value,
    Attribute::url,
    Attribute::enabled,
    Attribute::selected,
    Attribute::elementBusy,
    Attribute::focusedWindow,
    Attribute::children,
    Attribute::childCount,
    Attribute::servesAsTitleForUIElements,
    Attribute::namedFromContent,
};

/// The attribute's name in the macOS accessibility interface ("AXRole", "AXChildren"):
/// the name world files, recordings and the simulated desktop's call log use.
std::string_view attributeName(Attribute attribute);

/// The attribute of that name; none for a name the bridge does not read.
std::optional<Attribute> attributeNamed(std::string_view name);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATTRIBUTE_H_
