#pragma once
// The shared conversions between wire values and the texts of the pages'
// edits: hexadecimal, decimal (thousandths and tenths), dotted addresses and
// DVB names.
#include "wire/DecimalText.h"
#include "wire/DottedIpText.h"
#include "wire/DvbText.h"
#include "wire/HexText.h"
