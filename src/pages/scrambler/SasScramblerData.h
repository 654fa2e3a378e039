#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the SAS scrambler tab holds for one device: the CA block, the four AC
// tables and the programs, with the request and write payloads built from
// them. Every reply is taken only when it holds what is read from it.
enum class SasVariant { kPerInput, kMultiplex, kEncoder, kQam16 };

// The variant a catalogue page parameter selects.
SasVariant SasVariantOf(int parameter);

// A program record of the per-input, multiplex or 16-channel form: the
// fields shared by the three, `shift` bytes on in the 16-channel form.
class SasProgramView {
 public:
  static constexpr std::size_t kMaxStreams = 32;

  SasProgramView(std::span<std::uint8_t> record, std::size_t shift) : record_(record), shift_(shift) {}

  std::string InputName() const;
  std::string OutputName() const;
  std::uint16_t ServiceId() const;
  std::uint16_t PmtPid() const;
  std::uint16_t PcrPid() const;
  // The stream count, bounded to 32 and to what the record holds.
  std::size_t StreamCount() const;
  std::uint8_t StreamType(std::size_t i) const;
  std::uint16_t StreamPid(std::size_t i) const;
  // 0 clear, 1 scrambled, 2 third state (2 bits per stream).
  unsigned StreamState(std::size_t i) const;
  void SetStreamState(std::size_t i, unsigned state);
  std::uint8_t AcIndex(std::size_t cas) const;
  void SetAcIndex(std::size_t cas, std::uint8_t index);
  std::uint16_t EcmPid(std::size_t cas) const;
  void SetEcmPid(std::size_t cas, std::uint16_t pid);
  // Empty when stored; else the refusal (a name over 31 bytes, a number past 65535).
  std::string SetOutputName(const std::string& name);
  std::string SetServiceId(const std::string& text);

 private:
  std::span<std::uint8_t> record_;
  std::size_t shift_;
};

class SasScramblerData {
 public:
  static constexpr std::size_t kCasCount = 4;
  static constexpr std::size_t kChannels = 4;
  static constexpr std::size_t kMaxPerChannel = 64;
  static constexpr std::size_t kHalves = 8;

  struct Program {
    std::vector<std::uint8_t> record;  // empty: not received
    std::array<std::uint8_t, 2> source{};
  };
  struct CasHalf {
    std::uint8_t cas;
    std::uint8_t half;
  };
  struct ChannelReply {
    std::uint8_t channel;
    std::uint8_t index;
    std::uint8_t count;  // bounded to 64
    bool stored;
  };
  enum class Qam16Reply { kIgnored, kEnd, kStored, kShort };

  explicit SasScramblerData(SasVariant variant = SasVariant::kMultiplex) { Reset(variant); }
  // Clears everything for a binding, working as `variant`.
  void Reset(SasVariant variant);
  SasVariant variant() const { return variant_; }
  std::size_t RecordSize() const;
  std::size_t Shift() const;
  SasProgramView View(Program& program) const { return {program.record, Shift()}; }

  // CA block.
  std::vector<std::uint8_t> CaRequest() const;
  // The block from a 0x24 reply; false when the reply does not hold it.
  bool TakeCaReply(std::span<const std::uint8_t> payload);
  std::span<std::uint8_t> caBlock() { return caBlock_; }
  std::span<const std::uint8_t> caBlock() const { return caBlock_; }
  std::span<std::uint8_t> casEntry(std::size_t cas);
  std::vector<std::uint8_t> CaWrite() const;

  // AC tables.
  static CasHalf ReadOrder(std::size_t n) { return {std::uint8_t(n / 2), std::uint8_t(n % 2)}; }
  // A 0x50 reply: stored when it names a CAS and half in range and holds the half.
  bool TakeAcHalf(std::span<const std::uint8_t> payload);
  std::vector<std::uint8_t>& acTable(std::size_t cas) { return acTables_.at(cas); }
  std::vector<std::uint8_t> AcHalfWrite(std::size_t cas, std::size_t half) const;
  // Entry names of one table, in table order.
  std::vector<std::string> AcNames(std::size_t cas) const;

  // Per-input and multiplex programs, per channel A-D.
  void ClearPrograms();
  std::vector<Program>& channel(std::size_t c) { return channels_.at(c); }
  static std::vector<std::uint8_t> ProgramRequest(std::size_t channel, std::size_t index) {
    return {std::uint8_t(channel), std::uint8_t(index), 1};
  }
  // A 0x21 reply for `channel`/`index`; `takeCount` sets the channel's
  // program count from the reply. Nothing when it is not the awaited one.
  std::optional<ChannelReply> TakeChannelProgram(std::span<const std::uint8_t> payload, std::size_t channel,
                                                 std::size_t index, bool takeCount);
  // Sets the channel's program count (at most 64), forgetting its records.
  void SetChannelCount(std::size_t channel, std::size_t count);
  std::vector<std::uint8_t> InputProgramWrite(std::size_t channel, std::size_t index);
  std::vector<std::uint8_t> MuxProgramWrite(std::size_t channel, std::size_t index, bool last);

  // 16-channel programs.
  static std::vector<std::uint8_t> Qam16Request(std::size_t index, std::uint8_t group);
  Qam16Reply TakeQam16Program(std::span<const std::uint8_t> payload, std::size_t index);
  std::vector<Program>& qam16Programs() { return qam16_; }
  std::vector<std::uint8_t> Qam16Write(std::size_t index, std::uint8_t group);
  std::size_t modules() const { return modules_; }

  // Encoder programs and their AC indexes.
  static std::vector<std::uint8_t> EncoderRequest() { return std::vector<std::uint8_t>(16, 0); }
  bool TakeEncoderPrograms(std::span<const std::uint8_t> payload);
  std::size_t encoderPrograms() const { return encoderPrograms_; }
  std::uint8_t EncoderAcIndex(std::size_t program, std::size_t cas) const { return encoderAc_.at(4 * program + cas); }
  void SetEncoderAcIndex(std::size_t program, std::size_t cas, std::uint8_t index) {
    encoderAc_.at(4 * program + cas) = index;
  }
  std::vector<std::uint8_t> EncoderAcWrite() const;

 private:
  SasVariant variant_ = SasVariant::kMultiplex;
  std::vector<std::uint8_t> caBlock_;
  std::array<std::vector<std::uint8_t>, kCasCount> acTables_;
  std::array<std::vector<Program>, kChannels> channels_;
  std::vector<Program> qam16_;
  std::size_t modules_ = 0;
  std::size_t encoderPrograms_ = 0;
  std::array<std::uint8_t, 64> encoderAc_{};
};
