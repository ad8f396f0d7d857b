#pragma once

// The metrics in Prometheus' text exposition format (version 0.0.4), for
// node_exporter's textfile collector: no timestamps, base units, a final
// newline.

#include <string>

#include "history/views/rows.h"

namespace dxtally::history::render {

std::string PrometheusText(const views::MetricsView& view);

}  // namespace dxtally::history::render
