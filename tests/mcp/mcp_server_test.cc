#include "mcp/mcp_server.h"

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/bridge_error.h"
#include "mcp/failure_advice.h"
#include "mcp/mcp_stream_server.h"
#include "platform/simulated/simulated_desktop.h"
#include "platform/simulated/world_file.h"

namespace dashbridge {
namespace {

using Json = nlohmann::json;

std::string initializeLine(std::string_view revision, int id = 1) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"method", "initialize"},
              {"params",
               {{"protocolVersion", revision},
                {"capabilities", Json::object()},
                {"clientInfo", {{"name", "test"}, {"version", "1"}}}}}}
      .dump();
}

std::string callLine(std::string_view tool, int id, Json arguments = Json::object()) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"method", "tools/call"},
              {"params", {{"name", tool}, {"arguments", std::move(arguments)}}}}
      .dump();
}

// Reads `text` a few bytes at a time, so that lines end inside a read and across reads.
ReadSome readingFrom(std::string text, std::size_t step = 7) {
  auto at = std::make_shared<std::size_t>(0);
  return [text = std::move(text), step, at](char* buffer, std::size_t size) {
    std::size_t count = std::min({size, step, text.size() - *at});
    text.copy(buffer, count, *at);
    *at += count;
    return count;
  };
}

// The built-in sample with a bridge over it, fresh for each case of a table.
struct Sample {
  std::unique_ptr<SimulatedDesktop> desktop = loadBuiltInSample();
  Platform platform = desktop->platform();
  BrowserBridge bridge{platform};
};

// A session over the built-in sample's bridge.
class McpSessionTest : public ::testing::Test {
 protected:
  // The reply to `line` as JSON; null when there is none.
  Json send(std::string_view line) {
    std::optional<std::string> reply = session.answer(line);
    return reply ? Json::parse(*reply) : Json();
  }

  Json initialize(std::string_view revision) { return send(initializeLine(revision)); }

  // The tools/call result of `tool` without arguments.
  Json call(std::string_view tool) { return send(callLine(tool, 9))["result"]; }

  void setBusy(const std::string& page, bool busy) {
    desktop->pages.at(page).attributes["AXElementBusy"] = {0, busy};
  }

  std::unique_ptr<SimulatedDesktop> desktop = loadBuiltInSample();
  Platform platform = desktop->platform();
  BrowserBridge bridge{platform};
  // The slices of the walk's pauses, and what a test does in one (by its number from 1).
  int pauses = 0;
  std::function<void(int slice)> onPause;
  // The progress notifications sent, parsed.
  std::vector<Json> sent;
  McpSession session{
      bridge,
      [this](double) {
        ++pauses;
        if (onPause) onPause(pauses);
      },
      {},
      CallLink{[this](const std::string& line) { sent.push_back(Json::parse(line)); }, {}}};
};

// How many slices of a pause a session makes of one pause of the walk.
constexpr int kSlicesAPause = 10;

TEST_F(McpSessionTest, AnswersWithTheRequestedRevisionWhenItIsSpokenElseTheNewest) {
  struct Case {
    const char* requested;
    const char* answered;
  };
  const Case cases[] = {
      {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
      {"2024-11-05", "2024-11-05"}, {"2024-10-07", "2024-10-07"}, {"2026-01-01", "2025-11-25"},
      {"1.0", "2025-11-25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    McpSession fresh(bridge, [](double) {});
    Json reply = Json::parse(*fresh.answer(initializeLine(c.requested)));
    EXPECT_EQ(reply["id"], 1);
    EXPECT_EQ(reply["result"]["protocolVersion"], c.answered);
    EXPECT_EQ(reply["result"]["capabilities"], Json::parse(R"({"tools": {}})"));
    EXPECT_EQ(reply["result"]["serverInfo"]["name"], "dashbridge-mcp");
    ASSERT_NE(fresh.revision(), nullptr);
    EXPECT_EQ(fresh.revision()->name, c.answered);
  }
}

TEST_F(McpSessionTest, ServesOnlyPingAndInitializeBeforeInitialize) {
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"),
            Json::parse(R"({"jsonrpc":"2.0","id":1,"result":{}})"));
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})")["error"]["code"], -32600);
  EXPECT_EQ(send(callLine("observe", 3))["error"]["code"], -32600);
  // An initialize without protocolVersion is refused and initializes nothing.
  Json withoutRevision = send(R"({"jsonrpc":"2.0","id":4,"method":"initialize","params":{
      "capabilities":{},"clientInfo":{"name":"t","version":"1"}}})");
  EXPECT_EQ(withoutRevision["error"]["code"], -32602);
  EXPECT_EQ(session.revision(), nullptr);
  EXPECT_EQ(initialize("2025-11-25")["result"]["protocolVersion"], "2025-11-25");
  EXPECT_EQ(initialize("2025-06-18")["error"]["code"], -32600);
  EXPECT_EQ(session.revision()->name, "2025-11-25");
  EXPECT_EQ(desktop->calls().size(), 0u);
}

TEST_F(McpSessionTest, AnswersEveryMalformedMessageWithItsErrorAndNeverANotification) {
  initialize("2025-11-25");
  constexpr int kNoReply = 0;
  const Json unreadable;  // the error has no id: it could not be read
  const std::string badId = "Invalid Request: an id is a string or an integer";
  struct Case {
    const char* what;
    std::string line;
    int code;
    std::string message;
    Json id;
  };
  const Case cases[] = {
      {"not JSON", R"({"jsonrpc":"2.0",)", -32700, "Parse error", unreadable},
      {"a NUL byte after the message",
       std::string(R"({"jsonrpc":"2.0","id":1,"method":"ping"})") + '\0', -32700, "Parse error",
       unreadable},
      {"a string that is not UTF-8", "{\"jsonrpc\":\"2.0\",\"id\":\"\xff\",\"method\":\"ping\"}",
       -32700, "Parse error", unreadable},
      {"a number", "5", -32600, "Invalid Request", unreadable},
      {"an id that is a boolean", R"({"jsonrpc":"2.0","id":true,"method":"ping"})", -32600, badId,
       unreadable},
      {"an id that is a fraction", R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", -32600, badId,
       unreadable},
      {"an id that is null", R"({"jsonrpc":"2.0","id":null,"method":"ping"})", -32600, badId,
       unreadable},
      {"another JSON-RPC version", R"({"jsonrpc":"1.0","id":"a","method":"ping"})", -32600,
       "Invalid Request: jsonrpc must be \"2.0\"", "a"},
      {"no method", R"({"jsonrpc":"2.0","id":7})", -32600,
       "Invalid Request: method must be a string", 7},
      {"params that are a number", R"({"jsonrpc":"2.0","id":7,"method":"ping","params":3})", -32600,
       "Invalid Request: params must be an object", 7},
      {"params that are an array", R"({"jsonrpc":"2.0","id":7,"method":"ping","params":[]})",
       -32602, "Invalid params: params must be an object", 7},
      {"an unknown method", R"({"jsonrpc":"2.0","id":7,"method":"resources/list"})", -32601,
       "Method not found: resources/list", 7},
      {"logging, which is not offered",
       R"({"jsonrpc":"2.0","id":7,"method":"logging/setLevel","params":{"level":"debug"}})", -32601,
       "Method not found: logging/setLevel", 7},
      {"an unknown tool", callLine("delete_everything", 7), -32602,
       "Unknown tool: delete_everything", 7},
      {"a tool call without a name",
       R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{}})", -32602,
       "Invalid params: name must be a string", 7},
      {"arguments that are no object", callLine("observe", 7, Json::array()), -32602,
       "Invalid params: arguments must be an object", 7},
      {"a cursor for the tool list",
       R"({"jsonrpc":"2.0","id":7,"method":"tools/list","params":{"cursor":"2"}})", -32602,
       "Invalid params: the tool list has no pages", 7},
      {"a batch", R"([{"jsonrpc":"2.0","id":7,"method":"ping"}])", -32600,
       "Invalid Request: protocol revision 2025-11-25 has no batches", unreadable},
      {"the initialized notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
       kNoReply, "", unreadable},
      {"a cancellation",
       R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":7}})", kNoReply,
       "", unreadable},
      {"an unknown notification",
       R"({"jsonrpc":"2.0","method":"notifications/whatever","params":[1]})", kNoReply, "",
       unreadable},
      {"a response", R"({"jsonrpc":"2.0","id":7,"result":{}})", kNoReply, "", unreadable},
      {"an error response with a null id",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":1,"message":"x"}})", kNoReply, "", unreadable},
      {"a blank line", " \t\r", kNoReply, "", unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> reply = session.answer(c.line);
    if (c.code == kNoReply) {
      EXPECT_FALSE(reply) << *reply;
      continue;
    }
    ASSERT_TRUE(reply);
    Json expected = {{"jsonrpc", "2.0"}, {"error", {{"code", c.code}, {"message", c.message}}}};
    if (!c.id.is_null()) expected["id"] = c.id;
    EXPECT_EQ(Json::parse(*reply), expected);
  }
  // The session still serves.
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":8,"method":"ping"})")["result"], Json::object());
  EXPECT_EQ(desktop->calls().size(), 0u);
}

TEST_F(McpSessionTest, FollowsTheRevisionInBatchesArgumentErrorsAndUnreadableIds) {
  struct Case {
    const char* revision;
    bool batches;
    bool argumentErrorIsToolError;
    bool unreadableIdOmitted;
  };
  const Case cases[] = {
      {"2025-11-25", false, true, true},
      {"2025-06-18", false, false, false},
      {"2025-03-26", true, false, false},
      {"2024-11-05", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revision);
    McpSession fresh(bridge, [](double) {});
    fresh.answer(initializeLine(c.revision));
    auto send = [&fresh](std::string_view line) {
      std::optional<std::string> reply = fresh.answer(line);
      return reply ? Json::parse(*reply) : Json();
    };

    Json batch = send(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},
                          {"jsonrpc":"2.0","method":"notifications/initialized"},
                          {"jsonrpc":"2.0","id":2,"method":"nothing"}])");
    if (c.batches) {
      EXPECT_EQ(batch, Json::parse(R"([{"jsonrpc":"2.0","id":1,"result":{}},
          {"jsonrpc":"2.0","id":2,
           "error":{"code":-32601,"message":"Method not found: nothing"}}])"));
      EXPECT_TRUE(send(R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])").is_null());
      EXPECT_EQ(send("[]")["error"]["code"], -32600);
      EXPECT_EQ(send(R"([5])"), Json::parse(R"([{"jsonrpc":"2.0","id":null,
          "error":{"code":-32600,"message":"Invalid Request"}}])"));
      EXPECT_EQ(send("[" + initializeLine(c.revision, 3) + "]")[0]["error"]["code"], -32600);
    } else {
      EXPECT_EQ(batch["error"]["code"], -32600);
    }

    Json parseError = send("{");
    EXPECT_EQ(parseError.contains("id"), !c.unreadableIdOmitted);
    if (!c.unreadableIdOmitted) {
      EXPECT_TRUE(parseError["id"].is_null());
    }

    Json withArguments = send(callLine("observe", 4, {{"verbose", true}}));
    if (c.argumentErrorIsToolError) {
      EXPECT_EQ(withArguments["result"]["isError"], true);
      const std::string text = withArguments["result"]["content"][0]["text"];
      EXPECT_EQ(Json::parse(text)["reason"], "action");
    } else {
      EXPECT_EQ(withArguments["error"]["code"], -32602);
    }
  }
}

TEST_F(McpSessionTest, DescribesTheToolsAsTheRevisionKnowsThem) {
  struct Case {
    const char* revision;
    bool annotations;
    bool titlesAndOutputSchemas;
  };
  const Case cases[] = {
      {"2025-11-25", true, true},
      {"2025-06-18", true, true},
      {"2025-03-26", true, false},
      {"2024-11-05", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revision);
    McpSession fresh(bridge, [](double) {});
    fresh.answer(initializeLine(c.revision));
    Json listed = Json::parse(*fresh.answer(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
    const Json& tools = listed["result"]["tools"];
    std::vector<std::string> names;
    for (const Json& tool : tools) {
      names.push_back(tool["name"]);
      EXPECT_EQ(tool["inputSchema"], Json::parse(R"({"type":"object","properties":{},
                                                     "additionalProperties":false})"));
      EXPECT_FALSE(tool["description"].get<std::string>().empty());
      EXPECT_EQ(tool.contains("annotations"), c.annotations);
      EXPECT_EQ(tool.contains("title"), c.titlesAndOutputSchemas);
      EXPECT_EQ(tool.contains("outputSchema"), c.titlesAndOutputSchemas);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"open", "observe", "websites", "collaborations",
                                               "next_page", "list_websites"}));
    // The walk's bounds, as its description states them.
    const std::string walk = tools[5]["description"];
    std::ostringstream pause;
    pause << kSettlePauseSeconds;
    EXPECT_NE(walk.find("up to " + std::to_string(kSettleObservations) + " times, " + pause.str() +
                        " seconds apart"),
              std::string::npos);
    EXPECT_NE(walk.find("at most " + std::to_string(kMaxListPages) + " pages"), std::string::npos);
    if (c.annotations) {
      EXPECT_EQ(tools[1]["annotations"]["readOnlyHint"], true);
      for (int pressing : {0, 2, 3, 4, 5}) {
        EXPECT_EQ(tools[pressing]["annotations"]["readOnlyHint"], false);
        EXPECT_EQ(tools[pressing]["annotations"]["destructiveHint"], false);
      }
    }
  }
}

TEST_F(McpSessionTest, GivesTheBridgesReplyAsStructuredContentAndAsText) {
  initialize("2025-11-25");
  Json opened = call("open");
  EXPECT_EQ(opened["structuredContent"],
            Json::parse(R"({"browser":"org.example.browser","opened":true})"));
  EXPECT_EQ(opened["content"], Json::parse(R"([{"type":"text",
      "text":"{\"browser\":\"org.example.browser\",\"opened\":true}"}])"));
  EXPECT_FALSE(opened.contains("isError"));

  EXPECT_EQ(call("observe")["structuredContent"], Json::parse(R"({"actions":["websites"],
      "domains":[],"inList":false,"loading":false,"signedIn":false,"view":"unknown"})"));
  EXPECT_EQ(call("websites")["structuredContent"], Json::parse(R"({"clicked":true})"));
  EXPECT_EQ(call("next_page")["structuredContent"], Json::parse(R"({"clicked":true})"));
  EXPECT_EQ(call("observe")["structuredContent"]["domains"],
            Json::parse(R"(["blue-fern-garden.com","quiet-pages.net"])"));

  Json refused = call("open");
  EXPECT_EQ(refused["isError"], true);
  EXPECT_FALSE(refused.contains("structuredContent"));
  EXPECT_EQ(Json::parse(refused["content"][0]["text"].get<std::string>())["reason"], "action");
}

TEST_F(McpSessionTest, GivesNoStructuredContentBeforeTheRevisionThatHasIt) {
  initialize("2025-03-26");
  Json opened = call("open");
  EXPECT_FALSE(opened.contains("structuredContent"));
  EXPECT_EQ(Json::parse(opened["content"][0]["text"].get<std::string>()),
            Json::parse(R"({"browser":"org.example.browser","opened":true})"));
}

TEST_F(McpSessionTest, ListsTheWebsitesOrTellsWhereTheWalkStopped) {
  initialize("2025-11-25");
  EXPECT_EQ(call("list_websites")["structuredContent"], Json::parse(R"({
      "owned":["alpine-bakery.com","harbor-lights.org","studio-nord.de",
               "blue-fern-garden.com","quiet-pages.net"],
      "collaborations":["mountain-trail-club.org","orchard-supply.co.uk"]})"));
  EXPECT_EQ(pauses, 0);

  // Ended on the collaborations list, a second walk has no way back to the own list.
  Json stopped = call("list_websites");
  EXPECT_EQ(stopped["isError"], true);
  Json detail = Json::parse(stopped["content"][0]["text"].get<std::string>());
  EXPECT_EQ(detail["reason"], "unexpectedPage");
  EXPECT_NE(detail["advice"].get<std::string>().find("home page"), std::string::npos);
  EXPECT_EQ(stopped["structuredContent"], detail);
}

TEST_F(McpSessionTest, AFailedWalkKeepsTheWebsitesOfThePagesItRead) {
  setBusy("collaborations", true);
  struct Case {
    const char* revision;
    bool structured;
  };
  for (const Case& c : {Case{"2025-11-25", true}, Case{"2025-03-26", false}}) {
    SCOPED_TRACE(c.revision);
    McpSession fresh(bridge, [](double) {});
    fresh.answer(initializeLine(c.revision));
    desktop->currentPage = "home";
    Json stopped = Json::parse(*fresh.answer(callLine("list_websites", 2)))["result"];
    Json expected = Json::parse(R"({"reason":"loading","list":"collaborations","pagesRead":0,
        "owned":["alpine-bakery.com","harbor-lights.org","studio-nord.de",
                 "blue-fern-garden.com","quiet-pages.net"],"collaborations":[]})");
    expected["advice"] = adviceFor(WalkStop::loading);
    EXPECT_EQ(stopped["isError"], true);
    EXPECT_EQ(Json::parse(stopped["content"][0]["text"].get<std::string>()), expected);
    EXPECT_EQ(stopped.contains("structuredContent"), c.structured);
    if (c.structured) {
      EXPECT_EQ(stopped["structuredContent"], expected);
    }
  }
}

// A tools/call of list_websites, with a progress token when one is given.
std::string walkLine(int id, std::optional<Json> token = std::nullopt) {
  Json call = Json::parse(callLine("list_websites", id));
  if (token) call["params"]["_meta"] = {{"progressToken", *token}};
  return call.dump();
}

std::string cancelLine(Json requestId) {
  return Json{{"jsonrpc", "2.0"},
              {"method", "notifications/cancelled"},
              {"params", {{"requestId", std::move(requestId)}, {"reason", "test"}}}}
      .dump();
}

TEST_F(McpSessionTest, ReportsTheWalksProgressWhenTheCallCarriesAToken) {
  struct Case {
    const char* what;
    const char* revision;
    std::optional<Json> token;
    bool messages;
  };
  const Case cases[] = {
      {"an integer token", "2025-11-25", Json(7), true},
      {"a text token", "2025-06-18", Json("walk"), true},
      {"a revision without progress messages", "2024-11-05", Json(7), false},
      {"no token", "2025-11-25", std::nullopt, false},
      {"a token that is no text or number", "2025-11-25", Json::array(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sample sample;
    sent.clear();
    McpSession walking(
        sample.bridge, [](double) {}, {},
        CallLink{[this](const std::string& line) { sent.push_back(Json::parse(line)); }, {}});
    walking.answer(initializeLine(c.revision));
    Json result = Json::parse(*walking.answer(walkLine(2, c.token)))["result"];
    EXPECT_FALSE(result.contains("isError"));
    bool reported = c.token && !c.token->is_array();
    // The sample's three pages, read without a wait.
    ASSERT_EQ(sent.size(), reported ? 3u : 0u);
    for (size_t at = 0; at < sent.size(); ++at) {
      EXPECT_EQ(sent[at]["method"], "notifications/progress");
      EXPECT_EQ(sent[at]["params"]["progressToken"], *c.token);
      EXPECT_EQ(sent[at]["params"]["progress"], at + 1);
      EXPECT_EQ(sent[at]["params"].contains("message"), c.messages);
    }
    if (c.messages) {
      EXPECT_EQ(sent[1]["params"]["message"], "own list: 2 pages read");
    }
  }
}

TEST_F(McpSessionTest, ACancelledCallIsNotAnsweredAndPressesNothingMore) {
  struct Case {
    const char* what;
    Json cancelled;  // the request id the cancellation names
    bool stops;
  };
  const Case cases[] = {
      {"the running call", Json(2), true},
      {"the running call's id as a text", Json("2"), false},
      {"another request", Json(3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sample sample;
    SimulatedDesktop::StoredAttribute& busy =
        sample.desktop->pages.at("own-list-2").attributes["AXElementBusy"];
    busy = {0, true};
    McpSession* running = nullptr;
    // The cancellation comes while the walk waits for the second page of the own list.
    McpSession walking(sample.bridge, [&](double) {
      if (std::get<bool>(busy.value)) {
        EXPECT_EQ(running->answerBesideCall(cancelLine(c.cancelled)), std::nullopt);
        busy = {0, false};
      }
    });
    running = &walking;
    walking.answer(initializeLine("2025-11-25"));
    std::optional<std::string> reply = walking.answer(walkLine(2));
    EXPECT_EQ(reply.has_value(), !c.stops);
    EXPECT_EQ(walking.callCancelled(), c.stops);
    // "websites" and "next-page" only, when cancelled; the next request is answered.
    EXPECT_EQ(sample.desktop->count("press"), c.stops ? 2 : 3);
    EXPECT_EQ(Json::parse(*walking.answer(callLine("observe", 4)))["id"], 4);
  }
}

TEST_F(McpSessionTest, AnswersBesideARunningCallButCarriesOutNoOther) {
  initialize("2025-11-25");
  Json besideCall = Json::parse(*session.answerBesideCall(callLine("observe", 5)));
  EXPECT_EQ(besideCall["id"], 5);
  EXPECT_EQ(besideCall["result"]["isError"], true);
  EXPECT_EQ(Json::parse(besideCall["result"]["content"][0]["text"].get<std::string>())["reason"],
            "busy");
  EXPECT_EQ(Json::parse(*session.answerBesideCall(R"({"jsonrpc":"2.0","id":6,"method":"ping"})")),
            Json::parse(R"({"jsonrpc":"2.0","id":6,"result":{}})"));
  EXPECT_EQ(Json::parse(*session.answerBesideCall(
                R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})"))["result"]["tools"]
                .size(),
            6u);
  EXPECT_EQ(desktop->calls().size(), 0u);
}

TEST_F(McpSessionTest, RefusesMessagesBeyondTheBoundsUnparsed) {
  initialize("2025-03-26");
  auto nested = [](int depth, std::string_view inside = "") {
    return R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{"_meta":)" +
           std::string(depth - 2, '[') + std::string(inside) + std::string(depth - 2, ']') + "}}";
  };
  // A ping that holds `count` values as the bound counts them (the message, its params,
  // the list, and the commas between members), the list's first member `first`.
  auto holding = [](size_t count, std::string_view first = "0") {
    std::string members(first);
    for (size_t n = 6; n < count; ++n) members += ",0";
    return R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{"_meta":[)" + members + "]}}";
  };
  auto batch = [](size_t count) {
    std::string text = "[";
    for (size_t n = 0; n < count; ++n) {
      text += std::string(n ? "," : "") + R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    }
    return text + "]";
  };
  struct Case {
    const char* what;
    std::string line;
    int code;  // 0: answered
  };
  const Case cases[] = {
      {"as deep as a message may nest", nested(kMaxMessageDepth), 0},
      {"a level deeper", nested(kMaxMessageDepth + 1), -32600},
      {"brackets inside a text", nested(kMaxMessageDepth, R"("\"[[{{")"), 0},
      {"a hundred thousand levels", nested(100000), -32600},
      {"as many values as a message may hold", holding(kMaxMessageValues), 0},
      {"one more", holding(kMaxMessageValues + 1), -32600},
      {"commas inside a text", holding(kMaxMessageValues, R"(",,\",,")"), 0},
      {"a batch as long as batches may be", batch(kMaxBatchMessages), 0},
      {"a longer batch", batch(kMaxBatchMessages + 1), -32600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json reply = send(c.line);
    if (c.code == 0) {
      EXPECT_FALSE(reply.contains("error")) << reply;
    } else {
      EXPECT_EQ(reply["error"]["code"], c.code);
      EXPECT_EQ(reply["id"], nullptr);
    }
  }
  EXPECT_EQ(Json::parse(session.answerTooLong())["error"]["code"], -32600);
}

TEST(McpAdviceTest, GivesAdviceForTheCauseOfAFailure) {
  auto elsewhere = [](SimulatedDesktop& world) {
    world.frontmost = RunningApplication{"org.example.editor", 777};
  };
  struct Case {
    const char* what;
    std::vector<std::string_view> first;            // the tools called before
    std::function<void(SimulatedDesktop&)> change;  // then made to the world
    const char* tool;
    const char* reason;
    const char* advice;  // a part of it
    int tries = 1;       // of the tool, the last one checked
  };
  const Case cases[] = {
      {"observe before open", {}, {}, "observe", "action", "call open first"},
      {"a press before open", {}, {}, "next_page", "action", "call open first"},
      {"a second open", {"open"}, {}, "open", "action", "needed only once"},
      {"a press not offered",
       {"open"},
       {},
       "next_page",
       "action",
       "choose one of the actions it offers"},
      {"the browser not in front right after open",
       {"open"},
       elsewhere,
       "observe",
       "focus",
       "may still be starting"},
      {"still not in front at the next call",
       {"open"},
       elsewhere,
       "observe",
       "focus",
       "may still be starting",
       2},
      {"the browser no longer in front",
       {"open", "observe"},
       elsewhere,
       "observe",
       "focus",
       "bring the browser's dashboard tab to the front"},
      {"a walk that never sees the browser in front",
       {},
       elsewhere,
       "list_websites",
       "focus",
       "may still be starting"},
      {"a walk begun on the collaborations list",
       {"open"},
       [](SimulatedDesktop& world) { world.currentPage = "collaborations"; },
       "list_websites",
       "unexpectedPage",
       "show the dashboard's home page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sample sample;
    McpSession session(sample.bridge, [](double) {});
    session.answer(initializeLine("2025-11-25"));
    auto call = [&](std::string_view tool) {
      return Json::parse(*session.answer(callLine(tool, 5)))["result"];
    };
    for (std::string_view tool : c.first) call(tool);
    if (c.change) c.change(*sample.desktop);
    Json result;
    for (int attempt = 0; attempt < c.tries; ++attempt) result = call(c.tool);
    ASSERT_EQ(result["isError"], true);
    Json detail = Json::parse(result["content"][0]["text"].get<std::string>());
    EXPECT_EQ(detail["reason"], c.reason);
    EXPECT_NE(detail["advice"].get<std::string>().find(c.advice), std::string::npos)
        << detail["advice"];
  }
}

TEST(McpServerTest, AFailedReadIsNoEndOfInput) {
  std::unique_ptr<SimulatedDesktop> desktop = loadBuiltInSample();
  Platform platform = desktop->platform();
  ReadSome lines = readingFrom(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                               "\n");
  bool failed = false;
  ReadSome failing = [&](char* buffer, std::size_t size) -> std::size_t {
    std::size_t count = lines(buffer, size);
    if (count > 0) return count;
    failed = true;
    throw std::runtime_error("the read failed");
  };
  std::ostringstream out;
  EXPECT_FALSE(runMcpServer(failing, out, platform));
  EXPECT_TRUE(failed);
  EXPECT_EQ(out.str(), "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST(McpServerTest, ServesOneLineAMessageUntilTheEndOfInput) {
  std::unique_ptr<SimulatedDesktop> desktop =
      loadWorldFile(std::string(DASHBRIDGE_EXAMPLES) + "/loading/world.json");
  Platform platform = desktop->platform();
  std::string in = initializeLine("2025-11-25") + "\n" +
                   R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                   "\r\n" +
                   "not json\n" + callLine("list_websites", 2);
  std::ostringstream out;
  EXPECT_TRUE(runMcpServer(readingFrom(in), out, platform));
  std::istringstream replies(out.str());
  std::vector<Json> lines;
  for (std::string line; std::getline(replies, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << out.str();
  EXPECT_EQ(lines[0]["id"], 1);
  EXPECT_EQ(lines[1]["error"]["code"], -32700);
  EXPECT_EQ(lines[2]["id"], 2);
  EXPECT_EQ(lines[2]["result"]["isError"], true);
  EXPECT_EQ(out.str().back(), '\n');
  // The walk's pauses while the list stays loading run the platform's run loop, in slices;
  // each observation waits a slice for pending events as well.
  EXPECT_EQ(desktop->count("wait", "", "0.05"),
            (kSettleObservations - 1) * kSlicesAPause + kSettleObservations);
}

}  // namespace
}  // namespace dashbridge
