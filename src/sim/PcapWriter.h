#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// Writes UDP datagrams as a classic libpcap file (microsecond time stamps,
// LINKTYPE_RAW: each record is an IPv4 packet), so a capture of simulated
// traffic needs no privileges and no capture library. Each record reaches the
// file in one write() as soon as it is added: a process that is killed
// leaves a file that ends after its last whole record. Safe to use from
// several threads.
class PcapWriter {
 public:
  struct Endpoint {
    std::uint32_t address = 0;  // most significant byte first octet
    std::uint16_t port = 0;
  };
  using Clock = std::chrono::system_clock;

  // Null, with `error` set, when the file cannot be created. An existing file is replaced.
  static std::unique_ptr<PcapWriter> Create(const std::string& path, std::string* error);
  ~PcapWriter();
  PcapWriter(const PcapWriter&) = delete;
  PcapWriter& operator=(const PcapWriter&) = delete;

  // False when the datagram cannot travel in one IPv4 packet or the write failed.
  bool Add(Endpoint from, Endpoint to, std::span<const std::uint8_t> payload, Clock::time_point when = Clock::now());
  std::uint64_t recordsWritten() const;

  // The bytes of the file header and of one record, as the file holds them.
  static std::vector<std::uint8_t> FileHeader();
  static std::vector<std::uint8_t> Record(Endpoint from, Endpoint to, std::span<const std::uint8_t> payload,
                                          Clock::time_point when, std::uint16_t ipId);

  static constexpr std::size_t kMaxUdpPayload = 65535 - 20 - 8;
  static constexpr std::uint32_t kLinkTypeRaw = 101;

 private:
  explicit PcapWriter(int fd) : fd_(fd) {}
  bool WriteAll(std::span<const std::uint8_t> bytes);

  int fd_;
  mutable std::mutex mutex_;
  std::uint16_t nextIpId_ = 1;
  std::uint64_t records_ = 0;
};
