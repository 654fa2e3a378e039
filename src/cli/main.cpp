/*
 * Builds one CLI11 app, lets each command family in kCommandFamilies add its subcommands, and
 * parses the command line. Commands run from their callbacks during parse, so their exceptions
 * land here as well. CLI11 parse errors go through app.exit, a CliError prints its message and
 * returns its own exit code, and any other exception prints and returns 1.
 */
#include <iostream>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"

namespace {

using Registrar = void (*)(CLI::App&);

constexpr Registrar kCommandFamilies[] = {
    RegisterCatalogueCommands,
    RegisterInventoryCommands,
    RegisterFrameCommands,
    RegisterLinkCommands,
    RegisterPsiCommands,
    RegisterNitCommands,
    RegisterPageCommands,
    RegisterConfigCommands,
    RegisterPidCommands,
    RegisterReceiverCommands,
    RegisterMonitorCommands,
    RegisterAcCommands,
    RegisterStbCommands,
    RegisterMuxCommands,
    RegisterDissectorCommands,
    RegisterServeCommands,
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Solmaran command-line tool: inventory, devices and wire frames of a head-end", "solmaran-cli"};
  // Exactly one top-level subcommand must be given.
  app.require_subcommand(1);
  for (Registrar add : kCommandFamilies) add(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const CliError& e) {
    std::cerr << "error: " << e.what() << '\n';
    return e.exitCode();
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
