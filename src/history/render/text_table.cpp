#include "history/render/text_table.h"

#include <algorithm>

#include "base/printable.h"
#include "base/text_encoding.h"

namespace dxtally::history::render {
namespace {

std::size_t Width(const std::string& text) {
  // Characters of UTF-8: every byte but continuation bytes.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80; }));
}

// A count, a signed change, a share or a per cent: "12", "+3", "-4.5%".
bool IsNumber(const std::string& cell) {
  return !cell.empty() && cell.find_first_not_of("0123456789+-.%") == std::string::npos;
}

}  // namespace

std::string TextTable(const TextRow& header, const std::vector<TextRow>& rawRows) {
  // A name from a file (cty.dat's entities) may be Latin-1; the text is UTF-8.
  // A control byte in a call or comment is shown escaped, as in the node run's
  // messages, so that it cannot move the terminal's cursor or ring its bell.
  std::vector<TextRow> rows = rawRows;
  for (auto& row : rows)
    for (auto& cell : row) cell = base::Printable(base::AsUtf8(cell));
  // A column of numbers (and of "new", which stands for one) is right-aligned;
  // the first column and any column of words is left-aligned.
  std::vector<bool> right(header.size(), true);
  if (!right.empty()) right[0] = false;
  for (const auto& row : rows)
    for (std::size_t i = 1; i < row.size() && i < right.size(); ++i)
      if (!row[i].empty() && !IsNumber(row[i]) && row[i] != "new") right[i] = false;
  std::vector<std::size_t> widths(header.size());
  for (std::size_t i = 0; i < header.size(); ++i) widths[i] = Width(header[i]);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  std::string out;
  auto line = [&](const TextRow& row) {
    std::string text;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const std::string cell = i < row.size() ? row[i] : "";
      const std::string pad(widths[i] - Width(cell), ' ');
      if (i > 0) text += ' ';
      text += right[i] ? pad + cell : cell + pad;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  };
  line(header);
  TextRow rule;
  for (auto width : widths) rule.emplace_back(width, '-');
  line(rule);
  for (const auto& row : rows) line(row);
  return out;
}

}  // namespace dxtally::history::render
