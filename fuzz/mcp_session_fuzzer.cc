// The MCP session over any byte stream, split into lines as the server reads its input and
// with its bounds, on the built-in sample desktop: a line gets at most one reply, and every
// reply is one line of JSON-RPC, a response with a result object or an error of an integer
// code and a message, or in a batch a non-empty array of them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "mcp/line_reader.h"
#include "mcp/mcp_server.h"
#include "sample_desktop.h"

using namespace dashbridge;
using Json = nlohmann::json;

namespace {

void checkResponse(const Json& response, const std::string& reply) {
  FUZZ_CHECK(response.is_object(), "a response that is no object in " + reply);
  FUZZ_CHECK(response.value("jsonrpc", "") == "2.0", "no jsonrpc 2.0 in " + reply);
  if (response.contains("id")) {
    const Json& id = response["id"];
    FUZZ_CHECK(id.is_null() || id.is_string() || id.is_number_integer(), "a bad id in " + reply);
  }
  bool isResult = response.contains("result");
  FUZZ_CHECK(isResult != response.contains("error"), "not one of result and error in " + reply);
  if (isResult) {
    FUZZ_CHECK(response["result"].is_object(), "a result that is no object in " + reply);
    FUZZ_CHECK(response.contains("id") && !response["id"].is_null(), "a result without id");
    return;
  }
  const Json& error = response["error"];
  FUZZ_CHECK(error.is_object() && error.contains("code") && error["code"].is_number_integer(),
             "an error without an integer code in " + reply);
  FUZZ_CHECK(error.contains("message") && error["message"].is_string(),
             "an error without a message in " + reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SimulatedDesktop desktop = sampleDesktop();
  Platform platform = desktop.platform();
  BrowserBridge bridge(platform);
  McpSession session(bridge, [](double) {});

  std::size_t at = 0;
  LineReader lines(
      [&](char* buffer, std::size_t room) {
        std::size_t count = std::min(room, size - at);
        std::memcpy(buffer, data + at, count);
        at += count;
        return count;
      },
      kMaxMessageBytes);
  while (std::optional<InputLine> line = lines.next()) {
    std::optional<std::string> reply =
        line->tooLong ? session.answerTooLong() : session.answer(line->text);
    if (!reply) continue;
    FUZZ_CHECK(reply->find('\n') == std::string::npos, "a line feed inside " + *reply);
    Json value = Json::parse(*reply, nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(!value.is_discarded(), "a reply that is not JSON: " + *reply);
    if (!value.is_array()) {
      checkResponse(value, *reply);
      continue;
    }
    FUZZ_CHECK(!value.empty(), "an empty batch reply");
    for (const Json& response : value) checkResponse(response, *reply);
  }
  return 0;
}
