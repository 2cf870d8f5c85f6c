#include "platform/simulated/timeline.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace dashbridge {
namespace {

// The attribute a loading page holds true, in the world's attributes.
const std::string_view kBusy = attributeName(Attribute::elementBusy);

void apply(SimulatedDesktop& desktop, const WorldChange& change) {
  if (change.page) desktop.currentPage = *change.page;
  if (change.trusted) desktop.trusted = *change.trusted;
  if (change.session) desktop.session = *change.session;
  if (change.defaultBrowser) desktop.defaultBrowser = *change.defaultBrowser;
  if (change.openAccepted) desktop.openAccepted = *change.openAccepted;
  if (change.frontmost) desktop.frontmost = *change.frontmost;
}

// The timeline's state while the desktop runs: the command being answered and how far
// each loading page is.
class TimelinePlayer {
 public:
  TimelinePlayer(SimulatedDesktop& desktop, Timeline timeline) : desktop_(desktop) {
    // By command, in the file's order within one, so a command finds its steps at once.
    for (Timeline::Step& step : timeline.steps) {
      (step.during ? during_ : before_)[step.command].push_back(std::move(step.change));
    }
    for (const auto& [name, observations] : timeline.loading) {
      SimulatedDesktop::Attributes& attributes = desktop_.pages.at(name).attributes;
      Loading& loading = loading_[name];
      loading.name = name;
      loading.remaining = observations;
      if (auto own = attributes.find(kBusy); own != attributes.end()) {
        loading.ownBusy = own->second;
      }
      attributes.insert_or_assign(std::string(kBusy), SimulatedDesktop::StoredAttribute{0, true});
    }
  }

  void beforeCommand() {
    for (Loading* loading : observed_) {
      loading->observed = false;
      if (--loading->remaining == 0) settle(*loading);
    }
    observed_.clear();
    ++command_;
    lockChecks_ = 0;
    applySteps(before_);
  }

  // Each look for the page begins with the lock check; the second in a command is a
  // press looking again at the page it read.
  void beforeLockCheck() {
    if (++lockChecks_ == 2) applySteps(during_);
  }

  void beforeRead(SimulatedDesktop::ElementId id, Attribute attribute) {
    if (attribute != Attribute::elementBusy || !desktop_.element(id).showsPage) return;
    auto loading = loading_.find(desktop_.currentPage);
    if (loading == loading_.end() || loading->second.remaining == 0 || loading->second.observed) {
      return;
    }
    loading->second.observed = true;
    observed_.push_back(&loading->second);
  }

 private:
  struct Loading {
    std::string name;
    int remaining = 0;
    bool observed = false;  // in the command being answered
    std::optional<SimulatedDesktop::StoredAttribute> ownBusy;
  };
  using StepsByCommand = std::map<int, std::vector<WorldChange>>;

  void applySteps(const StepsByCommand& steps) {
    auto due = steps.find(command_);
    if (due == steps.end()) return;
    for (const WorldChange& change : due->second) apply(desktop_, change);
  }

  void settle(const Loading& loading) {
    SimulatedDesktop::Attributes& attributes = desktop_.pages.at(loading.name).attributes;
    if (loading.ownBusy) {
      attributes.insert_or_assign(std::string(kBusy), *loading.ownBusy);
    } else {
      attributes.erase(std::string(kBusy));
    }
  }

  SimulatedDesktop& desktop_;
  StepsByCommand before_;
  StepsByCommand during_;
  std::map<std::string, Loading, std::less<>> loading_;
  std::vector<Loading*> observed_;  // the loading pages observed in this command
  int command_ = 0;
  int lockChecks_ = 0;
};

}  // namespace

void followTimeline(SimulatedDesktop& desktop, Timeline timeline) {
  auto player = std::make_shared<TimelinePlayer>(desktop, std::move(timeline));
  desktop.beforeCommand = [player] { player->beforeCommand(); };
  desktop.beforeLockCheck = [player] { player->beforeLockCheck(); };
  desktop.beforeRead = [player](SimulatedDesktop::ElementId id, Attribute attribute) {
    player->beforeRead(id, attribute);
  };
}

}  // namespace dashbridge
