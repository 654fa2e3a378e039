/*
 * Tests the device and frequency-node dialogs: initial state, the order of their input checks and
 * how entries become field values. CAddDevDlg and CAddPlaceDlg report refusals through a
 * ScriptedPrompter; accept() stays open on a refusal and sets Accepted only when every check
 * passes. The last test checks that QtPrompter::FitCaption widens a message box enough for its
 * whole title in the subwindow title-bar font.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QMessageBox>
#include <QLineEdit>

#include "QtTestApp.h"
#include "workspace/CAddDevDlg.h"
#include "workspace/CAddPlaceDlg.h"
#include "model/DeviceCatalogue.h"
#include "workspace/QtPrompter.h"
#include "workspace/ScriptedPrompter.h"

namespace {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { QtTestApp(); }
  ScriptedPrompter prompter;
};

TEST_F(DialogTest, AddDeviceOpensEmptyWithTheDefaultPortAndCatalogueOrder) {
  CAddDevDlg add(prompter, CAddDevDlg::Mode::kAdd);
  EXPECT_EQ(add.windowTitle(), "Add Device");
  EXPECT_EQ(add.portEdit()->text(), "2009");
  EXPECT_EQ(add.typeBox()->currentIndex(), -1);
  EXPECT_EQ(add.nameEdit()->maxLength(), 47);
  // The type list follows DeviceTypes() item for item, and nothing is selected until the user
  // chooses.
  ASSERT_EQ(add.typeBox()->count(), int(DeviceTypes().size()));
  for (int i = 0; i < add.typeBox()->count(); ++i)
    EXPECT_EQ(add.typeBox()->itemText(i).toStdString(), DeviceTypes()[std::size_t(i)].name);
  EXPECT_EQ(CAddDevDlg(prompter, CAddDevDlg::Mode::kEdit).windowTitle(), "Edit Device");
}

TEST_F(DialogTest, AddDeviceChecksNameThenTypeThenPort) {
  struct Case {
    const char* name;
    int type;
    const char* port;
    const char* message;  // nullptr: accepted
  };
  // Each case breaks one more rule than the accepted cases. The cases refuse port 0, 65536, a
  // number too large for any integer and an empty field, and accept 1 and 65535.
  const Case cases[] = {
      {"", -1, "0", "Device Name should not be empty!"},
      {"Enc", -1, "0", "Please select device type!"},
      {"Enc", 0, "0", "Port range should be between 0-65535!"},
      {"Enc", 0, "65536", "Port range should be between 0-65535!"},
      {"Enc", 0, "99999999999", "Port range should be between 0-65535!"},
      {"Enc", 0, "", "Port range should be between 0-65535!"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       0, "2009", "Device Name should not be longer than 47 bytes!"},
      {"Enc", 0, "65535", nullptr},
      {"Enc", 0, "1", nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from a new dialog and a cleared prompter, so exactly one message is
    // expected.
    SCOPED_TRACE(std::string(c.name) + " / " + c.port);
    prompter.Clear();
    CAddDevDlg dlg(prompter, CAddDevDlg::Mode::kAdd);
    dlg.nameEdit()->setText(QString::fromUtf8(c.name));
    dlg.typeBox()->setCurrentIndex(c.type);
    dlg.portEdit()->setText(c.port);
    dlg.accept();
    if (c.message) {
      EXPECT_EQ(prompter.messages(), QStringList{c.message});
      EXPECT_NE(dlg.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(prompter.messages().isEmpty());
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
  }
}

TEST_F(DialogTest, AddDeviceConvertsTheEntries) {
  const struct {
    const char* ip;
    std::uint32_t address;
  } cases[] = {{"127.0.0.7", 0x7F000007u}, {"10.1.2.3", 0x0A010203u}, {"not an address", 0xFFFFFFFFu},
               {"300.1.1.1", 0xFFFFFFFFu}, {"", 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    CAddDevDlg dlg(prompter, CAddDevDlg::Mode::kAdd);
    dlg.nameEdit()->setText("QAM 1");
    dlg.typeBox()->setCurrentText("ASI QAM Modulator");
    dlg.ipEdit()->setText(c.ip);
    dlg.portEdit()->setText("4000");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const DeviceFields f = dlg.Fields();
    EXPECT_EQ(f.deviceName, "QAM 1");
    // The type code comes from the catalogue entry chosen by its text.
    EXPECT_EQ(f.typeCode, 0x4101);
    EXPECT_EQ(f.ipAddress, c.address) << c.ip;
    EXPECT_EQ(f.port, 4000);
  }
}

TEST_F(DialogTest, EditDevicePresetsFromTheRecord) {
  DeviceNode device;
  device.deviceName = "Mux";
  device.typeCode = 0x2101;
  device.ipAddress = 0x7F000019;
  device.port = 2010;
  CAddDevDlg dlg(prompter, CAddDevDlg::Mode::kEdit);
  // Preset turns the record's fields back into text: 0x7F000019 is shown as 127.0.0.25. The type
  // code selects the catalogue entry of that name.
  dlg.Preset(device);
  EXPECT_EQ(dlg.nameEdit()->text(), "Mux");
  EXPECT_EQ(dlg.ipEdit()->text(), "127.0.0.25");
  EXPECT_EQ(dlg.portEdit()->text(), "2010");
  EXPECT_EQ(dlg.typeBox()->currentText(), "ASI Multiplexer(8ASI)");
}

TEST_F(DialogTest, NodeDialogRefusesAnEmptyName) {
  CAddPlaceDlg add(prompter, CAddPlaceDlg::Mode::kAdd);
  EXPECT_EQ(add.windowTitle(), "Add Frequency Node");
  EXPECT_EQ(add.nameEdit()->maxLength(), 47);
  // An empty name is refused; once a name is set, the same dialog accepts.
  add.accept();
  EXPECT_EQ(prompter.messages(), QStringList{"Frequency Node should not be empty!"});
  EXPECT_NE(add.result(), QDialog::Accepted);
  add.SetNodeName("North");
  add.accept();
  EXPECT_EQ(add.result(), QDialog::Accepted);
  EXPECT_EQ(add.NodeName(), "North");
  EXPECT_EQ(CAddPlaceDlg(prompter, CAddPlaceDlg::Mode::kEdit).windowTitle(), "Edit Frequency Node");
}

}  // namespace

namespace {

// Both a short and a long caption are tried. After FitCaption the box must be at least as wide as
// its caption needs in the title-bar font, and never narrower than it was before.
TEST(MessageBoxCaption, AShortTextStillShowsTheWholeCaption) {
  QtTestApp();
  for (const QString& caption : {QStringLiteral("Solmaran"), QStringLiteral("Confirm the erase of the configuration")}) {
    QMessageBox box(QMessageBox::NoIcon, caption, QStringLiteral("OK"), QMessageBox::Ok);
    const int before = box.sizeHint().width();
    QtPrompter::FitCaption(box);
    const int needed = MessageBoxWidthForCaption(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")), caption);
    EXPECT_GE(box.sizeHint().width(), needed) << caption.toStdString();
    EXPECT_GE(box.sizeHint().width(), before);
  }
}

}  // namespace
