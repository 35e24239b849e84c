#include "launcher/command_line.h"

#include "text/utf.h"

namespace vx {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

// The Microsoft C runtime rules, so that the launcher sees the same arguments
// as any C program started with this command line.
std::vector<std::u16string> split_command_line(std::u16string_view command_line) {
  std::size_t pos = 0;
  const std::size_t end = command_line.size();

  // The program name: quotes only switch quoting, backslashes are literal.
  // Its text is never needed, only where it ends.
  for (bool quoted = false; pos < end; ++pos) {
    const char16_t c = command_line[pos];
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && is_blank(c)) {
      break;
    }
  }

  std::vector<std::u16string> args;
  for (;;) {
    while (pos < end && is_blank(command_line[pos])) ++pos;
    if (pos == end) break;

    // One argument: runs to the next blank outside quotes.
    std::u16string arg;
    bool quoted = false;
    while (pos < end && (quoted || !is_blank(command_line[pos]))) {
      const char16_t c = command_line[pos];
      if (c == u'\\') {
        std::size_t backslashes = 0;
        while (pos < end && command_line[pos] == u'\\') ++backslashes, ++pos;
        if (pos < end && command_line[pos] == u'"') {
          // 2n backslashes: n of them, then the quote acts as usual;
          // 2n+1: n of them and a literal quote.
          arg.append(backslashes / 2, u'\\');
          if (backslashes % 2 == 1) arg.push_back(u'"'), ++pos;
        } else {
          arg.append(backslashes, u'\\');
        }
      } else if (c == u'"') {
        if (quoted && pos + 1 < end && command_line[pos + 1] == u'"') {
          // "" inside quotes: one literal quote, quoting goes on.
          arg.push_back(u'"');
          pos += 2;
        } else {
          quoted = !quoted;
          ++pos;
        }
      } else {
        arg.push_back(c);
        ++pos;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::optional<std::vector<std::string>> arguments_to_utf8(std::span<const std::u16string> args) {
  std::vector<std::string> out;
  out.reserve(args.size());
  for (const auto& arg : args) {
    auto utf8 = utf16_to_utf8(arg);
    if (!utf8) return std::nullopt;
    out.push_back(std::move(*utf8));
  }
  return out;
}

}  // namespace vx
