// Stand-in for the engine's Clang static-analysis macros, which the host's
// tree lacks; a syntax check defines none of them.
#pragma once
