// What each figure says about itself: an explanation of 80 to 200 words in the characters every
// display can show, in plain paragraphs, that gives the world window its routine really sets
// and calls the picture mirrored because of it; and the routine's source, embedded exactly as
// the file in the source tree. The files are read from VORTANIQ_FIGURES_DIR, src/figures.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/call_log.h"
#include "figures/figures.h"
#include "figures/texts.h"
#include "pc/random.h"
#include "session.h"

namespace figures {
void PrintTo(const Figure& f, std::ostream* os) { *os << f.routine; }
}  // namespace figures

namespace {

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The code points of a UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::u32string> decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : -1;
    if (extra < 0 || i + extra >= s.size()) return std::nullopt;
    char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : b & 0x0F;
    for (int k = 1; k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = c << 6 | (t & 0x3F);
    }
    if (c < (extra == 0 ? 0u : extra == 1 ? 0x80u : 0x800u)) return std::nullopt;  // overlong
    out += c;
    i += extra + 1;
  }
  return out;
}

std::size_t words(std::string_view s) {
  std::istringstream in{std::string(s)};
  return std::distance(std::istream_iterator<std::string>(in), {});
}

// A window corner as the texts write it: the shortest decimal, with a minus sign for negatives.
std::string number(double v) {
  std::ostringstream o;
  o << (v < 0 ? -v : v);
  return (v < 0 ? "−" : "") + o.str();
}

class FigureTexts : public ::testing::TestWithParam<figures::Figure> {};

TEST_P(FigureTexts, ExplanationIsPlainParagraphsOfTheAllowedCharacters) {
  const figures::Figure& f = GetParam();
  const std::string_view text = figures::explanation(f);
  const std::size_t n = words(text);
  EXPECT_GE(n, 80u);
  EXPECT_LE(n, 200u);

  const auto symbols = decode(figures::kExplanationSymbols);
  ASSERT_TRUE(symbols);
  const auto points = decode(text);
  ASSERT_TRUE(points) << "not UTF-8";
  for (const char32_t c : *points)
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~') || symbols->find(c) != std::u32string::npos)
        << "U+" << std::hex << static_cast<unsigned>(c);

  // Paragraphs of one line each, one blank line apart, no heading.
  std::vector<std::string_view> paragraphs;
  for (std::string_view rest = text; !rest.empty();) {
    const auto end = rest.find("\n\n");
    paragraphs.push_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
  }
  EXPECT_GE(paragraphs.size(), 3u);
  for (const std::string_view p : paragraphs) {
    EXPECT_FALSE(p.empty() || p.front() == ' ' || p.front() == '#' || p.back() == ' ') << p;
    EXPECT_EQ(p.find('\n'), std::string_view::npos) << p;
  }
}

TEST_P(FigureTexts, ExplanationGivesTheWindowTheRoutineSets) {
  const figures::Figure& f = GetParam();
  test::Session s;
  s.open();
  pc::seed_random(1);
  drawing::CallLog log;
  f.draw();
  ASSERT_FALSE(log.calls.empty());
  const drawing::Call& w = log.calls.front();
  ASSERT_EQ(w.kind, drawing::Call::window);
  const std::string window = "f_window(" + number(w.x0) + ", " + number(w.y0) + ", " +
                             number(w.x1) + ", " + number(w.y1) + ")";
  const std::string_view text = figures::explanation(f);
  EXPECT_NE(text.find(window), std::string_view::npos) << window << " in:\n" << text;
  // ky0 below ky1: world y grows downward on the screen, which the text must say.
  EXPECT_LT(w.y0, w.y1);
  EXPECT_NE(text.find("mirrored"), std::string_view::npos);
}

TEST_P(FigureTexts, EmbeddedAsTheFilesBesideTheRoutine) {
  const figures::Figure& f = GetParam();
  const std::string routine = f.routine;
  const std::string_view path = figures::source_path(f);
  ASSERT_TRUE(path.ends_with("/" + routine + ".cpp")) << path;
  ASSERT_EQ(path.find('/'), path.rfind('/')) << path;
  const std::string dir = std::string(VORTANIQ_FIGURES_DIR) + "/";
  EXPECT_EQ(figures::source(f), read(dir + std::string(path)));
  EXPECT_NE(figures::source(f).find("void " + routine + "() {"), std::string_view::npos);

  std::string md = read(dir + std::string(path.substr(0, path.size() - 4)) + ".md");
  ASSERT_TRUE(md.ends_with("\n"));
  md.pop_back();
  EXPECT_EQ(figures::explanation(f), md);
}

TEST_P(FigureTexts, CaptionIsTheReadmes) {
  const figures::Figure& f = GetParam();
  const std::string readme = read(std::string(VORTANIQ_FIGURES_DIR) + "/../../README.md");
  EXPECT_NE(readme.find(figures::caption(f)), std::string::npos) << figures::caption(f);
}

INSTANTIATE_TEST_SUITE_P(Gallery, FigureTexts,
                         ::testing::ValuesIn(figures::all().begin(), figures::all().end()),
                         [](const auto& info) { return std::string(info.param.routine); });

TEST(FigureTexts, CaptionOfTheKochCurve) {
  EXPECT_EQ(figures::caption(*figures::find("koch")), "17 · Koch Curve (`koch`)");
}

}  // namespace
