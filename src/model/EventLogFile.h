#pragma once
#include <ctime>
#include <string>
#include <string_view>

constexpr const char* kEventLogFileName = "alarmlog.txt";

// Local time of an event as the event list and the log show it:
// "%d-%d-%d %d:%d:%d", no zero padding (2024-3-1 9:5:3).
std::string EventTimeText(const std::tm& localTime);
// The local time now, broken down.
std::tm LocalTimeNow();

// One line of alarmlog.txt: name, dotted address, event text and time text,
// three spaces between fields, ending with a newline.
std::string EventLogLine(std::string_view deviceName, std::string_view dottedIp, std::string_view text,
                         std::string_view timeText);

// alarmlog.txt: lines are only ever appended. A line that cannot be written
// (the folder is read-only, the disk is full) is dropped; the event list
// still shows the event.
class EventLogFile {
 public:
  explicit EventLogFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  // Appends one line, creating the file if it does not exist. False when the
  // line could not be written.
  bool Append(std::string_view deviceName, std::string_view dottedIp, std::string_view text,
              std::string_view timeText) const;

 private:
  std::string path_;
};
