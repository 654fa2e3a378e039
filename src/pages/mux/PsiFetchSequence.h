#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/mux/MuxProgramSource.h"
#include "pages/mux/PsiEditorTables.h"
#include "pages/mux/PsiExchangeForms.h"
#include "pages/mux/PsiExchangeStep.h"

// Reads a device's PSI/SI: the PAT (0x27), each PMT (0x29), the CAT (0x2D),
// the NIT (0x2F) and the SDT (0x2B), each request sent in reply to the
// previous table. Every reply is bounded by its head before use: a reply
// shorter than its head, or a PMT whose channel or index is out of range,
// leaves that table out and the fetch goes on. Page, command line and tests
// drive the same sequence.
class PsiFetchSequence {
 public:
  PsiFetchSequence(const PsiExchangeForm& form, std::uint16_t typeCode, PsiEditorTables& tables)
      : form_(form), typeCode_(typeCode), tables_(tables) {}

  // `selection` is the request byte: the source (1 input, 2 local), the
  // channel list index, or 0. `programs` lists the PMTs of the multiplex-page
  // variant; without it the PAT's programs are taken, as channel 1.
  PsiStep Start(std::uint8_t selection, const std::vector<MuxOutputProgram>* programs = nullptr);
  PsiStep OnReply(std::uint8_t command, std::uint8_t segmentNumber, std::uint8_t segmentCount,
                  std::span<const std::uint8_t> payload);
  void SetTypeCode(std::uint16_t typeCode) { typeCode_ = typeCode; }
  // The wait ran out: later replies change and send nothing.
  void Abandon() { stage_ = Stage::kIdle; }
  bool active() const { return stage_ != Stage::kIdle; }

 private:
  enum class Stage { kIdle, kPat, kPmts, kCat, kNit, kSdt };
  struct PmtRequest {
    std::uint8_t first;
    std::uint8_t second;
  };

  PsiStep OnPat(std::span<const std::uint8_t> payload);
  PsiStep OnPmt(std::span<const std::uint8_t> payload);
  PsiStep OnTable(std::uint8_t segmentNumber, std::uint8_t segmentCount, std::span<const std::uint8_t> payload);
  void StorePmt(std::size_t row, std::size_t slot, unsigned channel, unsigned index,
                std::span<const std::uint8_t> section, bool relabel, PsiStep& step);
  void PlanPmts();
  PsiStep NextPmtOrTables(PsiStep step);
  PsiStep RequestTable(Stage stage, PsiStep step);
  void FinishTable(std::vector<std::uint8_t> bytes, PsiStep& step);
  bool TableByte() const { return form_.tagged || form_.choice == PsiChannelChoice::kSource; }
  std::vector<std::uint8_t> TablePayload() const;

  const PsiExchangeForm& form_;
  std::uint16_t typeCode_;
  PsiEditorTables& tables_;
  Stage stage_ = Stage::kIdle;
  std::uint8_t selection_ = 0;
  bool fromMuxPage_ = false;
  std::vector<PmtRequest> pmts_;
  std::size_t cursor_ = 0;
  std::vector<std::uint8_t> segments_;  // the NIT or SDT being assembled
  unsigned nextSegment_ = 1;
};
