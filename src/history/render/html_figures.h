#pragma once

// What the history's HTML page shows: the rows of the views for one period,
// already counted, and the time the page was made. The page's renderer draws
// these and nothing else.

#include <cstdint>
#include <optional>
#include <string>

#include "history/views/paths.h"
#include "history/views/rows.h"

namespace dxtally::history::render {

struct PageFigures {
  // UTC seconds.
  std::int64_t madeAt = 0;
  // Seconds after which a browser reloads the page (--refresh), where the
  // page is made again that often; then it says when the next is due.
  std::optional<std::int64_t> refresh;
  // The node's name, UTF-8, which heads the page; empty for the default.
  std::string title;
  views::BandsView bands;
  views::HoursView hours;
  views::DaysView days;
  views::SpottersView spotters;
  views::DxView dx;
  // Its ctyError says why there are no continents, where there are none.
  views::ContinentsView continents;
  // The paths from the node's own continent (`home`) to each continent; home
  // is empty where no path has spots. homeChosen: taken from the spots (the
  // continent whose spotters made most of them) rather than --home.
  std::string home;
  bool homeChosen = false;
  views::PathsView paths;
};

}  // namespace dxtally::history::render
