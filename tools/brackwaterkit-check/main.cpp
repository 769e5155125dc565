// brackwaterkit-check: tells an operator whether the plugin would accept a
// config.json, before the file is put in place or reloaded.
//
//   brackwaterkit-check path/to/config.json
//
// Accepted: prints "OK" and the configuration the plugin would run with
// (every key, defaults filled in), exit code 0. Refused: prints the message the
// plugin would log at start and reply to the reload command with, exit code 1.
// A command-line mistake exits with CLI11's code.
#include <exception>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "config/config_file.h"
#include "effective_config.h"
#include "utf8_arguments.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Checks a BrackwaterKit config.json with the plugin's own rules. Prints OK and the effective\n"
      "configuration (every key, defaults filled in), exit code 0; or the exact message the plugin\n"
      "would log and reply with, exit code 1."};
  std::string path;
  app.add_option("config", path, "The config.json file to check (any name and place)")->required();
  try {
    Utf8Arguments arguments(argc, argv);
    app.parse(arguments.Count(), arguments.Values());
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }

  try {
    const BrackwaterKit::Config config = BrackwaterKit::LoadConfigFile(path);
    std::cout << "OK\n" << configcheck::EffectiveConfigJson(config).dump(2) << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
}
