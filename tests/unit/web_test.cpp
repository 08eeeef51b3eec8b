// The web display's own decisions: the page's seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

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

}  // namespace
