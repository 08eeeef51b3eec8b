// The export tool's --all: every figure rendered on the headless display and written as a
// PNG (or an SVG) into a temporary directory, the whole set per iteration. It should stay well
// under a second for the eighteen figures; for PNG, x_parts is its time over that of drawing
// and encoding the figures alone. Also the encoders alone, on a figure of many points, and a
// drawing written as an animated GIF.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_machine.h"
#include "export/animate.h"
#include "export/render.h"
#include "export/svg.h"
#include "figures/figures.h"
#include "image/png.h"
#include "pc/graphics.h"
#include "pc/random.h"

namespace {

using bench::TempDir;

using Clock = std::chrono::steady_clock;
using Milli = std::chrono::duration<double, std::milli>;

// What --all is made of, timed apart for as many rounds: every figure drawn on a bench
// machine, as its own benchmark draws it, and every figure's screen encoded as a PNG.
Milli parts(benchmark::IterationCount rounds) {
  std::vector<pc::Frame> frames;
  for (const figures::Figure& f : figures::all())
    frames.push_back(pc::frame_of(exporter::render(f.draw, 1).screen));
  bench::Machine machine;
  pc::seed_random(1);
  const auto t0 = Clock::now();
  std::vector<std::uint8_t> bytes;
  for (benchmark::IterationCount i = 0; i < rounds; ++i) {
    for (const figures::Figure& f : figures::all()) {
      clearviewport();
      f.draw();
    }
    for (const pc::Frame& frame : frames) {
      image::encode_png(frame, {1, {}}, &bytes, nullptr);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  return Clock::now() - t0;
}

void export_all(benchmark::State& state, bool svg) {
  TempDir dir;
  if (dir.path.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  int figures_written = 0;
  Milli all{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    figures_written = 0;
    for (const figures::Figure& f : figures::all()) {
      char name[64];
      std::snprintf(name, sizeof name, "%02d-%s.%s", f.number, f.routine, svg ? "svg" : "png");
      const std::string path = (dir.path / name).string();
      const exporter::Rendering r =
          exporter::render(f.draw, 1, exporter::Palette::standard, nullptr, svg);
      const exporter::Facts facts = exporter::describe(f, exporter::Palette::standard, 1);
      std::string error;
      const bool ok =
          svg ? exporter::write_svg(r.calls, r.screen, path, {std::string(f.title), facts}, &error)
              : image::write_png(pc::frame_of(r.screen), path, {1, facts}, &error);
      if (!ok) {
        state.SkipWithError(error.c_str());
        return;
      }
      ++figures_written;
    }
    all += Clock::now() - start;
    // Each round writes new files, as --all into a new folder does: replacing a file by
    // renaming onto it costs more on some file systems (ext4 starts writing the new one out).
    state.PauseTiming();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path, ec))
      std::filesystem::remove(entry.path(), ec);
    state.ResumeTiming();
  }
  state.counters["figures"] = figures_written;
  // --all over its parts: drawing and encoding alone.
  if (!svg && state.iterations() > 0) state.counters["x_parts"] = all / parts(state.iterations());
}

void BM_export_all_png(benchmark::State& state) { export_all(state, false); }
void BM_export_all_svg(benchmark::State& state) { export_all(state, true); }
BENCHMARK(BM_export_all_png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_all_svg)->Unit(benchmark::kMillisecond);

// The figure with the most recorded calls, rendered once.
const exporter::Rendering* busiest() {
  static const exporter::Rendering rendering = [] {
    exporter::Rendering best;
    for (const figures::Figure& f : figures::all()) {
      exporter::Rendering r = exporter::render(f.draw, 1);
      if (r.calls.size() > best.calls.size()) best = std::move(r);
    }
    return best;
  }();
  return &rendering;
}

void BM_encode_png(benchmark::State& state) {
  const exporter::Rendering* r = busiest();
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    image::encode_png(pc::frame_of(r->screen), {static_cast<int>(state.range(0)), {}}, &bytes,
                      nullptr);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_encode_png)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Every figure's screen encoded as a PNG at the scale given, the whole set per iteration;
// bytes is the set's size, the sum of the files'. bench/png_sizes.sh sets the sizes beside
// those of the best optimisers.
void BM_encode_png_figures(benchmark::State& state) {
  static const std::vector<pc::Frame> frames = [] {
    std::vector<pc::Frame> v;
    for (const figures::Figure& f : figures::all())
      v.push_back(pc::frame_of(exporter::render(f.draw, 1).screen));
    return v;
  }();
  const int scale = static_cast<int>(state.range(0));
  std::size_t total = 0;
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    total = 0;
    for (const pc::Frame& frame : frames) {
      image::encode_png(frame, {scale, {}}, &bytes, nullptr);
      total += bytes.size();
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_encode_png_figures)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_encode_svg(benchmark::State& state) {
  const exporter::Rendering* r = busiest();
  std::string svg;
  for (auto _ : state) {
    svg = exporter::encode_svg(r->calls, r->screen, {"figure", {}});
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["calls"] = static_cast<double>(r->calls.size());
  state.counters["bytes"] = static_cast<double>(svg.size());
}
BENCHMARK(BM_encode_svg)->Unit(benchmark::kMillisecond);

}  // namespace

// A figure's drawing as an animated GIF, at 25 frames a second of its paced time: the figure
// watched on the headless display and every frame encoded. The Mandelbrot set at vintage is
// 566 frames of a column each; the Koch curve at slow 81 frames of a few lines each.
void BM_animate_gif(benchmark::State& state, int number, pc::Speed speed) {
  const figures::Figure* f = figures::find(number);
  exporter::Animation a;
  for (auto _ : state) {
    a = exporter::animate(*f, {.speed = speed, .progress = {}});
    benchmark::DoNotOptimize(a.bytes.data());
  }
  state.counters["frames"] = a.frames;
  state.counters["bytes"] = static_cast<double>(a.bytes.size());
}
BENCHMARK_CAPTURE(BM_animate_gif, mandel_vintage, 21, pc::Speed::vintage)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_animate_gif, koch_slow, 17, pc::Speed::slow)->Unit(benchmark::kMillisecond);
