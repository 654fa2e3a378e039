/*
 * Program edit dialog: the record is read once into a form of texts (shown_), and those texts fill
 * line edits, a two-column stream table and, where the record has one, the output selector. On OK
 * the edited texts are written into a copy of the record; only a successful apply replaces record_
 * and records the PID changes, so a refusal leaves the stored record as it was.
 */
#include "pages/mux/Cmux_modify_prginfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pages/mux/MuxStreamTypeText.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Cmux_modify_prginfo::Cmux_modify_prginfo(const WireRecord& record, const QStringList& casTexts,
                                         std::function<void(const QString&)> tell, QWidget* parent)
    : QDialog(parent),
      record_(record),
      shown_(MuxProgramInfoEdit::Read(record)),
      tell_(std::move(tell)),
      name_(new QLineEdit(Q(shown_.outputName), this)),
      serviceId_(new QLineEdit(Q(shown_.serviceId), this)),
      pmtPid_(new QLineEdit(Q(shown_.pmtPid), this)),
      pcrPid_(new QLineEdit(Q(shown_.pcrPid), this)),
      streams_(new QTableWidget(int(shown_.streams.size()), 2, this)) {
  setWindowTitle(QStringLiteral("Edit"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Program Name:"), name_);
  form->addRow(QStringLiteral("Program NO.:0X"), serviceId_);
  form->addRow(QStringLiteral("PMT PID:0X"), pmtPid_);
  form->addRow(QStringLiteral("PCR PID:0X"), pcrPid_);
  // Four ECM rows always exist; a CA label beyond the end of casTexts is left blank.
  for (int c = 0; c < 4; ++c) {
    ecmPids_[c] = new QLineEdit(Q(shown_.ecmPids[std::size_t(c)]), this);
    const QString cas = c < casTexts.size() ? casTexts[c] : QString();
    form->addRow(QStringLiteral("CAS %1 %2 ECM PID:0X").arg(c + 1).arg(cas), ecmPids_[c]);
  }
  if (shown_.hasSelector) {
    selector_ = new QLineEdit(Q(shown_.selector), this);
    form->addRow(QStringLiteral("Output:0X"), selector_);
  }
  streams_->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("PID")});
  streams_->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < streams_->rowCount(); ++i) {
    const auto& s = shown_.streams[std::size_t(i)];
    auto* type = new QTableWidgetItem(StreamTypeText(s.type));
    // The stream type is shown read-only; only the output PID column can be edited.
    type->setFlags(type->flags() & ~Qt::ItemIsEditable);
    streams_->setItem(i, 0, type);
    streams_->setItem(i, 1, new QTableWidgetItem(Q(s.outputPid)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &Cmux_modify_prginfo::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(streams_);
  layout->addWidget(buttons);
}

MuxProgramInfoForm Cmux_modify_prginfo::ReadForm() const {
  // Starting from shown_ keeps every form value the dialog does not show. The name keeps its
  // spaces while the numeric texts are trimmed.
  MuxProgramInfoForm form = shown_;
  form.outputName = name_->text().toStdString();
  form.serviceId = serviceId_->text().trimmed().toStdString();
  form.pmtPid = pmtPid_->text().trimmed().toStdString();
  form.pcrPid = pcrPid_->text().trimmed().toStdString();
  // Both bounds are checked, so a row without a matching stream, or a missing cell, is skipped.
  for (int i = 0; i < streams_->rowCount() && std::size_t(i) < form.streams.size(); ++i)
    if (auto* item = streams_->item(i, 1)) form.streams[std::size_t(i)].outputPid = item->text().trimmed().toStdString();
  for (int c = 0; c < 4; ++c) form.ecmPids[std::size_t(c)] = ecmPids_[c]->text().trimmed().toStdString();
  if (selector_) form.selector = selector_->text().trimmed().toStdString();
  return form;
}

void Cmux_modify_prginfo::accept() {
  const MuxProgramInfoForm form = ReadForm();
  WireRecord edited = record_;
  // A refused apply reports its message only when a tell callback was given.
  if (auto r = MuxProgramInfoEdit::Apply(edited, form); !r) {
    if (tell_) tell_(Q(r.message));
    return;
  }
  record_ = edited;
  // The change text compares the values first shown with the accepted ones, not with the record.
  changes_ = Q(MuxProgramInfoEdit::PidChanges(shown_, form));
  QDialog::accept();
}
