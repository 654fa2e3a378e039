#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "psi/NitDescriptors.h"
#include "psi/NitForm.h"

// The checks of the NIT editor's dialogs, with the texts the operator sees.
// Typed values that do not fit their field are refused, never wrapped.
namespace NitDialogChecks {

inline constexpr const char* kNotHex = "should be 0-9,a-f or A-F!";

// "Network Descriptor" dialog (also a transport stream's private descriptors).
struct PrivateResult {
  std::string error;
  NitPrivateDescriptor descriptor;
};
PrivateResult CheckPrivateDescriptor(const std::string& tag, const std::string& data);

// "LCN" dialog.
struct LcnInput {
  std::string serviceId, lcn;
  bool decimal = false;
  std::string listId, listName, countryCode;  // NorDig, decimal
};
struct LcnResult {
  std::string error;
  NitLcnEntry entry;
};
LcnResult CheckLcn(const LcnInput& input, bool nordig87, bool nordigV21);

// "Insert Description" dialog: the transport stream and its descriptor loop.
struct StreamInput {
  std::optional<NitDeliveryType> delivery;
  std::string tsId, networkId;
  NitDeliveryInput deliveryInput;
  bool lcnOn = false, nordig87 = false, nordigV21 = false;
  std::vector<NitLcnEntry> lcns;
  // Includes the descriptors read from a device that the dialog does not model.
  std::vector<NitPrivateDescriptor> privates;
};
struct StreamResult {
  std::string error;
  NitTransportStream stream;
};
StreamResult CheckStream(const StreamInput& input);

// The defaults of a new row: after `last`, frequency + 8, the same network, TS id + 1.
struct StreamDefaults {
  std::string frequency, networkId, tsId;
};
StreamDefaults NewStreamDefaults(const NitTransportStream* last, const std::string& lastFrequency);

// Splits a read loop into what the dialog models (the first delivery
// descriptor, the first LCN descriptor) and the rest, kept as private rows.
struct StreamParts {
  std::optional<NitLcnList> lcn;
  std::vector<NitPrivateDescriptor> privates;
};
StreamParts SplitStream(const NitTransportStream& stream);

}  // namespace NitDialogChecks
