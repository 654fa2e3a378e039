// Frame acceptance and reply views. The input is one received datagram.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "link/Crc32Mpeg2.h"
#include "link/LinkFrame.h"
#include "link/ReplyView.h"

namespace {
constexpr std::string_view kTarget = "frame";

bool CarriesItsCrc(const std::uint8_t* d, std::size_t n) {
  if (n < LinkFrame::kCrcSize) return false;
  const std::size_t body = n - LinkFrame::kCrcSize;
  return Crc32Mpeg2(d, body) == LoadU32(d + body, ByteOrder::kBig);
}

bool Fits(std::size_t offset, std::size_t width, std::size_t size) { return offset <= size && width <= size - offset; }

// Every accessor of the view, at every offset around its payload: a read that
// does not fit yields nothing, one that fits yields the payload's bytes. The
// frame lies in a buffer of exactly its accepted length, so a read past it is
// an address-sanitizer report.
void CheckView(const ReplyView& view, const std::vector<std::uint8_t>& frame) {
  const auto payload = view.payload();
  const std::size_t received = frame.size() - LinkFrame::kHeaderSize;
  FUZZ_CHECK(kTarget, payload.size() == std::min<std::size_t>(view.declaredLength(), received), Hex(frame));
  FUZZ_CHECK(kTarget, payload.empty() || payload.data() == frame.data() + LinkFrame::kHeaderSize, Hex(frame));
  const auto header = ReadLinkFrameHeader(frame.data());
  FUZZ_CHECK(kTarget, view.typeCode() == LoadU16(frame.data(), ByteOrder::kBig), Hex(frame));
  FUZZ_CHECK(kTarget, view.command() == frame[4] && view.segmentNumber() == frame[2] && view.segmentCount() == frame[3],
             Hex(frame));
  FUZZ_CHECK(kTarget, view.declaredLength() == header.payloadLength, Hex(frame));
  const std::size_t n = payload.size();
  // Offsets near both ends of the payload, where a bound can be off by one.
  std::vector<std::size_t> offsets;
  for (std::size_t o = 0; o <= n + 5; ++o)
    if (o < 24 || o + 24 > n) offsets.push_back(o);
  offsets.push_back(std::size_t(-1));
  offsets.push_back(std::size_t(-4));
  for (std::size_t offset : offsets) {
    for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
      const auto a = view.u8(offset);
      const auto b = view.u16(offset, order);
      const auto c = view.u32(offset, order);
      FUZZ_CHECK(kTarget, a.has_value() == Fits(offset, 1, n), Hex(frame));
      FUZZ_CHECK(kTarget, b.has_value() == Fits(offset, 2, n), Hex(frame));
      FUZZ_CHECK(kTarget, c.has_value() == Fits(offset, 4, n), Hex(frame));
      if (a) FUZZ_CHECK(kTarget, *a == payload[offset], Hex(frame));
      if (b) FUZZ_CHECK(kTarget, *b == LoadU16(payload.data() + offset, order), Hex(frame));
      if (c) FUZZ_CHECK(kTarget, *c == LoadU32(payload.data() + offset, order), Hex(frame));
    }
    for (std::size_t width : {std::size_t(0), std::size_t(1), std::size_t(3), n, std::size_t(-1)}) {
      const auto run = view.bytes(offset, width);
      const bool fits = Fits(offset, width, n);
      if (fits && width > 64 && offset % 8 != 0) continue;
      FUZZ_CHECK(kTarget, run.has_value() == fits && view.fits(offset, width) == fits, Hex(frame));
      std::vector<std::uint8_t> copy(fits ? width : 4, 0x5A);
      const auto before = copy;
      const bool copied = view.copyTo(offset, width, copy.data());
      FUZZ_CHECK(kTarget, copied == fits, Hex(frame));
      if (copied && width) FUZZ_CHECK(kTarget, std::memcmp(copy.data(), payload.data() + offset, width) == 0, Hex(frame));
      if (!copied) FUZZ_CHECK(kTarget, copy == before, Hex(frame));
    }
  }
}

// A sequential read with widths from the datagram itself ends failed exactly
// when the widths run past the payload.
void CheckReader(std::span<const std::uint8_t> payload, FuzzInput& widths) {
  ByteReader reader(payload);
  std::size_t wanted = 0;
  for (int i = 0; i < 16 && !widths.empty(); ++i) {
    const std::uint8_t step = widths.u8();
    switch (step % 4) {
      case 0: reader.u8(); wanted += 1; break;
      case 1: reader.u16(ByteOrder::kBig); wanted += 2; break;
      case 2: reader.u32(); wanted += 4; break;
      default: reader.skip(step / 4); wanted += step / 4; break;
    }
    FUZZ_CHECK(kTarget, reader.ok() == (wanted <= payload.size()), Hex(payload));
    if (reader.ok()) FUZZ_CHECK(kTarget, reader.position() == wanted && reader.remaining() == payload.size() - wanted,
                                Hex(payload));
  }
}

// A frame built from any header and payload is accepted whole and reads back.
void CheckBuiltFrame(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint16_t type = in.u16();
  const std::uint8_t command = in.u8(), segment = in.u8(), count = in.u8();
  const auto payload = in.rest();
  const auto built = BuildLinkFrame(type, command, segment, count, payload.data(), std::uint16_t(payload.size()));
  FUZZ_CHECK(kTarget, built.size() == payload.size() + LinkFrame::kOverhead, Hex(payload));
  const auto accepted = AcceptReceivedDatagram(built.data(), built.size());
  FUZZ_CHECK(kTarget, accepted && *accepted == built.size() - LinkFrame::kCrcSize, Hex(built));
  const ReplyView view(built.data(), *accepted);
  FUZZ_CHECK(kTarget, view.valid() && view.typeCode() == type && view.command() == command, Hex(built));
  FUZZ_CHECK(kTarget, view.segmentNumber() == segment && view.segmentCount() == count, Hex(built));
  FUZZ_CHECK(kTarget, std::equal(payload.begin(), payload.end(), view.payload().begin(), view.payload().end()),
             Hex(built));
  const auto hex = ToHex(payload);
  const auto back = FromHex(hex);
  FUZZ_CHECK(kTarget, back && std::equal(payload.begin(), payload.end(), back->begin(), back->end()), hex);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto accepted = AcceptReceivedDatagram(data, size);
  const bool exempt = size >= 2 && LoadU16(data, ByteOrder::kBig) == LinkFrame::kCrcExemptTypeCode;
  const bool wholeFrameWithCrc = size >= LinkFrame::kOverhead && CarriesItsCrc(data, size);
  if (accepted) {
    FUZZ_PROPERTY(kTarget, "frame-holds-header-and-crc", *accepted >= LinkFrame::kHeaderSize, Hex({data, size}));
    // Stripping a CRC must leave the 7-byte header: a 7-to-10-byte datagram
    // whose last four bytes happen to be the CRC of the rest is no frame.
    if (*accepted == size - LinkFrame::kCrcSize)
      FUZZ_PROPERTY(kTarget, "frame-holds-header-and-crc", size >= LinkFrame::kOverhead, "datagram " + Hex({data, size}));
    else
      FUZZ_CHECK(kTarget, exempt && *accepted == size, Hex({data, size}));
  } else {
    FUZZ_CHECK(kTarget, !wholeFrameWithCrc, Hex({data, size}));
    FUZZ_CHECK(kTarget, !(exempt && size >= LinkFrame::kHeaderSize), Hex({data, size}));
  }
  if (accepted && *accepted >= LinkFrame::kHeaderSize && *accepted <= size) {
    const std::vector<std::uint8_t> frame(data, data + *accepted);
    const ReplyView view(frame.data(), frame.size());
    FUZZ_CHECK(kTarget, view.valid(), Hex(frame));
    CheckView(view, frame);
    FuzzInput widths(data, size);
    CheckReader(view.payload(), widths);
  }
  const ReplyView tooShort(data, size < LinkFrame::kHeaderSize ? size : 0);
  FUZZ_CHECK(kTarget, !tooShort.valid() && tooShort.payload().empty(), Hex({data, size}));
  CheckBuiltFrame(data, size);
  return 0;
}
