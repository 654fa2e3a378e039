#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "sim/SimRecord.h"
#include "sim/SimReplies.h"

struct WireLayout;

using SimCommandHandler = std::function<void(SimDeviceState&, const SimRequest&, SimReplies&)>;
using SimRequestMatch = std::function<bool(std::span<const std::uint8_t> payload)>;

// Which behaviour answers a request:
//  0. one registered for the type, the command and a form of request it
//     accepts (two pages of one type that speak a command in their own forms);
//  1. a read registered for the device's type, the command and the exact
//     request bytes the read carries (a record's read);
//  2. a read registered for the type and a layout whose request bytes the
//     read carries (its fixed bytes as declared, any values in its fields);
//     a type that registered reads of either kind for a command ignores a
//     request that matches none (it is not a write) unless 3 answers it;
//  3. a handler registered for the type and the command;
//  4. one registered for the command on every type;
//  5. the fallback (the settings store by default).
// A family registers its records (codes, request bytes, defaults) in one
// place with RegisterRecord; the reads and writes of the record follow.
class SimBehaviourTable {
 public:
  SimBehaviourTable();

  void Register(std::uint8_t command, SimCommandHandler handler);
  void Register(std::uint16_t typeCode, std::uint8_t command, SimCommandHandler handler);
  void RegisterRead(std::uint16_t typeCode, std::uint8_t command, std::vector<std::uint8_t> request,
                    SimCommandHandler handler);
  void RegisterRead(std::uint16_t typeCode, const WireLayout& layout, SimCommandHandler handler);
  void SetFallback(SimCommandHandler handler) { fallback_ = std::move(handler); }
  void RegisterForm(std::uint16_t typeCode, std::uint8_t command, SimRequestMatch matches, SimCommandHandler handler);

  // Registers the record and the handlers that read and write it. A family
  // that answers a record's read in its own way registers that handler after.
  void RegisterRecord(std::uint16_t typeCode, SimRecord record);
  // The records registered for a type, in registration order.
  std::span<const SimRecord> Records(std::uint16_t typeCode) const;

  // Null when nothing answers the request.
  const SimCommandHandler* Find(std::uint16_t typeCode, std::uint8_t command,
                               std::span<const std::uint8_t> payload = {}) const;

 private:
  struct RequestRead {
    std::vector<std::uint8_t> request;
    SimCommandHandler handler;
  };
  struct FormHandler {
    SimRequestMatch matches;
    SimCommandHandler handler;
  };
  struct LayoutRead {
    const WireLayout* layout;
    SimCommandHandler handler;
  };
  using RecordsByType = std::map<std::uint16_t, std::vector<SimRecord>>;

  std::unordered_map<std::uint32_t, std::vector<RequestRead>> byRequest_;
  std::unordered_map<std::uint32_t, std::vector<LayoutRead>> byLayout_;
  std::unordered_map<std::uint32_t, std::vector<FormHandler>> byForm_;
  std::unordered_map<std::uint32_t, SimCommandHandler> byTypeAndCommand_;
  std::array<SimCommandHandler, 256> byCommand_{};
  SimCommandHandler fallback_;
  SimCommandHandler ignore_;
  // Shared with the write handlers, which look the record up when a write comes.
  std::shared_ptr<RecordsByType> records_;
};

// The record `record` holds on this device (the last write or the defaults).
std::vector<std::uint8_t> SimRecordPayload(const SimDeviceState& state, const SimRecord& record);
// The whole reply payload of a read of `record`: the record framed as its
// layout says, guard bytes set.
std::vector<std::uint8_t> SimRecordReply(const SimDeviceState& state, const SimRecord& record);

// The standard table: link codes (poll, version, configuration operations),
// the configuration transfer, the settings store for page commands, and every
// family's own behaviour.
SimBehaviourTable StandardSimBehaviours();
