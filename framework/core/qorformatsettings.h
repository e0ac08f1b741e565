#pragma once
// The framework's name for the program's one set of regional formats. The
// object itself lives with the fields (platform/vcl/fieldformat.h), so that
// fields, edits, reports and the exchange file read and show numbers and
// dates from the same instance.

#include "platform/vcl/fieldformat.h"

using TFormatSettings = TFieldFormat;

// The German formats: "," and ".", date "dd.MM.yyyy", German names.
TFormatSettings GermanFormatSettings();

// The formats in use. The reference stays valid until the next
// SetFormatSettings().
const TFormatSettings &FormatSettings();

void SetFormatSettings(const TFormatSettings &settings);
