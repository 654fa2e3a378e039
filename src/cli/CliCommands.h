/*
 * Declares one registration function per command family. Each adds its subcommands, options and
 * callbacks to the given CLI11 app, so a single app can carry every family.
 */
#pragma once
#include <CLI/CLI.hpp>

// Each command family adds its subcommands to the tool.
void RegisterCatalogueCommands(CLI::App& app);
void RegisterInventoryCommands(CLI::App& app);
void RegisterFrameCommands(CLI::App& app);
void RegisterLinkCommands(CLI::App& app);
void RegisterPsiCommands(CLI::App& app);
void RegisterNitCommands(CLI::App& app);
void RegisterPageCommands(CLI::App& app);
void RegisterConfigCommands(CLI::App& app);
void RegisterPidCommands(CLI::App& app);
void RegisterReceiverCommands(CLI::App& app);
void RegisterMonitorCommands(CLI::App& app);
void RegisterAcCommands(CLI::App& app);
void RegisterStbCommands(CLI::App& app);
void RegisterMuxCommands(CLI::App& app);
void RegisterDissectorCommands(CLI::App& app);
void RegisterServeCommands(CLI::App& app);
