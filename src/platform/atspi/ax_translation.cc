#include "platform/atspi/ax_translation.h"

namespace dashbridge {
namespace {

struct RoleName {
  AtspiRole role;
  std::string_view name;
};

// Roles that translate one to one. Every role not listed here is a container: "AXGroup".
constexpr RoleName kRoleNames[] = {
    {ATSPI_ROLE_APPLICATION, "AXApplication"},
    {ATSPI_ROLE_FRAME, "AXWindow"},
    {ATSPI_ROLE_WINDOW, "AXWindow"},
    {ATSPI_ROLE_LINK, "AXLink"},
    {ATSPI_ROLE_HEADING, "AXHeading"},
    {ATSPI_ROLE_STATIC, "AXStaticText"},
    {ATSPI_ROLE_PAGE_TAB, "AXRadioButton"},
    {ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup"},
    {ATSPI_ROLE_TABLE, "AXTable"},
    {ATSPI_ROLE_TABLE_ROW, "AXRow"},
    {ATSPI_ROLE_TABLE_CELL, "AXCell"},
    {ATSPI_ROLE_COLUMN_HEADER, "AXCell"},
    {ATSPI_ROLE_ROW_HEADER, "AXCell"},
    {ATSPI_ROLE_COMBO_BOX, "AXPopUpButton"},
    {ATSPI_ROLE_PUSH_BUTTON_MENU, "AXPopUpButton"},
    {ATSPI_ROLE_PROGRESS_BAR, "AXProgressIndicator"},
    {ATSPI_ROLE_CHECK_BOX, "AXCheckBox"},
    {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox"},
    {ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton"},
    {ATSPI_ROLE_IMAGE, "AXImage"},
    {ATSPI_ROLE_LIST, "AXList"},
    {ATSPI_ROLE_MENU, "AXMenu"},
    {ATSPI_ROLE_MENU_ITEM, "AXMenuItem"},
};

// Roles that hold typed text; with the editable state they decide the text-field roles.
constexpr AtspiRole kEntryRoles[] = {
    ATSPI_ROLE_ENTRY,    ATSPI_ROLE_TEXT,    ATSPI_ROLE_SPIN_BUTTON,
    ATSPI_ROLE_TERMINAL, ATSPI_ROLE_EDITBAR,
};

struct SubroleName {
  std::string_view xmlRole;
  std::string_view name;
};

// The first entry of "xml-roles" by its ARIA role name.
constexpr SubroleName kXmlRoleSubroles[] = {
    {"navigation", "AXLandmarkNavigation"},
    {"main", "AXLandmarkMain"},
    {"banner", "AXLandmarkBanner"},
    {"contentinfo", "AXLandmarkContentInfo"},
    {"complementary", "AXLandmarkComplementary"},
    {"search", "AXLandmarkSearch"},
    {"region", "AXLandmarkRegion"},
    {"tab", "AXTabButton"},
};

// The ARIA roles whose names never come from their content; every other may.
constexpr std::string_view kAuthorNamedRoles[] = {
    "group",         "region", "navigation",  "main",     "banner",    "contentinfo",
    "complementary", "search", "form",        "toolbar",  "list",      "tablist",
    "table",         "grid",   "dialog",      "document", "article",   "application",
    "figure",        "img",    "image",       "menu",     "menubar",   "listbox",
    "radiogroup",    "tree",   "treegrid",    "tabpanel", "feed",      "log",
    "status",        "alert",  "progressbar", "meter",    "scrollbar", "separator",
};

}  // namespace

std::string_view axRole(AtspiRole role, StateBits states) {
  if (role == ATSPI_ROLE_PASSWORD_TEXT) return "AXSecureTextField";
  bool entry = hasState(states, ATSPI_STATE_EDITABLE);
  for (AtspiRole entryRole : kEntryRoles) entry = entry || role == entryRole;
  if (entry) {
    return hasState(states, ATSPI_STATE_MULTI_LINE) ? "AXTextArea" : "AXTextField";
  }
  if (role == ATSPI_ROLE_DOCUMENT_WEB) {
    // Background views keep documents in the window; only the shown one is a page.
    return isUnshownDocument(role, states) ? "AXGroup" : "AXWebArea";
  }
  if (role == ATSPI_ROLE_PUSH_BUTTON) {
    return hasState(states, ATSPI_STATE_HAS_POPUP) ? "AXPopUpButton" : "AXButton";
  }
  for (const RoleName& entryName : kRoleNames) {
    if (entryName.role == role) return entryName.name;
  }
  return "AXGroup";
}

bool isUnshownDocument(AtspiRole role, StateBits states) {
  return role == ATSPI_ROLE_DOCUMENT_WEB &&
         !(hasState(states, ATSPI_STATE_SHOWING) && hasState(states, ATSPI_STATE_VISIBLE));
}

std::string_view axSubrole(AtspiRole role, std::string_view xmlRoles, std::string_view tag) {
  // A header or footer inside sectioning content is no landmark: Chromium gives it a role
  // of its own, Firefox a section with its tag. One at the top of the page is a banner or
  // content-info landmark instead.
  bool section = role == ATSPI_ROLE_SECTION;
  if (role == ATSPI_ROLE_HEADER || (section && tag == "header")) return "AXSectionHeader";
  if (role == ATSPI_ROLE_FOOTER || (section && tag == "footer")) return "AXSectionFooter";
  // "xml-roles" may list fallback roles after the first; the first is the one in force.
  std::string_view first = xmlRoles.substr(0, xmlRoles.find(' '));
  for (const SubroleName& subrole : kXmlRoleSubroles) {
    if (subrole.xmlRole == first) return subrole.name;
  }
  return {};
}

bool isAnonymousBox(AtspiRole role, std::string_view tag) {
  return role == ATSPI_ROLE_SECTION && tag.empty();
}

bool isNamedFromContentRole(std::string_view computedRole) {
  for (std::string_view authorNamed : kAuthorNamedRoles) {
    if (authorNamed == computedRole) return false;
  }
  return true;
}

}  // namespace dashbridge
