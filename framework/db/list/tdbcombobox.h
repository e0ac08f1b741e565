#pragma once
// A drop-down list bound to a text field: it shows the line whose text is
// the field's display text (no line when none matches, e.g. a value typed
// elsewhere), and choosing a line writes its text into the field through
// the field's edit text (putting the dataset into edit state). When the
// field cannot be written the box shows the field again; a failed write
// keeps the focus in the box and passes the error on. The box does not own
// its data source; a destroyed one lets go of it by itself.
//
// Descendants map lines to field values in their own way by replacing
// DataChange (field to line) and Change (line to field).

#include "platform/vcl/tfielddatalink.h"

#include <QComboBox>

#include <functional>

class TDataSource;
class TField;

class TDBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    ~TDBComboBox() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *value) { FDataLink.SetDataSource(value); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &value) { FDataLink.SetFieldName(value); }
    // The bound field while its dataset is open, else nullptr.
    TField *Field() const { return FDataLink.Field(); }

protected:
    // Shows the field's value.
    virtual void DataChange();
    // The user chose line Chosen.
    virtual void Change(int chosen);
    // Puts the dataset into edit state with the box on line Chosen and runs
    // Write; when the field cannot be written, or Write throws, the box
    // shows the field again (a throw also keeps the focus and goes on).
    // False when the field could not be written.
    bool WriteChoice(int chosen, const std::function<void(TField &field)> &write);

private:
    TFieldDataLink FDataLink;
};
