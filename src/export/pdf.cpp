#include "export/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace exporter {
namespace {

constexpr double kPt = 1 / kPointsPerMm;  // a point in mm
constexpr double kCaptionSize = 14 * kPt, kBodySize = 10 * kPt, kSheetCaptionSize = 7 * kPt;
constexpr std::size_t kSheetCaptionLines = 2;
constexpr double kLeading = 1.35;  // line height over font size
constexpr double kGap = 5;         // mm between the figure, its caption and its text
constexpr double kMinLine = 0.1;   // mm, the thinnest line printed
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";

using Cairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// cairo and fontconfig keep the fonts they have looked up in caches of their own to the end
// of the program. Once cairo has been used, they are handed back when the program ends (when
// no cairo object is left), so that it ends without leaks for LeakSanitizer and valgrind.
void release_at_exit() {
  [[maybe_unused]] static const bool registered = [] {
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
}

// Text sizes measured as the PDF shows them: metrics unhinted, in millimetres.
void set_text_options(cairo_t* cr) {
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
}

// A context for measuring text only, in millimetres.
Cairo measuring_context() {
  release_at_exit();
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), cairo_surface_destroy);
  Cairo cr(cairo_create(s.get()), cairo_destroy);
  cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
  set_text_options(cr.get());
  return cr;
}

void set_font(cairo_t* cr, bool mono, double size) {
  cairo_select_font_face(cr, mono ? kMono : kSans, CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double advance(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// A word of a paragraph: runs of text in the body font or, between backticks, the mono one.
struct Run {
  std::string text;
  bool mono = false;
};
struct Word {
  std::vector<Run> runs;
  double width = 0;
};
struct Line {
  std::vector<Word> words;
  bool paragraph_start = false;
};

// The text's lines at `size`, wrapped to `width`: paragraphs are separated by blank lines, a
// word longer than the width stands on a line of its own.
std::vector<Line> wrap(cairo_t* cr, std::string_view text, double size, double width) {
  std::vector<Line> lines;
  set_font(cr, false, size);
  const double space = advance(cr, " ");
  bool mono = false, new_paragraph = true;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\n') {
      // A blank line ends a paragraph.
      if (text.compare(i, 2, "\n\n") == 0) new_paragraph = true;
      ++i;
      continue;
    }
    Word w;
    for (; i < text.size() && text[i] != ' ' && text[i] != '\n'; ++i) {
      if (text[i] == '`') {
        mono = !mono;
        continue;
      }
      if (w.runs.empty() || w.runs.back().mono != mono) w.runs.push_back({"", mono});
      w.runs.back().text += text[i];
    }
    for (const Run& r : w.runs) {
      set_font(cr, r.mono, size);
      w.width += advance(cr, r.text);
    }
    double used = 0;
    if (!lines.empty() && !new_paragraph)
      for (const Word& x : lines.back().words) used += x.width + space;
    if (lines.empty() || new_paragraph || used + w.width > width) {
      lines.push_back({{}, new_paragraph});
      new_paragraph = false;
    }
    lines.back().words.push_back(std::move(w));
  }
  return lines;
}

// Where each line's baseline stands below the top of its text, and the text's height.
std::vector<double> baselines(const std::vector<Line>& lines, double size, double* height) {
  std::vector<double> out;
  double y = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && lines[i].paragraph_start) y += kLeading * size / 2;
    out.push_back(y + size);
    y += kLeading * size;
  }
  *height = y;
  return out;
}

// Shows a line with its left end at x on baseline y, or centred on x.
void show_line(cairo_t* cr, const Line& line, double size, double x, double y, bool centred) {
  set_font(cr, false, size);
  const double space = advance(cr, " ");
  if (centred) {
    double w = 0;
    for (const Word& word : line.words) w += word.width + space;
    x -= (w - space) / 2;
  }
  for (const Word& word : line.words) {
    double at = x;
    for (const Run& r : word.runs) {
      set_font(cr, r.mono, size);
      cairo_move_to(cr, at, y);
      cairo_show_text(cr, r.text.c_str());
      at += advance(cr, r.text);
    }
    x += word.width + space;
  }
}

// A caption in at most `max_lines` lines of `width`, at `size` or, if it takes more, at the
// largest size below it at which it does not.
std::vector<Line> caption_lines(cairo_t* cr, const std::string& caption, double* size, double width,
                                std::size_t max_lines) {
  std::vector<Line> lines = wrap(cr, caption, *size, width);
  while (lines.size() > max_lines && *size > 1) {
    *size *= 0.9;
    lines = wrap(cr, caption, *size, width);
  }
  return lines;
}

void show_lines(cairo_t* cr, const std::vector<Line>& lines, double size, double x, double y) {
  for (const Line& l : lines) {
    show_line(cr, l, size, x, y, true);
    y += kLeading * size;
  }
}

// Draws the shapes placed by `at`, clipped to the screen's place on the page. They are drawn
// in screen units onto a recording of the screen's size (which clips them as the screen does)
// that is then painted onto the page through the placement: the PDF holds it as a form of its
// own, its coordinates the screen's (whole numbers and halves for the points), and the
// placement once.
void draw_shapes(cairo_t* page, const PdfFigure& f, const Placement& at) {
  const cairo_rectangle_t screen{0, 0, pc::Screen::kWidth, pc::Screen::kHeight};
  Surface recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &screen),
                    cairo_surface_destroy);
  Cairo owner(cairo_create(recording.get()), cairo_destroy);
  cairo_t* cr = owner.get();
  const double line = std::max(1.0, kMinLine / at.scale);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Polylines of one colour in a row are one path, stroked once.
  int open = -1;
  const auto stroke = [&] {
    if (open >= 0) cairo_stroke(cr);
    open = -1;
  };
  for (const Shape& s : f.shapes) {
    const pc::Rgb8 c = ink(f.colours[s.color & 15]);
    if (s.kind == Shape::polyline) {
      if (open != s.color) {
        stroke();
        cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_set_line_width(cr, line);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        open = s.color;
      }
      const Vertex first = s.vertices.front();
      cairo_move_to(cr, first.x, first.y);
      // One vertex: a segment of zero length, which the square caps show as a square.
      if (s.vertices.size() == 1) cairo_line_to(cr, first.x, first.y);
      for (std::size_t i = 1; i < s.vertices.size(); ++i)
        cairo_line_to(cr, s.vertices[i].x, s.vertices[i].y);
      continue;
    }
    stroke();
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    // A run of pixels side by side in a row is the stroke along its middle, one pixel wide
    // with butt ends: exactly its squares, in two points instead of four corners.
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const auto& p = s.pixels;
    for (std::size_t i = 0; i < p.size();) {
      std::size_t j = i + 1;
      while (j < p.size() && p[j].first == p[i].first && p[j].second == p[j - 1].second + 1) ++j;
      cairo_move_to(cr, p[i].second, p[i].first + 0.5);
      cairo_line_to(cr, p[j - 1].second + 1, p[i].first + 0.5);
      i = j;
    }
    cairo_stroke(cr);
  }
  stroke();
  cairo_save(page);
  cairo_translate(page, at.dx, at.dy);
  cairo_scale(page, at.scale, at.scale);
  cairo_set_source_surface(page, recording.get(), 0, 0);
  cairo_paint(page);
  cairo_restore(page);
}

// A figure's page, worked out for one orientation.
struct FigurePage {
  FigureLayout layout;
  std::vector<Line> text;
  std::vector<double> text_baselines;  // on the first page; past its bottom: later pages
  std::vector<Line> caption;
  double caption_size = kCaptionSize;
  double body_size = kBodySize;
};

FigurePage lay_out(cairo_t* cr, const PdfFigure& f, const Paper& page) {
  FigurePage p;
  p.layout.page = page;
  p.layout.extent = extent_of(f.shapes);
  const double m = margin(page);
  const Box area{m, m, page.width - 2 * m, page.height - 2 * m};
  p.caption = caption_lines(cr, f.caption, &p.caption_size, area.width, 1);
  double text_h = 0;
  p.text = wrap(cr, f.explanation, p.body_size, area.width);
  // A word wider than the page is set smaller, with all the text, so that none is cut off.
  double widest = 0;
  for (const Line& l : p.text)
    for (const Word& w : l.words) widest = std::max(widest, w.width);
  if (widest > area.width) {
    p.body_size *= 0.98 * area.width / widest;
    p.text = wrap(cr, f.explanation, p.body_size, area.width);
  }
  std::vector<double> base = baselines(p.text, p.body_size, &text_h);
  const double caption_h = kLeading * p.caption_size;
  const double below = kGap + caption_h + (p.text.empty() ? 0 : kGap + text_h);
  // The figure keeps at least half the page; a text too long for the rest goes on.
  const double figure_h = std::max(area.height - below, area.height / 2);
  p.layout.at = fit(p.layout.extent, {area.x, area.y, area.width, figure_h});
  // The figure, caption and text as one block, centred on the page when it fits.
  const double drawn_h = p.layout.extent.height() * p.layout.at.scale;
  const double block = drawn_h + below;
  const double top = block <= area.height ? area.y + (area.height - block) / 2 : area.y;
  p.layout.at.dy += top - (p.layout.at.dy + p.layout.extent.y0 * p.layout.at.scale);
  const double figure_bottom = top + drawn_h;
  p.layout.caption_y = figure_bottom + kGap + p.caption_size;
  const double text_top = figure_bottom + kGap + caption_h + kGap;
  for (double b : base) p.text_baselines.push_back(text_top + b);
  return p;
}

FigurePage best_page(cairo_t* cr, const PdfFigure& f, const PdfOptions& o) {
  if (o.orientation) return lay_out(cr, f, turned(o.paper, *o.orientation));
  FigurePage portrait = lay_out(cr, f, turned(o.paper, Orientation::portrait));
  FigurePage landscape = lay_out(cr, f, turned(o.paper, Orientation::landscape));
  return landscape.layout.at.scale > portrait.layout.at.scale ? landscape : portrait;
}

// Writes a PDF of pages of one size: `draw` gets the context in millimetres and starts every
// page after the first with cairo_show_page.
template <typename Draw>
bool encode(const Paper& page, const PdfOptions& options, std::string* out, std::string* error,
            Draw draw) {
  out->clear();
  release_at_exit();
  Surface surface(cairo_pdf_surface_create_for_stream(
                      [](void* closure, const unsigned char* data, unsigned int length) {
                        static_cast<std::string*>(closure)->append(
                            reinterpret_cast<const char*>(data), length);
                        return CAIRO_STATUS_SUCCESS;
                      },
                      out, page.width * kPointsPerMm, page.height * kPointsPerMm),
                  cairo_surface_destroy);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, options.title.c_str());
  // No date of creation: the same figure, seed and paper give the same file, byte for byte, as
  // every other file of the export tool.
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "");
  if (!options.subject.empty())
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT,
                                   options.subject.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR,
                                 "vortaniq " VORTANIQ_VERSION);
  {
    Cairo cr(cairo_create(surface.get()), cairo_destroy);
    cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
    set_text_options(cr.get());
    draw(cr.get());
    cairo_show_page(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      if (error)
        *error =
            std::string("cannot draw the PDF: ") + cairo_status_to_string(cairo_status(cr.get()));
      out->clear();
      return false;
    }
  }
  cairo_surface_finish(surface.get());
  if (const cairo_status_t s = cairo_surface_status(surface.get()); s != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("cannot write the PDF: ") + cairo_status_to_string(s);
    out->clear();
    return false;
  }
  return true;
}

void set_ink(cairo_t* cr) { cairo_set_source_rgb(cr, 0, 0, 0); }

}  // namespace

FigureLayout figure_layout(const PdfFigure& f, const PdfOptions& options) {
  const Cairo cr = measuring_context();
  return best_page(cr.get(), f, options).layout;
}

SheetLayout sheet_layout(int count, const PdfOptions& options) {
  SheetLayout best;
  double best_scale = -1;
  std::vector<Orientation> orientations = {Orientation::landscape, Orientation::portrait};
  if (options.orientation) orientations = {*options.orientation};
  for (Orientation o : orientations) {
    const Paper page = turned(options.paper, o);
    const double m = margin(page);
    const double w = page.width - 2 * m, h = page.height - 2 * m;
    for (int columns = 1; columns <= count; ++columns) {
      const int rows = (count + columns - 1) / columns;
      const double cw = w / columns, ch = h / rows;
      const double pad = std::min(cw, ch) / 20;
      // The captions' lines take at most half a cell: smaller print on a small page.
      const double size = std::min(kSheetCaptionSize, ch / (2 * kSheetCaptionLines * kLeading));
      const double caption_h = kSheetCaptionLines * kLeading * size;
      const double bw = cw - 2 * pad, bh = ch - 2 * pad - caption_h;
      // How large a whole screen would stand in the cell.
      const double scale = std::min(bw / pc::Screen::kWidth, bh / pc::Screen::kHeight);
      if (scale <= best_scale) continue;
      best_scale = scale;
      best.page = page;
      best.caption_size = size;
      best.cells.clear();
      for (int i = 0; i < count; ++i)
        best.cells.push_back({m + (i % columns) * cw + pad, m + (i / columns) * ch + pad, bw, bh});
    }
  }
  return best;
}

bool encode_figure_pdf(const PdfFigure& f, const PdfOptions& options, std::string* out,
                       std::string* error) {
  FigurePage p;
  {
    const Cairo cr = measuring_context();
    p = best_page(cr.get(), f, options);
  }
  const Paper& page = p.layout.page;
  return encode(page, options, out, error, [&](cairo_t* cr) {
    draw_shapes(cr, f, p.layout.at);
    set_ink(cr);
    show_lines(cr, p.caption, p.caption_size, page.width / 2, p.layout.caption_y);
    // The text, on as many pages as it takes; a line that does not fit above the bottom
    // margin starts the next page at the top one.
    const double m = margin(page);
    double shift = 0;
    for (std::size_t i = 0; i < p.text.size(); ++i) {
      double y = p.text_baselines[i] - shift;
      if (y > page.height - m) {
        cairo_show_page(cr);
        set_ink(cr);
        shift += y - (m + p.body_size);
        y = m + p.body_size;
      }
      show_line(cr, p.text[i], p.body_size, m, y, false);
    }
  });
}

bool encode_sheet_pdf(std::span<const PdfFigure> figures, const PdfOptions& options,
                      std::string* out, std::string* error) {
  const SheetLayout sheet = sheet_layout(static_cast<int>(figures.size()), options);
  Cairo measure = measuring_context();
  return encode(sheet.page, options, out, error, [&](cairo_t* cr) {
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const Box& cell = sheet.cells[i];
      const PdfFigure& f = figures[i];
      draw_shapes(cr, f, fit(extent_of(f.shapes), cell));
      double size = sheet.caption_size;
      const std::vector<Line> caption =
          caption_lines(measure.get(), f.caption, &size, cell.width, kSheetCaptionLines);
      set_ink(cr);
      show_lines(cr, caption, size, cell.x + cell.width / 2, cell.y + cell.height + size);
    }
  });
}

}  // namespace exporter
