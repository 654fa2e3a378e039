/*
 * Sets up a dialog that edits one program record. The boxes start from a ScrambleProgramForm built
 * from the record and the optional control word. OK copies the boxes back into the form and lets
 * StoreInto write the dialog's copy of the record. One PID box serves every stream, so the form
 * keeps each stream's PID text and swaps it in and out as the stream combo changes. The PCR and
 * stream PID boxes are read-only unless pidsEditable is set, and the control word box exists only
 * when a word was given.
 */
#include "pages/scrambler/editScrambleProgram.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/scrambler/ScrambleViewLayouts.h"
#include "workspace/Prompter.h"

namespace {
QString FromStd(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}  // namespace

editScrambleProgram::editScrambleProgram(Prompter& prompter, std::span<const std::uint8_t> record,
                                         std::optional<std::array<std::uint8_t, 8>> word, bool pidsEditable,
                                         QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      record_(record.begin(), record.end()),
      wordOut_(word),
      pidsEditable_(pidsEditable),
      form_(ScrambleProgramForm::FromRecord(record, word)) {
  setWindowTitle(QStringLiteral("EDIT PROGRAM"));
  auto* form = new QFormLayout;
  const auto edit = [&](const QString& label, const std::string& text, int maxLength) {
    auto* e = new QLineEdit(FromStd(text), this);
    e->setMaxLength(maxLength);
    form->addRow(label, e);
    return e;
  };
  serviceId_ = edit(QStringLiteral("Service ID:"), form_.serviceId, 5);
  // Longer names are refused with a message, not cut by the box.
  name_ = edit(QStringLiteral("Program Name:"), form_.name, 64);
  pmtPid_ = edit(QStringLiteral("PMT PID:0X"), form_.pmtPid, 4);
  pcrPid_ = edit(QStringLiteral("PCRPID:0X"), form_.pcrPid, 4);
  streams_ = new QComboBox(this);
  namespace R = ScramblerProgramRecord;
  for (std::size_t i = 0; i < form_.streamPids.size(); ++i) {
    const std::uint8_t type = record_[R::kStreams.PositionOf(i)];
    // Each stream row shows its type from the record, zero-padded to two decimal digits, so type 6
    // reads "06" before its name.
    streams_->addItem(QStringLiteral("%1 %2").arg(type, 2, 10, QLatin1Char('0')).arg(FromStd(ScrambleEditorStreamName(type))));
  }
  form->addRow(QStringLiteral("Elem. Type:(0X)"), streams_);
  streamPid_ = edit(QStringLiteral("PID:0X"), {}, 4);
  // The device takes these only from newer software; older ones keep what they analysed.
  pcrPid_->setReadOnly(!pidsEditable_);
  streamPid_->setReadOnly(!pidsEditable_);
  if (form_.controlWord) {
    word_ = edit(QStringLiteral("Fix CW(0X):"), *form_.controlWord, 16);
    // A control word is a key: shown only while it is being typed.
    word_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  }
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(ok, &QPushButton::clicked, this, &editScrambleProgram::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // This is connected after the combo is filled, so adding rows never calls OnStreamChosen.
  connect(streams_, qOverload<int>(&QComboBox::currentIndexChanged), this, &editScrambleProgram::OnStreamChosen);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Fills the PID box for the first stream. Nothing is saved yet because shownStream_ is still -1.
  OnStreamChosen(streams_->currentIndex());
}

// Saves the PID box into the stream shown so far, then shows the chosen stream's PID. An index
// outside the list, such as -1 for an empty combo, leaves the box empty.
void editScrambleProgram::OnStreamChosen(int index) {
  if (shownStream_ >= 0 && std::size_t(shownStream_) < form_.streamPids.size())
    form_.streamPids[std::size_t(shownStream_)] = streamPid_->text().toStdString();
  shownStream_ = index;
  streamPid_->setText(index >= 0 && std::size_t(index) < form_.streamPids.size()
                          ? QString::fromStdString(form_.streamPids[std::size_t(index)])
                          : QString());
}

void editScrambleProgram::OnOk() {
  // Calling this with the current index flushes the PID box into the form before storing.
  OnStreamChosen(streams_->currentIndex());
  form_.serviceId = serviceId_->text().trimmed().toStdString();
  form_.name = name_->text().toStdString();
  form_.pmtPid = pmtPid_->text().trimmed().toStdString();
  form_.pcrPid = pcrPid_->text().trimmed().toStdString();
  if (word_) form_.controlWord = word_->text().toStdString();
  // StoreInto works on a copy of the word, so a refusal leaves controlWord() as it was.
  std::optional<std::array<std::uint8_t, 8>> word = wordOut_;
  const std::string refused = form_.StoreInto(record_, pidsEditable_, word);
  if (!refused.empty()) {
    prompter_.Message(this, QString::fromStdString(refused));
    return;
  }
  wordOut_ = word;
  accept();
}
