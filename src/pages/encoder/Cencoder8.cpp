/*
 * Edits the per-channel settings of multi-channel encoders. Channels travel two to a frame, in
 * either an MPEG-2 record or an H.264 record, chosen from the page parameter and, for one
 * parameter, from the first read reply. Get runs a chain of frame reads with k stepping 0, 2, 4
 * and so on; it collects them in reading_ and replaces frames_ only when the last frame arrives.
 * Set runs the same chain of writes from frames_. Each tab shows one channel, element k%2 of frame
 * k/2, and StoreChannel copies the edits back into frames_ on each tab change, before Set and
 * before Copy to All CH.
 */
#include "pages/encoder/Cencoder8.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include "link/LinkFrame.h"
#include "pages/encoder/SdChannelRecords.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"
#include "wire/ElementField.h"
#include "wire/FieldEntry.h"
#include "wire/WireFrameRecord.h"

namespace {

namespace C = SdChannelRecords;

// Wait limit for every step of the read, write and TS ID chains.
constexpr int kWaitMs = 15000;
// Page parameters tested with pageParameter(); every parameter other than the first two starts out
// in the H.264 record.
constexpr int kEightChannels = 82;
constexpr int kFourChannels = 84;
constexpr int kTwelveIn1 = 88;
// Device type codes: the first marks a single-channel unit through boundDevice(), and the second
// makes an MPEG-2 reply count as four channels.
constexpr std::uint16_t kOneChannelType = 0x1107;
constexpr std::uint16_t kFourIn1Type = 0x4203;
// A reply of the MPEG-2 record with this bit in header byte 2 comes from a 4-channel unit.
constexpr std::uint8_t kFourChannelBit = 0x08;
// An 8-channel unit that answers with this count speaks the H.264 record.
constexpr std::uint8_t kH264EightChannels = 8;
// Payload offsets of the index byte each frame reply carries; reads and writes both check it
// against k_.
constexpr std::size_t kFirstChannelOffset = 2;
constexpr std::size_t kH264FirstChannelOffset = 8;
constexpr int kLevel31Entry = 1;  // a level code outside the list reads as "Level 3.1"
// Audio mode combo entry that OnAudioBitrateChosen selects for the lowest bitrate.
constexpr int kSingleTrackEntry = 3;

// Settings "Copy to All CH" carries over; identity (PIDs, names, number, enable, SDT) stays per channel.
constexpr const WireField* kCopied[] = {&C::kHPixel,       &C::kHEncoding,  &C::kHVideoBitrate, &C::kHRateControl,
                                        &C::kHFrameFormat, &C::kHFrameRate, &C::kHProfile,      &C::kHLevel,
                                        &C::kHWidth,       &C::kHHeight,    &C::kHGop,          &C::kHIdrInterval,
                                        &C::kHAspect,      &C::kHAudioEncoding, &C::kHSampleRate, &C::kHAudioBitrate,
                                        &C::kHAudioMode};
// These are the two bits behind the Scrambler checks (0x01 and 0x02); copying replaces only these
// and keeps the target's other flag bits.
constexpr std::uint32_t kScramblerBits = 0x03;

// Names the two channels of the frame that starts at index k: k = 2 gives "CH3-CH4".
QString ChannelRange(std::size_t k) { return QStringLiteral("CH%1-CH%2").arg(k + 1).arg(k + 2); }

}  // namespace

Cencoder8::Cencoder8(PageServices& services, int parameter, QWidget* parent)
    : CEncoderChainView(services, parameter, parent), sdRows_(*this), h264Rows_(*this), tsId_(C::TsIdLayout()) {
  // Set's CheckReadBeforeWrite pairs with the MarkRead(kChannelsRead) that only a complete read
  // reaches.
  DeclareWriteNeeds(kChannelsRead);
  FormBuilder form(this);

  form.Group(QStringLiteral("Channel"));
  tabs_ = form.Field(kTabs, QString(), new QTabBar(this));
  // Tab switches go through OnTabChanged, which stores the channel being left first.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });

  // The MPEG-2 record.
  form.Group(QStringLiteral("Video"));
  // The groups are kept so ApplyVisibility can show one record kind's controls and hide the
  // other's.
  sdGroups_.push_back(form.currentGroup());
  sdRows_.AddCheck(form, kEnableCheck, C::kEnable, QStringLiteral("Enable"));
  sdRows_.AddEdit(form, kProgramNumberEdit, C::kProgramNumber, QStringLiteral("Program NO.:"));
  sdRows_.AddEdit(form, kPmtPidEdit, C::kPmtPid, QStringLiteral("PMT PID: 0x"));
  sdRows_.AddEdit(form, kVideoPidEdit, C::kVideoPid, QStringLiteral("PID: 0x"));
  sdRows_.AddEdit(form, kPcrPidEdit, C::kPcrPid, QStringLiteral("PCR PID: 0x"));
  sdRows_.AddCombo(form, kPixelCombo, C::kPixel, QStringLiteral("Pixel:"));
  sdRows_.AddCombo(form, kGopCombo, C::kGop, QStringLiteral("GOP:"));
  sdRows_.AddCombo(form, kPictureSizeCombo, C::kPictureSize, QStringLiteral("Compress:"));
  sdRows_.AddEdit(form, kVideoBitrateEdit, C::kVideoBitrate, QStringLiteral("Bitrate:"), QStringLiteral("Kbps"));
  sdRows_.AddCombo(form, kRateControlCombo, C::kRateControl, QStringLiteral("RateControl:"));
  form.Group(QStringLiteral("Audio"));
  sdGroups_.push_back(form.currentGroup());
  sdRows_.AddEdit(form, kAudioPidEdit, C::kAudioPid, QStringLiteral("PID: 0x"));
  sdRows_.AddCombo(form, kAudioTypeCombo, C::kAudioType, QStringLiteral("Type:"));
  sdRows_.AddCombo(form, kSampleRateCombo, C::kSampleRate, QStringLiteral("SampleRate:"));
  // The combo starts with the full bitrate list; OnReadDone swaps in the shorter list for the
  // 8-channel parameter.
  sdRows_.AddCombo(form, kAudioBitrateCombo, C::kAudioBitrate, QStringLiteral("Bitrate:"), C::kAudioBitrates);
  sdRows_.AddCombo(form, kAudioModeCombo, C::kAudioMode, QStringLiteral("Audio Mode:"));
  // Choosing a bitrate may move the audio mode; see OnAudioBitrateChosen.
  connect(controlAs<ListCombo>(kAudioBitrateCombo), qOverload<int>(&ListCombo::activated), this,
          [this](int index) { OnAudioBitrateChosen(index); });
  form.Group(QStringLiteral("Program"));
  sdGroups_.push_back(form.currentGroup());
  sdRows_.AddCheck(form, kSdtCheck, C::kSdtInsert, QStringLiteral("SDT Insert"));
  sdRows_.AddEdit(form, kProgramNameEdit, C::kProgramName, QStringLiteral("Program Name:"));
  sdRows_.AddEdit(form, kProviderNameEdit, C::kProviderName, QStringLiteral("Provider Name:"));

  // The MPEG-2/H.264 record.
  form.NextColumn().Group(QStringLiteral("Video"));
  h264Groups_.push_back(form.currentGroup());
  h264Rows_.AddCheck(form, kHEnableCheck, C::kHEnable, QStringLiteral("Enable"));
  h264Rows_.AddCombo(form, kHInputCombo, C::kHInput, QStringLiteral("Input"));
  h264Rows_.AddEdit(form, kHProgramNumberEdit, C::kHProgramNumber, QStringLiteral("Program NO.:"));
  h264Rows_.AddEdit(form, kHPmtPidEdit, C::kHPmtPid, QStringLiteral("PMT PID: 0x"));
  h264Rows_.AddEdit(form, kHVideoPidEdit, C::kHVideoPid, QStringLiteral("PID: 0x"));
  h264Rows_.AddEdit(form, kHPcrPidEdit, C::kHPcrPid, QStringLiteral("PCR PID: 0x"));
  h264Rows_.AddCombo(form, kHPixelCombo, C::kHPixel, QStringLiteral("Pixel"));
  h264Rows_.AddCombo(form, kHEncodingCombo, C::kHEncoding, QStringLiteral("Encoding Type"));
  h264Rows_.AddEdit(form, kHVideoBitrateEdit, C::kHVideoBitrate, QStringLiteral("BitRate:"), QStringLiteral("Kbps"));
  h264Rows_.AddCombo(form, kHRateControlCombo, C::kHRateControl, QStringLiteral("RateControl:"));
  h264Rows_.AddCombo(form, kHFrameFormatCombo, C::kHFrameFormat, QStringLiteral("FrameFormat:"));
  h264Rows_.AddCombo(form, kHFrameRateCombo, C::kHFrameRate, QStringLiteral("FrameRate"));
  h264Rows_.AddCombo(form, kHProfileCombo, C::kHProfile, QStringLiteral("H264 Profile:"));
  h264Rows_.AddCombo(form, kHLevelCombo, C::kHLevel, QStringLiteral("H264 Level:"), {}, kLevel31Entry);
  h264Rows_.AddEdit(form, kHWidthEdit, C::kHWidth, QStringLiteral("Output Horizontal:"));
  h264Rows_.AddEdit(form, kHHeightEdit, C::kHHeight, QStringLiteral("Output Vertical:"));
  h264Rows_.AddCombo(form, kHGopCombo, C::kHGop, QStringLiteral("GOP Struct:"));
  h264Rows_.AddEdit(form, kHIdrEdit, C::kHIdrInterval, QStringLiteral("IDR interval:"));
  h264Rows_.AddCombo(form, kHAspectCombo, C::kHAspect, QStringLiteral("Aspect:"));
  form.Group(QStringLiteral("Audio"));
  h264Groups_.push_back(form.currentGroup());
  h264Rows_.AddEdit(form, kHAudioPidEdit, C::kHAudioPid, QStringLiteral("PID: 0x"));
  // One choice, written as its code whatever was read.
  h264Rows_.AddCombo(form, kHAudioEncodingCombo, C::kHAudioEncoding, QStringLiteral("Encoding Type"), {}, 0);
  h264Rows_.AddCombo(form, kHSampleRateCombo, C::kHSampleRate, QStringLiteral("SampleRate:"));
  h264Rows_.AddCombo(form, kHAudioBitrateCombo, C::kHAudioBitrate, QStringLiteral("BitRate:"));
  h264Rows_.AddCombo(form, kHAudioModeCombo, C::kHAudioMode, QStringLiteral("Audio Mode"));
  form.Group(QStringLiteral("Program"));
  h264Groups_.push_back(form.currentGroup());
  h264Rows_.AddCheck(form, kHSdtCheck, C::kHSdtInsert, QStringLiteral("SDT Insert"));
  h264Rows_.AddEdit(form, kHProgramNameEdit, C::kHProgramName, QStringLiteral("Program Name:"));
  h264Rows_.AddEdit(form, kHProviderNameEdit, C::kHProviderName, QStringLiteral("Provider Name:"));
  form.Group(QStringLiteral("Scrambler"));
  scramblerGroup_ = form.currentGroup();
  // Both checks edit the same scrambling field, one bit each.
  h264Rows_.AddBitCheck(form, kHScrambler1Check, C::kHScrambling, 0x01, QStringLiteral("Scrambler"));
  h264Rows_.AddBitCheck(form, kHScrambler2Check, C::kHScrambling, 0x02, QStringLiteral("Scrambler"));
  h264Rows_.AddEdit(form, kHEcm1Edit, C::kHEcmPid1, QStringLiteral("ECM PID 1"));
  h264Rows_.AddEdit(form, kHEcm2Edit, C::kHEcmPid2, QStringLiteral("ECM PID 2"));
  h264Rows_.AddEdit(form, kHEcm3Edit, C::kHEcmPid3, QStringLiteral("ECM PID 3"));
  h264Rows_.AddEdit(form, kHEcm4Edit, C::kHEcmPid4, QStringLiteral("ECM PID 4"));
  form.Group(QStringLiteral("Transport"));
  tsGroup_ = form.currentGroup();
  // These edits are not rows: OnTsIdReply fills them, and StoreChannel reads them into tsId_.
  form.Edit(kTsIdEdit, QStringLiteral("TS ID:0x"), 4);
  form.Edit(kNetworkIdEdit, QStringLiteral("Orig_network_id:0x"), 4);

  connect(form.Button(kGetButton, QStringLiteral("Get")), &QPushButton::clicked, this, [this] { Get(); });
  connect(form.Button(kSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
  connect(form.Button(kCopyButton, QStringLiteral("Copy to All CH")), &QPushButton::clicked, this,
          [this] { CopyToAllChannels(); });
  form.Finish();
  // Sets the starting state (record kind, tabs and visibility) before any reply arrives.
  ClearDeviceData();
}

std::vector<std::uint8_t> Cencoder8::HandledReplyCodes() const { return {0x60, 0x61, 0x33, 0x34}; }

// True only with a bound device whose type code matches kOneChannelType.
bool Cencoder8::isSingleChannelUnit() const { return boundDevice() && boundDevice()->typeCode == kOneChannelType; }

const WireLayout& Cencoder8::pairLayout() const { return h264_ ? C::H264PairLayout() : C::PairLayout(); }

// The MPEG-2 record always moves in four frames, whatever the tabs show.
std::size_t Cencoder8::frameCount() const { return h264_ ? std::size_t(channelCount_ + 1) / 2 : 4; }

int Cencoder8::tabCount() const { return tabs_->count(); }

void Cencoder8::ClearDeviceData() {
  // Any running chain is stopped before the state its replies would touch is reset.
  EndChain();
  // The layout a unit speaks is found per binding: another unit of the type starts over.
  h264_ = pageParameter() != kEightChannels && pageParameter() != kFourChannels;
  // The channel count stays unknown (0) until a read, except on a single-channel unit.
  channelCount_ = isSingleChannelUnit() ? 1 : 0;
  shortList_ = false;
  // The full audio bitrate list comes back, and clearing shortList_ lets OnReadDone shorten it
  // again.
  sdRows_.SetItems(kAudioBitrateCombo, C::kAudioBitrates);
  frames_.clear();
  reading_.clear();
  tsId_ = WireRecord(C::TsIdLayout());
  shownChannel_ = 0;
  // Before a read, a single-channel unit gets one tab and any other unit four.
  SetTabs(isSingleChannelUnit() ? 1 : 4);
  ApplyVisibility();
}

void Cencoder8::ApplyVisibility() {
  for (QGroupBox* group : sdGroups_) ShowControl(group, !h264_);
  for (QGroupBox* group : h264Groups_) ShowControl(group, h264_);
  const bool single = isSingleChannelUnit();
  // The input row shows only on a single-channel unit.
  ShowFormRow(control(kHInputCombo), single);
  ShowControl(tsGroup_, h264_ && single);
  const int parameter = pageParameter();
  // The scrambler group needs the H.264 record, one of two parameters and exactly 12 read
  // channels.
  ShowControl(scramblerGroup_, h264_ && (parameter == kTwelveIn1 || parameter == kEightChannels) && channelCount_ == 12);
  // Copy appears only in the H.264 record with more than one channel, so never before a read.
  ShowControl(control(kCopyButton), h264_ && channelCount_ > 1);
}

void Cencoder8::SetTabs(int count) {
  // Signals are blocked so adding or removing tabs does not run OnTabChanged and store or show a
  // channel.
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > count) tabs_->removeTab(tabs_->count() - 1);
  while (tabs_->count() < count) tabs_->addTab(QStringLiteral("CH%1").arg(tabs_->count() + 1));
  // A shown channel past the new count falls back to the first tab.
  if (shownChannel_ >= count) shownChannel_ = 0;
  tabs_->setCurrentIndex(shownChannel_);
}

// ---- chains

void Cencoder8::SendFrame(Step step, std::size_t k) {
  // k_ is remembered so replies can be checked against the frame asked for, and so the chain can
  // go on from it.
  k_ = k;
  std::vector<std::uint8_t> payload = C::FrameHead(pairLayout(), k);
  if (step == kWrite) {
    // Channels k and k+1 share frame k/2: k = 4 writes frames_[2].
    const WireRecord& frame = frames_[k / 2];
    const auto record = frame.Encode();
    payload.insert(payload.end(), record.begin(), record.end());
    SendStep(step, pairLayout().writeCommand, payload, kWaitMs);
  } else {
    SendStep(step, pairLayout().readCommand, payload, kWaitMs);
  }
}

void Cencoder8::Get() {
  if (!DeviceOnline() || isBusy() || !isShownPage()) return;
  // A read always starts from the first frame.
  SendFrame(kRead, 0);
}

void Cencoder8::Set() {
  if (!DeviceOnline() || isBusy() || !isShownPage() || !CheckReadBeforeWrite()) return;
  // Fewer held frames than the write needs means no complete read of the current record kind.
  if (frames_.size() < frameCount()) return ShowMessage(ReadBeforeWriteText());
  // The shown tab's edits reach frames_ before the write chain encodes them; a failed check stops
  // the Set.
  if (!StoreChannel(shownChannel_)) return;
  SendFrame(kWrite, 0);
}

void Cencoder8::OnDeviceResponse(const ReplyView& reply) {
  // Replies the current step is not waiting for are ignored.
  if (!IsAwaitedReply(reply)) return;
  switch (step()) {
    case kRead:
      // OnReadDone runs only for a reply that TakeFrameReply accepted; a refused reply has already
      // ended the chain.
      if (TakeFrameReply(reply)) OnReadDone(reply);
      return;
    case kWrite: return OnWriteReply(reply);
    case kTsRead: return OnTsIdReply(reply);
    case kTsWrite:
      ReportSettingsWritten();
      EndChain();
      return;
    default: return;
  }
}

void Cencoder8::SwitchToH264() {
  h264_ = true;
  // Frames of the other record cannot be written in this one.
  frames_.clear();
}

bool Cencoder8::TakeFrameReply(const ReplyView& reply) {
  const auto payload = reply.payload();
  // An 8-channel unit answering with its channel count speaks the H.264 record (this unit only).
  if (!h264_ && pageParameter() == kEightChannels && k_ == 0 && !payload.empty() &&
      payload[C::kH264CountOffset] == kH264EightChannels)
    SwitchToH264();
  // The offset is chosen after a possible switch, so a first reply that turns on H.264 is read at
  // the H.264 offset.
  const std::size_t kOffset = h264_ ? kH264FirstChannelOffset : kFirstChannelOffset;
  auto record = WireRecord::Decode(pairLayout(), reply);
  // A reply that does not decode, or is too short to hold the index byte, ends the chain.
  if (!record || payload.size() <= kOffset) {
    ShowMessage(QStringLiteral("The reply for %1 is incomplete.").arg(ChannelRange(k_)));
    EndChain();
    return false;
  }
  if (payload[kOffset] != k_) {
    // Following the reply's own index could loop for ever or run past the channels.
    ShowMessage(QStringLiteral("The device answered for %1 while %2 was asked for.")
                    .arg(ChannelRange(payload[kOffset]), ChannelRange(k_)));
    EndChain();
    return false;
  }
  if (h264_) {
    // A single-channel unit counts as one channel whatever the count byte says; any other count
    // must be 1 to kMaxChannels.
    const int count = isSingleChannelUnit() ? 1 : payload[C::kH264CountOffset];
    if (count < 1 || count > int(C::kMaxChannels)) {
      ShowMessage(QStringLiteral("The device reports %1 channels; 1 to 16 can be shown.").arg(count));
      EndChain();
      return false;
    }
    // Only the first frame's count sets how many frames this read chain asks for.
    if (k_ == 0) readingCount_ = count;
  }
  // The first frame starts reading_ afresh, so frames from an abandoned chain are never mixed in.
  if (k_ == 0) reading_.clear();
  reading_.push_back(*record);
  return true;
}

void Cencoder8::OnReadDone(const ReplyView& reply) {
  // For example, 12 H.264 channels make 6 frames: k_ runs 0, 2, ..., 10, and at k_ = 10 the check
  // 6 < 6 fails and the read ends.
  const std::size_t frames = h264_ ? std::size_t(readingCount_ + 1) / 2 : frameCount();
  if (k_ / 2 + 1 < frames) return SendFrame(kRead, k_ + 2);
  // Only a complete read replaces what the page holds.
  frames_ = reading_;
  // The H.264 channel count, and with it the tab count, changes only after a complete read.
  if (h264_) channelCount_ = readingCount_;
  int tabs = channelCount_;
  if (!h264_) {
    // An MPEG-2 read shows four tabs when the reply's header bit, the 4-in-1 type code or the
    // 4-channel parameter says so, and eight otherwise.
    const bool four = (reply.segmentNumber() & kFourChannelBit) != 0 || reply.typeCode() == kFourIn1Type ||
                      pageParameter() == kFourChannels;
    tabs = four ? 4 : 8;
    // The shorter bitrate list goes in once per binding; ClearDeviceData restores the full one.
    if (pageParameter() == kEightChannels && !shortList_) {
      shortList_ = true;
      sdRows_.SetItems(kAudioBitrateCombo, C::kAudioBitrates8);
    }
  }
  MarkRead(kChannelsRead);
  SetTabs(tabs);
  ApplyVisibility();
  // SetTabs may have reset shownChannel_ to 0, so the channel is shown afterwards to match the
  // selected tab.
  ShowChannel(shownChannel_);
  // The read chain ends before the version request and the TS ID read, which runs as its own step.
  EndChain();
  SendCommand(LinkFrame::kVersion);
  if (h264_ && isSingleChannelUnit()) {
    const auto request = C::TsIdLayout().request.initial;
    SendStep(kTsRead, C::TsIdLayout().readCommand, {request.begin(), request.end()}, kWaitMs);
  }
}

void Cencoder8::OnWriteReply(const ReplyView& reply) {
  const std::size_t kOffset = h264_ ? kH264FirstChannelOffset : kFirstChannelOffset;
  const auto payload = reply.payload();
  // A write reply must carry the index byte of the frame just sent; otherwise the chain stops at
  // that frame.
  if (payload.size() <= kOffset || payload[kOffset] != k_) {
    ShowMessage(QStringLiteral("The device did not confirm %1.").arg(ChannelRange(k_)));
    EndChain();
    return;
  }
  // Writes step through frames like reads; frameCount() gives the total.
  if (k_ / 2 + 1 < frameCount()) return SendFrame(kWrite, k_ + 2);
  ReportSettingsWritten();
  EndChain();
  // The TS ID block goes only once it was read: its other bytes are the device's.
  if (isSingleChannelUnit() && tsId_.receivedLength() > 0) {
    const auto bytes = tsId_.EncodeWrite();
    SendStep(kTsWrite, C::TsIdLayout().writeCommand, bytes, kWaitMs);
  }
}

void Cencoder8::OnTsIdReply(const ReplyView& reply) {
  if (auto record = WireRecord::Decode(C::TsIdLayout(), reply)) {
    // A reply that fails to decode leaves tsId_ as it was; if the block was never read,
    // StoreChannel and OnWriteReply leave the TS ID alone.
    tsId_ = *record;
    // The value shows in upper-case hex without a prefix: 0x1A shows as 1A.
    controlAs<QLineEdit>(kTsIdEdit)->setText(QString::number(tsId_.Get(C::kTsId), 16).toUpper());
    controlAs<QLineEdit>(kNetworkIdEdit)->setText(QString::number(tsId_.Get(C::kNetworkId), 16).toUpper());
  }
  // The chain ends whether or not the reply decoded.
  EndChain();
}

// ---- channels

void Cencoder8::OnTabChanged(int index) {
  // An index of -1 comes with an empty tab bar; the same index needs no store or show.
  if (index < 0 || index == shownChannel_) return;
  // The channel being left is stored first; if its entries fail, the tab bar is set back with
  // signals blocked.
  if (!StoreChannel(shownChannel_)) {
    // The edits stay where the operator made them.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(shownChannel_);
    return;
  }
  shownChannel_ = index;
  ShowChannel(index);
}

void Cencoder8::ShowChannel(int channel) {
  // Channel 5, for example, is element 1 of frames_[2].
  const std::size_t frame = std::size_t(channel) / 2;
  // A channel whose frame was not read shows nothing, and the controls keep what they held.
  if (frame >= frames_.size()) return;
  const EncoderChannelRows& rows = h264_ ? h264Rows_ : sdRows_;
  rows.Show(frames_[frame], C::Channels(pairLayout()), std::size_t(channel) % 2);
}

bool Cencoder8::StoreChannel(int channel) {
  const std::size_t frame = std::size_t(channel) / 2;
  if (frame >= frames_.size()) return true;  // nothing read for it: nothing to keep
  // The name edits of the record kind in use are checked first.
  if (!CheckNames(controlAs<QLineEdit>(h264_ ? kHProgramNameEdit : kProgramNameEdit)->text(),
                  controlAs<QLineEdit>(h264_ ? kHProviderNameEdit : kProviderNameEdit)->text()))
    return false;
  // Entries go into copies of the frame and the TS ID block; both are committed only when every
  // check passes, so a failure leaves frames_ and tsId_ as they were.
  WireRecord record = frames_[frame];
  const EncoderChannelRows& rows = h264_ ? h264Rows_ : sdRows_;
  FieldResult result = rows.Collect(record, C::Channels(pairLayout()), std::size_t(channel) % 2);
  WireRecord tsId = tsId_;
  // The TS ID edits count only on an H.264 single-channel unit whose TS ID block was read.
  if (result && h264_ && isSingleChannelUnit() && tsId_.receivedLength() > 0) {
    result = ApplyFieldEntry(tsId, C::kTsId, controlAs<QLineEdit>(kTsIdEdit)->text().trimmed().toStdString());
    if (result)
      result = ApplyFieldEntry(tsId, C::kNetworkId, controlAs<QLineEdit>(kNetworkIdEdit)->text().trimmed().toStdString());
  }
  if (!result) {
    ShowMessage(QString::fromStdString(result.message));
    return false;
  }
  frames_[frame] = record;
  tsId_ = tsId;
  return true;
}

void Cencoder8::CopyToAllChannels() {
  // Copying works only in the H.264 record, and the shown channel is stored first so its latest
  // entries are the source.
  if (!h264_ || !StoreChannel(shownChannel_)) return;
  const WireRecordArray& array = C::Channels(pairLayout());
  const WireRecord& source = frames_[std::size_t(shownChannel_) / 2];
  const std::size_t from = std::size_t(shownChannel_) % 2;
  // Runs over both elements of every held frame, skipping the source channel itself.
  for (std::size_t channel = 0; channel < frames_.size() * 2; ++channel) {
    if (int(channel) == shownChannel_) continue;
    WireRecord& target = frames_[channel / 2];
    const std::size_t to = channel % 2;
    // ElementField resolves each copied field for the source and target elements within the pair
    // record.
    for (const WireField* field : kCopied)
      target.Set(ElementField(array, to, *field), source.Get(ElementField(array, from, *field)));
    const WireField flags = ElementField(array, to, C::kHScrambling);
    const std::uint32_t bits = source.Get(ElementField(array, from, C::kHScrambling)) & kScramblerBits;
    // Example: target flags 0x0C and source flags 0x01 give 0x0D; the two scrambler bits come from
    // the source and the rest stay.
    target.Set(flags, (target.Get(flags) & ~kScramblerBits) | bits);
  }
}

void Cencoder8::OnAudioBitrateChosen(int index) {
  // The audio mode is adjusted only once the 8-channel parameter's shorter bitrate list is in
  // place.
  if (!shortList_) return;
  auto* mode = controlAs<ListCombo>(kAudioModeCombo);
  // The lowest rate carries one track only; the higher ones leave single track for stereo.
  if (index == 0)
    mode->setCurrentIndex(kSingleTrackEntry);
  else if (index >= 6 && mode->currentIndex() == kSingleTrackEntry)
    mode->setCurrentIndex(0);
}
