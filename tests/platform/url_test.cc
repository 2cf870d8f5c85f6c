#include "platform/url.h"

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

using Part = std::optional<std::string>;
const Part none = std::nullopt;

TEST(UrlTest, ReportsEachPartAsWritten) {
  struct Case {
    const char* text;
    const char* scheme;
    Part user;
    Part password;
    Part host;
    Part port;
    const char* path;
    Part query;
    Part fragment;
  } cases[] = {
      {"https://dashboard.example.com", "https", none, none, "dashboard.example.com", none, "",
       none, none},
      {"https://h/", "https", none, none, "h", none, "/", none, none},
      {"https://h/a", "https", none, none, "h", none, "/a", none, none},
      {"https://h/a/b/", "https", none, none, "h", none, "/a/b/", none, none},
      {"https://h//a", "https", none, none, "h", none, "//a", none, none},
      {"https://h/a%20b", "https", none, none, "h", none, "/a%20b", none, none},
      {"HTTPS://Dashboard.Example.COM/", "HTTPS", none, none, "Dashboard.Example.COM", none, "/",
       none, none},
      {"https://user@h/", "https", "user", none, "h", none, "/", none, none},
      {"https://@h/", "https", "", none, "h", none, "/", none, none},
      {"https://user:pw@h/", "https", "user", "pw", "h", none, "/", none, none},
      {"https://user:@h/", "https", "user", "", "h", none, "/", none, none},
      {"https://:pw@h/", "https", "", "pw", "h", none, "/", none, none},
      {"https://h:443/", "https", none, none, "h", "443", "/", none, none},
      {"https://h:/", "https", none, none, "h", "", "/", none, none},
      {"https://h:", "https", none, none, "h", "", "", none, none},
      {"https://[::1]:/", "https", none, none, "::1", "", "/", none, none},
      {"https://[::1]/", "https", none, none, "::1", none, "/", none, none},
      {"https://h/?", "https", none, none, "h", none, "/", "", none},
      {"https://h/#", "https", none, none, "h", none, "/", none, ""},
      {"https://h?", "https", none, none, "h", none, "", "", none},
      {"https://h/list?page=2#top", "https", none, none, "h", none, "/list", "page=2", "top"},
      {"https://h/list#", "https", none, none, "h", none, "/list", none, ""},
      {"/", "", none, none, none, none, "/", none, none},
      {"/websites/list", "", none, none, none, none, "/websites/list", none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Url> url = Url::parse(c.text);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->user(), c.user);
    EXPECT_EQ(url->password(), c.password);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->query(), c.query);
    EXPECT_EQ(url->fragment(), c.fragment);
  }
}

TEST(UrlTest, RejectsTextThatIsNoUrlReference) {
  const char* texts[] = {
      "", " https://h/", "https://h/ ", "https://a b/", "https://h:8x/", "https://h/a#b#c"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Url::parse(text));
  }
}

TEST(UrlTest, EqualWhenTheTextsAre) {
  EXPECT_EQ(Url::parse("https://h/a?b"), Url::parse("https://h/a?b"));
  EXPECT_NE(Url::parse("https://h"), Url::parse("https://h/"));
  EXPECT_NE(Url::parse("https://h/"), Url::parse("https://H/"));
  EXPECT_NE(Url::parse("https://h/"), Url::parse("https://h:443/"));
  EXPECT_NE(Url::parse("https://h/"), Url::parse("https://h/?"));
}

}  // namespace
}  // namespace dashbridge
