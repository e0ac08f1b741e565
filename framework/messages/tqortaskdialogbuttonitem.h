#pragma once
// One caller-defined button of a task dialog. Owned by its collection
// (TqorTaskDialogButtons), which numbers its items: the caption starts as
// "Button<n>" and the modal result as mrCustom + the item's number, n being
// that number + 1.

#include <QString>

class TqorTaskDialogButtons;

class TqorTaskDialogButtonItem
{
public:
    TqorTaskDialogButtonItem(TqorTaskDialogButtons *collection, int id);

    // The item's number in its collection; never reused.
    int ID() const { return FID; }

    QString Caption() const { return FCaption; }
    // Raises Exception "Titel darf nicht leer sein" for an empty caption.
    void SetCaption(const QString &value);

    // True while this item is its collection's default. Setting true makes
    // it the default; setting false on any item leaves the collection without
    // a default item.
    bool Default() const;
    void SetDefault(bool value);

    // Kept for the caller: the elevation shield is never shown here.
    bool ElevationRequired() const { return FElevationRequired; }
    void SetElevationRequired(bool value) { FElevationRequired = value; }

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }

private:
    TqorTaskDialogButtons *FCollection;
    int FID;
    QString FCaption;
    bool FElevationRequired = false;
    int FModalResult;
};
