#include "mcp/mcp_stream_server.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>

#include "mcp/mcp_server.h"

namespace dashbridge {
namespace {

// The two threads of a served session. The reader hands each line it reads to the bridge's
// thread and waits until that has answered it, or has begun a tool call: then it answers
// the lines that come meanwhile itself, until the call is cancelled, which ends it soon.
// So at most two lines are held at once, and a call made right after a cancellation waits
// for the cancelled one to stop instead of being refused.
class StreamServer {
 public:
  StreamServer(const ReadSome& read, std::ostream& out, Platform& platform,
               const BeforeCommand& beforeCommand)
      : reader_(read, kMaxMessageBytes),
        out_(out),
        bridge_(platform),
        session_(
            bridge_, [&platform](double seconds) { platform.runLoop.runFor(seconds); },
            beforeCommand,
            CallLink{[this](const std::string& line) { write(line); },
                     [this](bool running) { setCallRunning(running); }}) {}

  bool run() {
    std::thread readerThread([this] { readInput(); });
    serveHandedLines();
    readerThread.join();
    return !readFailed_;
  }

 private:
  void readInput() {
    while (std::optional<InputLine> line = nextLine()) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] {
        return !handed_ && (!answering_ || (callRunning_ && !session_.callCancelled()));
      });
      if (!answering_) {
        handed_ = std::move(*line);
        changed_.notify_all();
        continue;
      }
      lock.unlock();
      answer(*line, /*besideCall=*/true);
    }
    std::lock_guard lock(mutex_);
    inputEnded_ = true;
    changed_.notify_all();
  }

  // A failed read ends the input too, but is told apart from its end.
  std::optional<InputLine> nextLine() {
    try {
      return reader_.next();
    } catch (...) {
      readFailed_ = true;
      return std::nullopt;
    }
  }

  void serveHandedLines() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return handed_ || inputEnded_; });
      if (!handed_) return;
      InputLine line = std::move(*handed_);
      handed_.reset();
      answering_ = true;
      lock.unlock();
      answer(line, /*besideCall=*/false);
      lock.lock();
      answering_ = false;
      changed_.notify_all();
    }
  }

  void setCallRunning(bool running) {
    std::lock_guard lock(mutex_);
    callRunning_ = running;
    changed_.notify_all();
  }

  void answer(const InputLine& line, bool besideCall) {
    std::optional<std::string> reply;
    try {
      if (line.tooLong) {
        reply = session_.answerTooLong();
      } else {
        reply = besideCall ? session_.answerBesideCall(line.text) : session_.answer(line.text);
      }
    } catch (...) {
      // Building even an error reply ran out of memory: the message goes unanswered.
      return;
    }
    if (reply) write(*reply);
  }

  void write(const std::string& line) {
    std::lock_guard lock(outMutex_);
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    out_.flush();
  }

  LineReader reader_;
  std::ostream& out_;
  BrowserBridge bridge_;
  McpSession session_;
  std::mutex outMutex_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<InputLine> handed_;
  bool answering_ = false;
  bool callRunning_ = false;
  bool inputEnded_ = false;
  bool readFailed_ = false;
};

}  // namespace

bool runMcpServer(const ReadSome& read, std::ostream& out, Platform& platform,
                  const BeforeCommand& beforeCommand) {
  return StreamServer(read, out, platform, beforeCommand).run();
}

}  // namespace dashbridge
