#ifndef DASHBRIDGE_MCP_JSON_TEXT_H_
#define DASHBRIDGE_MCP_JSON_TEXT_H_

#include <nlohmann/json.hpp>
#include <string>

namespace dashbridge {

/// `value` as compact JSON text with its keys in byte order. A text that is not UTF-8 (a
/// browser identifier, say) is written with U+FFFD for its bad bytes instead of failing.
inline std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_JSON_TEXT_H_
