/*
 * Registers "frame build" and "frame accept" under one subcommand. Both share a single
 * FrameOptions through a shared_ptr that each callback captures: the parser fills its strings,
 * then the chosen callback parses and checks them. Build prints the encoded frame in spaced
 * hexadecimal. Accept applies the acceptance rule and prints text or JSON, then exits with status
 * 3 on rejection.
 */
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "link/LinkFrame.h"
#include "link/ReplyView.h"

namespace {

struct FrameOptions {
  // Options stay as text until the callback runs, so range and hex errors name the option. The
  // segment number and count default to 1.
  std::string type, cmd, seg = "1", count = "1", payload, datagram;
  bool json = false;
};

void BuildFrame(const FrameOptions& o) {
  const auto type = std::uint16_t(ParseCliInteger(o.type, "--type", 0, 0xFFFF));
  const auto cmd = std::uint8_t(ParseCliInteger(o.cmd, "--cmd", 0, 255));
  const auto seg = std::uint8_t(ParseCliInteger(o.seg, "--seg", 0, 255));
  const auto count = std::uint8_t(ParseCliInteger(o.count, "--count", 0, 255));
  const auto payload = ParseCliHex(o.payload, "--payload");
  // The payload length is passed as 16 bits, so longer payloads are refused before the cast would
  // truncate them.
  if (payload.size() > 0xFFFF) throw CliError("--payload is longer than 65535 bytes");
  const auto frame = BuildLinkFrame(type, cmd, seg, count, payload.data(), std::uint16_t(payload.size()));
  std::cout << FormatSpacedHex(frame.data(), frame.size()) << '\n';
}

void AcceptFrame(const FrameOptions& o) {
  const auto bytes = ParseCliHex(o.datagram, "HEX");
  // On acceptance this holds the frame length without the CRC; on rejection it is empty.
  const auto accepted = AcceptReceivedDatagram(bytes.data(), bytes.size());
  if (o.json) {
    nlohmann::json out{{"accepted", accepted.has_value()}, {"datagramLength", bytes.size()}};
    if (accepted) {
      const ReplyView view(bytes.data(), *accepted);
      out["length"] = *accepted;
      // The CRC was checked only when exactly the CRC's size follows the accepted length. Equal
      // lengths mean the type was exempt.
      out["crcChecked"] = *accepted + LinkFrame::kCrcSize == bytes.size();
      out["typeCode"] = view.typeCode();
      out["segmentNumber"] = view.segmentNumber();
      out["segmentCount"] = view.segmentCount();
      out["command"] = view.command();
      out["payloadLength"] = view.declaredLength();
      out["payload"] = ToHex(view.payload());
    }
    PrintJson(std::cout, out);
  } else if (!accepted) {
    // The reason comes from the length alone: too short for a header, then too short for a header
    // plus CRC, and otherwise a CRC mismatch.
    const char* reason = bytes.size() < LinkFrame::kHeaderSize ? "shorter than 7 bytes"
                         : bytes.size() < LinkFrame::kOverhead ? "shorter than a 7-byte header and its CRC"
                                                               : "CRC mismatch";
    std::cout << "rejected: " << reason << '\n';
  } else {
    const ReplyView view(bytes.data(), *accepted);
    char type[8];
    std::snprintf(type, sizeof type, "0x%04X", view.typeCode());
    std::cout << "accepted: length " << *accepted
              << (*accepted == bytes.size() ? " (no CRC: the type is exempt)" : " (CRC checked)") << '\n'
              << "type code:      " << type << '\n'
              << "segment:        " << int(view.segmentNumber()) << " of " << int(view.segmentCount()) << '\n'
              << "command:        " << int(view.command()) << '\n'
              << "payload length: " << view.declaredLength() << " (" << view.size() << " received)\n"
              << "payload:        " << FormatSpacedHex(view.payload().data(), view.size()) << '\n';
  }
  // Output is printed first in every mode, so a rejection still shows its details or JSON before
  // the exit status 3.
  if (!accepted) throw CliError("datagram rejected", 3);
}

}  // namespace

void RegisterFrameCommands(CLI::App& app) {
  auto* frame = app.add_subcommand("frame", "Build or check link frames");
  frame->require_subcommand(1);
  // One options object is shared by both subcommands; only the invoked subcommand's callback reads
  // it.
  auto o = std::make_shared<FrameOptions>();

  auto* build = frame->add_subcommand("build", "Print the frame for a command in hexadecimal");
  build->add_option("--type", o->type, "Type code, such as 0x1101")->required();
  build->add_option("--cmd", o->cmd, "Command code")->required();
  build->add_option("--seg", o->seg, "Segment number (default 1)");
  build->add_option("--count", o->count, "Segment count (default 1)");
  build->add_option("--payload", o->payload, "Payload bytes in hexadecimal");
  build->callback([o] { BuildFrame(*o); });

  auto* accept = frame->add_subcommand("accept", "Apply the acceptance rule to a received datagram");
  accept->add_option("HEX", o->datagram, "Datagram bytes in hexadecimal")->required();
  accept->add_flag("--json", o->json, "Print JSON");
  accept->callback([o] { AcceptFrame(*o); });
}
