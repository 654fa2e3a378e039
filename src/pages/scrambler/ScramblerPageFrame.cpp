/*
 * Builds the parts the ASI scrambler pages share: the group of connection-status lamps and the
 * page's overall layout with its three registered buttons.
 */
#include "pages/scrambler/ScramblerPageFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/StatusIndicator.h"

QGroupBox* ScramblerPageFrame::StatusGroup(QWidget* parent, std::span<StatusIndicator*> lamps,
                                           std::initializer_list<const char*> more) {
  auto* status = new QGroupBox(QStringLiteral("CAS Connect Status"), parent);
  auto* grid = new QGridLayout(status);
  std::vector<const char*> captions = {"ECMG1", "ECMG2", "ECMG3", "ECMG4", "EMMG1", "EMMG2", "EMMG3", "EMMG4"};
  captions.insert(captions.end(), more.begin(), more.end());
  // The loop stops when either the lamps or the captions run out. Lamps sit four to a row, so lamp
  // 5 (EMMG2) lands in row 1, column 1, and a ninth caption starts row 2.
  for (std::size_t i = 0; i < lamps.size() && i < captions.size(); ++i) {
    lamps[i] = new StatusIndicator(QString::fromLatin1(captions[i]), status);
    grid->addWidget(lamps[i], int(i / 4), int(i % 4));
  }
  return status;
}

void ScramblerPageFrame::LayOut(CFormTemplateView& page, QWidget* tree, std::initializer_list<QWidget*> right) {
  auto* buttons = new QHBoxLayout;
  for (const auto& [id, text] : {std::pair{kParseButton, "Parse"}, {kRefreshButton, "Refresh"}, {kSetButton, "Set"}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), &page);
    page.RegisterControl(id, b);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto* column = new QVBoxLayout;
  for (QWidget* w : right) column->addWidget(w);
  column->addStretch();
  auto* columns = new QHBoxLayout;
  // Stretch factor 1 gives the tree all the spare width; the right column keeps its natural width,
  // and its trailing stretch holds the groups at the top.
  columns->addWidget(tree, 1);
  columns->addLayout(column);
  auto* layout = new QVBoxLayout(&page);
  layout->addLayout(columns);
  layout->addLayout(buttons);
}
