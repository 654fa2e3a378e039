/*
 * Formats event times and log lines, and appends one line per call to the event log file. Append
 * builds its line with EventLogLine and writes it in a single open, write and close pass.
 */
#include "model/EventLogFile.h"

#include <cstdio>

std::string EventTimeText(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return text;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX reentrant form: it fills the caller's struct instead of a shared
  // static one.
  localtime_r(&now, &local);
  return local;
}

std::string EventLogLine(std::string_view deviceName, std::string_view dottedIp, std::string_view text,
                         std::string_view timeText) {
  std::string line;
  line.reserve(deviceName.size() + dottedIp.size() + text.size() + timeText.size() + 10);
  line.append(deviceName).append("   ").append(dottedIp).append("   ").append(text).append("   ");
  line.append(timeText).append("\n");
  return line;
}

bool EventLogFile::Append(std::string_view deviceName, std::string_view dottedIp, std::string_view text,
                          std::string_view timeText) const {
  // "a" opens for appending and creates the file when it is missing.
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  if (!file) return false;
  const std::string line = EventLogLine(deviceName, dottedIp, text, timeText);
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // Closing flushes the buffer, so a failed close also counts as an unwritten line. The file is
  // closed even when the write fell short.
  return std::fclose(file) == 0 && written;
}
