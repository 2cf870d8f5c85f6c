#include "platform/atspi/atspi_replies.h"

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

// A value as an application would send it, in GVariant's text form.
class Parsed {
 public:
  explicit Parsed(const char* text) : value_(g_variant_ref_sink(g_variant_new_parsed(text))) {}
  ~Parsed() { g_variant_unref(value_); }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  GVariant* get() const { return value_; }

 private:
  GVariant* value_;
};

TEST(AtspiRepliesTest, TakesReferencesOnlyWithAUsableBusNameAndObject) {
  struct Case {
    const char* value;
    bool usable;
  };
  const Case cases[] = {
      {"(':1.42', objectpath '/org/a11y/atspi/accessible/7')", true},
      {"('org.a11y.atspi.Registry', objectpath '/org/a11y/atspi/accessible/root')", true},
      {"('', objectpath '/org/a11y/atspi/accessible/7')", false},
      {"('not a bus name', objectpath '/a')", false},
      {"(':1.42', objectpath '/org/a11y/atspi/null')", false},
      {"('1.42', objectpath '/a')", false},
      {"(':1.42', '/a')", false},  // a text where the path should be
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Parsed value(c.value);
    EXPECT_EQ(referenceIn(value.get()).has_value(), c.usable);
  }
}

TEST(AtspiRepliesTest, ListsOfReferencesAreWholeOrNone) {
  Parsed good("[(':1.4', objectpath '/a'), (':1.4', objectpath '/b')]");
  std::optional<std::vector<ObjectReference>> references = referencesIn(good.get());
  ASSERT_TRUE(references);
  EXPECT_EQ(*references, (std::vector<ObjectReference>{{":1.4", "/a"}, {":1.4", "/b"}}));
  Parsed oneBad("[(':1.4', objectpath '/a'), ('bad name', objectpath '/b')]");
  EXPECT_FALSE(referencesIn(oneBad.get()));
  Parsed empty("@a(so) []");
  EXPECT_EQ(referencesIn(empty.get()), std::vector<ObjectReference>{});
}

TEST(AtspiRepliesTest, StateWordsBecomeOneMask) {
  Parsed states("[uint32 0x00800102, 0x00000400]");
  EXPECT_EQ(stateBitsIn(states.get()), StateBits{0x00000400'00800102});
  Parsed signedWords("[0x102, 0x400]");  // "ai": not the protocol's type
  EXPECT_FALSE(stateBitsIn(signedWords.get()));
}

TEST(AtspiRepliesTest, RelationTargetsOfTheTwoTypesInOrder) {
  Parsed relations(
      "[(uint32 17, [(':1.4', objectpath '/described')]),"
      " (2, [(':1.4', objectpath '/labelling')]),"
      " (1, [(':1.4', objectpath '/labelled'), (':1.4', objectpath '/too')])]");
  std::optional<std::vector<ObjectReference>> targets =
      relationTargetsIn(relations.get(), ATSPI_RELATION_LABEL_FOR, ATSPI_RELATION_DESCRIPTION_FOR);
  ASSERT_TRUE(targets);
  EXPECT_EQ(*targets, (std::vector<ObjectReference>{
                          {":1.4", "/labelled"}, {":1.4", "/too"}, {":1.4", "/described"}}));
  // A bad target of another relation does not matter; one of these two spoils the read.
  Parsed badOther("[(uint32 2, [('x y', objectpath '/a')])]");
  EXPECT_EQ(
      relationTargetsIn(badOther.get(), ATSPI_RELATION_LABEL_FOR, ATSPI_RELATION_DESCRIPTION_FOR),
      std::vector<ObjectReference>{});
  Parsed badOwn("[(uint32 1, [('x y', objectpath '/a')])]");
  EXPECT_FALSE(
      relationTargetsIn(badOwn.get(), ATSPI_RELATION_LABEL_FOR, ATSPI_RELATION_DESCRIPTION_FOR));
}

}  // namespace
}  // namespace dashbridge
