/*
 * Builds version texts along two separate paths. WindowsVersionText works purely on a filled
 * TWindowsVersionData and chains name, edition and build helpers, each appending to the text of
 * the one before. SystemVersionText describes a TSystemRelease, which CurrentSystemRelease takes
 * from a replaceable source or, when none is set, from the os-release files and QSysInfo.
 * GetWindowsVersionText and WindowsVersionNumberText use this second path, so both follow the
 * source set by SetSystemReleaseSource.
 */
#include "framework/info/qorwindowsversion.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <QTextStream>

const QString VersionErrorText = QStringLiteral("Fehler bei der Ermittlung der Windows-Version");

namespace {

// These values follow the Windows API. The suite values are bits to be tested with &, while
// product type and architecture are compared as a whole.
constexpr quint8 VerNtWorkstation = 1;
constexpr quint16 SuiteEnterprise = 0x0002;
constexpr quint16 SuiteDatacenter = 0x0080;
constexpr quint16 SuitePersonal = 0x0200;
constexpr quint16 SuiteBlade = 0x0400;
constexpr quint16 ArchitectureIa64 = 6;
constexpr quint16 ArchitectureAmd64 = 9;

bool IsVersion(const TWindowsVersionData &d, quint32 major, quint32 minor)
{
    return d.Major == major && d.Minor == minor;
}

QString Windows9xText(const TWindowsVersionData &d, const QString &text)
{
    // Windows 9x keeps the major and minor version in the upper word of the build number:
    // 0x040A08AE is version 4.10 and masks to build 2222. Without the mask no case below would
    // match.
    const quint32 build = d.BuildNumber & 0xFFFF;
    const bool csdA = d.CSDVersion.startsWith(QLatin1Char('A'));
    // The caller's text survives when the version is none of 4.0, 4.10 and 4.90.
    QString result = text;
    if (IsVersion(d, 4, 0)) {
        result = QStringLiteral("Microsoft Windows 95");
        switch (build) {
        case 122: result += QStringLiteral(" Beta (Codename: Chicago) "); break;
        case 189: result += QStringLiteral(" Beta 2 (Codename: Chicago) Sept. 1994 "); break;
        case 347: result += QStringLiteral(" Beta 3 (Codename: Chicago) März 1995 "); break;
        case 480: result += QStringLiteral(" Beta 4 (Codename: Chicago) Mai 1995 "); break;
        case 950:
            // Build 950 alone is the plain Windows 95; only the A in CSDVersion makes it OSR1.
            if (csdA)
                result += QStringLiteral(" OSR1 ");
            break;
        case 999: result += QStringLiteral("B Beta (Codename: Nashville) "); break;
        case 1111: result += QStringLiteral("B OSR2 "); break;
        case 1212:
        case 1213: result += QStringLiteral("B OSR2.1 "); break;
        case 1214: result += QStringLiteral("C OSR2.5 "); break;
        default: break;
        }
    } else if (IsVersion(d, 4, 10)) {
        result = QStringLiteral("Microsoft Windows 98 ");
        // The A marks the second edition here. Version 4.10 with build 2222 and A gives "Microsoft
        // Windows 98 SE ", since that build has no case of its own.
        if (csdA)
            result += QStringLiteral("SE ");
        switch (build) {
        case 1387: result += QStringLiteral(" Developer Release (Codename: Memphis) "); break;
        case 1488: result += QStringLiteral(" Beta 1 (Codename: Memphis) "); break;
        case 1629: result += QStringLiteral(" Beta 3 (Codename: Memphis) "); break;
        default: break;
        }
    } else if (IsVersion(d, 4, 90)) {
        result = QStringLiteral("Microsoft Windows Millennium Edition");
        if (build == 2380)
            result += QStringLiteral(" Beta 1 (Codename: Georgia) ");
    }
    return result;
}

// Used for version 6.0 workstations. The early builds have fixed names, 5112 and 5384 extend the
// caption reported by the system, and any other build, such as 6000, shows that caption unchanged.
QString LonghornText(const TWindowsVersionData &d)
{
    const quint32 build = d.BuildNumber & 0xFFFF;
    switch (build) {
    case 3683:
    case 3718: return QStringLiteral("Microsoft Windows M3 (Codename: Longhorn) ");
    case 4008: return QStringLiteral("Microsoft Windows M4 (Codename: Longhorn) ");
    case 4015:
    case 4029: return QStringLiteral("Microsoft Windows M5 (Codename: Longhorn) ");
    case 4051:
    case 4053: return QStringLiteral("Microsoft Windows M6 (Codename: Longhorn) ");
    case 4074: return QStringLiteral("Microsoft Windows WinHEC (Codename: Longhorn) ");
    case 5048: return QStringLiteral("Microsoft Windows (Codename: Longhorn) ");
    case 5112: return d.WmiCaption + QStringLiteral(" Beta 1 (Codename: Longhorn) ");
    case 5384: return d.WmiCaption + QStringLiteral(" Beta 2 (Codename: Longhorn) ");
    default: return d.WmiCaption;
    }
}

QString NtProductName(const TWindowsVersionData &d, const QString &text)
{
    const bool workstation = d.ProductType == VerNtWorkstation;
    // From 6.2 on the reported caption is the whole product name, for workstations and servers
    // alike, so newer versions need no entry here.
    if (d.Major > 6 || (d.Major == 6 && d.Minor > 1))
        return d.WmiCaption;
    if (IsVersion(d, 6, 0))
        return workstation ? LonghornText(d) : QStringLiteral("Microsoft Windows Server 2008 ");
    if (IsVersion(d, 6, 1))
        return workstation ? QStringLiteral("Microsoft Windows 7 ") : QStringLiteral("Microsoft Windows Server 2008 R2 ");
    if (IsVersion(d, 5, 2)) {
        // Version 5.2 covers several products, so the order counts: the R2 flag decides first,
        // then an AMD64 workstation is XP x64, and what remains is Server 2003.
        if (d.ServerR2)
            return QStringLiteral("Microsoft Windows Server 2003 R2 ");
        if (workstation && d.ProcessorArchitecture == ArchitectureAmd64)
            return QStringLiteral("Microsoft Windows XP Professional x64 Edition ");
        return QStringLiteral("Microsoft Windows Server 2003, ");
    }
    if (IsVersion(d, 5, 1))
        return QStringLiteral("Microsoft Windows XP ");
    if (IsVersion(d, 5, 0))
        return QStringLiteral("Microsoft Windows 2000 ");
    // The name stays without a number; NtEdition adds it, for instance as "4.0 Workstation ".
    if (d.Major <= 4)
        return QStringLiteral("Microsoft Windows NT ");
    return text;
}

// Expects the product name in text and appends the edition. The flags are tried in order and the
// first one set wins, so Media Center hides a Tablet PC flag. With no flag set the edition is
// Professional.
QString XpWorkstationEdition(const TWindowsVersionData &d, const QString &text)
{
    if (d.MediaCenter) {
        QString result = text + QStringLiteral("Media Center Edition ");
        // Versions from 2 up to but not including 3 are 2004, and 3 to 4 inclusive are 2005; a
        // version outside both ranges gets no year.
        if (d.MediaCenterVersion >= 2 && d.MediaCenterVersion < 3)
            result += QStringLiteral("2004 ");
        if (d.MediaCenterVersion >= 3 && d.MediaCenterVersion <= 4)
            result += QStringLiteral("2005 ");
        return result;
    }
    if (d.TabletPC) {
        if (d.CSDVersion.compare(QLatin1String("Service Pack 2"), Qt::CaseInsensitive) == 0)
            return text + QStringLiteral("Tablet PC Edition 2005 ");
        return text + QStringLiteral("Tablet PC Edition ");
    }
    if (d.Starter)
        return text + QStringLiteral("Starter Edition ");
    // Replaces the product name instead of extending it, so the text passed in is dropped.
    if (d.FundamentalsInstalled)
        return QStringLiteral("Windows Fundamentals for Legacy PCs ");
    return text + QStringLiteral("Professional ");
}

QString ServerEdition(const TWindowsVersionData &d, const QString &text)
{
    // Datacenter is tested before enterprise throughout 5.2 and 5.0, so a mask with both bits,
    // 0x0082, reads as Datacenter.
    const bool datacenter = d.SuiteMask & SuiteDatacenter;
    const bool enterprise = d.SuiteMask & SuiteEnterprise;
    if (IsVersion(d, 5, 2)) {
        if (d.ProcessorArchitecture == ArchitectureIa64)
            return text + (datacenter   ? QStringLiteral("Datacenter Edition for Itanium-based Systems ")
                           : enterprise ? QStringLiteral("Enterprise Edition for Itanium-based Systems ")
                                        : QStringLiteral("Standard Edition for Itanium-based Systems "));
        if (d.ProcessorArchitecture == ArchitectureAmd64)
            return text + (datacenter   ? QStringLiteral("Datacenter x64 Edition ")
                           : enterprise ? QStringLiteral("Enterprise x64 Edition ")
                                        : QStringLiteral("Standard x64 Edition"));
        // Reached for 5.2 on the remaining architectures, the only ones where the blade bit
        // counts. It is looked at last, so either of the other two bits overrides it.
        return text + (datacenter                   ? QStringLiteral("Datacenter Edition ")
                       : enterprise                 ? QStringLiteral("Enterprise Edition ")
                       : (d.SuiteMask & SuiteBlade) ? QStringLiteral("Web Edition ")
                                                    : QStringLiteral("Standard Edition "));
    }
    if (IsVersion(d, 5, 0)) {
        QString result = text + (datacenter   ? QStringLiteral("Datacenter Server ")
                                 : enterprise ? QStringLiteral("Advanced Server ")
                                              : QStringLiteral("Server "));
        // Only the listed builds add a pre-release note; others keep the plain server name.
        switch (d.BuildNumber & 0xFFFF) {
        case 1671: result += QStringLiteral(" Beta 1 (Codename: NT 5.0) "); break;
        case 1877: result += QStringLiteral(" Beta 2 (Codename: NT 5.0) "); break;
        case 2031: result += QStringLiteral(" Beta 3 (Codename: NT 5.0) "); break;
        case 2072: result += QStringLiteral(" Beta für DEC-Alpha-Prozessoren (Codename: NT 5.0) "); break;
        case 5111: result += QStringLiteral(" (Codename: Neptune) "); break;
        default: break;
        }
        return result;
    }
    if (d.Major == 4)
        return text + (enterprise ? QStringLiteral("Server 4.0, Enterprise Edition ") : QStringLiteral("Server 4.0 "));
    // Servers from 6.0 on already have their full name from NtProductName, so nothing is appended.
    return text;
}

QString NtEdition(const TWindowsVersionData &d, const QString &text)
{
    // Without the extended data there are no suite bits or product type to go by, so the edition
    // comes from the product type text and the version number follows. An unknown text adds just
    // the number.
    if (!d.Extended) {
        QString result = text;
        if (d.ProductTypeText.compare(QLatin1String("WINNT"), Qt::CaseInsensitive) == 0)
            result += QStringLiteral("Workstation ");
        else if (d.ProductTypeText.compare(QLatin1String("LANMANNT"), Qt::CaseInsensitive) == 0)
            result += QStringLiteral("Server ");
        else if (d.ProductTypeText.compare(QLatin1String("SERVERNT"), Qt::CaseInsensitive) == 0)
            result += QStringLiteral("Advanced Server ");
        return result + QStringLiteral("%1.%2").arg(d.Major).arg(d.Minor);
    }
    // Servers leave here, so the tests below see workstations only.
    if (d.ProductType != VerNtWorkstation)
        return ServerEdition(d, text);
    // Has to precede the suite and version tests: XP x64 already carries "Professional x64
    // Edition" in its name, and no 64-bit workstation gets a further edition.
    if (d.ProcessorArchitecture == ArchitectureAmd64)
        return text;
    if (d.Major == 4)
        return text + QStringLiteral("4.0 Workstation ");
    // Asked before the XP and 2000 branches, since these would otherwise call a Home system
    // Professional.
    if (d.SuiteMask & SuitePersonal)
        return text + QStringLiteral("Home Edition ");
    if (IsVersion(d, 5, 1))
        return XpWorkstationEdition(d, text);
    if (IsVersion(d, 5, 0))
        return text + QStringLiteral("Professional ");
    return text;
}

QString NtBuildSuffix(const TWindowsVersionData &d, const QString &text)
{
    const quint32 build = d.BuildNumber & 0xFFFF;
    // Windows NT 4 reports "Service Pack 6" for 6a as well; the hotfix flag is what tells them
    // apart.
    if (d.Major == 4 && d.CSDVersion.compare(QLatin1String("Service Pack 6"), Qt::CaseInsensitive) == 0
        && d.HotfixQ246009)
        return text + QStringLiteral("Service Pack 6a (Build %1)").arg(build);
    return text + QStringLiteral("%1 (Build %2)").arg(d.CSDVersion).arg(build);
}

// Created on first use, so a source can be set even while other static objects are still being
// initialised. It stays empty until then.
TSystemReleaseSource &Source()
{
    static TSystemReleaseSource source;
    return source;
}

// A value of an os-release line: shell-like, in double or single quotes or
// bare, with backslash escapes.
QString UnquoteOsReleaseValue(const QString &raw)
{
    QString value = raw.trimmed();
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one. Quotes are removed only as a matching pair.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        result += value[i];
    }
    return result;
}

} // namespace

// The caller's text is the fallback for an unknown platform or version; unreadable data gives the
// error text whatever else is filled in.
QString WindowsVersionText(const TWindowsVersionData &data, const QString &text)
{
    if (!data.Readable)
        return VersionErrorText;
    switch (data.PlatformId) {
    case 0: return QStringLiteral("Microsoft Win32s");
    case 1: return Windows9xText(data, text);
    // Evaluated from the inside out. Extended data of a 32-bit 5.1 workstation, build 2600, with
    // "Service Pack 3" and no edition flags becomes "Microsoft Windows XP ", then gains
    // "Professional " and ends as "Microsoft Windows XP Professional Service Pack 3 (Build 2600)".
    case 2: return NtBuildSuffix(data, NtEdition(data, NtProductName(data, text)));
    default: return text;
    }
}

QString SystemVersionText(const TSystemRelease &release)
{
    // An architecture alone is not enough for a text; a name or a kernel release is needed.
    if (release.PrettyName.isEmpty() && release.KernelRelease.isEmpty())
        return VersionErrorText;
    QStringList details;
    if (!release.KernelRelease.isEmpty())
        details << QStringLiteral("Kernel ") + release.KernelRelease;
    if (!release.Architecture.isEmpty())
        details << release.Architecture;
    // Without a pretty name the text starts with the plain system name: kernel 6.1.0 on x86_64
    // gives "Linux (Kernel 6.1.0, x86_64)".
    QString text = release.PrettyName.isEmpty() ? QStringLiteral("Linux") : release.PrettyName;
    if (!details.isEmpty())
        text += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

// The first PRETTY_NAME line decides. An unreadable file and a file without that line both give an
// empty string, which RunningSystemRelease takes as the sign to try the next path.
QString ReadOsReleasePrettyName(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // sizeof counts the terminating zero, so 13 - 1 skips exactly the 12 characters of the key
        // and its equals sign.
        if (line.startsWith(QLatin1String("PRETTY_NAME=")))
            return UnquoteOsReleaseValue(line.mid(int(sizeof "PRETTY_NAME=") - 1));
    }
    return QString();
}

TSystemRelease RunningSystemRelease()
{
    TSystemRelease release;
    release.PrettyName = ReadOsReleasePrettyName(QStringLiteral("/etc/os-release"));
    // /etc/os-release takes precedence; the copy under /usr/lib is read only when the first gave
    // no name.
    if (release.PrettyName.isEmpty())
        release.PrettyName = ReadOsReleasePrettyName(QStringLiteral("/usr/lib/os-release"));
    release.KernelRelease = QSysInfo::kernelVersion();
    release.Architecture = QSysInfo::currentCpuArchitecture();
    return release;
}

void SetSystemReleaseSource(TSystemReleaseSource source)
{
    // Applies to every later query. Passing an empty source returns to the running system.
    Source() = std::move(source);
}

TSystemRelease CurrentSystemRelease()
{
    // Nothing is cached: each call asks the source or reads the system again.
    return Source() ? Source()() : RunningSystemRelease();
}

void GetWindowsVersionText(QString &text)
{
    // Overwrites text completely; its former content is not used as a fallback.
    text = SystemVersionText(CurrentSystemRelease());
}

TWindowsVersionNumbers KernelVersionNumbers(const QString &release)
{
    // Anchored at the start, with an optional third number and anything allowed after it:
    // "6.8.0-45-generic" gives 6, 8 and 0. The expression is static so it is built once.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(release);
    TWindowsVersionNumbers numbers;
    if (!match.hasMatch())
        return numbers;
    numbers.Major = match.captured(1).toInt();
    numbers.Minor = match.captured(2).toInt();
    // For a release such as "6.8" the third group is empty and toInt yields 0.
    numbers.Build = match.captured(3).toInt();
    return numbers;
}

QString WindowsVersionNumberText()
{
    const TWindowsVersionNumbers n = KernelVersionNumbers(CurrentSystemRelease().KernelRelease);
    return QStringLiteral("%1.%2.%3").arg(n.Major).arg(n.Minor).arg(n.Build);
}
