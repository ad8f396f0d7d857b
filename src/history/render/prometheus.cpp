/*
 * Writes the metrics view in the Prometheus text format. Each family starts with its HELP and TYPE
 * lines, and its samples follow directly, as the format wants the lines of one metric kept
 * together. Spots by band, mode and kind go through Samples, while the single numbers are written
 * without labels.
 */
#include "history/render/prometheus.h"

namespace dxtally::history::render {
namespace {

// The format requires backslash, double quote and line feed to be escaped in label values. One
// pass over the input does it, so a backslash added here is not escaped again: a"b becomes a\"b.
std::string LabelValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

void Family(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out += "# HELP " + std::string(name) + " " + std::string(help) + "\n";
  out += "# TYPE " + std::string(name) + " " + std::string(type) + "\n";
}

// With no samples nothing is written, and the family then consists of its two header lines.
void Samples(std::string& out, std::string_view name, const std::vector<views::MetricSample>& samples) {
  for (const auto& s : samples)
    out += std::string(name) + "{band=\"" + LabelValue(s.band) + "\",mode=\"" + LabelValue(s.mode) + "\",kind=\"" +
           LabelValue(s.kind) + "\"} " + std::to_string(s.spots) + "\n";
}

}  // namespace

// Appends the families in a fixed order and ends each line, the last one too, with a line feed, as
// the format demands.
std::string PrometheusText(const views::MetricsView& view) {
  std::string out;
  Family(out, "dxtally_spots_last_hour", "gauge",
         "Spots of the last complete UTC hour, by band, mode and kind (person or skimmer), plan " + view.plan + ".");
  Samples(out, "dxtally_spots_last_hour", view.hour);
  // A series of its own, written also when the hour had no spot, so that an
  // alert on it being 0 fires; outside the family above, whose sums it would
  // otherwise count twice.
  Family(out, "dxtally_spots_last_hour_all", "gauge",
         "Spots of the last complete UTC hour, every band (out included), mode and kind, plan " + view.plan + ".");
  out += "dxtally_spots_last_hour_all " + std::to_string(view.hourSpots) + "\n";
  Family(
      out, "dxtally_spots_last_day", "gauge",
      "Spots of the last 24 complete UTC hours, by band, mode and kind (person or skimmer), plan " + view.plan + ".");
  // The hour and day families share their label names, so the same query works on either.
  Samples(out, "dxtally_spots_last_day", view.day);
  Family(out, "dxtally_spots_last_day_all", "gauge",
         "Spots of the last 24 complete UTC hours, every band (out included), mode and kind, plan " + view.plan + ".");
  out += "dxtally_spots_last_day_all " + std::to_string(view.daySpots) + "\n";
  // The import numbers are declared as counters, which Prometheus expects only to grow between
  // scrapes; a drop is read as a reset.
  Family(out, "dxtally_import_lines_read_total", "counter", "Lines and records that imports have read.");
  out += "dxtally_import_lines_read_total " + std::to_string(view.linesRead) + "\n";
  Family(out, "dxtally_import_lines_rejected_total", "counter", "Lines that imports have rejected.");
  out += "dxtally_import_lines_rejected_total " + std::to_string(view.linesRejected) + "\n";
  Family(out, "dxtally_import_spots_added_total", "counter", "Spots that imports have added to the store.");
  out += "dxtally_import_spots_added_total " + std::to_string(view.spotsAdded) + "\n";
  Family(out, "dxtally_last_import_success_timestamp_seconds", "gauge",
         "When the last import that succeeded finished, in seconds since 1970-01-01T00:00Z.");
  // Without a successful import the sample is left out, since a 0 would read as an import in 1970.
  if (view.lastImport)
    out += "dxtally_last_import_success_timestamp_seconds " + std::to_string(*view.lastImport) + "\n";
  return out;
}

}  // namespace dxtally::history::render
