/*
 * Parses the given CAT or PMT section into a CaDescriptorSection and shows its CA descriptors as a
 * tree: a root named CAT or PMT, one node per descriptor holding its index, and leaf rows for the
 * descriptor's fields. Selecting a descriptor puts its CA system ID and PID into read-only boxes
 * and its private data into an editable box as hex text. Before the selection moves, the edited
 * text is stored back into the section; if it is refused, the old descriptor stays selected. "OK"
 * stores the box once more, then has the section build new bytes, kept in built_ for section().
 */
#include "pages/scrambler/CScrambleEditPsiDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "wire/HexText.h"
#include "workspace/Prompter.h"

namespace {
// Only descriptor nodes carry this role; the root and the field leaves give an invalid QVariant.
constexpr int kDescriptorRole = Qt::UserRole + 1;

// Pads with zeros in lower-case hex; for example Hex(0x1F, 4) gives "001f".
QString Hex(unsigned value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')); }
}  // namespace

CScrambleEditPsiDlg::CScrambleEditPsiDlg(Prompter& prompter, CaDescriptorSection::Table table,
                                         std::span<const std::uint8_t> section, QWidget* parent)
    : QDialog(parent), prompter_(prompter), section_(table, section) {
  setWindowTitle(QStringLiteral("Edit"));
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  auto* form = new QFormLayout;
  systemId_ = new QLineEdit(this);
  systemId_->setReadOnly(true);
  form->addRow(QStringLiteral("CA System ID: 0x "), systemId_);
  caPid_ = new QLineEdit(this);
  caPid_->setReadOnly(true);
  form->addRow(QStringLiteral("CA PID: 0x"), caPid_);
  private_ = new QLineEdit(this);
  private_->setMaxLength(int(CaDescriptorSection::kMaxPrivateText) + 2);  // longer text is refused, not cut
  form->addRow(QStringLiteral("Private Data: "), private_);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(ok, &QPushButton::clicked, this, &CScrambleEditPsiDlg::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    while (item && item->parent() && item->parent()->parent()) item = item->parent();
    const QVariant index = item ? item->data(0, kDescriptorRole) : QVariant();
    if (!index.isValid() || index.toInt() == selected_) return;
    // When the text is refused, the previous descriptor is made current again with the tree's
    // signals blocked so this handler is not re-entered; topLevelItem(0)->child(selected_) follows
    // the layout Fill builds.
    if (!TakePrivateData()) {
      const QSignalBlocker block(tree_);
      tree_->setCurrentItem(tree_->topLevelItem(0)->child(selected_));
      return;
    }
    SelectDescriptor(index.toInt());
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addLayout(form);
  layout->addWidget(buttons);
  Fill();
  // The first descriptor is shown on opening. With none, selected_ stays -1 and TakePrivateData
  // accepts without storing anything.
  if (!section_.descriptors().empty()) SelectDescriptor(0);
}

void CScrambleEditPsiDlg::Fill() {
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_, {section_.table() == CaDescriptorSection::Table::kCat
                                               ? QStringLiteral("CAT")
                                               : QStringLiteral("PMT")});
  const auto& list = section_.descriptors();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& d = list[i];
    auto* node = new QTreeWidgetItem(root, {QStringLiteral("descriptor_tag:     0x%1").arg(Hex(d.tag, 2))});
    // The descriptor's index in section_ is stored as an int; the selection handler reads it back.
    node->setData(0, kDescriptorRole, int(i));
    new QTreeWidgetItem(node, {QStringLiteral("descriptor_length:  0x%1").arg(Hex(d.length, 2))});
    new QTreeWidgetItem(node, {QStringLiteral("ca_system_id :0x%1").arg(Hex(d.caSystemId, 4))});
    new QTreeWidgetItem(node, {QStringLiteral("ca_pid: 0x%1").arg(Hex(d.caPid, 4))});
  }
  tree_->expandAll();
}

void CScrambleEditPsiDlg::SelectDescriptor(int index) {
  const auto& list = section_.descriptors();
  // An index out of range is ignored and the current selection is kept.
  if (index < 0 || std::size_t(index) >= list.size()) return;
  selected_ = index;
  const auto& d = list[std::size_t(index)];
  systemId_->setText(Hex(d.caSystemId, 4));
  caPid_->setText(Hex(d.caPid, 4));
  private_->setText(QString::fromStdString(BytesToHexText(d.privateData.data(), d.privateData.size())));
}

bool CScrambleEditPsiDlg::TakePrivateData() {
  // With nothing selected there is nothing to store, so the call succeeds.
  if (selected_ < 0) return true;
  // An empty string from SetPrivateData means the text was accepted.
  const std::string refused = section_.SetPrivateData(std::size_t(selected_), private_->text().toStdString());
  if (refused.empty()) return true;
  prompter_.Message(this, QString::fromStdString(refused));
  return false;
}

void CScrambleEditPsiDlg::OnOk() {
  if (!TakePrivateData()) return;
  std::string error;
  // Build gives the new bytes, or nothing with `error` filled in; on failure the dialog stays
  // open.
  auto built = section_.Build(&error);
  if (!built) {
    prompter_.Message(this, QString::fromStdString(error));
    return;
  }
  built_ = std::move(*built);
  accept();
}
