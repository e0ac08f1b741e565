// The system line of the program information: the Linux form from the
// running or an injected system, the version numbers from the kernel release,
// and the product names of the Windows line over given version data.

#include "framework/info/qorwindowsversion.h"
#include "tests/support/testenv.h"

#include <QScopeGuard>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// Feeds hand-made version data and system releases into the functions that build the system line
// and compares their whole output. The product cases pass data straight to WindowsVersionText, so
// they touch no global state. The Linux cases go through WithRelease, which swaps the source
// shared by GetWindowsVersionText and WindowsVersionNumberText and puts the default back
// afterwards. The last test reads the real machine and therefore depends on that reset. The
// os-release reader is tested on files written into a directory of its own.
TWindowsVersionData Nt(quint32 major, quint32 minor, quint32 build, const char *csd = "")
{
    // Fields that are not set here keep the defaults of the struct, and the product table relies
    // on them: xpPro names neither platform nor product type and is still expected as a
    // Professional system.
    TWindowsVersionData d;
    d.Major = major;
    d.Minor = minor;
    d.BuildNumber = build;
    d.CSDVersion = QString::fromLatin1(csd);
    return d;
}

// Runs Body with the system source giving Release.
template <typename Body>
void WithRelease(const TSystemRelease &release, Body body)
{
    // The lambda holds its own copy of the release, so the source does not depend on the lifetime
    // of the caller's argument.
    SetSystemReleaseSource([release] { return release; });
    // The guard also runs when the body throws. It sets an empty source, not the previous one, so
    // nested calls would lose the outer release after the inner one ends.
    const auto restore = qScopeGuard([] { SetSystemReleaseSource({}); });
    body();
}

} // namespace

// Each variable starts from plain version numbers or a copy of a neighbour and changes only the
// fields that decide its name, so a failing row points to one branch of the product table.
TEST(InfoWindowsVersion, ProductTableOverGivenVersionData)
{
    struct Case
    {
        const char *name;
        TWindowsVersionData data;
        const char *expected;
    };
    auto xpPro = Nt(5, 1, 2600, "Service Pack 3");
    auto win7 = Nt(6, 1, 7601, "Service Pack 1");
    auto win7Home = win7;
    // This mask is the only difference from win7 and puts "Home Edition" between the product name
    // and the service pack.
    win7Home.SuiteMask = 0x0200;
    auto win10 = Nt(10, 0, 19045);
    // A given caption serves as the complete product name; only the build number is added after
    // it.
    win10.WmiCaption = QStringLiteral("Microsoft Windows 10 Pro");
    auto win10NoCaption = Nt(10, 0, 19045);
    auto server2008 = Nt(6, 0, 6002, "Service Pack 2");
    // Version 6.0 with product type 3 is expected as Server 2008. The mask set next adds no
    // edition word to the expected text.
    server2008.ProductType = 3;
    server2008.SuiteMask = 0x0080;
    auto mc2005 = Nt(5, 1, 2600, "Service Pack 2");
    mc2005.MediaCenter = true;
    // The Media Center version selects the year in the name: 4 gives 2005, 2.5 gives 2004, and 0
    // leaves the year out.
    mc2005.MediaCenterVersion = 4;
    auto mc2004 = mc2005;
    mc2004.MediaCenterVersion = 2.5;
    auto mcUnknown = mc2005;
    mcUnknown.MediaCenterVersion = 0;
    // The lower-case service pack must still lead to the 2005 edition, while the line repeats the
    // spelling exactly as it was given.
    auto tablet = Nt(5, 1, 2600, "service pack 2");
    tablet.TabletPC = true;
    auto fundamentals = Nt(5, 1, 2600, "Service Pack 3");
    // The flag replaces the whole product name, including the leading "Microsoft"; service pack
    // and build still follow.
    fundamentals.FundamentalsInstalled = true;
    auto server2003x64 = Nt(5, 2, 3790, "Service Pack 2");
    server2003x64.ProductType = 3;
    server2003x64.ProcessorArchitecture = 9;
    // Shares version 5.2, build 3790 and architecture 9 with server2003x64, so the product type
    // alone separates XP x64 from the server.
    auto xp64 = Nt(5, 2, 3790, "Service Pack 2");
    xp64.ProcessorArchitecture = 9;
    auto nt4 = Nt(4, 0, 1381, "Service Pack 6");
    // The hotfix flag turns "Service Pack 6" into "Service Pack 6a" in the line.
    nt4.HotfixQ246009 = true;
    auto nt4Plain = Nt(4, 0, 1381);
    // Without the extended data the product type comes from the text field: "lanmannt" has to give
    // "NT Server 4.0".
    nt4Plain.Extended = false;
    nt4Plain.ProductTypeText = QStringLiteral("lanmannt");
    auto w2000Advanced = Nt(5, 0, 2195, "Service Pack 4");
    w2000Advanced.ProductType = 2;
    w2000Advanced.SuiteMask = 0x0002;
    auto win95 = Nt(4, 0, 950, "A");
    // Major 4 and minor 0 are also the numbers of NT 4, so the platform must be looked at first.
    // On platform 1 the letter A becomes OSR1 for 95 and SE for 98, and no build number is shown.
    win95.PlatformId = 1;
    auto win98se = Nt(4, 10, 2222, "A");
    win98se.PlatformId = 1;
    auto unreadable = TWindowsVersionData{};
    // Data marked as unreadable gives the error text, whatever the other fields hold.
    unreadable.Readable = false;
    auto win32s = TWindowsVersionData{};
    // Platform 0 is named without version, service pack or build.
    win32s.PlatformId = 0;

    const Case cases[] = {
        {"XP Professional", xpPro, "Microsoft Windows XP Professional Service Pack 3 (Build 2600)"},
        {"Windows 7", win7, "Microsoft Windows 7 Service Pack 1 (Build 7601)"},
        {"Windows 7 Home", win7Home, "Microsoft Windows 7 Home Edition Service Pack 1 (Build 7601)"},
        {"Windows 10 caption", win10, "Microsoft Windows 10 Pro (Build 19045)"},
        {"Windows 10 no caption", win10NoCaption, " (Build 19045)"},
        {"Server 2008", server2008, "Microsoft Windows Server 2008 Service Pack 2 (Build 6002)"},
        {"Media Center 2005", mc2005, "Microsoft Windows XP Media Center Edition 2005 Service Pack 2 (Build 2600)"},
        {"Media Center 2004", mc2004, "Microsoft Windows XP Media Center Edition 2004 Service Pack 2 (Build 2600)"},
        {"Media Center unknown", mcUnknown, "Microsoft Windows XP Media Center Edition Service Pack 2 (Build 2600)"},
        {"Tablet PC 2005", tablet, "Microsoft Windows XP Tablet PC Edition 2005 service pack 2 (Build 2600)"},
        {"Fundamentals", fundamentals, "Windows Fundamentals for Legacy PCs Service Pack 3 (Build 2600)"},
        {"Server 2003 x64", server2003x64,
         "Microsoft Windows Server 2003, Standard x64 EditionService Pack 2 (Build 3790)"},
        {"XP x64", xp64, "Microsoft Windows XP Professional x64 Edition Service Pack 2 (Build 3790)"},
        {"NT 4 SP6a", nt4, "Microsoft Windows NT 4.0 Workstation Service Pack 6a (Build 1381)"},
        {"NT 4 plain data", nt4Plain, "Microsoft Windows NT Server 4.0 (Build 1381)"},
        {"2000 Advanced Server", w2000Advanced,
         "Microsoft Windows 2000 Advanced Server Service Pack 4 (Build 2195)"},
        {"95 OSR1", win95, "Microsoft Windows 95 OSR1 "},
        {"98 SE", win98se, "Microsoft Windows 98 SE "},
        {"unreadable", unreadable, "Fehler bei der Ermittlung der Windows-Version"},
        {"Win32s", win32s, "Microsoft Win32s"},
    };
    for (const Case &c : cases) {
        // Names the row in the failure output, since all rows share one EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowsVersionText(c.data), QString::fromUtf8(c.expected));
    }
}

// The second argument is what the caller already has as its text. It must come back untouched when
// the platform is not known.
TEST(InfoWindowsVersion, UnknownPlatformKeepsTheGivenText)
{
    auto other = Nt(5, 1, 2600);
    other.PlatformId = 3;
    EXPECT_EQ(WindowsVersionText(other, QStringLiteral("unverändert")), QStringLiteral("unverändert"));
    // A known platform with an unknown version, here 4.50, finds no name either; without a second
    // argument the result is then empty.
    auto unknown9x = Nt(4, 50, 1000);
    unknown9x.PlatformId = 1;
    EXPECT_EQ(WindowsVersionText(unknown9x), QString());
}

// A missing name is replaced by "Linux", and the bracket disappears when kernel and architecture
// are both missing. Only a release with nothing in it gives the error text.
TEST(InfoWindowsVersion, LinuxLineFromTheSystemSource)
{
    struct Case
    {
        const char *name;
        // The values are given in the order name, kernel release, architecture.
        TSystemRelease release;
        const char *expected;
    };
    const Case cases[] = {
        {"all known",
         {QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("6.1.0-18-amd64"), QStringLiteral("x86_64")},
         "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64, x86_64)"},
        {"no name", {QString(), QStringLiteral("6.1.0"), QStringLiteral("x86_64")}, "Linux (Kernel 6.1.0, x86_64)"},
        {"name only", {QStringLiteral("Debian GNU/Linux 12"), QString(), QString()}, "Debian GNU/Linux 12"},
        {"nothing", {}, "Fehler bei der Ermittlung der Windows-Version"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WithRelease(c.release, [&] {
            // Starts with a foreign text, so a call that leaves its argument alone fails in every
            // row.
            QString text = QStringLiteral("alt");
            GetWindowsVersionText(text);
            EXPECT_EQ(text, QString::fromUtf8(c.expected));
        });
    }
}

TEST(InfoWindowsVersion, VersionNumbersFromTheKernelRelease)
{
    struct Case
    {
        const char *release;
        int major, minor, build;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0}, {"5.15.153.1-microsoft-standard", 5, 15, 153}, {"6.8", 6, 8, 0},
        {"x", 0, 0, 0},              {"", 0, 0, 0},                                    {"6", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        const TWindowsVersionNumbers n = KernelVersionNumbers(QString::fromLatin1(c.release));
        EXPECT_EQ(n.Major, c.major);
        EXPECT_EQ(n.Minor, c.minor);
        EXPECT_EQ(n.Build, c.build);
    }
    // The same parsing, now through the system source: the suffix "-18-amd64" must not reach the
    // text.
    WithRelease({QString(), QStringLiteral("6.1.0-18-amd64"), QString()},
                [] { EXPECT_EQ(WindowsVersionNumberText(), QStringLiteral("6.1.0")); });
    // A release without numbers still gives a well-formed "0.0.0", not an empty text.
    WithRelease({QString(), QStringLiteral("x"), QString()},
                [] { EXPECT_EQ(WindowsVersionNumberText(), QStringLiteral("0.0.0")); });
}

// The first row has NAME ahead of PRETTY_NAME, so the whole key must match. The last row has NAME
// alone and must give an empty text, as there is no fall-back to it.
TEST(InfoWindowsVersion, OsReleaseValuesLoseQuotesAndEscapes)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("osrelease"));
    struct Case
    {
        const char *content;
        const char *expected;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39'\n", "Fedora Linux 39"},
        {"PRETTY_NAME=Arch\n", "Arch"},
        {"PRETTY_NAME=\"Ein \\\"Test\\\"\"\n", "Ein \"Test\""},
        {"NAME=Debian\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        // All rows use the same path, so an answer remembered from the row before would show up as
        // a failure.
        const QString file = dir + QStringLiteral("/os-release");
        TestEnv::WriteFile(file, QByteArray(c.content));
        EXPECT_EQ(ReadOsReleasePrettyName(file), QString::fromUtf8(c.expected));
    }
    // A file that does not exist gives the same empty text as a file without the key.
    EXPECT_EQ(ReadOsReleasePrettyName(dir + QStringLiteral("/fehlt")), QString());
}

// Runs without an injected source, so the expected values are taken from the machine itself.
TEST(InfoWindowsVersion, RunningSystemNamesItsReleaseAndKernel)
{
    QString text;
    GetWindowsVersionText(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Kernel ") + QSysInfo::kernelVersion())) << text.toStdString();
    // The name is checked only on a Debian 12 system; elsewhere the kernel check above is the
    // whole test.
    if (ReadOsReleasePrettyName(QStringLiteral("/etc/os-release")).startsWith(QLatin1String("Debian GNU/Linux 12"))) {
        EXPECT_TRUE(text.startsWith(QLatin1String("Debian GNU/Linux 12"))) << text.toStdString();
    }
}
