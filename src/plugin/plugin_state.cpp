#include "plugin/plugin_state.h"

namespace BrackwaterKit {

PluginState& GlobalPluginState() {
  static PluginState state;
  return state;
}

}  // namespace BrackwaterKit
