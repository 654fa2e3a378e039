#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The remote-control keys of the STB controller and the device form of a key
// sequence: pairs [key index, delay in 100 ms] ending at the first zero key
// index or at the end of their field.
namespace StbKeys {

constexpr int kKeyCount = 21;
constexpr int kFirstNumberKey = 12;  // "0"; "1" to "9" follow
constexpr int kMaxDelayMs = 25599;   // delay / 100 must fit a byte

// The key's name for index 1..21, empty otherwise.
std::string_view NameOf(int index);
// The name, or "#n" for an index no key has (so it survives a round trip).
std::string DisplayName(int index);
// The index of a name or of "#n" (n 1..255); nothing for anything else.
std::optional<int> IndexOf(std::string_view name);
bool IsNumberKey(int index);
// The delay byte that follows the key: the number-key or the key delay / 100, at least 1.
std::uint8_t DelayUnits(int index, int keyDelayMs, int numberDelayMs);

// The names of a sequence in device form.
std::vector<std::string> SequenceNames(std::span<const std::uint8_t> field);
// Names split at ","; empty text has none.
std::vector<std::string> SplitNames(std::string_view joined);
std::string JoinNames(const std::vector<std::string>& names);

// The device form of `names` with the current delays; nothing, with `error`
// naming the fault, for a name that is no key or more than `maxPairs` keys.
std::optional<std::vector<std::uint8_t>> EncodeSequence(const std::vector<std::string>& names, int keyDelayMs,
                                                        int numberDelayMs, std::size_t maxPairs, std::string* error);

}  // namespace StbKeys
