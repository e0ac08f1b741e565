#pragma once
// A drop-down list bound to a text field: it shows the line whose text is
// the field's display text (no line when none matches, e.g. a value typed
// elsewhere), and choosing a line writes its text into the field through
// the field's edit text (putting the dataset into edit state). When the
// field cannot be written the box shows the field again; a failed write
// keeps the focus in the box and passes the error on. The box does not own
// its data source.

#include "platform/vcl/tfielddatalink.h"

#include <QComboBox>

class TDataSource;
class TField;

class TDBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    ~TDBComboBox() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *value);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &value) { FDataLink.SetFieldName(value); }
    // The bound field while its dataset is open, else nullptr.
    TField *Field() const { return FDataLink.Field(); }

private:
    void DataChange();
    void Change(int chosen);

    TFieldDataLink FDataLink;
};
