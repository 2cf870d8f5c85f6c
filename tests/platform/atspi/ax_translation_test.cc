#include "platform/atspi/ax_translation.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/roles.h"

namespace dashbridge {
namespace {

StateBits states(std::initializer_list<AtspiStateType> list) {
  StateBits bits = 0;
  for (AtspiStateType state : list) bits |= StateBits{1} << state;
  return bits;
}

const StateBits kShown = states({ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE, ATSPI_STATE_ENABLED});

TEST(AxRoleTest, TranslatesRolesByRoleAndStatesAlone) {
  struct Case {
    const char* what;
    AtspiRole role;
    StateBits states;
    const char* expected;
  };
  const Case cases[] = {
      {"the shown document", ATSPI_ROLE_DOCUMENT_WEB, kShown, "AXWebArea"},
      {"a background view's document is no page", ATSPI_ROLE_DOCUMENT_WEB,
       states({ATSPI_STATE_ENABLED}), "AXGroup"},
      {"a document showing but not visible", ATSPI_ROLE_DOCUMENT_WEB, states({ATSPI_STATE_SHOWING}),
       "AXGroup"},
      {"push button", ATSPI_ROLE_PUSH_BUTTON, kShown, "AXButton"},
      {"button with a pop-up", ATSPI_ROLE_PUSH_BUTTON, kShown | states({ATSPI_STATE_HAS_POPUP}),
       "AXPopUpButton"},
      {"combo box", ATSPI_ROLE_COMBO_BOX, kShown | states({ATSPI_STATE_HAS_POPUP}),
       "AXPopUpButton"},
      {"editable combo box is an entry", ATSPI_ROLE_COMBO_BOX,
       kShown | states({ATSPI_STATE_EDITABLE}), "AXTextField"},
      {"link", ATSPI_ROLE_LINK, kShown, "AXLink"},
      {"heading", ATSPI_ROLE_HEADING, kShown, "AXHeading"},
      {"text leaf", ATSPI_ROLE_STATIC, kShown, "AXStaticText"},
      {"page tab", ATSPI_ROLE_PAGE_TAB, kShown, "AXRadioButton"},
      {"page tab list", ATSPI_ROLE_PAGE_TAB_LIST, kShown, "AXTabGroup"},
      {"table", ATSPI_ROLE_TABLE, kShown, "AXTable"},
      {"table row", ATSPI_ROLE_TABLE_ROW, kShown, "AXRow"},
      {"table cell", ATSPI_ROLE_TABLE_CELL, kShown, "AXCell"},
      {"column header", ATSPI_ROLE_COLUMN_HEADER, kShown, "AXCell"},
      {"progress bar", ATSPI_ROLE_PROGRESS_BAR, kShown, "AXProgressIndicator"},
      {"entry", ATSPI_ROLE_ENTRY, kShown, "AXTextField"},
      {"read-only entry is still an entry", ATSPI_ROLE_ENTRY, states({ATSPI_STATE_READ_ONLY}),
       "AXTextField"},
      {"multi-line entry", ATSPI_ROLE_ENTRY, kShown | states({ATSPI_STATE_MULTI_LINE}),
       "AXTextArea"},
      {"password text", ATSPI_ROLE_PASSWORD_TEXT, kShown, "AXSecureTextField"},
      {"editable section (contenteditable)", ATSPI_ROLE_SECTION,
       kShown | states({ATSPI_STATE_EDITABLE, ATSPI_STATE_MULTI_LINE}), "AXTextArea"},
      {"editable text leaf", ATSPI_ROLE_STATIC, kShown | states({ATSPI_STATE_EDITABLE}),
       "AXTextField"},
      {"spin button", ATSPI_ROLE_SPIN_BUTTON, kShown, "AXTextField"},
      {"frame", ATSPI_ROLE_FRAME, kShown | states({ATSPI_STATE_ACTIVE}), "AXWindow"},
      {"application", ATSPI_ROLE_APPLICATION, kShown, "AXApplication"},
      {"a select's menu", ATSPI_ROLE_MENU, kShown, "AXMenu"},
      {"a select's option", ATSPI_ROLE_MENU_ITEM, kShown, "AXMenuItem"},
      {"landmark", ATSPI_ROLE_LANDMARK, kShown, "AXGroup"},
      {"panel", ATSPI_ROLE_PANEL, kShown, "AXGroup"},
      {"section header", ATSPI_ROLE_HEADER, kShown, "AXGroup"},
      {"an unknown role is a container", ATSPI_ROLE_UNKNOWN, kShown, "AXGroup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(axRole(c.role, c.states), c.expected);
  }
}

TEST(AxRoleTest, OnlyTextFieldRolesAreEntries) {
  EXPECT_TRUE(isTextEntryRole("AXTextField"));
  EXPECT_TRUE(isTextEntryRole("AXTextArea"));
  EXPECT_TRUE(isTextEntryRole("AXSecureTextField"));
  EXPECT_FALSE(isTextEntryRole("AXStaticText"));
  EXPECT_FALSE(isTextEntryRole("AXWebArea"));
}

TEST(AxSubroleTest, TranslatesLandmarksAndSectionHeaders) {
  struct Case {
    const char* what;
    AtspiRole role;
    const char* xmlRoles;
    const char* tag;
    const char* expected;
  };
  const Case cases[] = {
      {"navigation landmark", ATSPI_ROLE_LANDMARK, "navigation", "nav", "AXLandmarkNavigation"},
      {"main landmark", ATSPI_ROLE_LANDMARK, "main", "main", "AXLandmarkMain"},
      {"banner", ATSPI_ROLE_LANDMARK, "banner", "header", "AXLandmarkBanner"},
      {"content info", ATSPI_ROLE_LANDMARK, "contentinfo", "footer", "AXLandmarkContentInfo"},
      {"complementary", ATSPI_ROLE_LANDMARK, "complementary", "", "AXLandmarkComplementary"},
      {"search", ATSPI_ROLE_LANDMARK, "search", "", "AXLandmarkSearch"},
      {"region", ATSPI_ROLE_LANDMARK, "region", "", "AXLandmarkRegion"},
      {"the first of several roles counts", ATSPI_ROLE_LANDMARK, "navigation main", "",
       "AXLandmarkNavigation"},
      {"a fallback role does not", ATSPI_ROLE_LANDMARK, "note navigation", "", ""},
      {"Chromium's header inside sectioning content", ATSPI_ROLE_HEADER, "", "header",
       "AXSectionHeader"},
      {"Chromium's footer inside sectioning content", ATSPI_ROLE_FOOTER, "", "footer",
       "AXSectionFooter"},
      {"Firefox's header inside sectioning content", ATSPI_ROLE_SECTION, "", "header",
       "AXSectionHeader"},
      {"Firefox's footer inside sectioning content", ATSPI_ROLE_SECTION, "", "footer",
       "AXSectionFooter"},
      {"the tag of another role does not count", ATSPI_ROLE_PANEL, "", "header", ""},
      {"page tab", ATSPI_ROLE_PAGE_TAB, "tab", "a", "AXTabButton"},
      {"a group has none", ATSPI_ROLE_PANEL, "group", "div", ""},
      {"no xml-roles", ATSPI_ROLE_SECTION, "", "div", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(axSubrole(c.role, c.xmlRoles, c.tag), c.expected);
  }
}

TEST(WebKitTranslationTest, TellsAnonymousBoxesAndNamesFromContent) {
  EXPECT_TRUE(isAnonymousBox(ATSPI_ROLE_SECTION, ""));
  EXPECT_FALSE(isAnonymousBox(ATSPI_ROLE_SECTION, "p"));
  EXPECT_FALSE(isAnonymousBox(ATSPI_ROLE_PANEL, ""));
  struct Case {
    const char* computedRole;
    bool fromContent;
  };
  const Case cases[] = {
      {"group", false},   {"navigation", false}, {"region", false},
      {"toolbar", false}, {"button", true},      {"link", true},
      {"heading", true},  {"paragraph", true},   {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.computedRole);
    EXPECT_EQ(isNamedFromContentRole(c.computedRole), c.fromContent);
  }
}

}  // namespace
}  // namespace dashbridge
