// The terminal's key decoder on any bytes: the keys it finds do not depend on how the bytes
// are cut into reads, every Ctrl+C byte is one Ctrl+C (wherever it comes), a key with a
// character carries a Latin-1 code, a function key is one of F1 to F12 and takes three bytes
// at least, and no byte makes more than one key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "display/terminal/keys.h"

using display::term::KeyDecoder;
using display::term::KeyEvent;
using display::term::KeyKind;

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::vector<KeyEvent> whole;
  KeyDecoder one;
  one.feed(bytes, whole);
  one.flush(whole);

  // The same bytes in reads of 1 to 8 bytes, the lengths taken from the bytes themselves.
  std::vector<KeyEvent> pieces;
  KeyDecoder many;
  for (std::size_t at = 0; at < size;) {
    const std::size_t n = std::min<std::size_t>(1 + data[at] % 8, size - at);
    many.feed(bytes.substr(at, n), pieces);
    at += n;
  }
  many.flush(pieces);
  if (pieces != whole) broken("the keys depend on how the input is cut into reads");
  if (one.pending() || many.pending()) broken("a flush left a sequence pending");

  if (whole.size() > size) broken("more keys than bytes");
  const auto functions = std::count_if(
      whole.begin(), whole.end(), [](const KeyEvent& e) { return e.kind == KeyKind::function; });
  if (static_cast<std::size_t>(functions) * 3 > size)
    broken("a function key of fewer than 3 bytes");
  const auto interrupts = std::count_if(
      whole.begin(), whole.end(), [](const KeyEvent& e) { return e.kind == KeyKind::interrupt; });
  if (interrupts != std::count(bytes.begin(), bytes.end(), '\x03'))
    broken("a Ctrl+C was lost or made up");
  for (const KeyEvent& e : whole) {
    if (e.kind == KeyKind::character && (e.ch < 0 || e.ch > 0xff))
      broken("a character outside Latin-1");
    if (e.kind == KeyKind::function && (e.ch < 1 || e.ch > 12)) broken("a function key beyond F12");
    if (e.kind != KeyKind::character && e.kind != KeyKind::function && e.ch != 0)
      broken("a key without a character has one");
  }
  return 0;
}
