// The one simulated engine of the process: its tables, built on first use
// with the standard content. Internal to sim/; tests and the server use
// sim/engine/engine.h.
#pragma once

#include "sim/engine/begin_play.h"
#include "sim/engine/class_registry.h"
#include "sim/engine/engine.h"
#include "sim/engine/name_table.h"
#include "sim/engine/object_array.h"
#include "sim/engine/players.h"
#include "sim/engine/world.h"

namespace sim {

struct Engine {
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  NameTable names;
  ObjectArray objects;
  ClassRegistry classes{names, objects};
  World world{objects, classes};
  Players players{objects};
  GameBeginPlay beginPlay{classes, world};
  StandardClasses standard{};
};

// Never destroyed: plugins may still call engine functions from their own
// static destructors at process exit.
Engine& TheEngine();

// Builds the standard content into an engine without classes.
StandardClasses BuildStandardContent(ClassRegistry& classes);

}  // namespace sim
