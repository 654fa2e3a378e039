#include "pages/framework/Ipv4AddressEdit.h"

#include <QRegularExpressionValidator>

#include "model/Ipv4Address.h"

Ipv4AddressEdit::Ipv4AddressEdit(QWidget* parent) : QLineEdit(parent) {
  // The longest dotted form is 15 characters; anything else typed is refused at once.
  setMaxLength(15);
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this));
}

void Ipv4AddressEdit::setAddress(std::uint32_t address) { setText(QString::fromStdString(FormatIpv4(address))); }

std::optional<std::uint32_t> Ipv4AddressEdit::address() const {
  // The text is checked here, not only by the validator: setText bypasses it.
  return ParseIpv4(text().toStdString());
}

void Ipv4AddressEdit::setNetworkBytes(const std::array<std::uint8_t, 4>& b) {
  setAddress((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3]);
}

std::optional<std::array<std::uint8_t, 4>> Ipv4AddressEdit::networkBytes() const {
  const auto a = address();
  if (!a) return std::nullopt;
  return std::array<std::uint8_t, 4>{std::uint8_t(*a >> 24), std::uint8_t(*a >> 16), std::uint8_t(*a >> 8),
                                     std::uint8_t(*a)};
}
