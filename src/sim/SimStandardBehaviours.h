#pragma once
#include "sim/SimBehaviourTable.h"

// Registrars of the standard table. Each family of devices adds one here and
// to the list in StandardSimBehaviours when its pages gain device behaviour;
// the family's registrar declares its records and their defaults
// (SimBehaviourTable::RegisterRecord) in one place.
void RegisterSimLinkBehaviours(SimBehaviourTable& table);      // poll, version, configuration operations
void RegisterSimTransferBehaviours(SimBehaviourTable& table);  // configuration export, erase, import
void RegisterSimSettingsStore(SimBehaviourTable& table);       // page commands: write stores, read returns
void RegisterSimModulatorBehaviours(SimBehaviourTable& table);  // QAM, QPSK and multiplexing QAM modulator settings
void RegisterSimQam16Behaviours(SimBehaviourTable& table);      // 16-channel IP QAM multiplex: inputs, programs, channels
void RegisterSimEncoderBehaviours(SimBehaviourTable& table);    // encoder output parameters and status
void RegisterSimMuxBehaviours(SimBehaviourTable& table);  // multiplexer programs, output selection, PID tables
void RegisterSimReceiverBehaviours(SimBehaviourTable& table);   // tuner inputs and signal monitors
void RegisterSimMuxMonitorBehaviours(SimBehaviourTable& table);  // multiplexer output settings, ASI and PID monitors
void RegisterSimScramblerBehaviours(SimBehaviourTable& table);  // scrambler programs, CA records, AC tables, status
void RegisterSimScrambleViewBehaviours(SimBehaviourTable& table);  // ASI scrambler: programs, CA record, blocks, CAT/PMT
void RegisterSimSasBehaviours(SimBehaviourTable& table);  // SAS scrambler tab: CA block, programs, status
void RegisterSimPsiBehaviours(SimBehaviourTable& table);        // PSI/SI tables of the PSI and NIT editors
void RegisterSimMultiIpBehaviours(SimBehaviourTable& table);    // multi-IP output and input blocks, source locks
void RegisterSimStbBehaviours(SimBehaviourTable& table);        // STB IR controller key map and sequences
void RegisterSimGatewayBehaviours(SimBehaviourTable& table);    // gateway and adapter settings and status
void RegisterSimMultiInputBehaviours(SimBehaviourTable& table);  // multi-input multiplexers: inputs, programs, outputs A-D

// Page commands without a handler of their own: a write stores the payload and
// is acknowledged with an empty payload; a read answers with the stored write
// or, with nothing stored, an empty payload (pages take an empty reply as
// "nothing to show" and end their wait rather than time out).
void AnswerFromSettingsStore(SimDeviceState& state, const SimRequest& request, SimReplies& out);
