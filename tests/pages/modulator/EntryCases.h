/*
 * Checks a form's payload builder against a table of single edits. Each case reads a fresh form
 * from the same decoded record, applies its edit and builds a payload. A case with a message
 * expects a refusal with that exact text and an empty payload. Otherwise it expects success and
 * its bytes at its offset.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "wire/WireRecord.h"
#include "pages/modulator/QamSettingsForm.h"

// One edit of a page's controls after a read, and what "Set" must make of it:
// the refusal message, or the bytes expected at an offset of the payload.
template <class Form>
struct EntryCase {
  EntryCase(const char* what, std::function<void(Form&)> edit, const char* message, std::size_t offset = 0,
            std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>())
      : what(what), edit(std::move(edit)), message(message), offset(offset), bytes(std::move(bytes)) {}
  const char* what;
  std::function<void(Form&)> edit;
  // An empty message means the build must succeed; any other text is the exact refusal expected.
  const char* message;  // empty: accepted
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

template <class Form>
void CheckEntryCases(const WireRecord& record, Form (*fromRecord)(const WireRecord&),
                     PayloadOutcome (*build)(const Form&, const WireRecord&),
                     const std::vector<EntryCase<Form>>& cases) {
  for (const auto& c : cases) {
    // Each case starts from the record again, so one case's edit never carries into the next.
    Form form = fromRecord(record);
    c.edit(form);
    const auto out = build(form, record);
    // A case left with the default offset 0 and no bytes only checks that the build succeeds.
    if (*c.message) {
      EXPECT_FALSE(out.result) << c.what;
      EXPECT_EQ(out.result.message, c.message) << c.what;
      EXPECT_TRUE(out.payload.empty()) << c.what << ": nothing is sent";
      continue;
    }
    ASSERT_TRUE(out.result) << c.what << ": " << out.result.message;
    // This is an ASSERT so the case stops before the slice below could read past the payload's
    // end.
    ASSERT_GE(out.payload.size(), c.offset + c.bytes.size()) << c.what;
    EXPECT_EQ(std::vector<std::uint8_t>(out.payload.begin() + std::ptrdiff_t(c.offset),
                                        out.payload.begin() + std::ptrdiff_t(c.offset + c.bytes.size())),
              c.bytes)
        << c.what;
  }
}
