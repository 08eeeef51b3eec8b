// Test helpers for the export tool's files: SVG documents read with expat, the console-font
// labels of the tool's RGBA pictures read back, and the tool run on a directory of its own.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "png_read.h"
#include "temp_dir.h"

namespace test {

// One element of an SVG document as expat reports it.
struct Element {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::string text;
  int parent = -1;  // index of the enclosing element
};

struct Document {
  bool well_formed = false;
  std::string error;
  std::vector<Element> elements;

  const Element* first(const std::string& name) const {
    for (const Element& e : elements)
      if (e.name == name) return &e;
    return nullptr;
  }
  // An attribute as it applies to element i: its own or the nearest ancestor's.
  std::string inherited(int i, const std::string& attr) const {
    for (; i >= 0; i = elements[i].parent)
      if (auto it = elements[i].attrs.find(attr); it != elements[i].attrs.end()) return it->second;
    return "";
  }
};

// The document as expat reads it; a document that is not well-formed says why in `error`.
Document parse_xml(const std::string& xml);

// What one <path> paints: its outline data, fill and stroke as they apply to it.
struct Painted {
  std::string d, fill, stroke;
  bool operator==(const Painted&) const = default;
};

// The numbers of a path's data, in order, whatever the commands between them.
std::vector<double> numbers(const std::string& d);

// Every <path> of the document, in order.
std::vector<Painted> painted(const Document& doc);
void PrintTo(const Painted& p, std::ostream* os);

// The label of a 640-pixel-wide tile of an RGBA picture `width` pixels wide, whose left edge
// is at x0 and whose text's top row is y0: the console-font text in white on black, read cell
// by cell at the offset where every cell is a glyph (else empty), and how far it stands from
// the middle of the tile, in pixels.
struct Label {
  std::string text;
  int off_centre = 0;
};
Label read_label(const std::vector<std::uint32_t>& argb, int width, int x0, int y0);

// vortaniq-export run in a directory of its own: its status, standard output and standard
// error.
struct Cli {
  testfs::TempDir dir;
  std::string out, err;
  // Runs it on args, the file names ending in .png, .svg or .pdf taken inside dir.
  int run(std::vector<std::string> args);
  // The PNG file `name` of dir, decoded.
  Decoded png(const std::string& name);
};

// Runs the tool on args in a directory of its own and expects a usage error: status 2, a
// message that holds `says`, the usage, and no file written.
void expect_usage_error(const std::vector<std::string>& args, const char* says);

}  // namespace test
