#pragma once
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "pages/mux/PidPassthroughEntries.h"

class QComboBox;
class QTableWidget;

// One row of a PID list: a filtered PID (oldPid) or a passthrough rule, and
// on the two-output multiplexer the output it belongs to (1 = A, 2 = B).
struct PidRow {
  unsigned out = 1;
  PidPassthroughEntry entry;
};

// What the PID filter and passthrough pages share: the list (full-row
// selection, grid lines, "Index" renumbered from 1), the buttons "Add PID",
// "Delete", "Edit", "Empty", "Get" and "Set", the optional channel list,
// reading on show, and the exchange of tables that fit one frame: read with
// the key byte (0, the chosen channel, or output 1 then 2 on the two-output
// multiplexer, the second request sent from the first reply) and written the
// same way. The pages say how rows read and travel.
class CMuxPidListView : public CFormTemplateView {
  Q_OBJECT

 public:
  enum ControlId {
    kList = 1100,
    kAddButton = 1101,
    kDeleteButton = 1102,
    kEditButton = 1103,
    kEmptyButton = 1104,
    kGetButton = 1105,
    kSetButton = 1106,
    kChannelList = 1107,
  };
  // Edits a row (a new one for "Add PID"); true on OK. The pages open their
  // dialog by default; tests put their own editor in.
  using RowEditor = std::function<bool(PidRow& row, bool adding)>;

  CMuxPidListView(PageServices& services, int parameter, QStringList columns, bool channelList,
                  QWidget* parent = nullptr);

  void setRowEditor(RowEditor editor) { editor_ = std::move(editor); }
  const std::vector<PidRow>& rows() const { return rows_; }
  QTableWidget* list() const { return list_; }

 protected:
  // The texts of a row's columns after "Index".
  virtual QStringList RowTexts(const PidRow& row) const = 0;
  virtual bool EditRow(PidRow& row, bool adding) = 0;
  virtual void Get();
  virtual void Set();
  // The single-frame table: its codes, wait, and how its bytes (after the
  // key byte where the variant has one) map to rows. DecodeTable gives
  // nothing for a table that is cut short.
  virtual std::uint8_t ReadCommand() const = 0;
  virtual std::uint8_t WriteCommand() const = 0;
  virtual int WaitMs() const = 0;
  virtual std::optional<std::vector<PidRow>> DecodeTable(std::span<const std::uint8_t> table, unsigned out) const = 0;
  virtual std::vector<std::uint8_t> EncodeTable(const std::vector<PidRow>& rows) const = 0;
  bool twoOutputs() const { return pageParameter() == 1; }
  bool keyed() const { return twoOutputs() || channels_ != nullptr; }
  // Most rows the table holds and the message when full.
  virtual std::size_t MaxRows() const = 0;
  virtual QString FullText() const = 0;

  void OnInitialUpdate() override;
  void ClearDeviceData() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void SetRows(std::vector<PidRow> rows);
  void AppendRows(const std::vector<PidRow>& rows);
  // The channel list's index; nothing, with "Please select Channel !", when
  // none is chosen.
  std::optional<unsigned> ChosenChannel();
  bool Online() const { return boundDevice() && boundDevice()->isOnline(); }

 private:
  void ShowRows();
  void Add();
  void Delete();
  void Edit();
  void Empty();
  void Read(unsigned key);
  void Write(unsigned key);
  void EndExchange();

  enum class Step { kIdle, kRead, kWrite } step_ = Step::kIdle;
  unsigned key_ = 0;
  std::vector<PidRow> reading_;
  std::vector<PidRow> rows_;
  RowEditor editor_;
  QTableWidget* list_ = nullptr;
  QComboBox* channels_ = nullptr;
};
