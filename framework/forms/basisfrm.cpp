/*
 * Keeps window rectangles within reach of the user and holds the main form and the host window
 * handles for the application. FitRectToWorkArea picks a screen through NearestScreen, by overlap
 * first and distance second, and then shrinks and moves the rectangle into its work area. The host
 * functions look a handle up among the application's top-level windows and return a null rectangle
 * when there is no match.
 */
#include "framework/forms/basisfrm.h"

#include "platform/vcl/exception.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <limits>

WId HostWindowHandle = 0;
WId HostOwnerWindowHandle = 0;

namespace {

// The guarded pointer turns null when the form is destroyed, so ApplicationMainForm never returns
// a dangling one.
QPointer<QWidget> mainForm;

qint64 Area(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Squared distance between two rectangles; 0 when they touch or overlap.
qint64 Distance2(const QRect &a, const QRect &b)
{
    const auto gap = [](int aFrom, int aTo, int bFrom, int bTo) -> qint64 {
        if (aTo <= bFrom)
            return qint64(bFrom) - aTo;
        if (bTo <= aFrom)
            return qint64(aFrom) - bTo;
        return 0;
    };
    // The far edge is left plus width because QRect::right() lies one pixel short of it.
    const qint64 dx = gap(a.left(), a.left() + a.width(), b.left(), b.left() + b.width());
    const qint64 dy = gap(a.top(), a.top() + a.height(), b.top(), b.top() + b.height());
    return dx * dx + dy * dy;
}

QScreen *NearestScreen(const QRect &r)
{
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 area = Area(r.intersected(g));
        const qint64 distance = Distance2(r, g);
        // Distance counts only while no screen overlaps. With a single screen from 0 to 1920, a
        // window stored at x = 2000 is 80 pixels off and still gets that screen.
        if (area > bestArea || (bestArea == 0 && area == 0 && distance < bestDistance)) {
            best = screen;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

QRect WindowRect(WId handle)
{
    if (handle == 0)
        return QRect();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // winId() would create a native window where none exists yet, so handle() is tested first.
        if (window->handle() && window->winId() == handle)
            return window->frameGeometry();
    }
    return QRect();
}

} // namespace

QString GetFormRegistryKey(const QMetaObject &formClass)
{
    const QString className = QString::fromLatin1(formClass.className());
    if (FormRegistryKeyPrefix.isEmpty())
        throw Exception(QStringLiteral("Der Registry-Key des Formulars \"%1\" ist nicht ausgefüllt.").arg(className));
    // Nothing is put between the two parts, so the prefix has to bring its own separator.
    return FormRegistryKeyPrefix + className;
}

QRect FitRectToWorkArea(const QRect &r, bool sizeable)
{
    const QScreen *screen = NearestScreen(r);
    if (!screen)
        return r;
    const QRect w = screen->availableGeometry();
    QRect result = r;
    if (sizeable) {
        // Shrinking comes before moving, since the moves below use the new size.
        result.setWidth(std::min(result.width(), w.width()));
        result.setHeight(std::min(result.height(), w.height()));
    }
    // A window that is not sizeable is pulled back too: left where it was, a
    // dialog stored on a monitor that has gone would open out of reach.
    if (result.left() + result.width() > w.left() + w.width())
        result.moveLeft(w.left() + w.width() - result.width());
    if (result.top() + result.height() > w.top() + w.height())
        result.moveTop(w.top() + w.height() - result.height());
    // Left and top come last so that they win for an oversized window: 2000 pixels on a work area
    // from 0 to 1920 first move to -80, then back to 0.
    if (result.left() < w.left())
        result.moveLeft(w.left());
    if (result.top() < w.top())
        result.moveTop(w.top());
    return result;
}

QRect CenterRect(const QRect &inner, const QRect &outer)
{
    // Only the size of inner counts: 400 x 300 within 1000 x 800 at the origin lands at 300, 250.
    return QRect(outer.left() + (outer.width() - inner.width()) / 2, outer.top() + (outer.height() - inner.height()) / 2,
                 inner.width(), inner.height());
}

QRect GetHostWindowRect()
{
    return WindowRect(HostWindowHandle);
}

QRect GetHostOwnerWindowRect()
{
    return WindowRect(HostOwnerWindowHandle);
}

QWidget *ApplicationMainForm()
{
    return mainForm.data();
}

void SetApplicationMainForm(QWidget *form)
{
    mainForm = form;
}
