#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pages/mux/PsiEditorTables.h"
#include "pages/mux/PsiExchangeForms.h"
#include "pages/mux/PsiExchangeStep.h"

// Writes the edited tables back: the PAT (0x28), each PMT (0x2A), then the
// CAT (0x2E), NIT (0x30) and SDT (0x2C) that hold a section, each request
// sent in reply to the previous. Rebuild runs first and refuses the whole
// commit when any table does not build, so nothing half-edited goes out.
class PsiCommitSequence {
 public:
  PsiCommitSequence(const PsiExchangeForm& form, PsiEditorTables& tables) : form_(form), tables_(tables) {}

  // Rebuilds every table from the tree into the store; the reason when a
  // table was refused (the store then holds nothing to send).
  std::string Rebuild();
  // True when the rebuilt PAT has bytes: only then is there a commit to confirm.
  bool HasPat() const { return rebuilt_ && tables_.store.Length(PsiStoredTable::kPat) > 0; }
  // Sends the PAT; nothing when there is none.
  PsiStep Start();
  PsiStep OnReply(std::uint8_t command);
  void Abandon() { stage_ = kIdle; }
  bool active() const { return stage_ != kIdle; }

  // The PMT frames in the order they go out (after Rebuild).
  std::size_t pmtCount() const { return pmts_.size(); }

 private:
  static constexpr int kIdle = -1;
  struct PmtSend {
    std::size_t row, slot;
    std::uint8_t first, second;
  };
  PsiStep Next(PsiStep step);
  std::vector<std::uint8_t> Prefixed(std::span<const std::uint8_t> section) const;
  // Where a program node's PMT sits and how it is addressed; false for a tag
  // that names no slot.
  bool PmtPlace(std::uint32_t tag, PmtSend& place) const;

  const PsiExchangeForm& form_;
  PsiEditorTables& tables_;
  std::vector<PmtSend> pmts_;
  int stage_ = kIdle;
  bool rebuilt_ = false;  // the last Rebuild succeeded  // index into the send order: PAT, PMTs, then CAT, NIT, SDT
};
