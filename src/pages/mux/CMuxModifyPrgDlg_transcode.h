#pragma once
#include <QDialog>

#include "pages/mux/MuxProgramEdit.h"

class Prompter;
class QComboBox;
class QLineEdit;
class WireRecord;

// "Transcode Setting": the program dialog of the 8in1 transcoder. Besides
// name and service id it sets how the video and audio are transcoded; the
// choices offered follow the program's video and audio stream types, and a
// program whose streams the transcoder cannot handle is refused with
// "Don't support now!".
class CMuxModifyPrgDlg_transcode : public QDialog {
  Q_OBJECT

 public:
  CMuxModifyPrgDlg_transcode(WireRecord& record, bool keepCodeType, Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* serviceIdEdit() const { return serviceId_; }
  QComboBox* videoCombo() const { return video_; }
  QLineEdit* videoBitrateEdit() const { return videoBitrate_; }
  QComboBox* rateControlCombo() const { return rateControl_; }
  QComboBox* audioCombo() const { return audio_; }
  QComboBox* audioBitrateCombo() const { return audioBitrate_; }

  void accept() override;

 private:
  WireRecord& record_;
  bool keepCodeType_;
  Prompter& prompter_;
  MuxProgramEdit edit_;
  QLineEdit* name_ = nullptr;
  QLineEdit* serviceId_ = nullptr;
  QComboBox* elements_ = nullptr;
  QComboBox* video_ = nullptr;
  QLineEdit* videoBitrate_ = nullptr;
  QComboBox* rateControl_ = nullptr;
  QComboBox* audio_ = nullptr;
  QComboBox* audioBitrate_ = nullptr;
};
