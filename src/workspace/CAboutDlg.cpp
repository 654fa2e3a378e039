/*
 * Builds the fixed-size Help dialog: the application icon beside the product line in a larger bold
 * font and the version line below it, with a single OK button underneath. Tests can reach the
 * labels by object name and the button through okButton().
 */
#include "workspace/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "model/ApplicationInfo.h"
#include "workspace/OkCancelButtons.h"
#include "workspace/SolmaranIcons.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ok_(new QPushButton(QStringLiteral("OK"), this)) {
  setWindowTitle(QStringLiteral("Help"));

  auto* picture = new QLabel(this);
  picture->setPixmap(SolmaranIcon("app").pixmap(48, 48));
  auto* product = new QLabel(QString::fromLatin1(kProductLine), this);
  QFont bold = product->font();
  bold.setBold(true);
  // The product line is drawn 1.3 times the label's default point size, e.g. 9 pt becomes 11.7 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  product->setFont(bold);
  product->setObjectName(QStringLiteral("productLine"));
  auto* version = new QLabel(QString::fromStdString(VersionLine()), this);
  version->setObjectName(QStringLiteral("versionLine"));

  // No cancel button is passed, so the dialog has only the OK button.
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, ok_, nullptr);

  auto* layout = new QGridLayout(this);
  layout->setHorizontalSpacing(16);
  layout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(product, 0, 1);
  layout->addWidget(version, 1, 1);
  layout->addWidget(buttons, 2, 0, 1, 2);
  // The dialog takes the size its layout needs and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
