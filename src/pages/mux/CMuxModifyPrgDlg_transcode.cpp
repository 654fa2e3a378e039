/*
 * Builds the transcoder's program dialog: name and service id go through MuxProgramEdit, while
 * each transcoding list holds items whose data is the table index written into the record. Each
 * list offers only the part of its table allowed for the program. The video and audio ranges are
 * chosen from the type of the first video stream and the first audio stream. accept works on a
 * copy of the record and assigns it back only after every step has passed, so a refusal leaves the
 * record as read.
 */
#include "pages/mux/CMuxModifyPrgDlg_transcode.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscodeChoices.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"
#include "workspace/Prompter.h"

namespace T = TranscoderProgramRecord;

namespace {

// Shown for a stored video bitrate of 0, and read back as 0.
constexpr const char* kSameAsInput = "Same as input";

// The program's first stream of the kind, or 0 when it has none.
std::uint8_t FirstType(const MuxProgramEdit& edit, bool (*kind)(std::uint8_t)) {
  for (const auto& stream : edit.streams)
    if (kind(stream.type)) return stream.type;
  return 0;
}

// The choices of `range` from `values`, the one the record holds selected.
template <std::size_t N>
void Fill(QComboBox* combo, const NamedValue (&values)[N], TranscodeChoices::Range range, std::uint32_t current) {
  // Items run from range.first up to but not including range.second, cut at the table size N, and
  // each carries its table index as data. For range {2, 5} and current 3, the list holds 2, 3 and
  // 4, with the second item selected.
  for (std::uint32_t v = range.first; v < range.second && v < N; ++v) {
    combo->addItem(QString::fromUtf8(values[v].name.data(), qsizetype(values[v].name.size())), v);
    if (v == current) combo->setCurrentIndex(combo->count() - 1);
  }
  // The first item added becomes current by itself, so an empty range or a value outside it must
  // clear the selection to -1; accept then keeps the value as read.
  if (range.first >= range.second || current < range.first || current >= range.second) combo->setCurrentIndex(-1);
}

}  // namespace

CMuxModifyPrgDlg_transcode::CMuxModifyPrgDlg_transcode(WireRecord& record, bool keepCodeType, Prompter& prompter,
                                                       QWidget* parent)
    : QDialog(parent), record_(record), keepCodeType_(keepCodeType), prompter_(prompter),
      edit_(MuxProgramEdit::FromRecord(record, keepCodeType)) {
  setWindowTitle(QStringLiteral("Transcode Setting"));
  auto* form = new QFormLayout(this);
  name_ = new QLineEdit(QString::fromStdString(edit_.name), this);
  serviceId_ = new QLineEdit(QString::fromStdString(edit_.serviceId), this);
  form->addRow(QStringLiteral("Program Name:"), name_);
  form->addRow(QStringLiteral("Service ID:"), serviceId_);
  elements_ = new QComboBox(this);
  for (std::size_t k = 0; k < edit_.streams.size(); ++k)
    elements_->addItem(QStringLiteral("%1:%2").arg(k + 1).arg(StreamTypeName(edit_.streams[k].type)));
  form->addRow(QStringLiteral("Elements:"), elements_);

  video_ = new QComboBox(this);
  // When VideoFor gives an empty range for the first video type, or for 0 when there is none, the
  // list stays empty and accept refuses the program.
  Fill(video_, T::kVideoTranscodings, TranscodeChoices::VideoFor(FirstType(edit_, TranscodeChoices::IsVideo)),
       record.Get(T::kVideoTranscoding));
  form->addRow(QStringLiteral("Video Trans.:"), video_);
  const std::uint32_t bitrate = record.Get(T::kVideoBitrate);
  videoBitrate_ = new QLineEdit(bitrate == 0 ? QString::fromLatin1(kSameAsInput) : QString::number(bitrate), this);
  form->addRow(QStringLiteral("Video Bitrate:"), videoBitrate_);
  rateControl_ = new QComboBox(this);
  Fill(rateControl_, T::kRateControls, {0, std::size(T::kRateControls)}, record.Get(T::kRateControl));
  form->addRow(QStringLiteral("RateControl:"), rateControl_);
  audio_ = new QComboBox(this);
  Fill(audio_, T::kAudioPasses, TranscodeChoices::AudioFor(FirstType(edit_, TranscodeChoices::IsAudio)),
       record.Get(T::kAudioPass));
  form->addRow(QStringLiteral("Audio Pass:"), audio_);
  audioBitrate_ = new QComboBox(this);
  Fill(audioBitrate_, T::kAudioBitrates, {0, std::size(T::kAudioBitrates)}, record.Get(T::kAudioBitrate));
  form->addRow(QStringLiteral("Audio Bitrate:"), audioBitrate_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CMuxModifyPrgDlg_transcode::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMuxModifyPrgDlg_transcode::reject);
}

void CMuxModifyPrgDlg_transcode::accept() {
  // An empty video or audio list means no transcoding is offered for these streams; the dialog
  // stays open.
  if (video_->count() == 0 || audio_->count() == 0) {
    prompter_.Message(this, QStringLiteral("Don't support now!"));
    return;
  }
  // Works on copies: edit_ and record_ change only when every step below succeeds.
  MuxProgramEdit edit = edit_;
  edit.name = name_->text().toStdString();
  edit.serviceId = serviceId_->text().trimmed().toStdString();
  WireRecord out = record_;
  // An IP index limit of 0 is passed because this dialog has no IP output index list.
  FieldResult result = edit.Apply(out, keepCodeType_, 0);
  const QString bitrate = videoBitrate_->text().trimmed();
  if (result) {
    // Empty text or the placeholder means 0; any other text goes through ApplyFieldEntry, and a
    // refusal from it stops here with its message.
    if (bitrate.isEmpty() || bitrate == QLatin1String(kSameAsInput))
      out.Set(T::kVideoBitrate, 0);
    else
      result = ApplyFieldEntry(out, T::kVideoBitrate, bitrate.toStdString());
  }
  if (!result) {
    prompter_.Message(this, QString::fromStdString(result.message));
    return;
  }
  // A list left unselected keeps the value as read.
  const std::pair<QComboBox*, const WireField*> lists[] = {{video_, &T::kVideoTranscoding},
                                                            {rateControl_, &T::kRateControl},
                                                            {audio_, &T::kAudioPass},
                                                            {audioBitrate_, &T::kAudioBitrate}};
  for (const auto& [combo, field] : lists)
    if (combo->currentIndex() >= 0) out.Set(*field, combo->currentData().toUInt());
  record_ = std::move(out);
  QDialog::accept();
}
