#include "binding/provider_url.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

TEST(ProviderURLTest, AcceptsOnlyPlainHttpsOnTheProviderHosts) {
  const std::string dashboard(dashboardHost);
  const std::string login(loginHost);
  struct Case {
    const char* what;
    std::string text;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"dashboard host", "https://" + dashboard, true},
      {"login host with path, query and fragment", "https://" + login + "/a/b?c=d#e", true},
      {"dashboard host with a slash", "https://" + dashboard + "/", true},
      {"http", "http://" + dashboard + "/", false},
      {"scheme in capitals", "HTTPS://" + dashboard + "/", false},
      {"another scheme", "wss://" + dashboard + "/", false},
      {"host in capitals", "https://" + upperCased(dashboard) + "/", false},
      {"explicit port 443", "https://" + dashboard + ":443/", false},
      {"explicit other port", "https://" + login + ":8443/", false},
      {"empty port", "https://" + dashboard + ":/", false},
      {"user name", "https://someone@" + dashboard + "/", false},
      {"empty user name", "https://@" + dashboard + "/", false},
      {"user and password", "https://someone:secret@" + dashboard + "/", false},
      {"password only", "https://:secret@" + dashboard + "/", false},
      {"provider host as a prefix", "https://" + dashboard + ".example.org/", false},
      {"provider host as a suffix", "https://my" + dashboard + "/", false},
      {"trailing dot", "https://" + dashboard + "./", false},
      {"provider host in the path", "https://example.org/" + dashboard, false},
      {"provider host after a user-like fragment", "https://example.org#@" + dashboard, false},
      {"no authority", "https:" + dashboard, false},
      {"other host", "https://example.org/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Url> url = Url::parse(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(providerURL(url), c.expected) << c.text;
  }
}

TEST(ProviderURLTest, NoURLIsNotTheProvider) { EXPECT_FALSE(providerURL(std::nullopt)); }

}  // namespace
}  // namespace dashbridge
