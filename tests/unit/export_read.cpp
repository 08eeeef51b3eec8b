/*
 * Turns the export tool's output back into values a test can compare. The SVG parser builds a flat
 * list of elements linked by parent index, from which the path list takes each outline with its
 * own or inherited paint. Labels in pictures are recognised by matching pixels against the console
 * font. The tool runs in-process through export_main, and its PNG files are then read from the
 * same directory, so a run has to come before the decoding.
 */
#include "export_read.h"

#include <expat.h>

#include <gtest/gtest.h>

#include <sstream>

#include "cli.h"
#include "pc/font.h"

namespace test {
namespace {

struct ParseState {
  Document* doc;
  // Indices of the elements not yet closed, innermost last. Pointers would dangle when the
  // elements vector grows.
  std::vector<int> open;
};

}  // namespace

Document parse_xml(const std::string& xml) {
  Document doc;
  ParseState state{&doc, {}};
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &state);
  XML_SetElementHandler(
      p,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* st = static_cast<ParseState*>(data);
        Element e;
        e.name = name;
        for (int i = 0; attrs[i]; i += 2) e.attrs[attrs[i]] = attrs[i + 1];
        e.parent = st->open.empty() ? -1 : st->open.back();
        st->open.push_back(static_cast<int>(st->doc->elements.size()));
        st->doc->elements.push_back(std::move(e));
      },
      [](void* data, const XML_Char*) { static_cast<ParseState*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(p, [](void* data, const XML_Char* s, int len) {
    auto* st = static_cast<ParseState*>(data);
    // Expat may deliver one text in several pieces, so each is appended; text goes to the
    // innermost open element.
    if (!st->open.empty()) st->doc->elements[st->open.back()].text.append(s, len);
  });
  doc.well_formed = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  // The message and line number belong to the parser, so they are copied out before it is freed.
  if (!doc.well_formed)
    doc.error = std::string(XML_ErrorString(XML_GetErrorCode(p))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(p));
  XML_ParserFree(p);
  return doc;
}

Label read_label(const std::vector<std::uint32_t>& argb, int width, int x0, int y0) {
  const auto white = [&](int x, int y) {
    return argb[static_cast<std::size_t>(y) * width + x] == 0xFFFFFFFFu;
  };
  int first = -1, last = -1;  // white columns
  for (int x = 0; x < 640; ++x)
    for (int y = y0; y < y0 + 16; ++y)
      if (white(x0 + x, y)) {
        if (first < 0) first = x;
        last = x;
      }
  // A centred label need not start on a multiple of 8 pixels, so each of the eight shifts is tried
  // until all its cells match glyphs.
  for (int off = 0; off < 8; ++off) {
    std::string text;
    bool all = true;
    for (int cell = off; cell + 8 <= 640 && all; cell += 8) {
      int found = -1;
      for (int ch = 32; ch < 127 && found < 0; ++ch) {
        bool same = true;
        for (int r = 0; r < 16 && same; ++r)
          for (int c = 0; c < 8 && same; ++c)
            same = white(x0 + cell + c, y0 + r) == bool(pc::kFont8x16[ch][r] & (0x80 >> c));
        if (same) found = ch;
      }
      all = found >= 0;
      text += static_cast<char>(found);
    }
    // A cell without a match has put a junk character in the text; the whole attempt is dropped
    // here.
    if (!all) continue;
    const auto a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos) return {};
    // White columns 280 to 359 give (280 + 359 + 1) / 2 - 320 = 0, exactly centred; a positive
    // result lies to the right.
    return {text.substr(a, b - a + 1), (first + last + 1) / 2 - 320};
  }
  return {"?", 0};
}

void PrintTo(const Painted& p, std::ostream* os) {
  *os << "{d=\"" << p.d << "\" fill=" << p.fill << " stroke=" << p.stroke << "}";
}

std::vector<Painted> painted(const Document& doc) {
  std::vector<Painted> out;
  for (int i = 0; i < static_cast<int>(doc.elements.size()); ++i)
    if (doc.elements[i].name == "path")
      out.push_back(
          {doc.elements[i].attrs.at("d"), doc.inherited(i, "fill"), doc.inherited(i, "stroke")});
  return out;
}

std::vector<double> numbers(const std::string& d) {
  std::vector<double> v;
  std::string token;
  // The added space flushes a number that ends the string. "M50 474h2v1h-2z" gives 50, 474, 2, 1,
  // -2.
  for (char ch : d + ' ') {
    if (ch == '-' || ch == '.' || (ch >= '0' && ch <= '9')) {
      token += ch;
    } else if (!token.empty()) {
      v.push_back(std::stod(token));
      token.clear();
    }
  }
  return v;
}

int Cli::run(std::vector<std::string> args) {
  std::vector<const char*> argv{"vortaniq-export"};
  // By reference, because argv keeps pointers into these strings until export_main returns; each
  // name is rewritten before its pointer is taken.
  for (std::string& a : args) {
    if (a.ends_with(".png") || a.ends_with(".svg") || a.ends_with(".pdf")) a = dir / a;
    argv.push_back(a.c_str());
  }
  std::ostringstream out, e;
  const int status = export_main(static_cast<int>(argv.size()), argv.data(), out, e);
  this->out = out.str();
  err = e.str();
  return status;
}

void expect_usage_error(const std::vector<std::string>& args, const char* says) {
  Cli cli;
  // Reads the first and last argument, so args must not be empty.
  SCOPED_TRACE(args.front() + " " + args.back());
  EXPECT_EQ(cli.run(args), 2);
  EXPECT_NE(cli.err.find(says), std::string::npos) << cli.err;
  EXPECT_NE(cli.err.find("usage: vortaniq-export"), std::string::npos);
  EXPECT_TRUE(cli.dir.entries().empty()) << "no file";
}

Decoded Cli::png(const std::string& name) {
  const std::string bytes = testfs::slurp(dir / name);
  return decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace test
