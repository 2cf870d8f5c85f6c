#ifndef DASHBRIDGE_BENCH_DASHBOARD_PAGE_H_
#define DASHBRIDGE_BENCH_DASHBOARD_PAGE_H_

#include <memory>
#include <string_view>
#include <vector>

#include "platform/simulated/simulated_desktop.h"

// Generated dashboard pages for the benchmark, built straight on the simulated desktop:
// the user's own website list with its page header, tabs, toolbar, pagination and footer,
// shaped like the example worlds, and as many website entries as the node count asks for.

namespace dashbridge {

/// The two layouts of the website list.
enum class ListLayout { cards, table };

std::string_view layoutName(ListLayout layout);

/// A desktop whose default browser is frontmost with one window showing a generated
/// own website list, and what the generator knows of it.
struct DashboardPage {
  std::unique_ptr<SimulatedDesktop> desktop;
  SimulatedDesktop::ElementId application = -1;
  SimulatedDesktop::ElementId window = -1;
  SimulatedDesktop::ElementId webArea = -1;
  /// Elements of the page that become snapshot nodes (table columns do not).
  int nodes = 0;
  /// Website cards, or data rows of the table.
  int entries = 0;
  /// The controls whose "AXURL" the observation reads: the site navigation's "Websites"
  /// entry, the "Collaborations" tab and the pagination's next link.
  std::vector<SimulatedDesktop::ElementId> linkedControls;
};

/// A page of about `nodes` snapshot nodes (at least one entry, never more than
/// `maxNodes`) in the given layout, which the report accepts with every entry's domain.
DashboardPage dashboardPage(ListLayout layout, int nodes, int maxNodes = 5999);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BENCH_DASHBOARD_PAGE_H_
