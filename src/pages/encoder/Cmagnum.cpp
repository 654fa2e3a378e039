/*
 * Shows two channels of a Magnum SD encoder side by side and reads or writes one channel pair as a
 * chain of three steps: the video, audio and system blocks. Each block is a WireRecord, and each
 * column of each block has its own EncoderChannelRows that shows and collects that column's
 * channel. On a read, each awaited reply sends the next block, and all three land in reading_
 * before being copied into blocks_ together. Set first passes CheckReadBeforeWrite against the
 * kPairRead need marked after a full read. It then collects both columns into copies of blocks_
 * and writes them from toWrite_ in the same order.
 */
#include "pages/encoder/Cmagnum.h"

#include <QLineEdit>
#include <QPushButton>

#include "link/LinkFrame.h"
#include "pages/encoder/MagnumBlocks.h"
#include "pages/encoder/SdChannelRecords.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"

namespace {

namespace M = MagnumBlocks;

// Wait for each step's reply, in milliseconds, passed to SendStep.
constexpr int kWaitMs = 20000;
// A page parameter of 81 gives four pairs; any other value gives two.
constexpr int kEightChannels = 81;
// Step numbers are base plus block, so reads are steps 1 to 3 and writes are steps 11 to 13. For
// example, step 12 is the audio write.
constexpr int kReadStep = 1;   // + block
constexpr int kWriteStep = 11;  // + block

// Any index other than video or audio maps to the system layout.
const WireLayout& LayoutOf(int block) {
  switch (block) {
    case Cmagnum::kVideo: return M::VideoLayout();
    case Cmagnum::kAudio: return M::AudioLayout();
    default: return M::SystemLayout();
  }
}

}  // namespace

Cmagnum::Cmagnum(PageServices& services, int parameter, QWidget* parent)
    : CEncoderChainView(services, parameter, parent),
      blocks_{WireRecord(M::VideoLayout()), WireRecord(M::AudioLayout()), WireRecord(M::SystemLayout())},
      toWrite_(blocks_),
      reading_(blocks_) {
  DeclareWriteNeeds(kPairRead);
  FormBuilder form(this);
  form.Group(QStringLiteral("Channel"));
  QStringList pairs;
  // Pair p is labelled with channels 2p+1 and 2p+2; for example, p = 3 gives "Channel 7-8".
  for (int p = 0; p < pairCount(); ++p) pairs << QStringLiteral("Channel %1-%2").arg(2 * p + 1).arg(2 * p + 2);
  auto* combo = form.Combo(kPairCombo, QStringLiteral("Channel:"), pairs);
  combo->setCurrentIndex(0);
  // Another pair reads that pair.
  connect(combo, qOverload<int>(&ListCombo::activated), this, [this] { Get(); });
  AddColumn(form, 0);
  form.NextColumn();
  AddColumn(form, 1);
  connect(form.Button(kGetButton, QStringLiteral("Get")), &QPushButton::clicked, this, [this] { Get(); });
  connect(form.Button(kSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
  form.Finish();
}

int Cmagnum::pairCount() const { return pageParameter() == kEightChannels ? 4 : 2; }

void Cmagnum::AddColumn(FormBuilder& form, int column) {
  // One rows object per block for this column: ownedRows_ owns it, and rows_ keeps a pointer
  // indexed [block][column].
  for (auto& block : rows_) {
    ownedRows_.push_back(std::make_unique<EncoderChannelRows>(*this));
    block[std::size_t(column)] = ownedRows_.back().get();
  }
  // A control id is ColumnBase(column) plus its Control value; for example, the second column's
  // program name is 1200 + 17 = 1217.
  const int base = ColumnBase(column);
  EncoderChannelRows& video = *rows_[kVideo][std::size_t(column)];
  EncoderChannelRows& audio = *rows_[kAudio][std::size_t(column)];
  EncoderChannelRows& system = *rows_[kSystem][std::size_t(column)];
  form.Group(column == 0 ? QStringLiteral("Video (first channel)") : QStringLiteral("Video (second channel)"));
  video.AddCheck(form, base + kEnableCheck, M::kEnable, QStringLiteral("Enable"));
  video.AddCombo(form, base + kVideoModeCombo, M::kVideoStandard, QStringLiteral("Video Mode:"));
  video.AddCombo(form, base + kEncodingCombo, M::kEncoding, QStringLiteral("Encoding Type"));
  video.AddCombo(form, base + kRescalerCombo, M::kRescaler, QStringLiteral("Rescaler"));
  video.AddCombo(form, base + kRateControlCombo, M::kRateControl, QStringLiteral("RateControl:"));
  video.AddCombo(form, base + kGopCombo, M::kGop, QStringLiteral("GOP:"));
  video.AddCombo(form, base + kAspectCombo, M::kAspect, QStringLiteral("Aspect:"));
  video.AddEdit(form, base + kVideoBitrateEdit, M::kVideoBitrate, QStringLiteral("Bitrate:"), QStringLiteral("Kbps"));
  form.Group(QStringLiteral("Audio"));
  audio.AddCombo(form, base + kAudioTypeCombo, M::kAudioType, QStringLiteral("Type:"));
  audio.AddCombo(form, base + kSampleRateCombo, M::kSampleRate, QStringLiteral("SampleRate:"));
  audio.AddCombo(form, base + kAudioBitrateCombo, M::kAudioBitrate, QStringLiteral("Bitrate:"));
  audio.AddCombo(form, base + kAudioModeCombo, M::kAudioMode, QStringLiteral("Audio Mode:"));
  form.Group(QStringLiteral("System"));
  system.AddEdit(form, base + kServiceIdEdit, M::kServiceId, QStringLiteral("Service ID:"));
  system.AddEdit(form, base + kPmtPidEdit, M::kPmtPid, QStringLiteral("PMT PID:0X"));
  system.AddEdit(form, base + kVideoPidEdit, M::kVideoPid, QStringLiteral("Video PID:0X"));
  system.AddEdit(form, base + kAudioPidEdit, M::kAudioPid, QStringLiteral("Audio PID:0X"));
  system.AddEdit(form, base + kPcrPidEdit, M::kPcrPid, QStringLiteral("PCR PID:0X"));
  system.AddEdit(form, base + kProgramNameEdit, M::kProgramName, QStringLiteral("Program Name:"));
  system.AddEdit(form, base + kProviderNameEdit, M::kProviderName, QStringLiteral("Provider Name:"));
}

std::vector<std::uint8_t> Cmagnum::HandledReplyCodes() const { return {0x60, 0x61, 0x62, 0x63, 0x64, 0x65}; }

// Ends any chain and resets every block to an empty record; the rows on the page are not refreshed
// here.
void Cmagnum::ClearDeviceData() {
  EndChain();
  for (int b = 0; b < kBlockCount; ++b) blocks_[std::size_t(b)] = WireRecord(LayoutOf(b));
  toWrite_ = blocks_;
  reading_ = blocks_;
  shownPair_ = 0;
}

std::vector<std::uint8_t> Cmagnum::pairHead(int block) const {
  // Every frame starts with pair_'s head, and a read reply's first payload byte is compared with
  // pair_.
  return SdChannelRecords::FrameHead(LayoutOf(block), std::size_t(pair_));
}

void Cmagnum::SendBlock(bool write, int block) {
  const WireLayout& layout = LayoutOf(block);
  std::vector<std::uint8_t> payload = pairHead(block);
  // A read sends only the head, while a write appends the encoded block.
  if (write) {
    const auto body = toWrite_[std::size_t(block)].Encode();
    payload.insert(payload.end(), body.begin(), body.end());
  }
  SendStep((write ? kWriteStep : kReadStep) + block, write ? layout.writeCommand : layout.readCommand, payload,
           kWaitMs);
}

void Cmagnum::Get() {
  if (!DeviceOnline() || isBusy() || !isShownPage()) return;
  const int selected = controlAs<ListCombo>(kPairCombo)->currentIndex();
  if (selected < 0) return;
  // pair_ changes when a read starts, but shownPair_ changes only after all three blocks arrive.
  pair_ = selected;
  SendBlock(false, kVideo);
}

void Cmagnum::Set() {
  if (!DeviceOnline() || isBusy() || !isShownPage()) return;
  const int selected = controlAs<ListCombo>(kPairCombo)->currentIndex();
  if (selected < 0) {
    ShowMessage(QStringLiteral("Please select Channel !"));
    return;
  }
  if (!CheckReadBeforeWrite()) return;
  // Names in both columns are checked before any record is touched.
  for (int column = 0; column < 2; ++column) {
    const int base = ColumnBase(column);
    if (!CheckNames(controlAs<QLineEdit>(base + kProgramNameEdit)->text(),
                    controlAs<QLineEdit>(base + kProviderNameEdit)->text()))
      return;
  }
  // Collecting into copies means a refusal in any block or column leaves blocks_ unchanged and
  // sends nothing.
  std::array<WireRecord, kBlockCount> records = blocks_;
  for (int b = 0; b < kBlockCount; ++b)
    for (std::size_t column = 0; column < 2; ++column) {
      const FieldResult result = rows_[std::size_t(b)][column]->Collect(
          records[std::size_t(b)], SdChannelRecords::Channels(LayoutOf(b)), column);
      if (!result) {
        ShowMessage(QString::fromStdString(result.message));
        return;
      }
    }
  toWrite_ = records;
  // The blocks on the page belong to the pair last read: they go back there.
  pair_ = shownPair_;
  SendBlock(true, kVideo);
}

void Cmagnum::OnDeviceResponse(const ReplyView& reply) {
  if (!IsAwaitedReply(reply)) return;
  // For example, step 13 gives write = true and block 2, the system block.
  const bool write = step() >= kWriteStep;
  const int block = step() - (write ? kWriteStep : kReadStep);
  if (write) {
    // Each acknowledged block enters blocks_ at once, so a write chain that ends early leaves the
    // earlier blocks updated.
    blocks_[std::size_t(block)] = toWrite_[std::size_t(block)];
    if (block + 1 < kBlockCount) return SendBlock(true, block + 1);
    ReportSettingsWritten();
    return EndChain();
  }
  const auto payload = reply.payload();
  auto record = WireRecord::Decode(LayoutOf(block), reply);
  // A reply is refused when it fails to decode, has an empty payload, or names a pair other than
  // pair_. The chain then ends with blocks_ untouched.
  if (!record || payload.empty() || payload[0] != pair_) {
    ShowMessage(record && !payload.empty()
                    ? QStringLiteral("The device answered for another channel pair than the one asked for.")
                    : QStringLiteral("The reply for channels %1-%2 is incomplete.").arg(2 * pair_ + 1).arg(2 * pair_ + 2));
    return EndChain();
  }
  reading_[std::size_t(block)] = *record;
  if (block + 1 < kBlockCount) return SendBlock(false, block + 1);
  // All three blocks are copied together, so the page never shows a mix of two reads.
  blocks_ = reading_;
  shownPair_ = pair_;
  // Marking the read lets a following Set pass CheckReadBeforeWrite.
  MarkRead(kPairRead);
  ShowPair();
  EndChain();
}

void Cmagnum::ShowPair() {
  for (int b = 0; b < kBlockCount; ++b)
    for (std::size_t column = 0; column < 2; ++column)
      rows_[std::size_t(b)][column]->Show(blocks_[std::size_t(b)], SdChannelRecords::Channels(LayoutOf(b)), column);
}
