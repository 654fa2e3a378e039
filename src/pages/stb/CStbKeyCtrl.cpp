/*
 * Builds the STB key page's controls and drives its device exchanges as a chain. Each step sends
 * one command and records it in step_, and OnDeviceResponse moves on only when the reply carries
 * the code that step expects. A read fetches the public block, then part 1 and part 2 of the
 * individual sequences, and refreshes the lists after each reply. A commit first encodes all three
 * records from the controls, then sends the public block and the two stored parts in that order.
 * Key sequences are built by clicking key buttons, and one StbSettings value moves between the
 * controls, the device records and the key map file.
 */
#include "pages/stb/CStbKeyCtrl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/stb/StbBlocks.h"
#include "wire/DecimalText.h"
#include "workspace/Prompter.h"

namespace {

namespace B = StbBlocks;
namespace K = StbKeys;

// Key indexes in the order the button grid shows them, four per row. With StbKeys' names the first
// row reads Up, Left, Right, Down, and the 21st key sits alone in the sixth row.
constexpr int kRemoteOrder[] = {1, 3, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
const QString kFileFilter = QStringLiteral("STB key maps (*.ir);;STB key maps (*.Stbctrl);;All files (*)");

// Builds a read-only table where one whole row is selected at a time; the last column stretches to
// fill the group.
QTableWidget* NewList(QWidget* parent, const QStringList& headers) {
  auto* list = new QTableWidget(0, int(headers.size()), parent);
  list->setHorizontalHeaderLabels(headers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  return list;
}

// Fills both columns of a row that already exists, so callers insert the row first.
void SetRow(QTableWidget* list, int row, const QString& first, const QString& second) {
  list->setItem(row, 0, new QTableWidgetItem(first));
  list->setItem(row, 1, new QTableWidgetItem(second));
}

// Combo entries run from "1" to "64", so a combo's index is the STB number minus one.
QStringList StbNumbers() {
  QStringList numbers;
  for (int n = 1; n <= int(B::kStbCount); ++n) numbers << QString::number(n);
  return numbers;
}

}  // namespace

CStbKeyCtrl::CStbKeyCtrl(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  // kSettingsRead is the flag that MarkRead sets after a device read or a file read.
  DeclareWriteNeeds(kSettingsRead);
  FormBuilder form(this);
  BuildKeyGroups(form);
  BuildSequenceGroups(form);
  BuildIndividualGroups(form);
  connect(form.Button(kReadLocalButton, QStringLiteral("Read Local")), &QPushButton::clicked, this, [this] { ReadLocal(); });
  connect(form.Button(kSaveLocalButton, QStringLiteral("Save Local")), &QPushButton::clicked, this, [this] { SaveLocal(); });
  connect(form.Button(kReadButton, QStringLiteral("Read")), &QPushButton::clicked, this, [this] { Read(); });
  connect(form.Button(kCommitButton, QStringLiteral("Commit")), &QPushButton::clicked, this, [this] { Commit(); });
  form.Finish();
}

void CStbKeyCtrl::BuildKeyGroups(FormBuilder& form) {
  form.Group(QStringLiteral("Key Name"));
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  int slot = 0;
  for (int index : kRemoteOrder) {
    // Each button is captioned with the key's name, and its control id is kKeyButton plus the key
    // index, so ids run from 1401 to 1421.
    auto* button = new QPushButton(QString::fromUtf8(K::NameOf(index).data(), qsizetype(K::NameOf(index).size())),
                                   form.currentGroup());
    RegisterControl(kKeyButton + index, button);
    connect(button, &QPushButton::clicked, this, [this, index] { ClickKey(index); });
    // slot / 4 gives the row and slot % 4 the column; for example slot 5 goes to row 1, column 1.
    grid->addWidget(button, slot / 4, slot % 4);
    ++slot;
  }
  form.Group(QStringLiteral("Key Map"));
  keyMap_ = NewList(form.currentGroup(), {QStringLiteral("Key Name"), QStringLiteral("Key Val")});
  form.Field(kKeyMapList, QString(), keyMap_);
  QLabel* name = form.Text(kKeyNameLabel, QString());
  FormBuilder::MarkCaption(name);  // the operator's last key, not a device value
  // This edit holds the six-character code that SetKeyMap parses; ClickKey fills it from the key's
  // row.
  form.Edit(kKeyCodeEdit, QStringLiteral("0x"), 6);
  connect(form.Button(kKeyMapSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { SetKeyMap(); });
}

void CStbKeyCtrl::BuildSequenceGroups(FormBuilder& form) {
  form.NextColumn().Group(QStringLiteral("Public"));
  form.Check(kPublicCheck, QStringLiteral("Set Public Cmd"));
  // Read-only, because the public sequence is built only by clicking key buttons while Set Public
  // Cmd is checked; Clear empties it.
  form.Edit(kPublicCmdEdit, QStringLiteral("CMD:"))->setReadOnly(true);
  connect(form.Button(kPublicClearButton, QStringLiteral("Clear")), &QPushButton::clicked, this, [this] {
    publicNames_.clear();
    ShowNames();
  });
  // Commit takes PowerON Delay from 0 to 65535, and Key Delay and Num Delay from 0 to
  // K::kMaxDelayMs.
  form.Edit(kPowerOnEdit, QStringLiteral("PowerON Delay"), 5, QStringLiteral("Sec."));
  form.Edit(kKeyDelayEdit, QStringLiteral("Key Delay"), 5, QStringLiteral("Millisec."));
  form.Edit(kNumDelayEdit, QStringLiteral("Num Delay"), 5, QStringLiteral("Millisec."));
  form.Group(QStringLiteral("Individual Cmd"));
  form.Check(kIndividualCheck, QStringLiteral("Set Individual Cmd"));
  individual_ = NewList(form.currentGroup(), {QStringLiteral("STB NO."), QStringLiteral("Command")});
  form.Field(kIndividualList, QString(), individual_);
}

void CStbKeyCtrl::BuildIndividualGroups(FormBuilder& form) {
  form.NextColumn().Group(QStringLiteral("Individual Sequence"));
  form.Combo(kStbCombo, QStringLiteral("STB NO."), StbNumbers());
  form.Edit(kIndividualCmdEdit, QStringLiteral("CMD:"))->setReadOnly(true);
  connect(form.Button(kIndividualClearButton, QStringLiteral("Clear")), &QPushButton::clicked, this, [this] {
    individualNames_.clear();
    ShowNames();
  });
  connect(form.Button(kDeleteButton, QStringLiteral("Del")), &QPushButton::clicked, this, [this] {
    // Removes only the selected row, and does nothing when no row is selected.
    if (individual_->currentRow() >= 0) individual_->removeRow(individual_->currentRow());
  });
  connect(form.Button(kIndividualSetButton, QStringLiteral("Set")), &QPushButton::clicked, this,
          [this] { SetIndividualRow(); });
  form.Group(QStringLiteral("Individual"));
  form.Combo(kControlStbCombo, QStringLiteral("STB NO."), StbNumbers());
  // Actions 1, 2 and 3 are the SetOne, Vol+ and Vol- values of kActions in StbBlocks.
  connect(form.Button(kSetOneButton, QStringLiteral("SetOne")), &QPushButton::clicked, this, [this] { Control(1); });
  connect(form.Button(kVolUpButton, QStringLiteral("Vol+")), &QPushButton::clicked, this, [this] { Control(2); });
  connect(form.Button(kVolDownButton, QStringLiteral("Vol-")), &QPushButton::clicked, this, [this] { Control(3); });
}

// The reply codes the page takes in OnDeviceResponse: the read and write of both blocks, and the
// control.
std::vector<std::uint8_t> CStbKeyCtrl::HandledReplyCodes() const {
  return {B::kPublicRead, B::kPartRead, B::kPublicWrite, B::kPartWrite, B::kControl};
}

// Drops the chain and every device value and empties both lists. A reply that arrives afterwards
// finds step_ idle and is ignored.
void CStbKeyCtrl::ClearDeviceData() {
  step_ = Step::kIdle;
  public_.reset();
  parts_[0].reset();
  parts_[1].reset();
  pendingParts_.clear();
  publicNames_.clear();
  individualNames_.clear();
  keyMap_->setRowCount(0);
  individual_->setRowCount(0);
}

void CStbKeyCtrl::OnInitialUpdate() {
  // Reads on first show only when a device is bound; Read itself also requires the device online
  // and the page shown.
  if (boundDevice()) Read();
}

void CStbKeyCtrl::OnShownAgain() { Read(); }

// --- Device exchanges -------------------------------------------------------

bool CStbKeyCtrl::SendStep(Step step, std::uint8_t command, const std::vector<std::uint8_t>& payload) {
  // SendCommand reports success as 1; any other result ends the chain without a message.
  if (SendCommand(command, payload.data(), payload.size()) != 1) {
    StopChain();
    return false;
  }
  // step_ is set only after a successful send, so OnDeviceResponse matches replies against the
  // command just sent.
  step_ = step;
  // No awaited code: a part follows a part with the same code; the chain ends the wait.
  BeginCommandWait(kWaitMs);
  return true;
}

// Ends the chain: step_ goes idle, queued write parts are dropped and the command wait is closed.
// The message is shown only when it is non-empty.
void CStbKeyCtrl::StopChain(const QString& message) {
  step_ = Step::kIdle;
  pendingParts_.clear();
  EndCommandWait();
  if (!message.isEmpty()) ShowMessage(message);
}

void CStbKeyCtrl::Read() {
  if (!DeviceOnline() || !isShownPage()) return;
  // Starts the read chain: the public reply leads to the part 1 request, and part 1 leads to part
  // 2.
  SendStep(Step::kReadPublic, B::kPublicRead, B::PublicRequestBytes());
}

void CStbKeyCtrl::Commit() {
  if (!DeviceOnline() || !CheckReadBeforeWrite()) return;
  std::string error;
  const auto settings = SettingsFromControls(&error);
  std::optional<WireRecord> block, part1, part2;
  // Each record is built only if the one before succeeded, so error holds the first failure.
  // Nothing is sent unless the public block and both parts all encode.
  if (settings) block = settings->PublicBlock(&error);
  if (block) part1 = settings->Part(1, &error);
  if (part1) part2 = settings->Part(2, &error);
  if (!part2) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  const std::vector<std::uint8_t> bytes = block->Encode();
  // The parts are queued only when the public block went out; OnDeviceResponse then sends one part
  // per write reply.
  if (SendStep(Step::kWritePublic, B::kPublicWrite, bytes)) pendingParts_ = {part1->Encode(), part2->Encode()};
}

void CStbKeyCtrl::Control(std::uint8_t action) {
  if (!DeviceOnline()) return;
  // The zero-based combo index matches the control field, where 0 means STB 1; for example STB 5
  // sends index 4.
  const auto stb = controlAs<ListCombo>(kControlStbCombo)->currentIndex();
  if (stb < 0) return;
  // The payload is the two bytes of the control layout: the STB index, then the action.
  SendStep(Step::kControl, B::kControl, {std::uint8_t(stb), action});
}

void CStbKeyCtrl::OnDeviceResponse(const ReplyView& reply) {
  // A reply counts only for the step last sent.
  switch (step_) {
    case Step::kReadPublic:
      if (reply.command() != B::kPublicRead) return;
      // A decoded public block clears both parts, so the individual list is rebuilt only from this
      // read's parts. The settings are shown at once, before any part arrives.
      if (auto record = WireRecord::Decode(B::PublicLayout(), reply)) {
        public_ = *record;
        parts_[0].reset();
        parts_[1].reset();
        MarkRead(kSettingsRead);
        ShowSettings(StbSettings::FromBlocks(*public_, std::nullopt, std::nullopt));
        SendStep(Step::kReadPart1, B::kPartRead, B::PartRequest(1));
      } else {
        StopChain(QStringLiteral("The device's key settings could not be read."));
      }
      return;
    case Step::kReadPart1:
    case Step::kReadPart2:
      // The step decides whether part 1 or part 2 is expected, and TakePart checks the reply's
      // part byte against it.
      if (reply.command() == B::kPartRead) TakePart(reply, step_ == Step::kReadPart1 ? 1 : 2);
      return;
    case Step::kWritePublic:
      // The write chain moves on at each write reply: public block, then part 1, then part 2, then
      // the written report.
      if (reply.command() == B::kPublicWrite) SendStep(Step::kWritePart1, B::kPartWrite, pendingParts_.at(0));
      return;
    case Step::kWritePart1:
      if (reply.command() == B::kPartWrite) SendStep(Step::kWritePart2, B::kPartWrite, pendingParts_.at(1));
      return;
    case Step::kWritePart2:
      if (reply.command() != B::kPartWrite) return;
      StopChain();
      // The written report comes only after the second part's reply, once the chain has stopped.
      ReportSettingsWritten();
      return;
    case Step::kControl:
      if (reply.command() == B::kControl) StopChain();
      return;
    case Step::kIdle:
      return;
  }
}

void CStbKeyCtrl::TakePart(const ReplyView& reply, std::uint8_t expected) {
  // The reply's first byte names the part. A missing byte, another part number or a reply that
  // does not decode ends the chain with a message.
  const auto part = reply.u8(0);
  auto record = WireRecord::Decode(B::PartLayout(), reply);
  if (!part || *part != expected || !record) {
    StopChain(QStringLiteral("The device sent no usable part %1 of the individual sequences.").arg(expected));
    return;
  }
  parts_[expected - 1] = *record;
  // public_ is set here: the part steps are reached only after the public block decodes, and
  // ClearDeviceData resets it together with step_. The list is rebuilt from whatever parts have
  // arrived so far.
  const StbSettings settings = StbSettings::FromBlocks(*public_, parts_[0], parts_[1]);
  individual_->setRowCount(0);
  for (const auto& [stb, names] : settings.individual) {
    const int row = individual_->rowCount();
    individual_->insertRow(row);
    SetRow(individual_, row, QString::number(stb), QString::fromStdString(K::JoinNames(names)));
  }
  if (expected == 1) {
    SendStep(Step::kReadPart2, B::kPartRead, B::PartRequest(2));
  } else {
    StopChain();
  }
}

// --- Controls ---------------------------------------------------------------

void CStbKeyCtrl::ShowSettings(const StbSettings& settings) {
  // Only keys with a nonzero code get a row, in key index order, and each row's name is NameOf(k +
  // 1).
  keyMap_->setRowCount(0);
  for (std::size_t k = 0; k < settings.keyCodes.size(); ++k) {
    if (settings.keyCodes[k] == 0) continue;
    const int row = keyMap_->rowCount();
    keyMap_->insertRow(row);
    SetRow(keyMap_, row, QString::fromUtf8(K::NameOf(int(k) + 1).data()),
           QString::fromStdString(StbSettings::FormatKeyCode(settings.keyCodes[k])));
  }
  controlAs<QLineEdit>(kPowerOnEdit)->setText(QString::number(settings.powerOnDelay));
  controlAs<QLineEdit>(kKeyDelayEdit)->setText(QString::number(settings.keyDelay));
  controlAs<QLineEdit>(kNumDelayEdit)->setText(QString::number(settings.numberDelay));
  // The public sequence read goes back into publicNames_, so later clicks extend it instead of
  // starting over; individualNames_ is left as it was.
  publicNames_ = settings.publicNames;
  individual_->setRowCount(0);
  for (const auto& [stb, names] : settings.individual) {
    const int row = individual_->rowCount();
    individual_->insertRow(row);
    SetRow(individual_, row, QString::number(stb), QString::fromStdString(K::JoinNames(names)));
  }
  ShowNames();
}

void CStbKeyCtrl::ShowNames() {
  controlAs<QLineEdit>(kPublicCmdEdit)->setText(QString::fromStdString(K::JoinNames(publicNames_)));
  controlAs<QLineEdit>(kIndividualCmdEdit)->setText(QString::fromStdString(K::JoinNames(individualNames_)));
}

std::optional<int> CStbKeyCtrl::TypedDelay(int id, const QString& field, int maximum, std::string* error) const {
  const std::string text = controlAs<QLineEdit>(id)->text().trimmed().toStdString();
  // Accepts only trimmed decimal text of one to six characters whose leading number is at most
  // maximum. Empty or out-of-range text gets the 0-to-maximum range message.
  if (text.empty() || !IsDecimalText(text) || text.size() > 6 || LeadingNumber(text) > maximum) {
    if (error) *error = RangeText(field, QStringLiteral("0"), QString::number(maximum)).toStdString();
    return std::nullopt;
  }
  return int(LeadingNumber(text));
}

void CStbKeyCtrl::ClickKey(int index) {
  const QString name = QString::fromUtf8(K::NameOf(index).data());
  controlAs<QLabel>(kKeyNameLabel)->setText(name);
  const auto rows = keyMap_->findItems(name, Qt::MatchExactly);
  // Copies the code of the key's existing map row into the code edit, so Set afterwards edits that
  // row. Matches found in the code column are skipped.
  for (QTableWidgetItem* item : rows)
    if (item->column() == 0) controlAs<QLineEdit>(kKeyCodeEdit)->setText(keyMap_->item(item->row(), 1)->text());
  const bool toPublic = controlAs<QCheckBox>(kPublicCheck)->isChecked();
  const bool toIndividual = controlAs<QCheckBox>(kIndividualCheck)->isChecked();
  // A click goes into exactly one sequence; with neither box checked it only selects the key.
  if (toPublic && toIndividual) {
    ShowMessage(QStringLiteral("Please only choice Public Cmd or Private Cmd to set"));
    return;
  }
  if (!toPublic && !toIndividual) return;
  std::string error;
  const bool number = K::IsNumberKey(index);
  // Number keys are checked against Num Delay and all other keys against Key Delay. A zero delay
  // is refused with its own message before any range error is shown.
  const auto delay = number ? TypedDelay(kNumDelayEdit, QStringLiteral("Num Delay"), K::kMaxDelayMs, &error)
                            : TypedDelay(kKeyDelayEdit, QStringLiteral("Key Delay"), K::kMaxDelayMs, &error);
  if (delay && *delay < 1) {
    ShowMessage(QStringLiteral("Please set key delay first!"));
    return;
  }
  if (!delay) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  auto& names = toPublic ? publicNames_ : individualNames_;
  // A public sequence holds up to 48 keys and an individual one up to 22, the byte pairs of their
  // 96- and 44-byte fields.
  const std::size_t limit = toPublic ? B::kPublicPairs : B::kEntryPairs;
  if (names.size() >= limit) {
    ShowMessage(QStringLiteral("A sequence holds at most %1 keys.").arg(limit));
    return;
  }
  names.push_back(std::string(K::NameOf(index)));
  ShowNames();
}

void CStbKeyCtrl::SetKeyMap() {
  const QString text = controlAs<QLineEdit>(kKeyCodeEdit)->text();
  // The length check comes first, and ParseKeyCode must then accept the six characters.
  if (text.size() != 6) {
    ShowMessage(QStringLiteral("Key length must be 6 characters!"));
    return;
  }
  const auto code = StbSettings::ParseKeyCode(text.toStdString());
  if (!code) {
    ShowMessage(QStringLiteral("Key code must be 6 hexadecimal digits."));
    return;
  }
  const QString name = controlAs<QLabel>(kKeyNameLabel)->text();
  const auto index = K::IndexOf(name.toStdString());
  // Nothing happens until a key button has set the name label to a known key.
  if (name.isEmpty() || !index) return;
  const QString value = QString::fromStdString(StbSettings::FormatKeyCode(*code));
  // The list stays in key order, as a read shows it and the file keeps it.
  int row = 0;
  // The row goes in before the first row with a larger index. For example, with rows Up (1) and
  // Left (3), setting Down (2) passes row 0, stops at row 1 and inserts there.
  for (; row < keyMap_->rowCount(); ++row) {
    const auto at = K::IndexOf(keyMap_->item(row, 0)->text().toStdString());
    if (at == index) {
      keyMap_->item(row, 1)->setText(value);
      return;
    }
    // Rows whose name does not resolve are passed over without ending the search.
    if (at && *at > *index) break;
  }
  keyMap_->insertRow(row);
  SetRow(keyMap_, row, name, value);
}

void CStbKeyCtrl::SetIndividualRow() {
  // Replaces the command of the chosen STB's row if there is one, otherwise appends a row.
  // Appended rows stay in the order they were set, not in STB order.
  const QString stb = controlAs<ListCombo>(kStbCombo)->currentText();
  if (stb.isEmpty()) return;
  const QString names = QString::fromStdString(K::JoinNames(individualNames_));
  const auto rows = individual_->findItems(stb, Qt::MatchExactly);
  for (QTableWidgetItem* item : rows)
    if (item->column() == 0) {
      individual_->item(item->row(), 1)->setText(names);
      return;
    }
  const int row = individual_->rowCount();
  individual_->insertRow(row);
  SetRow(individual_, row, stb, names);
}

std::optional<StbSettings> CStbKeyCtrl::SettingsFromControls(std::string* error) const {
  StbSettings s;
  for (int row = 0; row < keyMap_->rowCount(); ++row) {
    const std::string name = keyMap_->item(row, 0)->text().toStdString();
    const auto index = K::IndexOf(name);
    const auto code = StbSettings::ParseKeyCode(keyMap_->item(row, 1)->text().toStdString());
    // Rows must name one of the 21 keys: IndexOf also accepts "#n" names up to 255, and the
    // kKeyCount bound refuses those.
    if (!index || *index > K::kKeyCount || !code) {
      if (error) *error = "Key map row " + name + " is not a key with a 6-digit code.";
      return std::nullopt;
    }
    s.keyCodes[std::size_t(*index - 1)] = *code;
  }
  // The three delays are checked in order, and the first failure stops the rest and leaves its
  // message in error.
  const auto power = TypedDelay(kPowerOnEdit, QStringLiteral("PowerON Delay"), 65535, error);
  const auto key = power ? TypedDelay(kKeyDelayEdit, QStringLiteral("Key Delay"), K::kMaxDelayMs, error) : std::nullopt;
  const auto number = key ? TypedDelay(kNumDelayEdit, QStringLiteral("Num Delay"), K::kMaxDelayMs, error) : std::nullopt;
  if (!number) return std::nullopt;
  s.powerOnDelay = *power;
  s.keyDelay = *key;
  s.numberDelay = *number;
  s.publicNames = publicNames_;
  for (int row = 0; row < individual_->rowCount(); ++row) {
    const std::string stb = individual_->item(row, 0)->text().toStdString();
    // STB numbers must be one- or two-digit decimal text from 1 to 64; anything else becomes 0 and
    // fails the range check.
    const std::int64_t number = IsDecimalText(stb) && !stb.empty() && stb.size() <= 2 ? LeadingNumber(stb) : 0;
    if (number < 1 || number > std::int64_t(B::kStbCount)) {
      if (error) *error = "STB NO. must be between 1 and 64.";
      return std::nullopt;
    }
    // Each row's command text is split on commas back into key names.
    s.individual.emplace_back(int(number), K::SplitNames(individual_->item(row, 1)->text().toStdString()));
  }
  return s;
}

// --- Key map file -----------------------------------------------------------

void CStbKeyCtrl::ReadLocal() {
  const QString path =
      services().prompter().OpenFileName(this, QStringLiteral("Read Local"), kFileFilter, QStringLiteral("ir"));
  if (path.isEmpty()) return;
  CIniFile file(path.toStdString());
  std::string error;
  std::optional<StbSettings> settings;
  // A failed load leaves settings empty, so the load's error is shown; a missing file also fails
  // here.
  if (file.Load(&error)) settings = StbSettings::ReadFrom(file, &error);
  if (!settings) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  ShowSettings(*settings);
  // A file read marks kSettingsRead, just as a device read does, once the controls show its
  // values.
  MarkRead(kSettingsRead);
}

void CStbKeyCtrl::SaveLocal() {
  std::string error;
  // Settings are checked before the save dialog opens, so a page with invalid values never asks
  // for a path.
  const auto settings = SettingsFromControls(&error);
  if (!settings) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  const QString path = services().prompter().SaveFileName(this, QStringLiteral("Save Local"), kFileFilter,
                                                          QStringLiteral("ir"), QStringLiteral("stbctrl_cmd.ir"));
  if (path.isEmpty()) return;
  // A fresh file: rows deleted on the page must not come back from an old one.
  CIniFile file(path.toStdString());
  settings->WriteTo(file);
  // On failure, error carries Save's reason and no notice is shown.
  if (!file.Save(&error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  services().prompter().Notice(QStringLiteral("Saved %1").arg(path));
}
