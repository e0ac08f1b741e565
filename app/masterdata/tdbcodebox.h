#pragma once
// A drop-down list over a coded text field whose grid shows the stored code
// and whose list shows a longer line for it ("G" in the grid, "G: Gehalt"
// here). The box shows the line that is the field's edit text (no line when
// the edit text is empty or no line of the list) and writes a chosen line
// through the field's edit text, so the field's OnGetText and OnSetText do
// the mapping both ways.
//
// Typing picks the line that begins with what was typed, blanks included:
// while a search is running, Space goes on with it instead of opening the
// list, so "STD: Stunden-Vergütung" can be typed out.

#include "framework/db/list/tdbcombobox.h"

#include <QElapsedTimer>

class QKeyEvent;

class TDBCodeBox : public TDBComboBox
{
    Q_OBJECT
public:
    using TDBComboBox::TDBComboBox;

protected:
    void DataChange() override;
    void Change(int chosen) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void KeyboardSearch(const QString &text);

    // Since the last typed character of a search.
    QElapsedTimer FTyping;
};
