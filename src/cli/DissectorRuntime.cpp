/*
 * Supplies the fixed parts of the generated Wireshark Lua dissector. The prologue declares the
 * protocol, its UDP port preference, the header fields and the expert notes. The runtime checks
 * each frame's CRC, names its command and decodes its payload against page layouts. The prologue
 * is built from the kHeaderFields and kExperts tables, and DissectorHeaderAbbreviations returns
 * the display-filter names of those same tables. In the script the prologue must come before the
 * runtime, because the runtime uses the locals proto, bit, H, E and FIELDS that the prologue
 * declares.
 */
#include "cli/DissectorRuntime.h"

#include <string>
#include <vector>

namespace {

// One header field of the script. It is written into the H table as key = pf(constructor), and pf
// also appends it to FIELDS for registration.
struct HeaderField {
  // This is the Lua identifier the runtime uses as H.<key>, for example H.crc_status, so renaming
  // one means renaming its uses in kRuntime.
  std::string_view key;     // name in the script's H table
  // It must equal the first string inside constructor: Wireshark registers the field under that
  // string, while this copy is what DissectorHeaderAbbreviations reports.
  std::string_view abbrev;  // display-filter name
  // This is Lua source pasted verbatim; it may name the value tables CRC_STATUS and OPERATIONS,
  // which the prologue declares before H.
  std::string_view constructor;
};

// The frame header, the CRC verdict and what the link engine's own commands carry.
constexpr HeaderField kHeaderFields[] = {
    {"type", "solmaran.type", "ProtoField.uint16(\"solmaran.type\", \"Type code\", base.HEX)"},
    {"type_name", "solmaran.type_name", "ProtoField.string(\"solmaran.type_name\", \"Device type\")"},
    {"segment", "solmaran.segment", "ProtoField.uint8(\"solmaran.segment\", \"Segment number\", base.DEC)"},
    {"segments", "solmaran.segments", "ProtoField.uint8(\"solmaran.segments\", \"Segment count\", base.DEC)"},
    {"cmd", "solmaran.cmd", "ProtoField.uint8(\"solmaran.cmd\", \"Command\", base.HEX)"},
    {"cmd_name", "solmaran.cmd_name", "ProtoField.string(\"solmaran.cmd_name\", \"Command name\")"},
    {"length", "solmaran.length", "ProtoField.uint16(\"solmaran.length\", \"Payload length\", base.DEC)"},
    {"payload", "solmaran.payload", "ProtoField.bytes(\"solmaran.payload\", \"Payload\")"},
    {"crc", "solmaran.crc", "ProtoField.uint32(\"solmaran.crc\", \"CRC-32/MPEG-2\", base.HEX)"},
    {"crc_status", "solmaran.crc.status",
     "ProtoField.uint8(\"solmaran.crc.status\", \"CRC status\", base.DEC, CRC_STATUS)"},
    {"layout", "solmaran.layout", "ProtoField.string(\"solmaran.layout\", \"Layout\")"},
    {"role", "solmaran.role", "ProtoField.string(\"solmaran.role\", \"Role\")"},
    {"alternatives", "solmaran.alternatives", "ProtoField.string(\"solmaran.alternatives\", \"Also fits\")"},
    {"saved", "solmaran.saved_config", "ProtoField.bool(\"solmaran.saved_config\", \"Configuration just saved\")"},
    {"id_code", "solmaran.id_code", "ProtoField.bytes(\"solmaran.id_code\", \"Identification code\")"},
    {"software", "solmaran.version.software", "ProtoField.string(\"solmaran.version.software\", \"Software version\")"},
    {"hardware", "solmaran.version.hardware", "ProtoField.string(\"solmaran.version.hardware\", \"Hardware version\")"},
    {"operation", "solmaran.operation",
     "ProtoField.uint8(\"solmaran.operation\", \"Configuration operation\", base.DEC, OPERATIONS)"},
    {"write_status", "solmaran.write_status", "ProtoField.uint8(\"solmaran.write_status\", \"Write status\", base.DEC)"},
    {"record_head", "solmaran.record_head", "ProtoField.bytes(\"solmaran.record_head\", \"Bytes before the record\")"},
};

// One expert note, written into E as ProtoExpert.new(abbrev, text, expert.group.<group>,
// expert.severity.<severity>).
struct ExpertInfo {
  // group and severity must name members of Wireshark's expert.group and expert.severity tables,
  // since they are pasted after those prefixes.
  std::string_view key, abbrev, text, group, severity;
};

// The runtime's proto.experts line lists E.bad_crc, E.short, E.length, E.shape and E.refused by
// key. A note added here must therefore be added there too, and the keys must stay as the runtime
// spells them.
constexpr ExpertInfo kExperts[] = {
    {"bad_crc", "solmaran.crc.bad", "Bad CRC", "CHECKSUM", "ERROR"},
    {"short", "solmaran.short", "Payload too short for its layout", "MALFORMED", "WARN"},
    {"length", "solmaran.length.mismatch", "Payload length field differs from the bytes carried", "MALFORMED",
     "WARN"},
    {"shape", "solmaran.undecoded", "Payload fits no declared layout", "UNDECODED", "NOTE"},
    {"refused", "solmaran.write.refused", "Device refused the write", "RESPONSE_CODE", "WARN"},
};

// Runs after the prologue and after tables it reads but does not declare: LAYOUTS, BY_TYPE,
// BY_COMMAND, LINK_COMMANDS, TYPES and CRC_EXEMPT_TYPE. A frame is a 7-byte header (2-byte type
// code, segment, segment count, command, 2-byte length), then the payload, then a big-endian
// CRC-32/MPEG-2 of all the bytes before it. Example: 20 bytes whose last 4 equal the CRC of the
// first 16 give status 1 and 9 payload bytes. If the length field says 12, 9 bytes are decoded and
// a mismatch note is added.
constexpr std::string_view kRuntime = R"LUA(
-- CRC-32/MPEG-2: polynomial 0x04C11DB7, MSB first, initial 0xFFFFFFFF, no reflection, no final XOR.
local CRC_TABLE = {}
for i = 0, 255 do
  local r = bit.lshift(i, 24)
  for _ = 1, 8 do
    if bit.band(r, 0x80000000) ~= 0 then r = bit.bxor(bit.lshift(r, 1), 0x04C11DB7) else r = bit.lshift(r, 1) end
  end
  CRC_TABLE[i] = r
end

local function u32(x) return x % 4294967296 end

local function crc32_mpeg2(tvb, length)
  local crc = 0xFFFFFFFF
  if length == 0 then return crc end
  local bytes = tvb:bytes(0, length)
  for i = 0, length - 1 do
    crc = bit.bxor(bit.lshift(crc, 8), CRC_TABLE[bit.bxor(bit.rshift(crc, 24), bytes:get_index(i))])
  end
  return u32(crc)
end

local function hex(v) return string.format("0x%02X", v) end

-- Where the frame ends and what its CRC says: 1 good, 0 bad, 3 absent (the
-- CRC-exempt type, as the link engine accepts it).
local function frame_extent(tvb)
  local n = tvb:len()
  if n < 7 then return nil end
  local typecode = tvb(0, 2):uint()
  if n >= 11 then
    local carried = tvb(n - 4, 4):uint()
    local computed = crc32_mpeg2(tvb, n - 4)
    if computed == carried then return {len = n - 4, status = 1, crc = carried} end
    if typecode == CRC_EXEMPT_TYPE then return {len = n, status = 3} end
    return {len = n - 4, status = 0, crc = carried, computed = computed}
  end
  if typecode == CRC_EXEMPT_TYPE then return {len = n, status = 3} end
  return {len = n, status = 0}
end

local function candidates(typecode, cmd)
  local t = BY_TYPE[typecode]
  if t and t[cmd] then return t[cmd] end
  return BY_COMMAND[cmd] or {}
end

local function command_name(typecode, cmd)
  if LINK_COMMANDS[cmd] then return LINK_COMMANDS[cmd] end
  local list = candidates(typecode, cmd)
  if #list == 0 then return "Page command " .. hex(cmd) end
  if #list > 3 then return string.format("Page command %s (%d layouts)", hex(cmd), #list) end
  local names = {}
  for _, i in ipairs(list) do
    local l = LAYOUTS[i]
    local verb = (l.read == cmd and l.write == cmd) and "Read/write " or (l.read == cmd and "Read " or "Write ")
    names[#names + 1] = verb .. l.name
  end
  return table.concat(names, " | ")
end

local function byte_at(tvb, at) return tvb(at, 1):uint() end

-- Request bytes: the declared size, the bytes no field names as declared.
local function frame_matches(fb, tvb, plen)
  if not fb then return plen == 0 end
  if plen ~= fb.size then return false end
  for _, f in ipairs(fb.fixed) do
    if byte_at(tvb, 7 + f[1]) ~= f[2] then return false end
  end
  return true
end

local function framing_size(fb) return fb and fb.size or 0 end

-- The role of the payload for one layout and, when it cannot be decoded as
-- that layout, why: "short", "guard" (another shape) or "segment".
local function fit(l, cmd, tvb, plen, dir, seg)
  local reads, writes = l.read == cmd, l.write == cmd
  if reads and dir ~= "from" and frame_matches(l.request, tvb, plen) then return "read request" end
  if writes and dir ~= "from" then
    local around = framing_size(l.prefix) + framing_size(l.suffix)
    if plen >= around + l.min then return "write" end
    if dir == "to" then return "write", "short" end
  end
  if reads and dir ~= "to" then
    if l.seg ~= 0 and seg ~= l.seg then return "read reply", "segment" end
    if plen < l.minreply then return "read reply", "short" end
    for _, g in ipairs(l.guards) do
      if bit.band(byte_at(tvb, 7 + g[1]), g[3]) ~= bit.band(g[2], g[3]) then return "read reply", "guard" end
    end
    return "read reply"
  end
  if writes and dir ~= "to" then return "write reply" end
  if reads and dir == "to" then return "read request", "shape" end
  return nil
end

local function value_text(f, v)
  local text
  if f.k == "hex" then
    text = string.format("0x%X", v)
  elseif f.k == "scaled" then
    if f.dec == 0 then text = tostring(v) else
      local scale = 10 ^ f.dec
      text = string.format("%d.%0" .. f.dec .. "d", math.floor(v / scale), v % scale)
    end
  elseif f.k == "list" then
    text = nil
    for _, nv in ipairs(f.vals or {}) do if nv[1] == v then text = nv[2] end end
    if not text then text = tostring(v) .. " (not in list)" end
  elseif f.k == "flags" then
    local names, named = {}, 0
    for _, nv in ipairs(f.vals or {}) do
      named = bit.bor(named, nv[1])
      if nv[1] ~= 0 and bit.band(v, nv[1]) == nv[1] then names[#names + 1] = nv[2] end
    end
    local other = u32(bit.band(v, bit.bnot(named)))
    if other ~= 0 then names[#names + 1] = string.format("0x%X", other) end
    text = #names == 0 and "none" or table.concat(names, ",")
  else
    text = tostring(v)
  end
  if f.unit then text = text .. " " .. f.unit end
  return text
end

local NUMBER_KINDS = {decimal = true, hex = true, scaled = true, list = true, flags = true}

-- Adds one field read at `at`; returns its value when it is a number.
local function add_field(tree, f, tvb, at)
  local r = tvb(at + f.off, f.w)
  local note = f.reserved and " [reserved]" or ""
  if f.secret then
    tree:add(f.pf, r):set_text(f.label .. ": (secret)" .. note)
    return nil
  end
  if NUMBER_KINDS[f.k] then
    local v = f.le and r:le_uint() or r:uint()
    local item
    if f.k == "scaled" then item = tree:add(f.pf, r, v / 10 ^ f.dec)
    elseif f.le then item = tree:add_le(f.pf, r)
    else item = tree:add(f.pf, r) end
    item:set_text(f.label .. ": " .. value_text(f, v) .. note)
    return v
  end
  local item
  if f.k == "text" then
    -- Up to the first zero; a field filled to the brim has none.
    local text = r:string(ENC_GB18030)
    local zero = string.find(text, "\0", 1, true)
    item = tree:add(f.pf, r, zero and string.sub(text, 1, zero - 1) or text)
  else item = tree:add(f.pf, r) end
  if note ~= "" then item:append_text(note) end
  return nil
end

local function add_fields(tree, fields, tvb, at, received, has_tail, values)
  for _, f in ipairs(fields) do
    if f.tail and not has_tail then
      tree:add(f.label .. ": not carried (optional tail)")
    elseif f.off + f.w <= received then
      local v = add_field(tree, f, tvb, at)
      if values then values[f.name] = v end
    else
      tree:add(f.label .. ": not carried")
    end
  end
end

local function array_position(a, i)
  if a.per > 0 then return a.off + math.floor(i / a.per) * a.gstride + (i % a.per) * a.stride end
  return a.off + i * a.stride
end

-- The record of layout `l` at `at`, of which `received` bytes arrived.
-- Arrays show the records their count names, never more than the storage
-- holds or than arrived whole.
local function add_record(tree, l, tvb, at, received)
  local has_tail = received >= l.size
  local values = {}
  add_fields(tree, l.fields, tvb, at, received, has_tail, values)
  for _, a in ipairs(l.arrays) do
    local count = a.max
    if a.count then
      count = values[a.count] or 0
      if a.per > 0 and a.groups then count = count * a.per end
    end
    local room = 0
    while room < a.max and a.stride > 0 and array_position(a, room) + a.stride <= received do room = room + 1 end
    local shown = math.min(count, a.max, room)
    local sub
    if shown > 0 then
      local last = array_position(a, shown - 1) + a.stride
      sub = tree:add(a.tree, tvb(at + a.off, last - a.off))
    else
      sub = tree:add(a.tree, at < tvb:len() and tvb(at, 0) or tvb(0, 0))
    end
    local text = string.format("%s: %d record(s)", a.name, shown)
    if count > shown then text = text .. string.format(" (count says %d)", count) end
    sub:set_text(text)
    for i = 0, shown - 1 do
      local pos = array_position(a, i)
      local rec = sub:add(tvb(at + pos, a.stride), string.format("%s[%d]", a.name, i))
      add_fields(rec, a.fields, tvb, at + pos, a.stride, true, nil)
    end
  end
end

local function add_frame_bytes(tree, fb, tvb, at, title)
  if not fb or fb.size == 0 then return end
  local sub = tree:add(tvb(at, fb.size), title)
  add_fields(sub, fb.fields, tvb, at, fb.size, true, nil)
end

local FIT_TEXT = {
  short = "%d bytes, fewer than the %d that %s needs; not decoded",
  guard = "bytes of another shape than %s; not decoded",
  segment = "another segment than %s is read from; not decoded",
  shape = "request bytes of another form than %s; not decoded",
}

local function payload_range(tvb, plen)
  if plen > 0 then return tvb(7, plen) end
  return tvb(0, 7)
end

local function dissect_page(root, tvb, typecode, cmd, seg, plen, dir)
  local chosen, role, others, refused = nil, nil, {}, nil
  for _, i in ipairs(candidates(typecode, cmd)) do
    local l = LAYOUTS[i]
    local r, problem = fit(l, cmd, tvb, plen, dir, seg)
    if r and not problem then
      if chosen then others[#others + 1] = l.name else chosen, role = l, r end
    elseif r and not refused then
      refused = {l = l, role = r, problem = problem}
    end
  end
  if not chosen then
    if plen > 0 then root:add(H.payload, tvb(7, plen)) end
    if not refused then
      if plen > 0 then root:add_proto_expert_info(E.shape) end
      return nil
    end
    local l = refused.l
    root:add(H.layout, l.name):set_generated()
    root:add(H.role, refused.role):set_generated()
    if refused.problem == "short" then
      local need = refused.role == "write" and framing_size(l.prefix) + l.min + framing_size(l.suffix) or l.minreply
      root:add_proto_expert_info(E.short, "Short payload: " .. string.format(FIT_TEXT.short, plen, need, l.name))
    else
      root:add_proto_expert_info(E.shape, string.format(FIT_TEXT[refused.problem], l.name))
    end
    return l.name .. " (" .. refused.role .. ", not decoded)"
  end
  root:add(H.layout, chosen.name):set_generated()
  root:add(H.role, role):set_generated()
  if #others > 0 then root:add(H.alternatives, table.concat(others, ", ")):set_generated() end
  local lt = root:add(chosen.tree, payload_range(tvb, plen))
  lt:set_text(chosen.name .. " (" .. role .. "): " .. chosen.desc)
  if role == "read request" then
    add_frame_bytes(lt, chosen.request, tvb, 7, "Request")
  elseif role == "read reply" then
    if chosen.roff > 0 then lt:add(H.record_head, tvb(7, chosen.roff)) end
    local received = math.min(plen - chosen.roff, chosen.size)
    add_record(lt, chosen, tvb, 7 + chosen.roff, received)
    if plen > chosen.roff + chosen.size then
      lt:add(tvb(7 + chosen.roff + chosen.size, plen - chosen.roff - chosen.size),
             string.format("%d bytes after the record, not decoded", plen - chosen.roff - chosen.size))
    end
  elseif role == "write" then
    local before, after = framing_size(chosen.prefix), framing_size(chosen.suffix)
    add_frame_bytes(lt, chosen.prefix, tvb, 7, "Write prefix")
    local length = plen - before - after
    add_record(lt, chosen, tvb, 7 + before, math.min(length, chosen.size))
    add_frame_bytes(lt, chosen.suffix, tvb, 7 + before + length, "Write suffix")
  elseif role == "write reply" and chosen.status then
    local at = chosen.status[1]
    if at < plen then
      local v = byte_at(tvb, 7 + at)
      local ok = v == chosen.status[2]
      local item = lt:add(H.write_status, tvb(7 + at, 1))
      item:set_text(string.format("Write status: %d (%s)", v, ok and "accepted" or "refused"))
      if not ok then item:add_proto_expert_info(E.refused) end
    else
      lt:add_proto_expert_info(E.refused, "Write reply without its status byte")
    end
  end
  return chosen.name .. " (" .. role .. ")"
end

-- As the device information list shows versions: "2.05", "3.10".
local function version_text(major, minor)
  return string.format(minor >= 0x10 and "%x.%x" or "%x.0%x", major, minor)
end

local function dissect_link(root, tvb, cmd, seg, plen, dir)
  if cmd == 1 and plen > 0 then
    local ids = {}
    for i = plen - 1, 0, -1 do ids[#ids + 1] = string.format("%02x", byte_at(tvb, 7 + i)) end
    root:add(H.id_code, tvb(7, plen)):set_text("Identification code: " .. table.concat(ids))
    root:add(H.saved, tvb(2, 1), bit.band(seg, 0x80) ~= 0)
  elseif cmd == 2 and plen >= 4 then
    root:add(H.software, tvb(7, 2), version_text(byte_at(tvb, 7), byte_at(tvb, 8)))
    root:add(H.hardware, tvb(9, 2), version_text(byte_at(tvb, 9), byte_at(tvb, 10)))
  elseif cmd == 3 and plen >= 1 then
    root:add(H.operation, tvb(7, 1))
  elseif plen > 0 then
    root:add(H.payload, tvb(7, plen))
  end
end

local current_port = proto.prefs.port

local function direction(pinfo)
  local port = proto.prefs.port
  if pinfo.dst_port == port and pinfo.src_port ~= port then return "to" end
  if pinfo.src_port == port and pinfo.dst_port ~= port then return "from" end
  return nil
end

function proto.dissector(tvb, pinfo, tree)
  local extent = frame_extent(tvb)
  if not extent then return 0 end
  pinfo.cols.protocol = "SOLMARAN"
  local root = tree:add(proto, tvb())
  local typecode = tvb(0, 2):uint()
  local seg, segs, cmd = byte_at(tvb, 2), byte_at(tvb, 3), byte_at(tvb, 4)
  local declared = tvb(5, 2):uint()
  local carried = extent.len - 7
  local plen = math.min(declared, carried)
  local type_name = TYPES[typecode] or "Unknown type"
  local cmd_name = command_name(typecode, cmd)

  root:add(H.type, tvb(0, 2)):set_text(string.format("Type code: %s (0x%04X)", type_name, typecode))
  root:add(H.type_name, type_name):set_generated()
  root:add(H.segment, tvb(2, 1))
  root:add(H.segments, tvb(3, 1))
  root:add(H.cmd, tvb(4, 1)):set_text(string.format("Command: %s (%s)", cmd_name, hex(cmd)))
  root:add(H.cmd_name, cmd_name):set_generated()
  local length_item = root:add(H.length, tvb(5, 2))
  if declared ~= carried then
    length_item:add_proto_expert_info(E.length,
      string.format("Length field says %d, the frame carries %d payload bytes", declared, carried))
  end

  local verdict
  if extent.status == 3 then
    root:add(H.crc_status, 3):set_generated()
    verdict = "no CRC"
  elseif extent.crc then
    local item = root:add(H.crc, tvb(extent.len, 4))
    if extent.status == 1 then
      item:append_text(" [correct]")
      verdict = "CRC ok"
    else
      item:append_text(string.format(" [incorrect, should be 0x%08X]", extent.computed))
      item:add_proto_expert_info(E.bad_crc, string.format("Bad CRC: 0x%08X, should be 0x%08X", extent.crc, extent.computed))
      verdict = "BAD CRC"
    end
    root:add(H.crc_status, extent.status):set_generated()
  else
    root:add(H.crc_status, 0):set_generated()
    root:add_proto_expert_info(E.bad_crc, "Too short to carry a CRC")
    verdict = "BAD CRC"
  end

  local dir = direction(pinfo)
  local decoded
  if LINK_COMMANDS[cmd] then
    dissect_link(root, tvb, cmd, seg, plen, dir)
  else
    decoded = dissect_page(root, tvb, typecode, cmd, seg, plen, dir)
  end
  root:append_text(string.format(", %s, %s", type_name, cmd_name))
  pinfo.cols.info:set(string.format("%s %s: %s%s [%s]", dir == "to" and "->" or (dir == "from" and "<-" or "--"),
    type_name, decoded or cmd_name, segs > 1 and string.format(" seg %d/%d", seg, segs) or "", verdict))
  return tvb:len()
end

proto.fields = FIELDS
proto.experts = {E.bad_crc, E.short, E.length, E.shape, E.refused}

local udp_port = DissectorTable.get("udp.port")
udp_port:add(current_port, proto)

function proto.prefs_changed()
  if proto.prefs.port ~= current_port then
    udp_port:remove(current_port, proto)
    current_port = proto.prefs.port
    udp_port:add(current_port, proto)
  end
end

-- Frames on other ports: a whole frame whose last four bytes are the CRC of the rest.
local function heuristic(tvb, pinfo, tree)
  local n = tvb:len()
  if n < 11 then return false end
  if crc32_mpeg2(tvb, n - 4) ~= tvb(n - 4, 4):uint() then return false end
  proto.dissector(tvb, pinfo, tree)
  return true
end
proto:register_heuristic("udp", heuristic)
)LUA";

}  // namespace

// Returns the script's opening: the Proto object with its port preference, the bit alias, FIELDS
// with its pf helper, the CRC_STATUS and OPERATIONS value tables, and the H and E tables filled
// from kHeaderFields and kExperts.
std::string DissectorPrologue() {
  // bit resolves to bit32 when that exists and otherwise to bit. CRC_STATUS uses 0 for bad, 1 for
  // good and 3 for absent, the same numbers that frame_extent returns.
  std::string out = R"LUA(local proto = Proto("solmaran", "Solmaran device link")
proto.prefs.port = Pref.uint("UDP port", 2009, "UDP port the devices listen on")

local bit = bit32 or bit
local FIELDS = {}
local function pf(field) FIELDS[#FIELDS + 1] = field; return field end

local CRC_STATUS = {[0] = "Bad", [1] = "Good", [3] = "Not present"}
local OPERATIONS = {[1] = "Save to flash", [2] = "Reload from flash", [3] = "Factory defaults"}

local H = {
)LUA";
  // Each field becomes a line of the form key = pf(constructor). pf returns the field, so H.key
  // and the FIELDS entry are the same object.
  for (const auto& f : kHeaderFields)
    out += "  " + std::string(f.key) + " = pf(" + std::string(f.constructor) + "),\n";
  // H and E are locals of the script, so the runtime reaches them as H.type, E.bad_crc and so on.
  out += "}\n\nlocal E = {\n";
  // The strings are pasted inside Lua double quotes without escaping, so the texts in kExperts
  // must contain no double quote or backslash.
  for (const auto& e : kExperts)
    out += "  " + std::string(e.key) + " = ProtoExpert.new(\"" + std::string(e.abbrev) + "\", \"" +
           std::string(e.text) + "\", expert.group." + std::string(e.group) + ", expert.severity." +
           std::string(e.severity) + "),\n";
  return out + "}\n\n";
}

// Page commands try every layout listed for the type and command, or for the command alone when
// the type lists none. The first layout that fits cleanly is decoded, and later clean fits are
// only named under Also fits. With no clean fit, the first layout that fits with a problem (short,
// guard, segment, shape) is named with an expert note, and the payload stays raw. Direction comes
// from which port equals the preference; when neither or both do, no role is ruled out. The
// heuristic accepts frames on other ports only when their last four bytes are the CRC of the rest.
std::string_view DissectorRuntime() { return kRuntime; }

// Returns the display-filter names of every header field and expert note, in table order. The list
// is built once, on the first call, and the span stays valid because the vector is static and its
// views point into string literals.
std::span<const std::string_view> DissectorHeaderAbbreviations() {
  static const auto names = [] {
    std::vector<std::string_view> out;
    for (const auto& f : kHeaderFields) out.push_back(f.abbrev);
    for (const auto& e : kExperts) out.push_back(e.abbrev);
    return out;
  }();
  return names;
}
