#pragma once
// The options a CUPS job gets beside those QPrinter has properties for: the
// platform's print dialog puts there what it leaves the scheduler to do
// (pick a range of pages, the odd or the even ones, several pages on a
// sheet, ...). They are the print engine's list of names and values, one
// after the other, and stay with the printer from one dialog to the next.

#include <QPrintEngine>
#include <QPrinter>
#include <QString>
#include <QStringList>

class TPrintJobOptions
{
public:
    // The value of option Name; empty when there is none.
    static QString Value(const QPrinter &printer, const QString &name)
    {
        const QStringList options = All(printer);
        for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
            if (options[at] == name)
                return options[at + 1];
        }
        return {};
    }

    static void Remove(QPrinter &printer, const QStringList &names)
    {
        const QStringList options = All(printer);
        QStringList kept;
        for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
            if (!names.contains(options[at]))
                kept << options[at] << options[at + 1];
        }
        if (kept.size() != options.size())
            printer.printEngine()->setProperty(Key, kept);
    }

    static void Clear(QPrinter &printer)
    {
        if (!All(printer).isEmpty())
            printer.printEngine()->setProperty(Key, QStringList());
    }

private:
    // Qt's key of the list; the print engines that know no such list ignore it.
    static constexpr auto Key = QPrintEngine::PrintEnginePropertyKey(0xfe00);

    static QStringList All(const QPrinter &printer) { return printer.printEngine()->property(Key).toStringList(); }
};
