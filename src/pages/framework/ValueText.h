#pragma once
// The shared conversions between wire values and the texts of the pages'
// edits: hexadecimal, decimal (thousandths and tenths), dotted addresses and
// DVB names.
#include "pages/framework/DecimalText.h"
#include "pages/framework/DottedIpText.h"
#include "pages/framework/DvbText.h"
#include "pages/framework/HexText.h"
