/*
 * Maps a device type code, a command byte and a request payload to the handler that answers it,
 * and wires up records' read and write handlers. The Register methods fill separate maps keyed by
 * Key(type, command), or by the command alone. Find consults these maps in a fixed priority order.
 * RegisterRecord gives each record a read handler, plus one write handler per type and write code
 * that searches a shared record map. Because that map is captured, a write handler also finds
 * records registered after it. SimRecordPayload and SimRecordReply build a read's bytes from the
 * settings store or from the record's defaults.
 */
#include "sim/SimBehaviourTable.h"

#include <algorithm>

#include "sim/SimDeviceState.h"
#include "wire/WireFraming.h"
#include "wire/WireLayout.h"

namespace {

// The type code goes into bits 8 to 23 and the command into the low byte, so each pair gets its
// own key. Type 0x1102 with command 0x60 gives 0x110260.
std::uint32_t Key(std::uint16_t typeCode, std::uint8_t command) { return (std::uint32_t(typeCode) << 8) | command; }

// An empty prefix matches any payload.
bool StartsWith(std::span<const std::uint8_t> payload, const std::vector<std::uint8_t>& prefix) {
  return payload.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), payload.begin());
}

}  // namespace

// ignore_ answers nothing. It is what Find returns for an unmatched read on a type that has reads.
// records_ is created here so write handlers can capture the pointer.
SimBehaviourTable::SimBehaviourTable()
    : ignore_([](SimDeviceState&, const SimRequest&, SimReplies&) {}), records_(std::make_shared<RecordsByType>()) {}

void SimBehaviourTable::Register(std::uint8_t command, SimCommandHandler handler) {
  // A later registration replaces the handler for that command.
  byCommand_[command] = std::move(handler);
}

void SimBehaviourTable::Register(std::uint16_t typeCode, std::uint8_t command, SimCommandHandler handler) {
  byTypeAndCommand_[Key(typeCode, command)] = std::move(handler);
}

void SimBehaviourTable::RegisterRead(std::uint16_t typeCode, std::uint8_t command, std::vector<std::uint8_t> request,
                                     SimCommandHandler handler) {
  auto& reads = byRequest_[Key(typeCode, command)];
  // Identical request bytes replace the existing handler and keep its place. New requests are
  // appended, which is the order Find tries them.
  for (auto& read : reads)
    if (read.request == request) {
      read.handler = std::move(handler);
      return;
    }
  reads.push_back({std::move(request), std::move(handler)});
}

void SimBehaviourTable::RegisterRead(std::uint16_t typeCode, const WireLayout& layout, SimCommandHandler handler) {
  // Only the layout's address is kept, so the layout must outlive the table. The key uses the
  // layout's own read command. Entries are never merged, and Find tries them in registration
  // order.
  byLayout_[Key(typeCode, layout.readCommand)].push_back({&layout, std::move(handler)});
}

void SimBehaviourTable::RegisterForm(std::uint16_t typeCode, std::uint8_t command, SimRequestMatch matches,
                                     SimCommandHandler handler) {
  // Forms are tried in registration order, and the first that accepts the payload wins.
  byForm_[Key(typeCode, command)].push_back({std::move(matches), std::move(handler)});
}

void SimBehaviourTable::RegisterRecord(std::uint16_t typeCode, SimRecord record) {
  // The read handler holds its own copy of the record. It replies with the read code, the record's
  // reply segment and count 1.
  auto read = [record](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    out.Reply(record.readCode, record.replySegment, 1, SimRecordReply(state, record));
  };
  // A record with no request bytes gets a plain type-and-command handler, which Find tries only
  // after forms, exact reads and layout reads.
  if (record.request.empty())
    Register(typeCode, record.readCode, read);
  else
    RegisterRead(typeCode, record.readCode, record.request, read);

  // One write handler per type and code serves every record written with it:
  // the write prefix tells which (the longest that matches).
  const std::uint8_t writeCode = record.writeCode;
  // Re-registering for the same type and write code replaces this handler with an identical one.
  // Since it scans the shared map on each write, records registered earlier are still served.
  Register(typeCode, writeCode,
           [records = records_, typeCode, writeCode](SimDeviceState& state, const SimRequest& request,
                                                     SimReplies& out) {
             // Picks the record whose prefix matches and is longest. With prefixes {} and {02} and
             // a payload starting 02, the second record wins.
             const SimRecord* target = nullptr;
             for (const SimRecord& r : (*records)[typeCode])
               if (r.writeCode == writeCode && StartsWith(request.payload, r.writePrefix) &&
                   (!target || r.writePrefix.size() > target->writePrefix.size()))
                 target = &r;
             if (!target) return;  // a record the device does not have: no answer
             const auto body = request.payload.subspan(target->writePrefix.size());
             // With writeSuffixSize 2 and a 10-byte body, the first 8 bytes are stored.
             if (body.size() < target->writeSuffixSize) return;  // too short to hold its suffix
             // Storing under the write code and the record's read request is where
             // SimRecordPayload looks, so the next read returns this write.
             state.settings.Write(writeCode, target->request, body.first(body.size() - target->writeSuffixSize));
             out.Reply(writeCode, 1, 1, target->writeReply);
           });
  (*records_)[typeCode].push_back(std::move(record));
}

std::span<const SimRecord> SimBehaviourTable::Records(std::uint16_t typeCode) const {
  const auto it = records_->find(typeCode);
  // An unknown type gives an empty span.
  if (it == records_->end()) return {};
  // The span points into the type's vector, so registering more records for that type can
  // invalidate it.
  return it->second;
}

const SimCommandHandler* SimBehaviourTable::Find(std::uint16_t typeCode, std::uint8_t command,
                                                 std::span<const std::uint8_t> payload) const {
  if (const auto forms = byForm_.find(Key(typeCode, command)); forms != byForm_.end())
    for (const auto& form : forms->second)
      if (form.matches(payload)) return &form.handler;
  const auto records = byRequest_.find(Key(typeCode, command));
  if (records != byRequest_.end())
    for (const auto& read : records->second)
      if (std::equal(read.request.begin(), read.request.end(), payload.begin(), payload.end())) return &read.handler;
  const auto layouts = byLayout_.find(Key(typeCode, command));
  if (layouts != byLayout_.end())
    for (const auto& read : layouts->second)
      if (IsReadRequestFor(*read.layout, payload)) return &read.handler;
  const auto plain = byTypeAndCommand_.find(Key(typeCode, command));
  if (plain != byTypeAndCommand_.end()) return &plain->second;
  // The type has reads for this command but none matched and no plain handler exists. The request
  // is then swallowed rather than passed to the per-command handler or the fallback.
  if (records != byRequest_.end() || layouts != byLayout_.end()) return &ignore_;
  // An empty std::function tests false, so unregistered commands fall through.
  if (byCommand_[command]) return &byCommand_[command];
  // Null only when no fallback was set either.
  return fallback_ ? &fallback_ : nullptr;
}

std::vector<std::uint8_t> SimRecordPayload(const SimDeviceState& state, const SimRecord& record) {
  // The last bytes written for the record's write code and read request; otherwise the record's
  // defaults.
  return state.settings.Stored(record.writeCode, record.request).value_or(record.defaults);
}

std::vector<std::uint8_t> SimRecordReply(const SimDeviceState& state, const SimRecord& record) {
  std::vector<std::uint8_t> reply = record.replyHead;
  const auto body = SimRecordPayload(state, record);
  reply.insert(reply.end(), body.begin(), body.end());
  // Each guard replaces the bits in its mask and keeps the rest. Byte 0x5A with mask 0x0F and
  // value 0x03 becomes 0x53. Guards past the reply's end are skipped.
  if (record.layout)
    for (const auto& guard : record.layout->replyGuards)
      if (guard.offset < reply.size())
        reply[guard.offset] = std::uint8_t((reply[guard.offset] & ~guard.mask) | (guard.value & guard.mask));
  return reply;
}
