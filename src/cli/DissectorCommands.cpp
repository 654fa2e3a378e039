/*
 * Registers the dissector command. It generates the Wireshark Lua script and either prints it or
 * writes it to --out, followed by a summary of its size and the time taken.
 */
#include <chrono>
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "cli/DissectorScript.h"
#include "model/AtomicFile.h"

namespace {

struct DissectorOptions {
  std::string out;
};

void WriteDissector(const DissectorOptions& o) {
  const auto started = std::chrono::steady_clock::now();
  DissectorFigures figures;
  const std::string script = GenerateDissectorScript(&figures);
  // Without --out, only the script goes to standard output, so it can be redirected straight into
  // a file.
  if (o.out.empty()) {
    std::cout << script;
    return;
  }
  std::string error;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
  if (!WriteFileAtomically(o.out, bytes, &error)) throw CliError(o.out + ": " + error);
  // The time is measured from before generation, so it covers both building and writing the
  // script.
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // The port named in the hint repeats the default of the prologue's Pref.uint, so the two change
  // together.
  std::cout << "wrote " << o.out << ": " << figures.layouts << " layouts, " << figures.fields << " fields, "
            << script.size() << " bytes in " << took.count() << " ms\n"
            << "load it with: tshark -X lua_script:" << o.out << " (UDP port preference solmaran.port, default 2009)\n";
}

}  // namespace

void RegisterDissectorCommands(CLI::App& app) {
  auto o = std::make_shared<DissectorOptions>();
  auto* dissector = app.add_subcommand("dissector", "Write a Wireshark Lua dissector for the device link");
  dissector->add_option("--out", o->out, "File to write (default: standard output)");
  dissector->callback([o] { WriteDissector(*o); });
}
