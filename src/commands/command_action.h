// Which of the plugin's two admin commands a registered callback runs.
#pragma once

namespace BrackwaterKit {

// Any value other than Status runs the reload.
enum class CommandAction : int {
  Reload = 0,
  Status = 1,
};

}  // namespace BrackwaterKit
