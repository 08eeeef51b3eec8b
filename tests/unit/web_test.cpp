// The web display's own decisions: the page's seed; the panel's texts as the page's JavaScript
// reads them; the menu as the page reads it.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "display/web/panel_json.h"
#include "display/web/web.h"

namespace {

TEST(WebSeed, DecimalNumbersUpTo32BitsOnly) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> seed;
  } cases[] = {
      {"7", 7u},          {"0", 0u},  {"007", 7u},  {"4294967295", 4294967295u},
      {"4294967296", {}}, {"", {}},   {"-1", {}},   {"+7", {}},
      {"7x", {}},         {" 7", {}}, {"0x10", {}}, {"99999999999999999999", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(display::web::parse_seed(c.text), c.seed) << (c.text ? c.text : "(null)");
}

// JSON.parse of the figure's parts, every text in order (heading, paragraphs, source lines,
// keys and what they do) joined by U+0001, compared with `want`; 1 when the same.
EM_JS(int, figure_texts_are, (const char* json, const char* want), {
  const v = JSON.parse(UTF8ToString(json));
  const texts = [v.heading].concat(v.paragraphs, v.source, [].concat.apply([], v.keys));
  return texts.join('\u0001') == UTF8ToString(want) ? 1 : 0;
});

// JSON.parse of the live parts, as "marked|state lines joined by U+0001|live", compared with
// `want`; 1 when the same.
EM_JS(int, state_texts_are, (const char* json, const char* want), {
  const v = JSON.parse(UTF8ToString(json));
  return [ v.marked, v.state.join('\u0001'), v.live ].join('|') == UTF8ToString(want) ? 1 : 0;
});

TEST(WebPanelJson, TheBrowsersParserReadsBackEveryText) {
  explain::Panel p;
  p.heading = "21 · Mandelbrot Set";
  p.paragraphs = {"z → z² + c, |z|² ≤ 4", "a \"quote\", a \\ and a tab\there"};
  p.source = {{1, "\tif (x * x + y * y > 4) break;"}, {2, ""}, {3, "  f_putpixel(x, y, 10);"}};
  p.keys = {{"F1", "show / hide"}, {"0 Enter", "end \x01 \x1f"}};
  p.marked = 2;
  p.state = {"step 1,234 of 4,096", "pen xto = −0.5, yto = 1.25"};
  const std::string sep = "\x01";
  const std::string figure = p.heading + sep + std::string(p.paragraphs[0]) + sep +
                             std::string(p.paragraphs[1]) + sep + std::string(p.source[0].text) +
                             sep + sep + std::string(p.source[2].text) + sep + "F1" + sep +
                             "show / hide" + sep + "0 Enter" + sep + "end \x01 \x1f";
  EXPECT_EQ(figure_texts_are(display::web::panel_figure_json(p).c_str(), figure.c_str()), 1)
      << display::web::panel_figure_json(p);
  const std::string live = "step 1,234 of 4,096: f_putpixel at pixel (3, 4)";
  const std::string state = "2|" + p.state[0] + sep + p.state[1] + "|" + live;
  EXPECT_EQ(state_texts_are(display::web::panel_state_json(p, live).c_str(), state.c_str()), 1)
      << display::web::panel_state_json(p, live);
}

TEST(WebMenu, OneLinePerEntryWithTheTitleInUtf8) {
  const display::MenuEntry entries[] = {{17, "Koch Curve"}, {5, "Caf\xe9 \xff"}, {100, ""}};
  EXPECT_EQ(display::web::menu_text(entries), "17\tKoch Curve\n5\tCaf\xc3\xa9 \xc3\xbf\n100\t\n");
  EXPECT_EQ(display::web::menu_text({}), "");
}

}  // namespace
