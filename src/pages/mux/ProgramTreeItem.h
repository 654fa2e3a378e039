#pragma once
#include <QString>
#include <cstdint>

class QTreeWidgetItem;
class WireRecord;

// How a program item of the program trees shows a program record.
struct ProgramTreeForm {
  bool input = true;          // the input values, else the output values
  bool keepCodeType = false;  // names as ProgramNameText shows them
  // The name of a stream type; StreamTypeName when null.
  QString (*streamName)(std::uint8_t type) = nullptr;
  // CA entries under a "CA" item, numbered from 1 with hexadecimal values;
  // or, flat, directly under the program, numbered from 0 with decimal values.
  bool flatDecimalCa = false;
};

// Sets the item's text ("<index> <name>"; an empty output name shows the
// input name) and replaces its children: service id, PMT and PCR PIDs, one
// item per stream with its PID, and the CA entries.
void FillProgramItem(QTreeWidgetItem& item, unsigned programIndex, const WireRecord& record,
                     const ProgramTreeForm& form);

// The "CA Info" item of an analysed input under `parent`, from a
// MuxInputCaList record; nothing when the list is empty.
void AddCaInfoItem(QTreeWidgetItem& parent, const WireRecord& caList);
