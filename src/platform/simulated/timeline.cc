#include "platform/simulated/timeline.h"

#include <memory>
#include <utility>

namespace dashbridge {
namespace {

void apply(SimulatedDesktop& desktop, const WorldChange& change) {
  if (change.page) desktop.currentPage = *change.page;
  if (change.trusted) desktop.trusted = *change.trusted;
  if (change.session) desktop.session = *change.session;
  if (change.defaultBrowser) desktop.defaultBrowser = *change.defaultBrowser;
  if (change.frontmost) desktop.frontmost = *change.frontmost;
}

// The timeline's state while the desktop runs: the command being answered and how far
// each loading page is.
class TimelinePlayer {
 public:
  TimelinePlayer(SimulatedDesktop& desktop, Timeline timeline)
      : desktop_(desktop), timeline_(std::move(timeline)) {
    for (const auto& [name, observations] : timeline_.loading) {
      SimulatedDesktop::Attributes& attributes = desktop_.pages.at(name).attributes;
      Loading& loading = loading_[name];
      loading.remaining = observations;
      if (auto own = attributes.find("AXElementBusy"); own != attributes.end()) {
        loading.ownBusy = own->second;
      }
      attributes.insert_or_assign("AXElementBusy", SimulatedDesktop::StoredAttribute{0, true});
    }
  }

  void beforeCommand() {
    for (auto& [name, loading] : loading_) {
      if (!loading.observed) continue;
      loading.observed = false;
      if (--loading.remaining == 0) settle(name, loading);
    }
    ++command_;
    focusedWindowReads_ = 0;
    applySteps(false);
  }

  void beforeRead(SimulatedDesktop::ElementId id, std::string_view attribute) {
    // The first read of the focused window starts the command's search for the page; the
    // second is a press looking again at the page it read.
    if (attribute == "AXFocusedWindow" && ++focusedWindowReads_ == 2) applySteps(true);
    if (attribute == "AXElementBusy" && desktop_.element(id).showsPage) {
      auto loading = loading_.find(desktop_.currentPage);
      if (loading != loading_.end() && loading->second.remaining > 0) {
        loading->second.observed = true;
      }
    }
  }

 private:
  struct Loading {
    int remaining = 0;
    bool observed = false;  // in the command being answered
    std::optional<SimulatedDesktop::StoredAttribute> ownBusy;
  };

  void applySteps(bool during) {
    for (const Timeline::Step& step : timeline_.steps) {
      if (step.command == command_ && step.during == during) apply(desktop_, step.change);
    }
  }

  void settle(const std::string& name, const Loading& loading) {
    SimulatedDesktop::Attributes& attributes = desktop_.pages.at(name).attributes;
    if (loading.ownBusy) {
      attributes.insert_or_assign("AXElementBusy", *loading.ownBusy);
    } else {
      attributes.erase("AXElementBusy");
    }
  }

  SimulatedDesktop& desktop_;
  Timeline timeline_;
  std::map<std::string, Loading, std::less<>> loading_;
  int command_ = 0;
  int focusedWindowReads_ = 0;
};

}  // namespace

void followTimeline(SimulatedDesktop& desktop, Timeline timeline) {
  auto player = std::make_shared<TimelinePlayer>(desktop, std::move(timeline));
  desktop.beforeCommand = [player] { player->beforeCommand(); };
  desktop.beforeRead = [player](SimulatedDesktop::ElementId id, std::string_view attribute) {
    player->beforeRead(id, attribute);
  };
}

}  // namespace dashbridge
