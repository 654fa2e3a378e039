/*
 * Formats one device event as a single JSON line with a local timestamp, then appends it to a file
 * or writes it to standard output. Open picks the target and records whether this object owns the
 * FILE. Write builds the line before taking the lock, then writes and flushes it under the mutex.
 * The destructor closes only an owned file.
 */
#include "serve/EventLineWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "model/EventLogFile.h"

std::string EventJsonLine(const std::tm& t, long utcOffsetSeconds, const EventFields& fields, std::string_view text) {
  // Offsets in use stay within a day; the bound only keeps the text short.
  const int offsetMinutes = int(std::min(std::labs(utcOffsetSeconds) / 60, 24L * 60 - 1));
  char time[64];
  // With utcOffsetSeconds = -5400, the sign is '-' and the 90 minutes print as 01:30.
  std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, utcOffsetSeconds < 0 ? '-' : '+', offsetMinutes / 60,
                offsetMinutes % 60);
  const nlohmann::ordered_json line = {{"time", time},
                                       {"node", fields.node},
                                       {"device", fields.device},
                                       {"address", fields.address},
                                       {"text", text}};
  // Names may hold bytes that are not UTF-8 (files from older installations).
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

EventLineWriter::~EventLineWriter() {
  if (owned_ && out_) std::fclose(out_);
}

bool EventLineWriter::Open(const std::string& path, std::string* error) {
  // Standard output is used but not owned, so the destructor leaves it open.
  if (path == "-") {
    out_ = stdout;
    return true;
  }
  // Append mode creates a missing file and keeps existing lines; the glibc 'e' flag sets
  // close-on-exec.
  out_ = std::fopen(path.c_str(), "ae");
  if (!out_) {
    if (error) *error = "cannot open " + path + " for events: " + std::strerror(errno);
    return false;
  }
  owned_ = true;
  return true;
}

void EventLineWriter::Write(const EventFields& fields, std::string_view text) {
  const std::tm now = LocalTimeNow();
  // The line is built outside the lock, so the lock only guards the write and the flush; writing
  // under it keeps lines from different threads from mixing.
  const std::string line = EventJsonLine(now, now.tm_gmtoff, fields, text);
  std::lock_guard lock(mutex_);
  // Until Open succeeds, events are dropped.
  if (!out_) return;
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}
