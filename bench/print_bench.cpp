// Paper and plotters: --sheet as a PDF (all eighteen figures drawn, laid out and written), which
// should stay under a second, and as a PNG; each figure's PDF against its SVG, drawing and
// writing both, with x_svg the PDF's processor time over the SVG's (the aim: under 3); and the pen
// plotter's greedy ordering of the figure with the most paths.
#include <benchmark/benchmark.h>
#include <time.h>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "export/pdf.h"
#include "export/plotter.h"
#include "export/render.h"
#include "export/shapes.h"
#include "export/sheet.h"
#include "export/svg.h"
#include "figures/figures.h"
#include "figures/texts.h"
#include "image/file.h"
#include "image/png.h"

namespace {

// The thread's processor time in ms: what the ratio compares, so that other work on the
// machine weighs on neither side.
double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

const exporter::PdfOptions kA4{*exporter::parse_paper("a4"), std::nullopt, "bench", ""};

exporter::PdfFigure pdf_figure(const figures::Figure& f, const exporter::Rendering& r) {
  return {exporter::shapes_of(r.calls), r.screen.colors(), figures::caption(f), ""};
}

void BM_sheet_pdf(benchmark::State& state) {
  const bench::TempDir s;
  for (auto _ : state) {
    std::vector<exporter::PdfFigure> figures;
    for (const exporter::SheetFigure& sf : exporter::draw_sheet(1, exporter::Palette::standard))
      figures.push_back(pdf_figure(*sf.figure, sf.rendering));
    std::string bytes, error;
    if (!exporter::encode_sheet_pdf(figures, kA4, &bytes, &error) ||
        !image::write_file(s.file("sheet.pdf"), bytes, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}
BENCHMARK(BM_sheet_pdf)->Unit(benchmark::kMillisecond);

void BM_sheet_png(benchmark::State& state) {
  const bench::TempDir s;
  for (auto _ : state) {
    const exporter::Picture p =
        exporter::sheet_picture(exporter::draw_sheet(1, exporter::Palette::standard));
    std::string error;
    if (!image::write_rgba_png(p.width, p.height, p.argb, {}, s.file("sheet.png"), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_sheet_png)->Unit(benchmark::kMillisecond);

// One figure drawn and written as the tool writes it: a PDF, or an SVG. Each is a new file, as
// the tool writes one into a folder of pictures: replacing a file by renaming onto it makes
// ext4 start writing the new one out, a cost of the file system's that grows with the file.
bool write_figure(const figures::Figure& f, bool pdf, const bench::TempDir& s, std::string* error) {
  std::filesystem::remove(s.file(pdf ? "f.pdf" : "f.svg"));
  const exporter::Rendering r = exporter::render(f.draw, 1);
  if (!pdf) return exporter::write_svg(r.calls, r.screen, s.file("f.svg"), {f.title, {}}, error);
  std::string bytes;
  return exporter::encode_figure_pdf(pdf_figure(f, r), kA4, &bytes, error) &&
         image::write_file(s.file("f.pdf"), bytes, error);
}

// Argument: the figure's place in the table.
void BM_figure_pdf(benchmark::State& state) {
  const figures::Figure& f = figures::all()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.routine);
  const bench::TempDir s;
  std::string error;
  // Each round the PDF, timed, then its SVG, apart from the timing: taken in turns, so that
  // what else the machine does weighs on both alike.
  double pdf = 0, svg = 0;
  for (auto _ : state) {
    const double t0 = cpu_ms();
    if (!write_figure(f, true, s, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const double t1 = cpu_ms();
    state.PauseTiming();
    write_figure(f, false, s, &error);
    svg += cpu_ms() - t1;
    state.ResumeTiming();
    pdf += t1 - t0;
  }
  if (state.iterations() > 0 && svg > 0) {
    state.counters["svg_ms"] = svg / static_cast<double>(state.iterations());
    state.counters["x_svg"] = pdf / svg;
  }
}
BENCHMARK(BM_figure_pdf)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);

// The greedy ordering alone, on the figure with the most pen paths.
void BM_plotter_order(benchmark::State& state) {
  std::vector<exporter::PenLayer> most;
  std::size_t paths = 0;
  for (const figures::Figure& f : figures::all()) {
    const exporter::Rendering r = exporter::render(f.draw, 1);
    const std::vector<exporter::Shape> shapes = exporter::shapes_of(r.calls);
    exporter::Paper page;
    const exporter::Placement at = exporter::plotter_placement(
        exporter::extent_of(shapes), *exporter::parse_paper("a4"), std::nullopt, &page);
    std::vector<exporter::PenLayer> layers = exporter::pen_layers(shapes, at);
    std::size_t n = 0;
    for (const exporter::PenLayer& l : layers) n += l.paths.size();
    if (n > paths) paths = n, most = std::move(layers);
  }
  for (auto _ : state) benchmark::DoNotOptimize(exporter::ordered(most));
  state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_plotter_order)->Unit(benchmark::kMillisecond);

}  // namespace
