#pragma once
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

// Where one device event is reported: the labels the event list shows.
struct EventFields {
  std::string node;
  std::string device;
  std::string address;  // "a.b.c.d:port"
};

// One JSON object on one line: {"time","node","device","address","text"};
// time is local ISO 8601 with its UTC offset (2026-03-01T09:05:03+01:00).
std::string EventJsonLine(const std::tm& localTime, long utcOffsetSeconds, const EventFields& fields,
                          std::string_view text);

// Appends event lines to a file (created when missing) or to standard output
// ("-"), flushed line by line so a follower sees each event as it happens.
class EventLineWriter {
 public:
  EventLineWriter() = default;
  ~EventLineWriter();
  EventLineWriter(const EventLineWriter&) = delete;
  EventLineWriter& operator=(const EventLineWriter&) = delete;

  // False, with `error`, when the file cannot be opened.
  bool Open(const std::string& path, std::string* error);
  void Write(const EventFields& fields, std::string_view text);

 private:
  std::mutex mutex_;
  std::FILE* out_ = nullptr;
  bool owned_ = false;
};
