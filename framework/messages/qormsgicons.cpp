/*
 * Turns a message kind into a resource name and the named PNG into a pixmap of the wanted size.
 */
#include "framework/messages/qormsgicons.h"

#include "framework/messages/iqormsgdlg.h"
#include "framework/images/qorbmpresources.h"

#include <QImage>

namespace {

QString IconResourceName(quint8 icon)
{
    switch (icon) {
    case IQORMsgDlg::miWarning:
        return QStringLiteral("BTNWARNING");
    case IQORMsgDlg::miQuestion:
        return QStringLiteral("BTNQUESTION");
    case IQORMsgDlg::miError:
        return QStringLiteral("BTNERROR");
    case IQORMsgDlg::miInformation:
        return QStringLiteral("BTNINFORMATION");
    default:
        return {};
    }
}

} // namespace

QPixmap MessageIconPixmap(quint8 icon, int size)
{
    return ResourcePixmap(IconResourceName(icon), size);
}

QPixmap ResourcePixmap(const QString &name, int size)
{
    QImage image;
    // A kind without a picture arrives here as an empty name and stops before the resource lookup.
    if (name.isEmpty() || !LoadPngResource(image, name, size))
        return {};
    // The proportions are kept, so a 32 x 16 picture at size 16 becomes 16 x 8.
    return QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
