/*
 * Runs the CI analysis page. The constructor builds the source and operation combos, the program
 * list with three detail lists, and the basic parameters box, and its buttons and signals drive
 * Parse, Refresh, SetOperations, SetServiceId and ChooseSource. Each request goes out through
 * Send, which opens one command wait. chain_ keeps the analysis state, picks the next command from
 * each reply in OnDeviceResponse, and holds the program records that the lists are drawn from.
 * Operation and service id edits change those records in place, and SetOperations later builds its
 * payload from them.
 */
#include "pages/receiver/CCAMIRDView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/LinkFrame.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/ReportList.h"
#include "wire/GbkText.h"
#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace {

namespace A = CiAnalysis;
namespace P = CiProgramRecord;

// A combo position is one less than the source number that goes on the wire: Parse, Refresh and
// ChooseSource all add one, so position 2 (DVB-C) is sent as 3.
const QStringList kSources = {QStringLiteral("DVB-ASI"), QStringLiteral("DVB-S"), QStringLiteral("DVB-C"),
                              QStringLiteral("TS IP"), QStringLiteral("DVB-T/T2")};
// Positions 0 to 3 are the operation codes that SetOperation writes, and ShowSelectedProgram shows
// position 0 for any read code above 3.
const QStringList kOperations = {QStringLiteral("Bypass"), QStringLiteral("CI-1"), QStringLiteral("CI-2"),
                                 QStringLiteral("Delete")};

// Prints four upper-case hex digits, zero padded, so 0x1F becomes "001F"; a value above 0xFFFF
// prints more digits.
QString Hex4(unsigned value) { return QString::asprintf("%04X", value); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Joins one stream's CA entries with '/', taking either each entry's system or its PID; systems
// 0x0B00 and 0x1802 give "0B00/1802", and an empty list gives an empty string.
QString Joined(const std::vector<P::CaEntry>& ca, bool systems) {
  QStringList parts;
  for (const auto& e : ca) parts << Hex4(systems ? e.system : e.pid);
  return parts.join(QLatin1Char('/'));
}

}  // namespace

// Delegates with a default-built Form, so this page speaks the single-channel form of the
// analysis.
CCAMIRDView::CCAMIRDView(PageServices& services, int parameter, QWidget* parent)
    : CCAMIRDView(services, parameter, CiAnalysis::Form{}, parent) {}

// chain_ is built from the same form as form_, and ClearDeviceData rebuilds it the same way.
CCAMIRDView::CCAMIRDView(PageServices& services, int parameter, const CiAnalysis::Form& form, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), form_(form), chain_(form) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  const auto addLabel = [&](const char* text) { top->addWidget(new QLabel(QString::fromLatin1(text), this)); };
  const auto addButton = [&](int id, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    RegisterControl(id, button);
    top->addWidget(button);
    return button;
  };
  addLabel("Source:");
  auto* source = new ListCombo(kSources, this);
  RegisterControl(kSourceCombo, source);
  top->addWidget(source);
  connect(addButton(kParseButton, "Parse"), &QPushButton::clicked, this, [this] { Parse(); });
  connect(addButton(kRefreshButton, "Refresh"), &QPushButton::clicked, this, [this] { Refresh(); });
  addLabel("Operate:");
  auto* operate = new ListCombo(kOperations, this);
  RegisterControl(kOperateCombo, operate);
  top->addWidget(operate);
  connect(addButton(kSetButton, "Set"), &QPushButton::clicked, this, [this] { SetOperations(); });
  top->addStretch();

  // Each program row carries its 1-based program index as row data. SelectedIndex reads that index
  // back, and FindRow looks it up again.
  auto* programs = new ReportList(this);
  programs->SetColumns({{QStringLiteral("NO."), 40}, {QStringLiteral("Program Name"), 180}, {QStringLiteral("SID(0X)")},
                        {QStringLiteral("PMT PID(0X)")}, {QStringLiteral("PCR PID(0X)")}, {QStringLiteral("Elem."), 50},
                        {QStringLiteral("CA"), 40}, {QStringLiteral("Status")}});
  RegisterControl(kProgramList, programs);
  layout->addWidget(programs, 2);

  auto* lower = new QHBoxLayout;
  layout->addLayout(lower, 1);
  // Each detail list sits in its own titled group box in the lower row, registered under its id so
  // that ClearLists and the Show methods can reach it.
  const auto addList = [&](int id, const char* title, std::vector<ReportList::Column> columns) {
    auto* group = new QGroupBox(QString::fromLatin1(title), this);
    auto* box = new QVBoxLayout(group);
    auto* list = new ReportList(group);
    list->SetColumns(columns);
    RegisterControl(id, list);
    box->addWidget(list);
    lower->addWidget(group);
  };
  addList(kStreamList, "Element Information",
          {{QStringLiteral("NO."), 40}, {QStringLiteral("Type(0X)"), 140}, {QStringLiteral("PID(0X)")},
           {QStringLiteral("CAS ID(0X)"), 120}, {QStringLiteral("ECMG(0X)"), 120}});
  addList(kProgramCaList, "CA (PMT) Information",
          {{QStringLiteral("NO."), 40}, {QStringLiteral("CAS ID(0X)")}, {QStringLiteral("ECMG(0X)")}});
  addList(kCatList, "CAT Information",
          {{QStringLiteral("NO."), 40}, {QStringLiteral("CAS ID(0X)")}, {QStringLiteral("EMMG(0X)")}});

  auto* basic = new QGroupBox(QStringLiteral("Basic Parameters"), this);
  auto* grid = new QGridLayout(basic);
  // The four edits fill grid rows 0 to 3, and the service id row with its own Set button follows
  // at row 4.
  const std::pair<int, const char*> edits[] = {{kBitrateEdit, "Total Bitrate:"}, {kTsIdEdit, "TS ID:0X"},
                                               {kNetworkIdEdit, "NET. ID:0X"}, {kIpInsertEdit, "IP Insert:"}};
  int row = 0;
  for (const auto& [id, caption] : edits) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), basic), row, 0);
    auto* edit = new QLineEdit(basic);
    RegisterControl(id, edit);
    grid->addWidget(edit, row++, 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("Service ID:"), basic), row, 0);
  auto* sid = new QLineEdit(basic);
  // Four hex digits cover a 16-bit service id.
  sid->setMaxLength(4);
  RegisterControl(kServiceIdEdit, sid);
  grid->addWidget(sid, row, 1);
  auto* sidSet = new QPushButton(QStringLiteral("Set"), basic);
  RegisterControl(kServiceIdSetButton, sidSet);
  grid->addWidget(sidSet, row, 2);
  connect(sidSet, &QPushButton::clicked, this, [this] { SetServiceId(); });
  lower->addWidget(basic);

  // A selection change redraws the stream and CA lists, the service id edit and the operation
  // combo from the selected record.
  connect(programs, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelectedProgram(); });
  // activated fires only on an operator's choice, not on setWireValue, so ShowSelectedProgram
  // setting this combo does not rewrite the record.
  connect(operate, &QComboBox::activated, this, [this](int position) { OperationChosen(position); });
  connect(source, &QComboBox::activated, this, [this](int position) { ChooseSource(position); });
  // Both combos start on their first entry; setWireValue does not emit activated, so no source
  // switch is sent here.
  source->setWireValue(0);
  operate->setWireValue(0);
}

// The form's own source-choosing command is always handled, and the separate output command only
// for a form that writes the output apart.
std::vector<std::uint8_t> CCAMIRDView::HandledReplyCodes() const {
  std::vector<std::uint8_t> codes = {A::kProbe, A::kProgram, A::kOperate, A::kServiceId, A::kCat, A::kOutput,
                                     form_.chooseSource};
  if (form_.separateOutput) codes.push_back(A::kMuxOutput);
  return codes;
}

bool CCAMIRDView::Online() const { return boundDevice() && boundDevice()->isOnline(); }

// The wait opens only when SendCommand returns a positive count, so a failed send leaves the page
// idle. A wait that is not part of a chain ends on the reply carrying request.command.
void CCAMIRDView::Send(const A::Request& request, int limitMs, bool chain) {
  // A chain's wait is the page's to end: the same command goes out again
  // before its last reply, so no single reply may end it.
  if (SendCommand(request.command, request.payload.data(), request.payload.size()) > 0)
    BeginCommandWait(limitMs, chain ? std::nullopt : std::optional<std::uint8_t>(request.command));
}

void CCAMIRDView::ClearDeviceData() {
  chain_ = A::Chain(form_);
  pendingOutput_.reset();
  analysedSource_ = 0;
  choosingSource_ = false;
  ClearLists();
  for (int id : {kBitrateEdit, kTsIdEdit, kNetworkIdEdit, kIpInsertEdit, kServiceIdEdit})
    controlAs<QLineEdit>(id)->clear();
}

void CCAMIRDView::ClearLists() {
  for (int id : {kProgramList, kStreamList, kProgramCaList, kCatList}) controlAs<ReportList>(id)->ClearRows();
}

// Refreshes on its own only when the device is online and neither the device nor the page is busy.
void CCAMIRDView::OnInitialUpdate() {
  if (Online() && !boundDevice()->isBusy() && !isBusy()) Refresh();
}

// Parse and Refresh differ in how the chain starts and in the limit: a parse may wait kParseWaitMs
// (80 s), a refresh kWaitMs (20 s).
void CCAMIRDView::Parse() {
  if (!Online() || isBusy()) return;
  const auto source = controlAs<ListCombo>(kSourceCombo)->wireValue();
  if (!source) return;
  ClearLists();
  // Stores the analysed source as position + 1, so that a refused source switch can put the combo
  // back.
  analysedSource_ = int(*source) + 1;
  Send(chain_.StartParse(analysedSource_), kParseWaitMs, true);
}

void CCAMIRDView::Refresh() {
  if (!Online() || isBusy()) return;
  const auto source = controlAs<ListCombo>(kSourceCombo)->wireValue();
  if (!source) return;
  ClearLists();
  // The source counted from 1, as the analysis sends it.
  Send(chain_.StartRefresh(int(*source) + 1), kWaitMs, true);
}

void CCAMIRDView::ChooseSource(int position) {
  // position is -1 when nothing is chosen. choosingSource_ marks the next reply to the source
  // command as the answer to this request.
  if (!Online() || isBusy() || position < 0) return;
  choosingSource_ = true;
  Send(A::ChooseSource(form_, position + 1), kWaitMs);
}

void CCAMIRDView::OnDeviceResponse(const ReplyView& reply) {
  const auto p = reply.payload();
  // An operate reply starts the second step only while pendingOutput_ holds bytes. The output then
  // goes out with kMuxOutput under a fresh wait for that command, and if the send fails the wait
  // is ended.
  if (reply.command() == A::kOperate && pendingOutput_) {
    // The operations are in: the output parameters follow, in the same wait.
    const std::vector<std::uint8_t> output = std::move(*pendingOutput_);
    pendingOutput_.reset();
    if (SendCommand(A::kMuxOutput, output.data(), output.size()) > 0) BeginCommandWait(kWaitMs, A::kMuxOutput);
    else EndCommandWait();
    return;
  }
  // Replies to the source command are dropped unless ChooseSource asked for one. A payload of at
  // least two bytes whose second byte is 0 gets the message naming the first byte's source, and
  // the combo returns to the analysed source if one exists.
  if (reply.command() == form_.chooseSource) {
    if (!choosingSource_) return;
    choosingSource_ = false;
    if (p.size() >= 2 && p[1] == 0) {
      const int source = p[0];
      ShowMessage(source > 5 ? QStringLiteral("Source:%1").arg(QStringLiteral("UNKNOW"))
                             : QStringLiteral("No this source:%1").arg(Q(A::SourceName(source))));
      if (analysedSource_ >= 1) controlAs<ListCombo>(kSourceCombo)->setWireValue(std::uint32_t(analysedSource_ - 1));
    }
    return;
  }
  // awaited is taken before OnReply, since OnReply may move the chain on to another command. An
  // unawaited reply still reaches the chain, but nothing is drawn for it.
  const bool awaited = chain_.awaited() == reply.command();
  const A::Step step = chain_.OnReply(reply.command(), p);
  if (!awaited) return;
  if (reply.command() == A::kCat) ShowCat();
  if (!step.message.empty()) ShowMessage(Q(step.message));
  // On the final step a program reply draws the list, the wait ends, and any follow-up request is
  // sent without a wait of its own.
  if (step.ended) {
    if (reply.command() == A::kProgram) ShowPrograms();
    EndCommandWait();
    if (step.next) SendCommand(step.next->command, step.next->payload.data(), step.next->payload.size());
    return;
  }
  // A step that is neither final nor asks for a command keeps the wait open for further replies or
  // for its deadline.
  if (!step.next) return;
  // The chain holds its wait, and its deadline, to the last reply.
  if (SendCommand(step.next->command, step.next->payload.data(), step.next->payload.size()) <= 0) EndCommandWait();
}

// Redraws the CAT list from the chain, numbering the rows from 1; each row shows the system, then
// the PID.
void CCAMIRDView::ShowCat() {
  auto* list = controlAs<ReportList>(kCatList);
  list->ClearRows();
  int n = 1;
  for (const auto& e : chain_.cat()) list->AddRow({QString::number(n++), Hex4(e.system), Hex4(e.pid)});
}

void CCAMIRDView::ShowPrograms() {
  auto* list = controlAs<ReportList>(kProgramList);
  list->ClearRows();
  // Programs are indexed from 1 to programCount. A missing record is skipped without renumbering,
  // so the NO. column always matches the record's index.
  for (std::size_t index = 1; index <= chain_.programCount(); ++index) {
    const auto* record = chain_.Record(index);
    if (!record) continue;
    const P::Program program = P::Parse(*record);
    // A scrambled program's name gets a "($)" prefix; names arrive in GBK and are converted to
    // UTF-8 for display.
    const QString name = (program.Scrambled() ? QStringLiteral("($)") : QString()) + Q(GbkToUtf8(program.name));
    const int row = list->AddRow({QString::number(index), name, Hex4(program.serviceId), Hex4(program.pmtPid),
                                  Hex4(program.pcrPid), QString::number(program.streams.size()),
                                  QString::number(program.ca.size()), Q(program.OperationName())},
                                 std::int64_t(index));
    if (program.red) list->SetRowColour(row, Qt::red);
  }
  // The output edits are filled only when the chain holds an output block: the bitrate uses the
  // field's own formatting, the two ids use four hex digits, and IP insert is shown in decimal.
  if (const auto& output = chain_.output()) {
    const auto record = WireRecord::Decode(A::OutputLayout(), *output);
    controlAs<QLineEdit>(kBitrateEdit)->setText(Q(FormatFieldValue(A::kBitrate, record->Get(A::kBitrate))));
    controlAs<QLineEdit>(kTsIdEdit)->setText(Hex4(record->Get(A::kTsId)));
    controlAs<QLineEdit>(kNetworkIdEdit)->setText(Hex4(record->Get(A::kNetworkId)));
    controlAs<QLineEdit>(kIpInsertEdit)->setText(QString::number(record->Get(A::kIpInsert)));
  }
}

int CCAMIRDView::SelectedIndex() const {
  auto* list = controlAs<ReportList>(kProgramList);
  const int row = list->selectedRow();
  // Returns 0 when no row is selected, which lies outside the 1-based program indices.
  return row < 0 ? 0 : int(list->rowData(row));
}

void CCAMIRDView::ShowSelectedProgram() {
  auto* streams = controlAs<ReportList>(kStreamList);
  auto* ca = controlAs<ReportList>(kProgramCaList);
  streams->ClearRows();
  ca->ClearRows();
  const auto* record = chain_.Record(std::size_t(SelectedIndex()));
  if (!record) return;
  const P::Program program = P::Parse(*record);
  // Plain hex without padding fits the edit's four-character limit: 0x1A shows as "1A".
  controlAs<QLineEdit>(kServiceIdEdit)->setText(QString::asprintf("%X", program.serviceId));
  controlAs<ListCombo>(kOperateCombo)->setWireValue(program.operation <= 3 ? program.operation : 0);
  int n = 1;
  for (const auto& s : program.streams)
    streams->AddRow({QString::number(n++), Q(P::StreamTypeName(s.type)), QString::asprintf("%02X", s.pid),
                     Joined(s.ca, true), Joined(s.ca, false)});
  n = 1;
  for (const auto& e : program.ca) ca->AddRow({QString::number(n++), Hex4(e.system), Hex4(e.pid)});
}

// Changes only the local record and its Status cell (column 7); nothing is sent until Set is
// pressed.
void CCAMIRDView::OperationChosen(int position) {
  const int index = SelectedIndex();
  auto* record = chain_.MutableRecord(std::size_t(index));
  if (!record || position < 0) return;
  A::SetOperation(*record, std::uint8_t(position));
  auto* list = controlAs<ReportList>(kProgramList);
  list->SetCell(list->FindRow(index), 7, kOperations[position]);
}

void CCAMIRDView::SetOperations() {
  if (!Online() || isBusy()) return;
  const auto& read = chain_.output();
  // A read output block is needed first, because the typed values are merged into it; EditOutput
  // checks the text, and any refusal stops the write.
  if (!read) {
    ShowMessage(ReadBeforeWriteText());
    return;
  }
  const std::pair<int, const WireField*> edits[] = {
      {kBitrateEdit, &A::kBitrate}, {kTsIdEdit, &A::kTsId}, {kNetworkIdEdit, &A::kNetworkId}, {kIpInsertEdit, &A::kIpInsert}};
  std::vector<A::OutputEdit> typed;
  for (const auto& [id, field] : edits) typed.push_back({field, controlAs<QLineEdit>(id)->text().toStdString()});
  const A::OutputOutcome output = A::EditOutput(*read, typed);
  if (!output.refusal.empty()) {
    ShowMessage(Q(output.refusal));
    return;
  }
  const auto& bytes = output.bytes;
  // A form that writes the output apart sends only the operations here and keeps the output bytes
  // for the reply handler; the other form packs both into one operate payload.
  const A::OperateOutcome outcome = form_.separateOutput ? A::BuildOperations(chain_) : A::BuildOperate(chain_, bytes);
  if (!outcome.refusal.empty()) {
    ShowMessage(Q(outcome.refusal));
    return;
  }
  // In the single form a normal wait ends on the operate reply.
  if (!form_.separateOutput) return Send({A::kOperate, outcome.payload}, kWaitMs);
  pendingOutput_ = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  // A chain wait keeps the operate reply from ending the wait, so the handler can send the output
  // under it. If the send failed the page is not busy, and the stored bytes are dropped so that a
  // later operate reply cannot send them.
  Send({A::kOperate, outcome.payload}, kWaitMs, true);
  if (!isBusy()) pendingOutput_.reset();
}

void CCAMIRDView::SetServiceId() {
  if (!Online() || isBusy()) return;
  const int index = SelectedIndex();
  auto* record = chain_.MutableRecord(std::size_t(index));
  if (!record) {
    ShowMessage(QStringLiteral("Not select index"));
    return;
  }
  const auto sid = A::ParseServiceId(controlAs<QLineEdit>(kServiceIdEdit)->text().toStdString());
  if (!sid) {
    ShowMessage(QString::fromLatin1(A::kNotHexMessage));
    return;
  }
  // The new id goes into the local record and the list is redrawn before the index and record are
  // sent with kServiceId.
  A::SetServiceId(*record, *sid);
  ShowPrograms();
  Send({A::kServiceId, A::BuildServiceId(std::size_t(index), *record)}, kWaitMs);
}
