#pragma once

class CSingleRecordView;
class FormBuilder;
class QTabBar;

// The row of tabs "Channel 1" .. "Channel <count>" that the multi-channel
// receiver pages open their form with, registered as `controlId`; choosing
// a tab reads that channel.
QTabBar* AddChannelTabs(FormBuilder& form, CSingleRecordView& page, int controlId, int count);
