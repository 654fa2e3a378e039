#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "wire/WireField.h"

class QCheckBox;
class QLineEdit;
class Ipv4AddressEdit;
class StatusIndicator;
class WireRecord;

// What the gateway and adapter pages show and take alike: bitrates, lock
// lamps whose caption says the state, typed ports and addresses.
namespace GatewayPageParts {

inline constexpr const char* kPortRangeMessage = "Port range should be between 0-65535!";
inline constexpr const char* kMacMessage = "MAC error,please input correct MAC address!";

// A bitrate in kbit/s as Mbit/s, "%d.%03d".
QString Mbps(std::uint32_t kbps);
// The lamp turns green or red and reads "<direction> Lock " or "<direction> Unlock ".
void ShowLock(StatusIndicator* lamp, const QString& direction, bool locked);
// A port typed in `edit`, 0-65535; nothing for any other text.
std::optional<std::uint32_t> TypedPort(const QLineEdit* edit, const WireField& field);

// Four address bytes of the record into / from an address box; false (and
// the record unchanged) when the box holds no address.
void ShowAddress(const WireRecord& record, const WireField& field, Ipv4AddressEdit* edit);
bool TakeAddress(const Ipv4AddressEdit* edit, const WireField& field, WireRecord& record);
// An address kept as text: a text that is no address shows empty and goes
// back as read while the box stays empty; a typed address must parse.
void ShowAddressText(const WireRecord& record, const WireField& field, Ipv4AddressEdit* edit);
bool TakeAddressText(const Ipv4AddressEdit* edit, const WireField& field, WireRecord& record);
// "<field> must be between 0.0.0.0 and 255.255.255.255."
QString AddressRefusal(const WireField& field);
// A 0/1 byte from a box; a box left as read keeps the byte as read.
void TakeCheck(const QCheckBox* box, const WireField& field, WireRecord& record);

}  // namespace GatewayPageParts
