// The table of the bare loops, in menu order.
#include "canvas.h"

namespace bare {

std::span<const Loop> loops() {
  static constexpr Loop kLoops[] = {
      {"archi", archi},   {"brownl", brownl}, {"cloud2", cloud2}, {"dust", dust},
      {"dustb", dustb},   {"juliab", juliab}, {"koch", koch},     {"logspira", logspira},
      {"mandel", mandel}, {"mink", mink},     {"mira", mira},     {"pytht1", pytht1},
      {"pytht2", pytht2}, {"pythtd", pythtd}, {"sier", sier},     {"spherspi", spherspi},
      {"tree2", tree2},   {"tree3", tree3},
  };
  return kLoops;
}

}  // namespace bare
