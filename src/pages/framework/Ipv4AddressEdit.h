#pragma once
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <optional>

// An address box. Its text is read only through the strict dotted form
// (ParseIpv4: four decimal octets of one to three digits, 0..255), so
// "192.168.001.010" is 192.168.1.10 while "10.1", "0x0a.0.0.1", "1.2.3.256"
// and an empty box are refused; a page then shows its range message and sends
// nothing. Typing is limited to digits and dots.
class Ipv4AddressEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit Ipv4AddressEdit(QWidget* parent = nullptr);

  // The address as a value whose most significant byte is the first octet.
  void setAddress(std::uint32_t address);
  std::optional<std::uint32_t> address() const;

  // The address in network order, first octet first, as records carry it.
  void setNetworkBytes(const std::array<std::uint8_t, 4>& bytes);
  std::optional<std::array<std::uint8_t, 4>> networkBytes() const;

  // The bounds a refusal names ("<field> must be between 0.0.0.0 and 255.255.255.255.").
  static QString MinimumText() { return QStringLiteral("0.0.0.0"); }
  static QString MaximumText() { return QStringLiteral("255.255.255.255"); }
};
