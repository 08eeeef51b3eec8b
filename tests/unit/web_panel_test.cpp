// What the page is sent of the explanation panel: the JSON of its two halves, from hand-made
// panels whose texts hold what JSON must escape (and UTF-8 that it must not).
#include <gtest/gtest.h>

#include <string>

#include "display/web/panel_json.h"

namespace {

using display::web::append_json_string;
using display::web::panel_figure_json;
using display::web::panel_state_json;

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

TEST(WebPanelJson, StringsEscapeQuotesBackslashesAndControlsOnly) {
  const struct {
    std::string_view text, json;
  } cases[] = {
      {"", R"("")"},
      {"f_lineto(x, y);", R"("f_lineto(x, y);")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\b\)", R"("a\\b\\")"},
      {"\tm = n;\n", R"("\tm = n;\n")"},
      {std::string_view("\x01\x1f\x00z", 4), R"("\u0001\u001f\u0000z")"},
      {"\x7f~ ", "\"\x7f~ \""},
      {"17 · Koch Curve → π×½", "\"17 · Koch Curve → π×½\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.json;
  // Appends, keeping what was there.
  std::string out = "[";
  append_json_string(out, "x");
  EXPECT_EQ(out, "[\"x\"");
}

// A figure's panel: two paragraphs, three lines of source (one with a tab and a string
// literal), no keys; the second line marked.
explain::Panel figure_panel() {
  explain::Panel p;
  p.heading = "17 · Koch Curve";
  p.paragraphs = {"The curve's \"edge\".", "Base 4 — p = 4."};
  p.source = {{1, "void koch() {"}, {2, "\tf_lineto(x, y);  // \"\\n\""}, {3, "}"}};
  p.marked = 1;
  p.state = {"step 3 of 258", "f_lineto(0.0123, 0) → pixel (70, 213)"};
  return p;
}

TEST(WebPanelJson, FigurePartsInOneObjectWithEveryPart) {
  EXPECT_EQ(panel_figure_json(figure_panel()),
            R"({"heading":"17 · Koch Curve",)"
            R"("paragraphs":["The curve's \"edge\".","Base 4 — p = 4."],)"
            R"("source":["void koch() {","\tf_lineto(x, y);  // \"\\n\"","}"],"keys":[]})");
  // The menu's: keys, and empty arrays for what it has not.
  explain::Panel menu;
  menu.heading = "Keys";
  menu.keys = {{"0 Enter", "end"}, {"F1", "this \"panel\""}};
  EXPECT_EQ(panel_figure_json(menu), R"({"heading":"Keys","paragraphs":[],"source":[],)"
                                     R"("keys":[["0 Enter","end"],["F1","this \"panel\""]]})");
}

TEST(WebPanelJson, FigurePartsKnowNothingOfTheLiveParts) {
  explain::Panel later = figure_panel();
  later.marked = 2;
  later.state = {"step 258 of 258"};
  EXPECT_EQ(panel_figure_json(later), panel_figure_json(figure_panel()));
}

TEST(WebPanelJson, LivePartsTheMarkedLineTheStateAndTheAnnouncedLine) {
  EXPECT_EQ(panel_state_json(figure_panel(), "step 3 of 258: f_lineto at pixel (70, 213)"),
            R"j({"marked":1,"state":["step 3 of 258","f_lineto(0.0123, 0) → pixel (70, 213)"],)j"
            R"j("live":"step 3 of 258: f_lineto at pixel (70, 213)"})j");
  explain::Panel before_first;  // no line marked yet, nothing to say
  before_first.marked = -1;
  EXPECT_EQ(panel_state_json(before_first, ""), R"({"marked":-1,"state":[],"live":""})");
}

}  // namespace
