/*
 * Builds both halves of the panel's JSON by appending to one string. Every text goes through
 * append_json_string, so quotes or control characters in it cannot break the syntax.
 */
#include "display/web/panel_json.h"

namespace display::web {

namespace {

// A JSON array of the texts that text_of picks from each item.
template <class Items, class TextOf>
void append_array(std::string& out, const Items& items, TextOf text_of) {
  out += '[';
  for (const auto& item : items) {
    // An element ends in its closing quote, so '[' at the end can only mean an array still empty,
    // even after a text that itself ends in '['.
    if (out.back() != '[') out += ',';
    append_json_string(out, text_of(item));
  }
  out += ']';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string panel_figure_json(const explain::Panel& panel) {
  std::string out = "{\"heading\":";
  append_json_string(out, panel.heading);
  out += ",\"paragraphs\":";
  append_array(out, panel.paragraphs, [](std::string_view p) { return p; });
  out += ",\"source\":";
  append_array(out, panel.source, [](const explain::SourceLine& l) { return l.text; });
  out += ",\"keys\":[";
  for (const explain::Key& k : panel.keys) {
    // A pair ends in ']', so the same test for the first element holds here.
    if (out.back() != '[') out += ',';
    out += '[';
    append_json_string(out, k.key);
    out += ',';
    append_json_string(out, k.does);
    out += ']';
  }
  out += "]}";
  return out;
}

std::string panel_state_json(const explain::Panel& panel, std::string_view live) {
  std::string out = "{\"marked\":";
  out += std::to_string(panel.marked);
  out += ",\"state\":";
  append_array(out, panel.state, [](const std::string& s) { return std::string_view(s); });
  out += ",\"live\":";
  append_json_string(out, live);
  out += '}';
  return out;
}

}  // namespace display::web
