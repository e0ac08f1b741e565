// The plain side of the start-up figures: a Qt program that attaches the
// database named on its command line with the database access layer alone
// and shows an empty main window. It prints "painted" once the window's
// first paint has been handled and ends. Started by bench_startup; not run by hand.

#include "bench/firstpaint.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/win/utf8locale.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    UseUtf8Locale();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bare_startup DATABASE USER PASSWORD\n");
        return 2;
    }
    TIBDatabase database;
    database.SetDatabaseName(args[1]);
    database.SetParams({QStringLiteral("user_name=") + args[2], QStringLiteral("password=") + args[3],
                        QStringLiteral("lc_ctype=iSO8859_1")});
    database.Open();

    TFirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QMainWindow window;
    window.resize(912, 516);
    window.show();
    return QApplication::exec();
}
