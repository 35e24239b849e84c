#include "launcher/installer.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/utf.h"

namespace vx {
namespace {

std::u16string upper_name(std::u16string_view entry) {
  // A leading '=' belongs to the name (the per-drive "=C:" entries).
  const auto eq = entry.find(u'=', 1);
  std::u16string name(entry.substr(0, eq));
  std::transform(name.begin(), name.end(), name.begin(), ascii_upper<char16_t>);
  return name;
}

}  // namespace

void append_quoted_argument(std::u16string& line, std::u16string_view arg) {
  if (!arg.empty() && arg.find_first_of(u" \t\"\n\v") == std::u16string_view::npos) {
    line.append(arg);
    return;
  }
  line.push_back(u'"');
  std::size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows: then each is doubled
    // and the quote itself escaped.
    if (c == u'"')
      line.append(backslashes * 2 + 1, u'\\');
    else
      line.append(backslashes, u'\\');
    backslashes = 0;
    line.push_back(c);
  }
  // Before the closing quote, trailing backslashes are doubled.
  line.append(backslashes * 2, u'\\');
  line.push_back(u'"');
}

std::u16string installer_command_line(std::u16string_view installer_path, std::span<const std::string> args) {
  std::u16string line = u"\"";
  line.append(installer_path);
  line.push_back(u'"');
  for (const auto& arg : args) {
    line.push_back(u' ');
    append_quoted_argument(line, utf8_to_utf16(arg));
  }
  return line;
}

std::u16string environment_block(std::span<const std::u16string> current,
                                 std::span<const EnvironmentVariable> additions) {
  // Each entry with its upper-cased name, the key of both replacement and order.
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  for (const auto& [name, value] : additions) entries.emplace_back(upper_name(name), name + u"=" + value);
  const auto added = [&](const std::u16string& key) {
    return std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(additions.size()),
                       [&](const auto& add) { return add.first == key; });
  };
  for (const auto& entry : current) {
    if (std::u16string key = upper_name(entry); !added(key)) entries.emplace_back(std::move(key), entry);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::u16string block;
  for (const auto& [key, entry] : entries) block.append(entry).push_back(u'\0');
  if (entries.empty()) block.push_back(u'\0');
  block.push_back(u'\0');
  return block;
}

}  // namespace vx
