#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "pages/mux/PsiCommitSequence.h"
#include "pages/mux/PsiEditorTables.h"
#include "pages/mux/PsiFetchSequence.h"
#include "psi/PsiEditResult.h"

class PsiItem;
class PsiTreeModel;
class QComboBox;
class QTreeView;

// "Edit PSI": fetches the PAT, PMTs, CAT, NIT and SDT a device puts into its
// output, shows them field by field, and commits the edited tables. The page
// parameter selects the exchange form (PsiExchangeForms).
class CMuxPsiView : public CFormTemplateView {
  Q_OBJECT
 public:
  enum ControlId {
    kTree = 1,
    kChannelLabel,
    kChannelCombo,
    kGetFromInputButton,
    kParseButton,
    kGetButton,
    kSetButton,
    kNameEdit,
    kValueEdit,
  };
  static constexpr std::uint32_t kTablesRead = 1;

  CMuxPsiView(PageServices& services, int parameter, QWidget* parent = nullptr);
  ~CMuxPsiView() override;

  std::vector<std::uint8_t> HandledReplyCodes() const override;

  const PsiEditorTables& tables() const { return tables_; }
  PsiEditorTables& tables() { return tables_; }
  PsiTreeModel& model() { return *model_; }
  QTreeView& treeView() { return *tree_; }

  // The operator's actions (buttons, clicks, the context menu).
  void Get();
  void GetFromInput();
  void Parse();
  void Set();
  void SelectItem(PsiItem* item);
  PsiItem* selectedItem() const { return selected_; }
  // The context menu entry for an item ("Delete", "Add Element", "Add
  // Descriptor"), or empty for none.
  static QString ContextEntry(const PsiItem& item);
  void RunContextEntry(PsiItem& item);

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnPageTimer(int timerId) override;
  void ClearDeviceData() override;
  void RefreshControls() override;

 private:
  void StartFetch(std::uint8_t selection);
  // Drops the selection without applying its pending edit (the tree changed under it).
  void ForgetSelection();
  void Follow(const PsiStep& step);
  bool ApplyPendingEdit();
  void ShowTree();
  void FillChannels(const std::vector<std::string>& names);
  std::optional<std::vector<MuxOutputProgram>> MuxPagePrograms() const;
  void DeleteItem(PsiItem& item, PsiEditResult (*edit)(PsiItem&));

  const PsiExchangeForm& form_;
  PsiEditorTables tables_;
  PsiFetchSequence fetch_;
  PsiCommitSequence commit_;
  std::unique_ptr<PsiTreeModel> model_;
  QTreeView* tree_ = nullptr;
  QComboBox* channels_ = nullptr;
  PsiItem* selected_ = nullptr;
  bool parsing_ = false;
};
