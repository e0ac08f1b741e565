/*
 * Finds capture fields by name and handles input that has not reached the dataset's fields yet.
 * Changed looks at the dataset first and then at the linked controls; WriteControls moves their
 * text into the fields.
 */
#include "app/capture/capturerow.h"

#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatalink.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfielddatalink.h"

namespace CaptureRow {

const TFeld *FindFeld(const QString &feldName)
{
    for (const TFeld &feld : Felder) {
        // Compares the option's name, not the row's field: "KOSTENSTELLE" is found, "KSTNUMMER"
        // gives null.
        if (feldName == QLatin1String(feld.FeldName))
            return &feld;
    }
    return nullptr;
}

bool Changed(const TDataSet &dataSet, const TDataSource &source)
{
    if (!dataSet.Active() || !dataSet.Editing())
        return false;
    if (dataSet.Modified())
        return true;
    for (const TDataLink *link : source.DataLinks()) {
        // Other kinds of data link hold no field text and are passed over.
        const auto *fieldLink = dynamic_cast<const TFieldDataLink *>(link);
        if (fieldLink && fieldLink->IsModified())
            return true;
    }
    return false;
}

bool WriteControls(TDataSet &dataSet)
{
    try {
        dataSet.UpdateRecord();
    } catch (const EAbort &) {
        // An abort ends the write without a box.
        return false;
    } catch (const Exception &e) {
        ShowErrorBox(e.Message());
        return false;
    }
    return true;
}

QStringList TypedRowFields()
{
    // PERSONALNR is not in Felder, so the list has eleven names.
    QStringList names{QStringLiteral("PERSONALNR")};
    for (const TFeld &feld : Felder)
        names << QLatin1String(feld.DataField);
    return names;
}

} // namespace CaptureRow
