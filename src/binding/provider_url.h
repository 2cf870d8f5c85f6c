#ifndef DASHBRIDGE_BINDING_PROVIDER_URL_H_
#define DASHBRIDGE_BINDING_PROVIDER_URL_H_

#include <array>
#include <optional>
#include <string_view>

#include "platform/url.h"

namespace dashbridge {

/// The host of the customer dashboard; a constant of the build.
extern const std::string_view dashboardHost;
/// The host of the provider's sign-in pages; a constant of the build.
extern const std::string_view loginHost;
/// The provider's hosts: the dashboard host, then the sign-in host.
extern const std::array<std::string_view, 2> providerHosts;

/// True when `url` is an https URL without user, password or explicit port whose host
/// is exactly one of the provider's hosts. Path, query and fragment are not looked at.
bool providerURL(const std::optional<Url>& url);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BINDING_PROVIDER_URL_H_
