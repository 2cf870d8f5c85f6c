#include "binding/provider_url.h"

#include <algorithm>

namespace dashbridge {

const std::string_view dashboardHost = DASHBRIDGE_DASHBOARD_HOST;
const std::string_view loginHost = DASHBRIDGE_LOGIN_HOST;
const std::array<std::string_view, 2> providerHosts = {dashboardHost, loginHost};

bool providerURL(const std::optional<Url>& url) {
  if (!url || url->scheme() != "https") return false;
  if (url->user() || url->password() || url->port()) return false;
  const std::optional<std::string>& host = url->host();
  return host &&
         std::find(providerHosts.begin(), providerHosts.end(), *host) != providerHosts.end();
}

}  // namespace dashbridge
