#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Names in the fixed fields of inventory records (devinfo.db and the header
// of configuration files). In memory a name is UTF-8. Older installations
// wrote code page 936 and may still share files with us, so a name is written
// in code page 936 wherever every character fits it (ASCII is the same in
// both) and in UTF-8 only where it does not; a stored name that is not valid
// UTF-8 is read as code page 936.

// The name a field's bytes (up to, not including, its terminating zero) hold.
std::string ReadRecordName(std::string_view stored);

// The bytes a field stores for `name`, at most `limit` of them; a name that
// does not fit is cut before the first character that would cross the limit.
std::string WriteRecordName(std::string_view name, std::size_t limit);

// The bytes `name` takes in a field, uncut.
std::size_t RecordNameSize(std::string_view name);
