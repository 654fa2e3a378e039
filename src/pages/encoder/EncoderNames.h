#pragma once
#include <QString>
#include <optional>

// The encoders' rule for program and provider names: at most 31 bytes as the
// device stores them (GBK), the program name checked first. The refusal
// message, or nothing when both fit.
std::optional<QString> EncoderNameRefusal(const QString& programName, const QString& providerName);
