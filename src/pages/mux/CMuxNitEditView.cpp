/*
 * Runs the NIT editor page: the network fields, network descriptors and transport streams live in
 * form_, which RefreshForm writes into the controls and ReadControls partly reads back. Get sends
 * the first read request; read_, working over buffer_ and the active exchange form, then drives
 * the segmented reply exchange until the NIT is complete, and ParseBuffer turns buffer_ into
 * form_. Set and Save Local both compose a section from form_, then send it or write it to a file,
 * while Read Local fills buffer_ from a file. Set needs kNitRead marked by a completed read or a
 * loaded file. The exchange form, chosen from the page parameter, decides the channel byte and
 * which channel controls show, and it may switch to variant 0 for one binding.
 */
#include "pages/mux/CMuxNitEditView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pages/mux/CMuxPsiInsertNitDlg.h"
#include "pages/mux/CNetworkDescriptor.h"
#include "psi/NitBuffer.h"
#include "psi/NitDescriptors.h"
#include "psi/NitFile.h"
#include "workspace/Prompter.h"

namespace N = NitExchangeForms;

namespace {

// A parameter without a form of its own falls back to form 0.
const NitExchangeForm& FormFor(int parameter) {
  const NitExchangeForm* form = N::Find(parameter);
  return form ? *form : *N::Find(0);
}

// Eleven captions; the cells built in RefreshForm must follow this order.
constexpr const char* kStreamColumns[] = {"TS ID(0x)", "Orig. Net. ID(0x)", "Frequency:", "Symbol:",
                                          "Modulation Mode", "Polarization:", "Delivery System", "Bandwidth",
                                          "Transmission Mode", "Guard Interval:", "FEC Rate:"};

QPushButton* AddButton(CFormTemplateView* page, QHBoxLayout* row, int id, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), page);
  row->addWidget(button);
  page->RegisterControl(id, button);
  return button;
}

// The first selected row, or -1 with no selection.
int SelectedRow(QTableWidget* list) {
  const auto rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace

// Lays out the controls, connects them to the Get, Set, file and list actions, then applies the
// catalogue form and shows an empty form. read_ is constructed from *active_ and buffer_, so those
// members must be declared, and therefore initialised, before it.
CMuxNitEditView::CMuxNitEditView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent),
      catalogue_(&FormFor(parameter)),
      active_(catalogue_),
      buffer_(kNitBufferSize, 0),
      read_(*active_, buffer_) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* channelLabel = new QLabel(QStringLiteral("Channel:"), this);
  auto* channels = new QComboBox(this);
  top->addWidget(channelLabel);
  top->addWidget(channels);
  RegisterControl(kChannelLabel, channelLabel);
  RegisterControl(kChannelCombo, channels);
  auto* network = new QFormLayout;
  auto* id = new QLineEdit(this);
  // Four characters hold the hexadecimal network ID the 0X caption asks for.
  id->setMaxLength(4);
  auto* name = new QLineEdit(this);
  auto* version = new QLineEdit(this);
  network->addRow(QStringLiteral("Network ID:0X"), id);
  network->addRow(QStringLiteral("Network Name:"), name);
  network->addRow(QStringLiteral("Version:"), version);
  RegisterControl(kNetworkIdEdit, id);
  RegisterControl(kNetworkNameEdit, name);
  RegisterControl(kVersionEdit, version);
  top->addLayout(network);

  auto* descriptorBox = new QVBoxLayout;
  auto* descriptorCheck = new QCheckBox(QStringLiteral("Network Descriptor"), this);
  // Tag and data are both shown in hex; rows are chosen whole and never edited in place.
  auto* descriptors = new QTableWidget(0, 2, this);
  descriptors->setHorizontalHeaderLabels({QStringLiteral("Tag(0X)"), QStringLiteral("Data(0X)")});
  descriptors->setColumnWidth(0, 80);
  descriptors->setColumnWidth(1, 300);
  descriptors->setSelectionBehavior(QAbstractItemView::SelectRows);
  descriptors->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RegisterControl(kNetworkDescriptorCheck, descriptorCheck);
  RegisterControl(kNetworkDescriptorList, descriptors);
  descriptorBox->addWidget(descriptorCheck);
  descriptorBox->addWidget(descriptors);
  auto* descriptorButtons = new QHBoxLayout;
  auto* dAdd = new QPushButton(QStringLiteral("Add"), this);
  auto* dDel = new QPushButton(QStringLiteral("Del"), this);
  auto* dEdit = new QPushButton(QStringLiteral("Edit"), this);
  auto* dClear = new QPushButton(QStringLiteral("Clear"), this);
  for (auto* b : {dAdd, dDel, dEdit, dClear}) descriptorButtons->addWidget(b);
  descriptorBox->addLayout(descriptorButtons);
  top->addLayout(descriptorBox);
  layout->addLayout(top);

  auto* streams = new QTableWidget(0, int(std::size(kStreamColumns)), this);
  QStringList headers;
  for (const char* column : kStreamColumns) headers << QString::fromLatin1(column);
  streams->setHorizontalHeaderLabels(headers);
  streams->setSelectionBehavior(QAbstractItemView::SelectRows);
  streams->setSelectionMode(QAbstractItemView::SingleSelection);
  streams->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RegisterControl(kStreamList, streams);
  layout->addWidget(streams, 1);

  auto* streamButtons = new QHBoxLayout;
  AddButton(this, streamButtons, kStreamAddButton, "Add");
  AddButton(this, streamButtons, kStreamEditButton, "Edit");
  AddButton(this, streamButtons, kStreamDeleteButton, "Delete");
  AddButton(this, streamButtons, kStreamClearButton, "Clear");
  streamButtons->addStretch(1);
  AddButton(this, streamButtons, kSaveLocalButton, "Save Local");
  AddButton(this, streamButtons, kReadLocalButton, "Read Local");
  AddButton(this, streamButtons, kGetButton, "Get");
  AddButton(this, streamButtons, kGetBButton, "Get B Channel");
  AddButton(this, streamButtons, kSetButton, "Set");
  AddButton(this, streamButtons, kSetBButton, "Send to B");
  layout->addLayout(streamButtons);

  // The buttons pass the channel, 1 for A or the only channel and 2 for B; Get and Set decide from
  // the form whether it is used.
  connect(controlAs<QPushButton>(kGetButton), &QPushButton::clicked, this, [this] { Get(1); });
  connect(controlAs<QPushButton>(kGetBButton), &QPushButton::clicked, this, [this] { Get(2); });
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, [this] { Set(1); });
  connect(controlAs<QPushButton>(kSetBButton), &QPushButton::clicked, this, [this] { Set(2); });
  // Choosing a channel in the list reads that channel at once.
  connect(channels, &QComboBox::activated, this, [this] { Get(); });
  connect(controlAs<QPushButton>(kSaveLocalButton), &QPushButton::clicked, this, [this] {
    const QString path = this->services().prompter().SaveFileName(this, QStringLiteral("Save Local"),
                                                            QStringLiteral("*.nit (*.nit)"), QStringLiteral("nit"), {});
    // Nothing happens on an empty path.
    if (!path.isEmpty()) SaveLocal(path);
  });
  connect(controlAs<QPushButton>(kReadLocalButton), &QPushButton::clicked, this, [this] {
    const QString path = this->services().prompter().OpenFileName(this, QStringLiteral("Read Local"),
                                                            QStringLiteral("*.nit (*.nit)"), QStringLiteral("nit"));
    if (!path.isEmpty()) ReadLocal(path);
  });
  connect(controlAs<QPushButton>(kStreamAddButton), &QPushButton::clicked, this, [this] { EditStream(-1); });
  connect(controlAs<QPushButton>(kStreamEditButton), &QPushButton::clicked, this, [this, streams] {
    // Edit is enabled only with a selection, so -1, which EditStream treats as Add, does not come
    // from here in normal use.
    EditStream(SelectedRow(streams));
  });
  connect(controlAs<QPushButton>(kStreamDeleteButton), &QPushButton::clicked, this, [this, streams] {
    const int row = SelectedRow(streams);
    if (row < 0) return;
    // Calling ReadControls first keeps what was typed in the network fields, which RefreshForm
    // overwrites from form_. Its result is not checked, so the removal goes ahead even when the
    // version is refused.
    ReadControls();
    form_.streams.erase(form_.streams.begin() + row);
    RefreshForm();
  });
  connect(controlAs<QPushButton>(kStreamClearButton), &QPushButton::clicked, this, [this] {
    // Clearing an empty list only informs the operator; otherwise the operator must confirm.
    if (form_.streams.empty()) return ShowMessage(QStringLiteral("List is empty!"));
    if (!this->services().prompter().Confirm(this, QStringLiteral("Clear List?"))) return;
    ReadControls();
    form_.streams.clear();
    RefreshForm();
  });
  connect(streams, &QTableWidget::itemSelectionChanged, this, [this, streams] {
    const bool selected = SelectedRow(streams) >= 0;
    control(kStreamEditButton)->setEnabled(selected);
    control(kStreamDeleteButton)->setEnabled(selected);
  });
  connect(dAdd, &QPushButton::clicked, this, [this] {
    // Adding stops at kMaxNetworkDescriptors before any dialog opens.
    if (form_.networkDescriptors.size() >= NitForm::kMaxNetworkDescriptors)
      return ShowMessage(QStringLiteral("At most 8 network descriptors!"));
    CNetworkDescriptor dialog(this->services().prompter(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    ReadControls();
    form_.networkDescriptors.push_back(dialog.descriptor());
    RefreshForm();
  });
  connect(dEdit, &QPushButton::clicked, this, [this, descriptors] {
    const int row = SelectedRow(descriptors);
    if (row < 0) return ShowMessage(QStringLiteral("Please Select List"));
    // The dialog starts from the selected descriptor, which is replaced only when the dialog is
    // accepted.
    CNetworkDescriptor dialog(this->services().prompter(), this, &form_.networkDescriptors[std::size_t(row)]);
    if (dialog.exec() != QDialog::Accepted) return;
    ReadControls();
    form_.networkDescriptors[std::size_t(row)] = dialog.descriptor();
    RefreshForm();
  });
  connect(dDel, &QPushButton::clicked, this, [this, descriptors] {
    const int row = SelectedRow(descriptors);
    if (row < 0) return ShowMessage(QStringLiteral("Please Select List"));
    ReadControls();
    form_.networkDescriptors.erase(form_.networkDescriptors.begin() + row);
    RefreshForm();
  });
  connect(dClear, &QPushButton::clicked, this, [this] {
    // Unlike the stream list, clearing the descriptors asks for confirmation even when there are
    // none.
    if (!this->services().prompter().Confirm(this, QStringLiteral("Clear"))) return;
    ReadControls();
    form_.networkDescriptors.clear();
    RefreshForm();
  });

  // Applying the catalogue form fills the channel list and the button captions. kNitRead must then
  // be marked by a read or a file load before Set goes ahead.
  ApplyVariant(*catalogue_);
  DeclareWriteNeeds(kNitRead);
  RefreshForm();
}

// Both read and write replies come here; the write reply only ends the wait.
std::vector<std::uint8_t> CMuxNitEditView::HandledReplyCodes() const { return {N::kGet, N::kSet}; }

void CMuxNitEditView::ApplyVariant(const NitExchangeForm& form) {
  // read_ switches forms together with active_, so both work from the same form.
  active_ = &form;
  read_.SetForm(form);
  auto* channels = controlAs<QComboBox>(kChannelCombo);
  channels->clear();
  for (std::size_t i = 0; i < form.channelCount; ++i) channels->addItem(QString::fromLatin1(form.channels[i]));
  // With no channels, selecting 0 leaves -1, which Get reports for list forms.
  channels->setCurrentIndex(0);
  channels->setVisible(form.listShown);
  control(kChannelLabel)->setVisible(form.listShown);
  // With the button choice, Get and Set become the A actions and the B buttons appear; otherwise
  // only Get and Set show.
  const bool buttons = form.choice == NitChannelChoice::kButtons;
  controlAs<QPushButton>(kGetButton)->setText(buttons ? QStringLiteral("Get A Channel") : QStringLiteral("Get"));
  controlAs<QPushButton>(kSetButton)->setText(buttons ? QStringLiteral("Send to A") : QStringLiteral("Set"));
  control(kGetBButton)->setVisible(buttons);
  control(kSetBButton)->setVisible(buttons);
}

void CMuxNitEditView::ClearDeviceData() {
  // The read stops before form_ and buffer_ are reset for the new binding.
  read_.Abandon();
  // A switch of 0x4208 to the untagged form lasts one binding.
  if (active_ != catalogue_) ApplyVariant(*catalogue_);
  form_ = NitForm{};
  buffer_.assign(kNitBufferSize, 0);
  RefreshForm();
}

void CMuxNitEditView::OnInitialUpdate() {
  // The first update reads at once when a device is bound; Get itself returns if the device is
  // offline.
  if (boundDevice()) Get();
}

void CMuxNitEditView::Get(int button) {
  if (!boundDevice() || !boundDevice()->isOnline()) return;
  // The channel byte is the form's fixed getByte, or 1 or 2 from the buttons, or the list index.
  // For example, Get B Channel on a button form asks for channel 2.
  std::uint8_t channel = active_->getByte;
  if (active_->choice == NitChannelChoice::kButtons) channel = std::uint8_t(button == 2 ? 2 : 1);
  if (active_->choice == NitChannelChoice::kList) {
    const int index = controlAs<QComboBox>(kChannelCombo)->currentIndex();
    if (index < 0) return ShowMessage(QStringLiteral("Please select Channel !"));
    channel = std::uint8_t(index);
  }
  // An offline or refused Get keeps the form; only a sent request clears it.
  const PsiFrame frame = NitReadSequence::Request(channel);
  if (SendCommand(frame.command, frame.payload.data(), frame.payload.size()) != 1) return;
  // read_ records the channel asked for, and the form is emptied so the reply fills a blank one.
  read_.Start(channel);
  form_ = NitForm{};
  RefreshForm();
  BeginCommandWait(N::kWaitMs);
}

void CMuxNitEditView::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == N::kSet) {
    // The write's reply is not examined; it only ends the wait that Set began.
    EndCommandWait();
    return;
  }
  // Read replies are taken only while a read is running; anything else is dropped.
  if (reply.command() != N::kGet || !read_.active()) return;
  const auto payload = reply.payload();
  if (payload.empty()) {
    // No NIT: the read finished all the same.
    read_.Abandon();
    // MarkRead still lets Set go ahead, now from an empty form.
    MarkRead(kNitRead);
    EndCommandWait();
    return;
  }
  bool untagged = false;
  // The switch needs this device type, a first payload byte of 0x40 and variant 0 not yet active,
  // so it happens at most once per binding.
  if (boundDevice() && boundDevice()->typeCode == N::kUntaggedReplyType && payload[0] == 0x40 &&
      active_ != N::Find(0)) {
    // This device answers without channel byte: variant 0 until the next binding.
    ApplyVariant(*N::Find(0));
    untagged = true;
  }
  // untagged tells read_ that the reply has no channel byte.
  const PsiStep step = read_.OnReply(reply.segmentNumber(), reply.segmentCount(), payload, untagged);
  for (const auto& d : step.diagnostics) qInfo("NIT editor: %s", d.c_str());
  // For list forms whose replies carry the channel, the combo follows the channel the device
  // answered with, when that channel is within the list.
  if (active_->choice == NitChannelChoice::kList && active_->replyChannel && !untagged) {
    auto* channels = controlAs<QComboBox>(kChannelCombo);
    if (read_.replyChannel() < channels->count()) channels->setCurrentIndex(read_.replyChannel());
  }
  // When another segment is needed, the wait restarts only if the next request went out; otherwise
  // the wait ends.
  if (step.send) {
    if (SendCommand(step.send->command, step.send->payload.data(), step.send->payload.size(),
                    step.send->segmentNumber, step.send->segmentCount) == 1)
      BeginCommandWait(N::kWaitMs);
    else
      EndCommandWait();
    return;
  }
  // Only a complete read is parsed and marks kNitRead; a step that neither sends nor completes
  // just ends the wait.
  if (step.completed) {
    ParseBuffer();
    MarkRead(kNitRead);
  }
  EndCommandWait();
}

void CMuxNitEditView::OnPageTimer(int timerId) {
  // When the busy timer fires the read is abandoned, and then the base handles the timer as usual.
  if (timerId == kBusyTimer) read_.Abandon();
  CFormTemplateView::OnPageTimer(timerId);
}

void CMuxNitEditView::ParseBuffer() {
  // ParseNitBuffer fills form_, and the controls are refreshed before any message so the parts
  // that parsed show behind it.
  const NitParseResult result = ParseNitBuffer(buffer_, form_);
  RefreshForm();
  if (!result.broken.empty()) {
    QStringList lines;
    for (const auto& line : result.broken) lines << QString::fromStdString(line);
    // All broken entries go into one message, one per line.
    ShowMessage(lines.join('\n'));
  }
}

// Name, ID and the check box are stored even when the version is refused; form_.version then keeps
// its old value.
bool CMuxNitEditView::ReadControls() {
  form_.networkId = controlAs<QLineEdit>(kNetworkIdEdit)->text().toStdString();
  form_.networkName = controlAs<QLineEdit>(kNetworkNameEdit)->text().toStdString();
  form_.networkDescriptorsOn = controlAs<QCheckBox>(kNetworkDescriptorCheck)->isChecked();
  bool ok = false;
  const QString version = controlAs<QLineEdit>(kVersionEdit)->text().trimmed();
  const int value = version.toInt(&ok);
  // A NIT version number has five bits, hence 0-31; for example, 32 is refused.
  if (!ok || value < 0 || value > 31) {
    ShowMessage(QStringLiteral("NIT version should be in 0-31."));
    return false;
  }
  form_.version = value;
  return true;
}

std::vector<std::uint8_t> CMuxNitEditView::Compose(bool* ok) {
  *ok = false;
  if (!ReadControls()) return {};
  const NitComposeResult composed = ComposeNit(form_);
  if (!composed.ok()) {
    ShowMessage(QString::fromStdString(composed.error));
    return {};
  }
  *ok = true;
  return composed.section;
}

void CMuxNitEditView::Set(int button) {
  if (!boundDevice() || !boundDevice()->isOnline()) return;
  // A Set needs kNitRead, marked by a completed read or by Read Local.
  if (!CheckReadBeforeWrite()) return;
  bool ok = false;
  const std::vector<std::uint8_t> section = Compose(&ok);
  if (!ok) return;
  // buffer_ is reset and takes the composed section, zero-padded, so it holds what is being
  // written.
  buffer_.assign(kNitBufferSize, 0);
  std::copy(section.begin(), section.end(), buffer_.begin());
  std::vector<std::uint8_t> payload;
  if (active_->setPrefix) {
    // The list index is used, with -1 taken as 0, and the buttons override it with 1 or 2. For
    // example, Send to B on a button form sends 2 followed by the section.
    std::uint8_t channel = std::uint8_t(std::max(0, controlAs<QComboBox>(kChannelCombo)->currentIndex()));
    if (active_->choice == NitChannelChoice::kButtons) channel = std::uint8_t(button == 2 ? 2 : 1);
    payload.push_back(channel);
  }
  payload.insert(payload.end(), section.begin(), section.end());
  // The wait is tied to kSet, whose reply ends it in OnDeviceResponse.
  if (SendCommand(N::kSet, payload.data(), payload.size()) == 1) BeginCommandWait(N::kWaitMs, N::kSet);
}

// Saves what the controls hold now, with the same checks as Set, but needs no earlier read.
bool CMuxNitEditView::SaveLocal(const QString& path) {
  bool ok = false;
  const std::vector<std::uint8_t> section = Compose(&ok);
  if (!ok) return false;
  std::string error;
  if (!SaveNitFile(path.toStdString(), section, &error)) {
    ShowMessage(QString::fromStdString(error));
    return false;
  }
  return true;
}

bool CMuxNitEditView::ReadLocal(const QString& path) {
  const NitFileRead read = LoadNitFile(path.toStdString());
  if (!read.error.empty()) {
    ShowMessage(QString::fromStdString(read.error));
    return false;
  }
  // The file's buffer replaces buffer_ as a device read would, and MarkRead then allows Set.
  buffer_ = read.buffer;
  ParseBuffer();
  MarkRead(kNitRead);
  return true;
}

// Appends and redraws without the dialog, the stream limit or a read of the controls.
void CMuxNitEditView::AddStream(const NitTransportStream& stream) {
  form_.streams.push_back(stream);
  RefreshForm();
}

void CMuxNitEditView::EditStream(int row) {
  // The limit applies only to adding (row -1); editing an existing row is not limited.
  if (row < 0 && form_.streams.size() >= NitForm::kMaxStreams)
    return ShowMessage(QStringLiteral("At most 100 transport streams!"));
  // A row past the end does nothing.
  if (row >= int(form_.streams.size())) return;
  // Keeps the typed network fields, which RefreshForm below rewrites.
  ReadControls();
  const NitTransportStream* last = form_.streams.empty() ? nullptr : &form_.streams.back();
  // A new stream's defaults come from the last stream in the list and its delivery frequency; with
  // an empty list there is no stream to take them from.
  const auto defaults = NitDialogChecks::NewStreamDefaults(
      last, last ? DescribeDelivery(last->descriptors).frequency : std::string());
  // Editing passes the stream itself; adding passes null and relies on the defaults.
  CMuxPsiInsertNitDlg dialog(this->services().prompter(), row >= 0 ? &form_.streams[std::size_t(row)] : nullptr, defaults,
                             this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Cancel changes nothing; OK replaces the row or appends a new one.
  if (row >= 0)
    form_.streams[std::size_t(row)] = dialog.stream();
  else
    form_.streams.push_back(dialog.stream());
  RefreshForm();
}

void CMuxNitEditView::RefreshForm() {
  controlAs<QLineEdit>(kNetworkIdEdit)->setText(QString::fromStdString(form_.networkId));
  controlAs<QLineEdit>(kNetworkNameEdit)->setText(QString::fromStdString(form_.networkName));
  // Every control is rewritten from form_, which drops any typed text that was not read back
  // first.
  controlAs<QLineEdit>(kVersionEdit)->setText(QString::number(form_.version));
  controlAs<QCheckBox>(kNetworkDescriptorCheck)->setChecked(form_.networkDescriptorsOn);
  auto* descriptors = controlAs<QTableWidget>(kNetworkDescriptorList);
  descriptors->setRowCount(int(form_.networkDescriptors.size()));
  for (int r = 0; r < descriptors->rowCount(); ++r) {
    const auto& d = form_.networkDescriptors[std::size_t(r)];
    // Tags are upper-case hex without padding: tag 10 shows A.
    descriptors->setItem(r, 0, new QTableWidgetItem(QString::asprintf("%X", d.tag)));
    descriptors->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(d.hexData)));
  }
  auto* streams = controlAs<QTableWidget>(kStreamList);
  streams->setRowCount(int(form_.streams.size()));
  for (int r = 0; r < streams->rowCount(); ++r) {
    const NitTransportStream& s = form_.streams[std::size_t(r)];
    const NitStreamColumns c = DescribeDelivery(s.descriptors);
    // IDs are shown as four lower-case hex digits (26 shows 001a); the other nine cells come from
    // the delivery descriptor text.
    const QString cells[] = {QString::asprintf("%04x", s.tsId), QString::asprintf("%04x", s.originalNetworkId),
                             QString::fromStdString(c.frequency), QString::fromStdString(c.symbolRate),
                             QString::fromStdString(c.modulation), QString::fromStdString(c.polarization),
                             QString::fromStdString(c.deliverySystem), QString::fromStdString(c.bandwidth),
                             QString::fromStdString(c.transmissionMode), QString::fromStdString(c.guardInterval),
                             QString::fromStdString(c.fecRate)};
    for (int col = 0; col < int(std::size(cells)); ++col) streams->setItem(r, col, new QTableWidgetItem(cells[col]));
  }
  // Rebuilding the rows can change the selection, so the buttons are set from it again.
  const bool selected = SelectedRow(streams) >= 0;
  control(kStreamEditButton)->setEnabled(selected);
  control(kStreamDeleteButton)->setEnabled(selected);
}
