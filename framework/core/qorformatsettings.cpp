/*
 * Forwards reading and setting of the formats to FieldFormat; a default-constructed
 * TFormatSettings serves as German.
 */
#include "framework/core/qorformatsettings.h"

TFormatSettings GermanFormatSettings()
{
    return TFormatSettings();
}

const TFormatSettings &FormatSettings()
{
    return FieldFormat::Get();
}

void SetFormatSettings(const TFormatSettings &settings)
{
    FieldFormat::Set(settings);
}
