#ifndef DASHBRIDGE_PLATFORM_ROLES_H_
#define DASHBRIDGE_PLATFORM_ROLES_H_

#include <string_view>

// The role and subrole names the logic tells elements by: the values of "AXRole" and
// "AXSubrole" that every backend hands over.

namespace dashbridge {

constexpr std::string_view kButtonRole = "AXButton";
constexpr std::string_view kCellRole = "AXCell";
constexpr std::string_view kCheckBoxRole = "AXCheckBox";
constexpr std::string_view kColumnRole = "AXColumn";
constexpr std::string_view kDisclosureTriangleRole = "AXDisclosureTriangle";
constexpr std::string_view kGroupRole = "AXGroup";
constexpr std::string_view kHeadingRole = "AXHeading";
constexpr std::string_view kLinkRole = "AXLink";
constexpr std::string_view kMenuButtonRole = "AXMenuButton";
constexpr std::string_view kMenuItemRole = "AXMenuItem";
constexpr std::string_view kPopUpButtonRole = "AXPopUpButton";
constexpr std::string_view kProgressIndicatorRole = "AXProgressIndicator";
constexpr std::string_view kRadioButtonRole = "AXRadioButton";
constexpr std::string_view kRowRole = "AXRow";
constexpr std::string_view kSecureTextFieldRole = "AXSecureTextField";
constexpr std::string_view kStaticTextRole = "AXStaticText";
constexpr std::string_view kTabRole = "AXTab";
constexpr std::string_view kTabGroupRole = "AXTabGroup";
constexpr std::string_view kTableRole = "AXTable";
constexpr std::string_view kTextAreaRole = "AXTextArea";
constexpr std::string_view kTextFieldRole = "AXTextField";
constexpr std::string_view kWebAreaRole = "AXWebArea";

constexpr std::string_view kMainLandmarkSubrole = "AXLandmarkMain";
constexpr std::string_view kNavigationLandmarkSubrole = "AXLandmarkNavigation";
constexpr std::string_view kSectionHeaderSubrole = "AXSectionHeader";

/// True for the roles of entry fields, whose contents are never read: text fields, text
/// areas and secure text fields.
constexpr bool isTextEntryRole(std::string_view role) {
  return role == kTextFieldRole || role == kTextAreaRole || role == kSecureTextFieldRole;
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ROLES_H_
