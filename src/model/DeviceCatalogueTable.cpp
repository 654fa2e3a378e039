// The device types this build knows, in table order. The position of a row is
// what the tree icons use, so rows are only ever appended.
#include "model/DeviceCatalogue.h"

namespace {

// 0: SD 1CH MPEG2 Encoder
constexpr DevicePageInfo kPages0[] = {
    {"Video", "CEncoderVideoView", 0},
    {"Audio", "CEncoderAudioView", 0},
    {"System", "CEncoderSystemView", 0},
    {"TS over IP", "CEncoderIPOutView", 1},
};
// 1: SD 1CH MPEG2/4 Encoder(M28)
constexpr DevicePageInfo kPages1[] = {
    {"Video/Audio", "Cencoder8", 0},
    {"TS over IP", "CEncoderIPOutView", 1},
};
// 2: SD 4CH MPEG2 Encoder
constexpr DevicePageInfo kPages2[] = {
    {"Output", "CEncoderPublicView", 2},
    {"Video", "CEncoderVideoView", 2},
    {"Audio", "CEncoderAudioView", 2},
    {"System", "CEncoderSystemView", 2},
    {"ASI", "CEncoderASIView", 2},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 2},
};
// 3: SD 8CH MPEG2 Encoder
constexpr DevicePageInfo kPages3[] = {
    {"Output", "CEncoderPublicView", 82},
    {"Video/Audio", "Cencoder8", 82},
    {"ASI", "CEncoderASIView", 82},
    {"PID Passthrough", "CMuxPidForwardView", 82},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 82},
};
// 4: SD 4CH MPEG2/4 Encoder(Magnum)
constexpr DevicePageInfo kPages4[] = {
    {"Output", "CEncoderPublicView", 80},
    {"Video/Audio", "Cmagnum", 0},
    {"TS over IP", "CEncoderIPOutView", 2},
};
// 5: SD 8CH MPEG2/4 Encoder(Magnum)
constexpr DevicePageInfo kPages5[] = {
    {"Output", "CEncoderPublicView", 81},
    {"Video/Audio", "Cmagnum", 81},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 81},
};
// 6: SD 4/8/16CH MPEG2/4 Encoder(M28)
constexpr DevicePageInfo kPages6[] = {
    {"Output", "CEncoderPublicView", 87},
    {"Video/Audio", "Cencoder8", 87},
    {"ASI", "CEncoderASIView", 82},
    {"PID Passthrough", "CMuxPidForwardView", 82},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 87},
};
// 7: HD 1CH MPEG4 Encoder
constexpr DevicePageInfo kPages7[] = {
    {"Video/Audio", "CencoderHDav", 0},
    {"System", "CencoderHDsystems", 0},
    {"TS over IP", "CEncoderIPOutView", 1},
    {"PID Passthrough", "CMuxPidForwardView", 82},
    {"Edit NIT", "CMuxNitEditView", 0},
};
// 8: HD 4CH MPEG4 Encoder
constexpr DevicePageInfo kPages8[] = {
    {"Output", "CEncoderPublicView", 2},
    {"Video/Audio", "encoderHD4in1_av", 0},
    {"ASI", "CEncoderASIView", 82},
    {"PID Passthrough", "CMuxPidForwardView", 82},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 2},
};
// 9: HD 4(NTT)/8CH MPEG4 Encoder
constexpr DevicePageInfo kPages9[] = {
    {"Output", "CEncoderPublicView", 82},
    {"Video/Audio", "encoderHD4in1_av", 83},
    {"ASI", "CEncoderASIView", 82},
    {"PID Passthrough", "CMuxPidForwardView", 82},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 82},
};
// 10: HD 12CH MPEG4 Encoder
constexpr DevicePageInfo kPages10[] = {
    {"Output", "CEncoderPublicView", 87},
    {"Video/Audio", "encoderHD4in1_av", 83},
    {"ASI", "CEncoderASIView", 82},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"TS over IP", "CEncoderIPOutView", 87},
};
// 11: 8in1 SD/HD ASI Transcoder
constexpr DevicePageInfo kPages11[] = {
    {"Multiplex", "CMuxChannelView", 86},
    {"Output Set", "CMuxMiscView", 86},
    {"Edit PSI", "CMuxPsiView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 0},
    {"TS over IP", "CEncoderIPOutView", 82},
    {"ASI Monitor", "CMuxMonitorView", 86},
};
// 12: ASI QAM Modulator
constexpr DevicePageInfo kPages12[] = {
    {"Modulator", "CQamBaseView", 0},
    {"Edit NIT", "CMuxNitEditView", 4},
    {"PID Passthrough", "CMuxPidForwardView", 64},
    {"PID Filter", "CMuxPidFilterView", 8},
    {"Edit PSI", "CMuxPsiView", 16},
    {"ASI Monitor", "CMuxMonitorView", 32},
    {"Video/Audio", "encoderHD4in1_av", 24},
};
// 13: ASI QAM Modulator(Scrambler)
constexpr DevicePageInfo kPages13[] = {
    {"Modulator", "CQamBaseView", 0},
    {"Scrambler", "Scrambler_qam", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 64},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"Edit PSI", "CMuxPsiView", 96},
};
// 14: ASI QAM Modulator(Multiplexer)
constexpr DevicePageInfo kPages14[] = {
    {"Multiplex", "CMuxChannelView", 3},
    {"Modulator", "CmuxQAM", 0},
    {"PID Passthrough", "CMuxPidForwardView", 0},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"Edit PSI", "CMuxPsiView", 0},
    {"ASI Monitor", "CMuxMonitorView", 4},
};
// 15: 4in1 QAM Mod.(6/8*DVBS/S2+1/4/6*ASI)
constexpr DevicePageInfo kPages15[] = {
    {"Modulator", "Cqam4", 35},
    {"Input Parameter", "CDVBSSystemView", 35},
    {"Signal Monitor", "CDVBSMonitorView", 33},
    {"Multiplex", "Cmuxip", 35},
    {"Scrambler", "Cqam4_sas", 35},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"Edit PSI", "CMuxPsiView", 17},
    {"PID Passthrough", "CMuxPidForwardView1", 33},
    {"TS over IP", "CMultiIPout", 35},
};
// 16: 4in1 QAM Modulator(4*ASI)
constexpr DevicePageInfo kPages16[] = {
    {"Modulator", "Cqam4", 0},
};
// 17: 4in1 SAS QAM Modulator(4*ASI)
constexpr DevicePageInfo kPages17[] = {
    {"Modulator", "Cqam4", 16},
    {"Scrambler", "Cqam4_sas", 0},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Filter", "CMuxPidFilterView", 15},
    {"PID Passthrough", "CMuxPidForwardView", 66},
};
// 18: 4in1 SAS-MUX QAM Modulator(5/8*ASI)
constexpr DevicePageInfo kPages18[] = {
    {"Modulator", "Cqam4", 18},
    {"Multiplex", "Cmuxip", 18},
    {"Scrambler", "Cqam4_sas", 18},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 18},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 19: 4in1 IP QAM Modulator
constexpr DevicePageInfo kPages19[] = {
    {"Modulator", "Cqam4", 17},
    {"IP IN", "CMultiIPout", 17},
    {"Multiplex", "Cmuxip", 0},
    {"Scrambler", "Cqam4_sas", 17},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 17},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 20: 4/8/12/16CH IP QAM Modulator
constexpr DevicePageInfo kPages20[] = {
    {"Modulator", "Cqam4", 102},
    {"IP IN", "CMultiIPout", 17},
    {"Multiplex", "Cqam16", 102},
    {"Scrambler", "Cqam4_sas", 102},
    {"Edit NIT", "CMuxNitEditView", 102},
    {"PID Passthrough", "CMuxPidForwardView1", 102},
    {"Edit PSI", "CMuxPsiView", 102},
};
// 21: 4in1 QAM to QAM Modulator
constexpr DevicePageInfo kPages21[] = {
    {"Modulator", "Cqam4", 34},
    {"Source setting", "Ctuner2qam", 0},
    {"Edit NIT", "CMuxNitEditView", 5},
};
// 22: 4CH DVB-S/S2 ASI IRD
constexpr DevicePageInfo kPages22[] = {
    {"Input Parameter", "CDVBSSystemView", 0},
    {"Signal Monitor", "CDVBSMonitorView", 0},
};
// 23: 6CH DVB-S/S2 ASI IRD(Multiplexer)
constexpr DevicePageInfo kPages23[] = {
    {"Multiplex", "CMuxChannelView", 36},
    {"Signal Monitor", "CDVBSMonitorView", 36},
    {"Input Parameter", "CDVBSSystemView", 36},
    {"Output Set", "CMuxMiscView", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"Edit PSI", "CMuxPsiView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 0},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"ASI Monitor", "CMuxMonitorView", 36},
};
// 24: 8CH DVB-S/S2 ASI IRD(Multiplexer)
constexpr DevicePageInfo kPages24[] = {
    {"Multiplex", "CMuxChannelView", 37},
    {"Signal Monitor", "CDVBSMonitorView", 37},
    {"Input Parameter", "CDVBSSystemView", 37},
    {"Output Set", "CMuxMiscView", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"Edit PSI", "CMuxPsiView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 0},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"ASI Monitor", "CMuxMonitorView", 37},
};
// 25: 16CH DVB-S/S2 ASI IRD(Multiplexer)
constexpr DevicePageInfo kPages25[] = {
    {"Signal Monitor", "CDVBSMonitorView", 39},
    {"Input Parameter", "CDVBSSystemView", 39},
    {"Output Set", "CMuxMiscView", 39},
    {"Multiplex", "Cmuxip", 39},
    {"Edit NIT", "CMuxNitEditView", 39},
    {"Edit PSI", "CMuxPsiView", 39},
    {"PID Passthrough", "CMuxPidForwardView1", 39},
};
// 26: 8/16CH DVBS/S2/C/T/T2 IP Gateway(MPTS)
constexpr DevicePageInfo kPages26[] = {
    {"Signal Monitor", "CDVBS2signalMonitor", 0},
    {"Input Parameter", "Cdvbs2_8xTuner", 0},
    {"TS over IP", "CMultiIPout", 0},
};
// 27: 8/16CH DVBS/S2/C/T/T2 IP Gateway(MPTS&Mux)
constexpr DevicePageInfo kPages27[] = {
    {"Signal Monitor", "CDVBSMonitorView", 39},
    {"Input Parameter", "CDVBSSystemView", 39},
    {"Output Set", "CMuxMiscView", 20},
    {"Multiplex", "Cmuxip", 39},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"Edit PSI", "CMuxPsiView", 17},
    {"PID Passthrough", "CMuxPidForwardView1", 39},
    {"TS over IP", "CEncoderIPOutView", 2},
};
// 28: 8/16CH DVBS/S2/C/T/T2 IP Gateway(SPTS)
constexpr DevicePageInfo kPages28[] = {
    {"Signal Monitor", "CDVBS2signalMonitor", 48},
    {"Input Parameter", "Cdvbs2_8xTuner", 0},
    {"Multiplex", "CMuxChannelView", 0},
    {"TS over IP", "CMultiIPout", 0},
};
// 29: 1CH DVB-S/S2/C/T/T2/DTMB CI IRD
constexpr DevicePageInfo kPages29[] = {
    {"Source setting", "CCAMIRD_INPUT", 64},
    {"Program", "CCAMIRDView", 0},
    {"Decoder", "CIRD_CAM_decoder", 0},
    {"PID Filter", "CMuxPidFilterView", 8},
    {"Edit PSI", "CMuxPsiView", 64},
    {"TS over IP", "CEncoderIPOutView", 82},
};
// 30: 1CH DVB-S/S2/C/T/T2/DTMB CI IRD(Multiplexer)
constexpr DevicePageInfo kPages30[] = {
    {"Source setting", "CCAMIRD_INPUT", 0},
    {"Program Setting", "Ccam_ird_mux", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 0},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"Edit PSI", "CMuxPsiView", 65},
    {"TS over IP", "CEncoderIPOutView", 82},
};
// 31: 4CH DVB-S/S2/C/T/T2/DTMB CI IRD
constexpr DevicePageInfo kPages31[] = {
    {"Signal Monitor", "Ccam4ird_monitors", 0},
    {"Program", "Ccam4ird_decrypt", 0},
    {"TS over IP", "CMultiIPout", 66},
    {"PID Filter", "CMuxPidFilterView", 15},
};
// 32: 4CH ASI HD Decoder
constexpr DevicePageInfo kPages32[] = {
    {"Signal Monitor", "Ccam4ird_monitors", 67},
    {"Program", "Cdecoder4", 0},
};
// 33: ASI Multiplexer(8ASI)
constexpr DevicePageInfo kPages33[] = {
    {"Multiplex", "CMuxChannelView", 0},
    {"Output Set", "CMuxMiscView", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"Edit PSI", "CMuxPsiView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 0},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"ASI Monitor", "CMuxMonitorView", 0},
};
// 34: ASI Multiplexer 2-Out(8ASI)
constexpr DevicePageInfo kPages34[] = {
    {"Multiplex", "CMuxChannelView", 1},
    {"Output Set", "CMuxMiscView", 1},
    {"Edit NIT", "CMuxNitEditView", 1},
    {"PID Passthrough", "CMuxPidForwardView", 1},
    {"PID Filter", "CMuxPidFilterView", 1},
    {"ASI Monitor", "CMuxMonitorView", 1},
};
// 35: ASI Scrambler
constexpr DevicePageInfo kPages35[] = {
    {"Scrambler", "CScrambleView", 0},
    {"PID Passthrough", "CMuxPidForwardView", 65},
    {"PID Filter", "CMuxPidFilterView", 0},
    {"PID Monitor", "CpidMonitor", 0},
};
// 36: ASI Scrambler(Multiplex)
constexpr DevicePageInfo kPages36[] = {
    {"Output", "Cqam4", 19},
    {"Multiplex", "Cmuxip", 19},
    {"Scrambler", "Cqam4_sas", 19},
    {"Edit NIT", "CMuxNitEditView", 19},
    {"PID Passthrough", "CMuxPidForwardView1", 19},
    {"Edit PSI", "CMuxPsiView", 19},
};
// 37: 64IP->4ASI Multiplexer(Scrambler)
constexpr DevicePageInfo kPages37[] = {
    {"IP IN", "CMultiIPout", 17},
    {"Multiplex", "Cmuxip", 0},
    {"Output Set", "CMuxMiscView", 20},
    {"Scrambler", "Cqam4_sas", 17},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 17},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 38: QPSK Modulator
constexpr DevicePageInfo kPages38[] = {
    {"Modulator", "CQamBaseView", 100},
};
// 39: DVB-S/S2 Modulator
constexpr DevicePageInfo kPages39[] = {
    {"Modulator", "CDVBTView", 97},
    {"ASI Monitor", "CMuxMonitorView", 32},
    {"TS over IP", "CEncoderIPOutView", 97},
};
// 40: DTMB Modulator
constexpr DevicePageInfo kPages40[] = {
    {"Modulator", "CDVBTView", 0},
    {"Edit NIT", "CMuxNitEditView", 4},
    {"PID Passthrough", "CMuxPidForwardView", 64},
    {"PID Filter", "CMuxPidFilterView", 8},
    {"Edit PSI", "CMuxPsiView", 16},
    {"ASI Monitor", "CMuxMonitorView", 32},
    {"Video/Audio", "encoderHD4in1_av", 24},
    {"TS over IP", "CEncoderIPOutView", 97},
};
// 41: DTMB SAS-MUX Modulator
constexpr DevicePageInfo kPages41[] = {
    {"Modulator", "Cdtmb4", 0},
    {"Multiplex", "Cmuxip", 98},
    {"Scrambler", "Cqam4_sas", 98},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 18},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 42: DTMB Modulator(4*ASI)
constexpr DevicePageInfo kPages42[] = {
    {"Modulator", "Cdtmb4", 99},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"TS over IP", "CMultiIPout", 35},
};
// 43: DTMB Modulator with Multiplexer(4*ASI)
constexpr DevicePageInfo kPages43[] = {
    {"Modulator", "Cdtmb4", 101},
    {"Multiplex", "Cmuxip", 18},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 18},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 44: DTMB Modulator(64IP)
constexpr DevicePageInfo kPages44[] = {
    {"Modulator", "Cdtmb4", 101},
    {"IP IN", "CMultiIPout", 101},
    {"Multiplex", "Cmuxip", 0},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 17},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 45: DTMB Modulator(8*DVBS2+1*ASI+8*IP)
constexpr DevicePageInfo kPages45[] = {
    {"Modulator", "Cdtmb4", 103},
    {"Signal Monitor", "CDVBSMonitorView", 33},
    {"Input Parameter", "CDVBSSystemView", 35},
    {"IP IN", "CMultiIPout", 101},
    {"Multiplex", "Cmuxip", 35},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"PID Passthrough", "CMuxPidForwardView1", 18},
    {"Edit PSI", "CMuxPsiView", 17},
};
// 46: DTMB Transmodulator
constexpr DevicePageInfo kPages46[] = {
    {"Modulator", "CDVBTView", 25},
    {"Edit NIT", "CMuxNitEditView", 4},
    {"PID Passthrough", "CMuxPidForwardView", 64},
    {"PID Filter", "CMuxPidFilterView", 8},
    {"Edit PSI", "CMuxPsiView", 16},
    {"ASI Monitor", "CMuxMonitorView", 32},
};
// 47: 4/6C DTMB Transmodulator
constexpr DevicePageInfo kPages47[] = {
    {"Modulator", "Cdtmb4", 99},
    {"Source setting", "Ctuner2qam", 99},
};
// 48: DVB-T/T2 Modulator(ASI)
constexpr DevicePageInfo kPages48[] = {
    {"Modulator", "CDVBTView", 24},
    {"TS over IP", "CEncoderIPOutView", 97},
    {"Edit NIT", "CMuxNitEditView", 4},
    {"PID Passthrough", "CMuxPidForwardView", 64},
    {"PID Filter", "CMuxPidFilterView", 8},
    {"Edit PSI", "CMuxPsiView", 16},
    {"ASI Monitor", "CMuxMonitorView", 32},
    {"Video/Audio", "encoderHD4in1_av", 24},
};
// 49: 3in1 DVB-T Modulator(8*DVBS/S2+1*ASI)
constexpr DevicePageInfo kPages49[] = {
    {"Modulator", "Cqam4", 38},
    {"Input Parameter", "CDVBSSystemView", 35},
    {"Signal Monitor", "CDVBSMonitorView", 33},
    {"Multiplex", "Cmuxip", 38},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"Edit PSI", "CMuxPsiView", 38},
    {"PID Passthrough", "CMuxPidForwardView1", 38},
    {"TS over IP", "CMultiIPout", 35},
};
// 50: 4in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB
constexpr DevicePageInfo kPages50[] = {
    {"Output", "CEncoderPublicView", 24},
    {"Video/Audio", "Cencoder8", 84},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"Edit PSI", "CMuxPsiView", 0},
};
// 51: 8in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB
constexpr DevicePageInfo kPages51[] = {
    {"Output", "CEncoderPublicView", 85},
    {"Video/Audio", "Cencoder8", 82},
    {"Scrambler", "Cqam4_sas", 98},
    {"Edit NIT", "CMuxNitEditView", 5},
    {"Edit PSI", "CMuxPsiView", 17},
    {"PID Passthrough", "CMuxPidForwardView1", 82},
    {"TS over IP", "CEncoderIPOutView", 85},
};
// 52: 4in1 HD MPEG4 Encoder with DVB-C&T&DTMB
constexpr DevicePageInfo kPages52[] = {
    {"Output", "CEncoderPublicView", 24},
    {"Video/Audio", "encoderHD4in1_av", 0},
    {"Edit NIT", "CMuxNitEditView", 0},
};
// 53: 8in1 HD MPEG4 Encoder with DVB-C&T&DTMB
constexpr DevicePageInfo kPages53[] = {
    {"Output", "CEncoderPublicView", 89},
    {"Video/Audio", "encoderHD4in1_av", 83},
    {"Edit NIT", "CMuxNitEditView", 39},
};
// 54: 12in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB
constexpr DevicePageInfo kPages54[] = {
    {"Output", "CEncoderPublicView", 88},
    {"Video/Audio", "Cencoder8", 88},
    {"Edit NIT", "CMuxNitEditView", 0},
    {"Scrambler", "Cqam4_sas", 88},
};
// 55: 8*ASI-64*SPTS Gateway
constexpr DevicePageInfo kPages55[] = {
    {"Signal Monitor", "CDVBS2signalMonitor", 49},
    {"Multiplex", "CMuxChannelView", 0},
    {"TS over IP", "CMultiIPout", 0},
};

// Rows 0 to 55 list their tabs through kPages0 to kPages55. The last six rows name one page class
// and leave the page span empty, so each has exactly one tab, titled with the row's name, with
// parameter 0. A row's index is its catalogue position: FindDeviceType returns it and
// TreeIconIndex adds one, so "IP-ASI Gateway" at 56 shows image 57 when online. Inserting or
// reordering rows shifts every later position. Lookup by code returns the first row with that
// code. Example: PageParameterOf(0x1102, "CEncoderVideoView") gives 2.
constexpr DeviceTypeInfo kTypes[] = {
    {"SD 1CH MPEG2 Encoder", 0x1101, {}, kDeviceIconId, kPages0},
    {"SD 1CH MPEG2/4 Encoder(M28)", 0x1107, {}, kDeviceIconId, kPages1},
    {"SD 4CH MPEG2 Encoder", 0x1102, {}, kDeviceIconId, kPages2},
    {"SD 8CH MPEG2 Encoder", 0x1808, {}, kDeviceIconId, kPages3},
    {"SD 4CH MPEG2/4 Encoder(Magnum)", 0x1301, {}, kDeviceIconId, kPages4},
    {"SD 8CH MPEG2/4 Encoder(Magnum)", 0x1302, {}, kDeviceIconId, kPages5},
    {"SD 4/8/16CH MPEG2/4 Encoder(M28)", 0x1303, {}, kDeviceIconId, kPages6},
    {"HD 1CH MPEG4 Encoder", 0x1105, {}, kDeviceIconId, kPages7},
    {"HD 4CH MPEG4 Encoder", 0x1115, {}, kDeviceIconId, kPages8},
    {"HD 4(NTT)/8CH MPEG4 Encoder", 0x1815, {}, kDeviceIconId, kPages9},
    {"HD 12CH MPEG4 Encoder", 0x1855, {}, kDeviceIconId, kPages10},
    {"8in1 SD/HD ASI Transcoder", 0x1401, {}, kDeviceIconId, kPages11},
    {"ASI QAM Modulator", 0x4101, {}, kDeviceIconId, kPages12},
    {"ASI QAM Modulator(Scrambler)", 0x3102, {}, kDeviceIconId, kPages13},
    {"ASI QAM Modulator(Multiplexer)", 0x4111, {}, kDeviceIconId, kPages14},
    {"4in1 QAM Mod.(6/8*DVBS/S2+1/4/6*ASI)", 0x4125, {}, kDeviceIconId, kPages15},
    {"4in1 QAM Modulator(4*ASI)", 0x4104, {}, kDeviceIconId, kPages16},
    {"4in1 SAS QAM Modulator(4*ASI)", 0x4144, {}, kDeviceIconId, kPages17},
    {"4in1 SAS-MUX QAM Modulator(5/8*ASI)", 0x4164, {}, kDeviceIconId, kPages18},
    {"4in1 IP QAM Modulator", 0x4154, {}, kDeviceIconId, kPages19},
    {"4/8/12/16CH IP QAM Modulator", 0x4153, {}, kDeviceIconId, kPages20},
    {"4in1 QAM to QAM Modulator", 0x4114, {}, kDeviceIconId, kPages21},
    {"4CH DVB-S/S2 ASI IRD", 0x5103, {}, kDeviceIconId, kPages22},
    {"6CH DVB-S/S2 ASI IRD(Multiplexer)", 0x2103, {}, kDeviceIconId, kPages23},
    {"8CH DVB-S/S2 ASI IRD(Multiplexer)", 0x2133, {}, kDeviceIconId, kPages24},
    {"16CH DVB-S/S2 ASI IRD(Multiplexer)", 0x2143, {}, kDeviceIconId, kPages25},
    {"8/16CH DVBS/S2/C/T/T2 IP Gateway(MPTS)", 0x2105, {}, kDeviceIconId, kPages26},
    {"8/16CH DVBS/S2/C/T/T2 IP Gateway(MPTS&Mux)", 0x2125, {}, kDeviceIconId, kPages27},
    {"8/16CH DVBS/S2/C/T/T2 IP Gateway(SPTS)", 0x2115, {}, kDeviceIconId, kPages28},
    {"1CH DVB-S/S2/C/T/T2/DTMB CI IRD", 0x5106, {}, kDeviceIconId, kPages29},
    {"1CH DVB-S/S2/C/T/T2/DTMB CI IRD(Multiplexer)", 0x5176, {}, kDeviceIconId, kPages30},
    {"4CH DVB-S/S2/C/T/T2/DTMB CI IRD", 0x5217, {}, kDeviceIconId, kPages31},
    {"4CH ASI HD Decoder", 0x5304, {}, kDeviceIconId, kPages32},
    {"ASI Multiplexer(8ASI)", 0x2101, {}, kDeviceIconId, kPages33},
    {"ASI Multiplexer 2-Out(8ASI)", 0x2102, {}, kDeviceIconId, kPages34},
    {"ASI Scrambler", 0x3101, {}, kDeviceIconId, kPages35},
    {"ASI Scrambler(Multiplex)", 0x3104, {}, kDeviceIconId, kPages36},
    {"64IP->4ASI Multiplexer(Scrambler)", 0x3105, {}, kDeviceIconId, kPages37},
    {"QPSK Modulator", 0x4102, {}, kDeviceIconId, kPages38},
    {"DVB-S/S2 Modulator", 0x4122, {}, kDeviceIconId, kPages39},
    {"DTMB Modulator", 0x4107, {}, kDeviceIconId, kPages40},
    {"DTMB SAS-MUX Modulator", 0x4117, {}, kDeviceIconId, kPages41},
    {"DTMB Modulator(4*ASI)", 0x4157, {}, kDeviceIconId, kPages42},
    {"DTMB Modulator with Multiplexer(4*ASI)", 0x4147, {}, kDeviceIconId, kPages43},
    {"DTMB Modulator(64IP)", 0x4127, {}, kDeviceIconId, kPages44},
    {"DTMB Modulator(8*DVBS2+1*ASI+8*IP)", 0x4187, {}, kDeviceIconId, kPages45},
    {"DTMB Transmodulator", 0x4109, {}, kDeviceIconId, kPages46},
    {"4/6C DTMB Transmodulator", 0x4137, {}, kDeviceIconId, kPages47},
    {"DVB-T/T2 Modulator(ASI)", 0x4106, {}, kDeviceIconId, kPages48},
    {"3in1 DVB-T Modulator(8*DVBS/S2+1*ASI)", 0x4126, {}, kDeviceIconId, kPages49},
    {"4in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB", 0x4203, {}, kDeviceIconId, kPages50},
    {"8in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB", 0x4208, {}, kDeviceIconId, kPages51},
    {"4in1 HD MPEG4 Encoder with DVB-C&T&DTMB", 0x4202, {}, kDeviceIconId, kPages52},
    {"8in1 HD MPEG4 Encoder with DVB-C&T&DTMB", 0x4256, {}, kDeviceIconId, kPages53},
    {"12in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB", 0x4236, {}, kDeviceIconId, kPages54},
    {"8*ASI-64*SPTS Gateway", 0x2236, {}, kDeviceIconId, kPages55},
    {"IP-ASI Gateway", 0x5104, "CIPGateWayView1", kDeviceIconId, {}},
    {"8*ASI-8*MPTS Gateway", 0x5124, "Casi2ip", kDeviceIconId, {}},
    {"4 E1-ASI Adapter", 0x5109, "C4e1_asi", kDeviceIconId, {}},
    {"DS3 Adaptor", 0x5101, "CDS3AdapterView", kDeviceIconId, {}},
    {"ASI Distributor", 0x7101, "CASIDistributorView", kDeviceIconId, {}},
    {"STB IR Controler", 0x7201, "CStbKeyCtrl", kDeviceIconId, {}},
};

}  // namespace

// Returns a view of the constant array, valid for the whole run. Its size, 62 rows, fixes
// TreeIconCount() at 64, and the code index is built from it the first time a code is looked up.
std::span<const DeviceTypeInfo> DeviceTypes() { return kTypes; }
