// The cost of "observe" on generated dashboard pages of about 60, 600 and 6000 nodes, in
// the card and the table layout, on the simulated desktop; against it the floor, the same
// attribute reads made straight against the desktop without any logic; and the platform
// calls of one observe by kind, compared with the reads the bridge's rules imply.
//
//   dashbridge_bench [--benchmark_...]     timings, call counts and the summary
//   dashbridge_bench --peak-memory=cards   peak memory of one 6000-node observe (or =table)

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "dashboard_page.h"
#include "implied_reads.h"
#include "observe/observe.h"
#include "read_log.h"

namespace dashbridge {
namespace {

constexpr int kPageSizes[] = {60, 600, 6000};
constexpr ListLayout kLayouts[] = {ListLayout::cards, ListLayout::table};
// The one guard on observe/floor at about 6000 nodes, in time (the fastest repetition):
// above the 1.44 to 1.86 that the machine's load gives the same build, below the 2.1 and
// more of the reading before the tree reading's bulk reads, so that a return of that cost
// shows (docs/performance.md).
constexpr double kFloorTarget = 2.0;
constexpr double kGrowthTarget = 12;
constexpr long kPeakMemoryTargetKilobytes = 32 * 1024;

// One generated page with an opened bridge on it, and what one counted observe read.
struct Subject {
  Subject(ListLayout layout, int size)
      : layout(layout),
        size(size),
        page(dashboardPage(layout, size)),
        platform(page.desktop->platform()),
        bridge(platform) {
    bridge.open();
  }

  std::string name() const {
    return std::string(layoutName(layout)) + "/" + std::to_string(page.nodes);
  }

  ListLayout layout;
  int size;
  DashboardPage page;
  Platform platform;
  BrowserBridge bridge;
  ReadSequence reads;
  ReadCounts counted;
  ReadCounts implied;
  std::map<std::string, int> otherCalls;  // calls other than attribute reads, by operation
};

// One observe; exits the program when the page is not reported in full, since timing a
// refusal would measure the wrong thing.
void observeOnce(Subject& s, BrowserBridge& bridge) {
  PageReport report;
  try {
    report = std::get<PageReport>(observe(bridge, Action::observe));
  } catch (BridgeError error) {
    std::fprintf(stderr, "%s: observe failed with %s\n", s.name().c_str(),
                 std::string(reasonText(error)).c_str());
    std::exit(1);
  }
  if (!report.signedIn || report.loading ||
      static_cast<int>(report.domains.size()) != s.page.entries) {
    std::fprintf(stderr, "%s: the report lists %zu of %d websites\n", s.name().c_str(),
                 report.domains.size(), s.page.entries);
    std::exit(1);
  }
}

void observeOnce(Subject& s) { observeOnce(s, s.bridge); }

// One observe with the call log on, outside any timing, through a bridge of its own that
// notes the size of every read call.
void countCalls(Subject& s) {
  SimulatedDesktop& desktop = *s.page.desktop;
  CallSizeRecorder recorder(desktop);
  Platform platform{recorder, desktop, desktop, desktop};
  BrowserBridge bridge(platform);
  bridge.open();
  desktop.recordCalls = true;
  desktop.clearCalls();
  recorder.calls.clear();
  observeOnce(s, bridge);
  s.reads = loggedReads(desktop);
  s.reads.calls = std::move(recorder.calls);
  s.counted = countedReads(desktop);
  s.implied = impliedReads(s.page);
  for (const SimulatedDesktop::Call& call : desktop.calls()) {
    if (call.operation != "copy") ++s.otherCalls[call.operation];
  }
  desktop.recordCalls = false;
  desktop.clearCalls();
}

std::map<std::string, int> byAttribute(const ReadCounts& counts) {
  std::map<std::string, int> totals;
  for (const auto& [key, n] : counts) totals[key.second] += n;
  return totals;
}

int total(const ReadCounts& counts) {
  int sum = 0;
  for (const auto& entry : counts) sum += entry.second;
  return sum;
}

// Reads made beyond the implied ones (extra) and implied reads not made (missing), each
// element and attribute on its own, so a surplus in one place cannot hide a gap elsewhere.
struct ReadDifference {
  int extra = 0;
  int missing = 0;
  std::map<std::string, int> extraByAttribute;
  std::map<std::string, int> missingByAttribute;
};

ReadDifference difference(const ReadCounts& counted, const ReadCounts& implied) {
  ReadDifference d;
  std::set<std::pair<SimulatedDesktop::ElementId, std::string>> keys;
  for (const auto& entry : counted) keys.insert(entry.first);
  for (const auto& entry : implied) keys.insert(entry.first);
  for (const auto& key : keys) {
    auto c = counted.find(key);
    auto i = implied.find(key);
    int made = c == counted.end() ? 0 : c->second;
    int needed = i == implied.end() ? 0 : i->second;
    if (made > needed) {
      d.extra += made - needed;
      d.extraByAttribute[key.second] += made - needed;
    } else if (needed > made) {
      d.missing += needed - made;
      d.missingByAttribute[key.second] += needed - made;
    }
  }
  return d;
}

void printCallCounts(const std::vector<std::unique_ptr<Subject>>& subjects) {
  std::printf("Platform calls of one \"observe\", counted by the simulated desktop's call log\n");
  std::printf("(one run with the log on, outside timing; \"implied\" = what the rules need)\n\n");
  std::printf("%-12s %6s %8s %8s %10s %8s %8s %6s %8s\n", "page", "nodes", "entries", "reads",
              "reads/node", "implied", "presses", "extra", "missing");
  for (const auto& s : subjects) {
    ReadDifference d = difference(s->counted, s->implied);
    int presses = s->otherCalls.count("press") ? s->otherCalls.at("press") : 0;
    std::printf("%-12s %6d %8d %8d %10.3f %8d %8d %6d %8d\n", s->name().c_str(), s->page.nodes,
                s->page.entries, total(s->counted),
                static_cast<double>(total(s->counted)) / s->page.nodes, total(s->implied), presses,
                d.extra, d.missing);
  }

  std::set<std::string> attributes;
  for (const auto& s : subjects) {
    for (const auto& [name, n] : byAttribute(s->counted)) attributes.insert(name);
    for (const auto& [name, n] : byAttribute(s->implied)) attributes.insert(name);
  }
  std::printf("\nAttribute reads per node, counted (implied where it differs):\n%-16s",
              "attribute");
  for (const auto& s : subjects) std::printf(" %14s", s->name().c_str());
  std::printf("\n");
  for (const std::string& attribute : attributes) {
    std::printf("%-16s", attribute.c_str());
    for (const auto& s : subjects) {
      auto counted = byAttribute(s->counted);
      auto implied = byAttribute(s->implied);
      char cell[64];
      std::snprintf(cell, sizeof cell, "%d", counted[attribute]);
      if (counted[attribute] != implied[attribute]) {
        std::snprintf(cell, sizeof cell, "%d(%d)", counted[attribute], implied[attribute]);
      }
      std::printf(" %7s %6.3f", cell, static_cast<double>(counted[attribute]) / s->page.nodes);
    }
    std::printf("\n");
  }
  for (const auto& s : subjects) {
    ReadDifference d = difference(s->counted, s->implied);
    for (const auto& [attribute, n] : d.extraByAttribute) {
      std::printf("%s: %d reads of %s beyond the implied ones\n", s->name().c_str(), n,
                  attribute.c_str());
    }
    for (const auto& [attribute, n] : d.missingByAttribute) {
      std::printf("%s: %d implied reads of %s not made\n", s->name().c_str(), n, attribute.c_str());
    }
  }
  std::printf("\nOther platform calls per observe (every page):");
  for (const auto& [operation, n] : subjects.front()->otherCalls) {
    std::printf(" %s %d,", operation.c_str(), n);
  }
  std::printf(" equal (not logged) only for table cells\n\n");
}

void observeBenchmark(benchmark::State& state, Subject* s) {
  for (auto _ : state) observeOnce(*s);
  state.counters["nodes"] = s->page.nodes;
  state.counters["reads"] = static_cast<double>(s->reads.elements.size());
  state.counters["perNode"] = benchmark::Counter(
      s->page.nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same attribute reads as one observe, in the same order and the same calls (single
// and bulk), straight against the desktop.
void floorBenchmark(benchmark::State& state, Subject* s) {
  AccessibilityServices& services = *s->page.desktop;
  const ReadSequence& reads = s->reads;
  std::vector<AttributeRequest> requests;
  for (size_t i = 0; i < reads.elements.size(); ++i) {
    requests.push_back({&reads.elements[i], reads.attributes[i]});
  }
  for (auto _ : state) {
    size_t next = 0;
    for (size_t size : reads.calls) {
      if (size == 0) {
        AttributeRead read =
            services.copyAttributeValue(reads.elements[next], reads.attributes[next]);
        benchmark::DoNotOptimize(read);
        ++next;
      } else {
        std::vector<AttributeRead> bulk =
            services.copyAttributeValues(std::span(requests).subspan(next, size));
        benchmark::DoNotOptimize(bulk);
        next += size;
      }
    }
  }
  state.counters["nodes"] = s->page.nodes;
  state.counters["reads"] = static_cast<double>(reads.elements.size());
  state.counters["perNode"] = benchmark::Counter(
      s->page.nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Prints as the console reporter does and keeps each benchmark's real time per
// iteration for the summary: the fastest of the repetitions, the one least disturbed by
// the machine's other work, or the one run.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (run.run_type == Run::RT_Iteration || fastest) {
        microseconds[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> microseconds;
};

bool printSummary(const std::vector<std::unique_ptr<Subject>>& subjects,
                  const std::map<std::string, double>& microseconds) {
  auto time = [&](const std::string& name) {
    auto found = microseconds.find(name);
    return found == microseconds.end() ? 0.0 : found->second;
  };
  bool met = true;
  std::printf("\nSummary (real time per observe, the fastest repetition):\n");
  std::printf("%-12s %6s %12s %12s %12s %14s\n", "page", "nodes", "observe us", "floor us",
              "observe/floor", "observe us/node");
  for (const auto& s : subjects) {
    double observe = time("observe/" + s->name());
    double floor = time("floor/" + s->name());
    if (observe == 0 && floor == 0) continue;  // filtered out
    std::printf("%-12s %6d %12.1f %12.1f %12.2f %14.3f\n", s->name().c_str(), s->page.nodes,
                observe, floor, floor > 0 ? observe / floor : 0, observe / s->page.nodes);
  }
  std::printf("\nTargets:\n");
  for (ListLayout layout : kLayouts) {
    const Subject* medium = nullptr;
    const Subject* large = nullptr;
    for (const auto& s : subjects) {
      if (s->layout != layout) continue;
      if (s->size == 600) medium = s.get();
      if (s->size == 6000) large = s.get();
    }
    if (medium == nullptr || large == nullptr) continue;
    if (time("observe/" + large->name()) == 0 || time("observe/" + medium->name()) == 0) {
      continue;  // filtered out
    }
    double observe = time("observe/" + large->name());
    double floor = time("floor/" + large->name());
    double ratio = floor > 0 ? observe / floor : 0;
    double growth =
        time("observe/" + medium->name()) > 0 ? observe / time("observe/" + medium->name()) : 0;
    bool ratioMet = ratio > 0 && ratio <= kFloorTarget;
    bool growthMet = growth > 0 && growth <= kGrowthTarget;
    std::printf("%s: observe/floor at %d nodes = %.2f (at most %.1f: %s)\n",
                std::string(layoutName(layout)).c_str(), large->page.nodes, ratio, kFloorTarget,
                ratioMet ? "met" : "NOT met");
    std::printf("%s: time(%d)/time(%d) = %.2f for %.2f times the nodes (at most %.0f: %s)\n",
                std::string(layoutName(layout)).c_str(), large->page.nodes, medium->page.nodes,
                growth, static_cast<double>(large->page.nodes) / medium->page.nodes, kGrowthTarget,
                growthMet ? "met" : "NOT met");
    met = met && ratioMet && growthMet;
  }
  int extra = 0;
  for (const auto& s : subjects) extra += difference(s->counted, s->implied).extra;
  std::printf("reads beyond the implied ones, all pages: %d (%s)\n", extra,
              extra == 0 ? "met" : "NOT met");
  return met && extra == 0;
}

double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

long maxResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The peak resident memory of this process around one observe of the largest page.
int peakMemory(std::string_view layoutArgument) {
  ListLayout layout = layoutArgument == "table" ? ListLayout::table : ListLayout::cards;
  Subject s(layout, 6000);
  s.page.desktop->recordCalls = false;
  long before = maxResidentKilobytes();
  observeOnce(s);
  long after = maxResidentKilobytes();
  std::printf(
      "%s: peak resident memory %ld KB (%.1f MB) after one observe, %ld KB before it "
      "(the simulated page, libraries and ICU data); the observe added %ld KB. "
      "At most %ld KB: %s\n",
      s.name().c_str(), after, after / 1024.0, before, after - before, kPeakMemoryTargetKilobytes,
      after <= kPeakMemoryTargetKilobytes ? "met" : "NOT met");
  return after <= kPeakMemoryTargetKilobytes ? 0 : 1;
}

}  // namespace
}  // namespace dashbridge

int main(int argc, char** argv) {
  using namespace dashbridge;
  // Seven repetitions, interleaved at random across the benchmarks and shown as their
  // statistics, unless the command line asks for others: on a shared machine one run can
  // take twice as long as the next, and a slow spell then hits observe and floor alike.
  std::vector<char*> arguments(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=7";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  bool repetitionsGiven = false;
  for (char* argument : arguments) {
    repetitionsGiven |= std::string_view(argument).starts_with("--benchmark_repetitions");
  }
  if (!repetitionsGiven) {
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
  }
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    constexpr std::string_view kPeak = "--peak-memory=";
    std::string_view argument = argv[i];
    std::string_view layout = argument.starts_with(kPeak) ? argument.substr(kPeak.size()) : "";
    if (layout == "cards" || layout == "table") return peakMemory(layout);
    std::fprintf(stderr, "unknown argument %s\n", argv[i]);
    return 2;
  }

  std::vector<std::unique_ptr<Subject>> subjects;
  for (ListLayout layout : kLayouts) {
    for (int size : kPageSizes) {
      subjects.push_back(std::make_unique<Subject>(layout, size));
      countCalls(*subjects.back());
    }
  }
  printCallCounts(subjects);
  for (const auto& s : subjects) {
    for (auto* registered :
         {benchmark::RegisterBenchmark(("observe/" + s->name()).c_str(), observeBenchmark, s.get()),
          benchmark::RegisterBenchmark(("floor/" + s->name()).c_str(), floorBenchmark, s.get())}) {
      registered->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
    }
  }
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return printSummary(subjects, reporter.microseconds) ? 0 : 1;
}
