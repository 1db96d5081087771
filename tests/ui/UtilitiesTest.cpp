/*
 * Tests the UI utility helpers: window placements written as text, parsed back, kept in the
 * profile and restored onto widgets; calendar and clock helpers; locale date and time pictures
 * turned into % formats and used to format times; string, number and flag helpers; and the event
 * pump and the message-box hook. The three guards change process-wide state (the default QLocale,
 * the TZ variable, the program's regional formats), and each puts it back in its destructor. A
 * test that needs a locale, zone or set of formats makes a guard at the top of a scope so the next
 * test starts clean.
 */
#include "ui/Utilities.h"
#include "platform/ProfileStore.h"
#include "tests/support/TestEnv.h"
#include "ui/StringTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <functional>

namespace {

// Puts the locale, the time zone or the program's formats back after a test.
class CLocaleGuard {
public:
    // m_saved is built before this body runs, so it holds the default locale from before the
    // change.
    explicit CLocaleGuard(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~CLocaleGuard() { QLocale::setDefault(m_saved); }

private:
    // A default-built QLocale is the current default locale.
    QLocale m_saved;
};

class CZoneGuard {
public:
    // m_had is kept apart from m_saved so that a TZ that was set to an empty value is put back as
    // set, not unset.
    explicit CZoneGuard(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
    }
    ~CZoneGuard()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
    }

private:
    bool m_had;
    QByteArray m_saved;
};

class CFormatsGuard {
public:
    explicit CFormatsGuard(const CRegionalFormats& formats) { SetRegionalFormats(formats); }
    ~CFormatsGuard() { SetRegionalFormats(m_saved); }

private:
    // The default member initialiser runs before the constructor body, so this is the formats in
    // force before SetRegionalFormats.
    CRegionalFormats m_saved = RegionalFormats();
};

} // namespace

// ---- Window placements ----

TEST(WindowPlacement, IsWrittenTopBottomLeftRightAndReadBack)
{
    const CWindowPlacement maximised{QRect(10, 20, 300, 200), 3, true};
    const QString text = FormatWindowPlacement(maximised);
    // QRect(10, 20, 300, 200) has top 20, bottom 20 + 200 = 220, left 10 and right 10 + 300 = 310.
    // MAX stands for show state 3, and the trailing number defaults to 1.
    EXPECT_EQ(text, QStringLiteral("(20,220,10,310),MAX 1"));
    int n = -1, a = -1, b = -1;
    const CWindowPlacement back = ParseWindowPlacement(text, &n);
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.normal, maximised.normal);
    EXPECT_EQ(back.showState, 3);
    EXPECT_EQ(n, 1);
    // A show state with no word of its own (9 here) is written as NORM. The second argument is the
    // trailing number.
    EXPECT_EQ(FormatWindowPlacement({QRect(0, 0, 5, 5), 9, true}, 4),
              QStringLiteral("(0,5,0,5),NORM 4"));
    // MIN reads back as show state 2, and the bracketed pair fills the two extra outputs.
    EXPECT_EQ(ParseWindowPlacement("(1,2,3,4),MIN 5 [6,7]", &n, &a, &b).showState, 2);
    EXPECT_EQ(QList<int>({n, a, b}), QList<int>({5, 6, 7}));
    EXPECT_EQ(GetWindowPlacementFromString("(1,2,3,4),HIDE 1").showState, 0);
    // An unknown show word falls back to state 1, like NORM.
    EXPECT_EQ(GetWindowPlacementFromString("(1,2,3,4),ODD 1").showState, 1);
}

TEST(WindowPlacement, WhatDoesNotParseIsZero)
{
    // A leading space and a coordinate too big for an int each fail the whole parse. All outputs
    // are then zeroed, even the ones given as 99.
    for (const char* text : {"", "hello", " (1,2,3,4),MAX 1", "(99999999999,2,3,4),MAX 1"}) {
        int n = 99, a = 99, b = 99;
        const CWindowPlacement p = ParseWindowPlacement(QLatin1String(text), &n, &a, &b);
        EXPECT_FALSE(p.valid) << text;
        EXPECT_EQ(p.normal, QRect(0, 0, 0, 0));
        EXPECT_EQ(p.showState, 1);
        EXPECT_EQ(QList<int>({n, a, b}), QList<int>({0, 0, 0}));
    }
    // Partly parsed: the fields after the failure are 0, not left over.
    int n = 99;
    const CWindowPlacement p = ParseWindowPlacement("(5,9,x", &n);
    EXPECT_TRUE(p.valid);
    // "(5,9,x" gives top 5 and bottom 9, while left and right stay 0. That makes QRect(x 0, y 5,
    // width 0, height 9 - 5 = 4), and the placement still counts as valid.
    EXPECT_EQ(p.normal, QRect(0, 5, 0, 4));
    EXPECT_EQ(p.showState, 1);
    EXPECT_EQ(n, 0);
    // The show word is read to seven characters: the rest is no number.
    EXPECT_EQ(ParseWindowPlacement("(1,2,3,4),MAXIMIZED 1", &n).showState, 1);
    EXPECT_EQ(n, 0);
    // A show word of any length is cut short rather than rejected, so a very long one still gives
    // a valid placement.
    EXPECT_TRUE(ParseWindowPlacement("(1,2,3,4)," + QString(100000, u'W') + " 1", &n).valid);
}

TEST(WindowPlacement, IsKeptInTheProfileAndRestored)
{
    QWidget saved;
    saved.setGeometry(40, 50, 320, 240);
    SaveWindowPlacement(&saved, QStringLiteral("Test"));
    // The widget's geometry 40, 50, 320, 240 is stored as top 50, bottom 290, left 40, right 360.
    // The show word is NORM because the widget is not maximised.
    EXPECT_EQ(CProfileStore().value("Window Settings/Test").toString(),
              QStringLiteral("(50,290,40,360),NORM 1"));
    QWidget restored;
    restored.setGeometry(1, 1, 100, 100);
    EXPECT_TRUE(RestoreWindowPlacement(&restored, QStringLiteral("Test")));
    EXPECT_EQ(restored.geometry(), QRect(40, 50, 320, 240));
    EXPECT_FALSE(restored.isMaximized());
    CProfileStore().setValue("Window Settings/Big", "(0,300,0,400),MAX 1");
    EXPECT_TRUE(RestoreWindowPlacement(&restored, QStringLiteral("Big")));
    EXPECT_TRUE(restored.isMaximized());
}

TEST(WindowPlacement, APlacementOffEveryScreenOrMissingLeavesTheWindowAlone)
{
    QWidget window;
    window.setGeometry(30, 30, 200, 100);
    CProfileStore profile;
    // This rectangle lies far off any screen.
    profile.setValue("Window Settings/Gone", "(-5000,-4800,-9000,-8700),NORM 1");
    profile.setValue("Window Settings/Junk", "junk");
    // Top equals bottom and left equals right, so the rectangle has no area.
    profile.setValue("Window Settings/Flat", "(10,10,10,10),NORM 1");
    for (const char* key : {"Gone", "Junk", "Flat", "Missing"})
        EXPECT_FALSE(RestoreWindowPlacement(&window, QLatin1String(key))) << key;
    EXPECT_EQ(window.geometry(), QRect(30, 30, 200, 100));
}

// ---- Calendar and clock ----

TEST(Calendar, DaysInMonthFollowsTheCenturyRule)
{
    QList<int> year2023;
    for (int m = 1; m <= 12; ++m)
        year2023 << DaysInMonth(m, 2023);
    EXPECT_EQ(year2023, QList<int>({31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
    // 1900 is divisible by 100 but not by 400, so it is not a leap year. 2000 is divisible by 400,
    // so it is. Months 0 and 13 are out of range and give 0.
    EXPECT_EQ(QList<int>({DaysInMonth(2, 1900), DaysInMonth(2, 2000), DaysInMonth(2, 2024),
                          DaysInMonth(2, 2100), DaysInMonth(0, 2024), DaysInMonth(13, 2024)}),
              QList<int>({28, 29, 29, 28, 0, 0}));
}

TEST(Calendar, UtcOffsetIsPositiveEastOfUtcAndKeepsHalfHours)
{
    // POSIX TZ strings count hours west of UTC, so "JST-9" is nine hours east, 32400 seconds.
    // "IST-5:30" gives 5 * 3600 + 1800 = 19800.
    const std::pair<const char*, int> zones[] = {
        {"JST-9", 9 * 3600}, {"IST-5:30", 5 * 3600 + 1800}, {"MST7", -7 * 3600}, {"UTC0", 0}};
    for (const auto& [zone, offset] : zones) {
        CZoneGuard guard(zone);
        EXPECT_EQ(GetUtcOffset(), offset) << zone;
    }
}

TEST(Calendar, DayNamesStartOnSunday)
{
    QString name = QStringLiteral("kept");
    // Numbers 0 and 8 are outside 1..7 and leave the string as it was.
    GetDayName(0, name);
    GetDayName(8, name);
    EXPECT_EQ(name, QStringLiteral("kept"));
    GetDayName(1, name);
    EXPECT_EQ(name, QStringLiteral("Sunday"));
    GetDayName(7, name);
    EXPECT_EQ(name, QStringLiteral("Saturday"));
}

TEST(Calendar, ParsesStoredWrittenAndLocalDates)
{
    CLocaleGuard locale("de_DE");
    int y, mo, d, h, mi, s;
    ASSERT_TRUE(ParseDateParts(QStringLiteral("2024-02-29 13:45:10"), y, mo, d, h, mi, s));
    EXPECT_EQ(QList<int>({y, mo, d, h, mi, s}), QList<int>({2024, 2, 29, 13, 45, 10}));
    // A written month name is accepted, and missing seconds read as 0.
    ASSERT_TRUE(ParseDateParts(QStringLiteral("5/March/2023 08:15"), y, mo, d, h, mi, s));
    EXPECT_EQ(QList<int>({y, mo, d, h, mi, s}), QList<int>({2023, 3, 5, 8, 15, 0}));
    ASSERT_TRUE(ParseDateParts(QStringLiteral("31.12.2022"), y, mo, d, h, mi, s));
    EXPECT_EQ(QList<int>({y, mo, d}), QList<int>({2022, 12, 31}));
    // A two-digit year is the one near today.
    ASSERT_TRUE(ParseDateParts(QStringLiteral("31.12.22"), y, mo, d, h, mi, s));
    EXPECT_EQ(QList<int>({y, mo, d}), QList<int>({2022, 12, 31}));
    // These cases cover empty text, a word, 31 February, month 13 and a negative year. A failure
    // sets all six outputs to 0, which is why their sum, 42 before the call, must come back as 0.
    for (const char* bad : {"", "soon", "31.02.2023", "2023-13-01", "1/2/-001"}) {
        y = mo = d = h = mi = s = 7;
        EXPECT_FALSE(ParseDateParts(QLatin1String(bad), y, mo, d, h, mi, s)) << bad;
        EXPECT_EQ(y + mo + d + h + mi + s, 0);
    }
}

// ---- Pictures and formats ----

TEST(Pictures, TimePicturesBecomeFormats)
{
    bool twelve = true;
    // HH and mm become zero-padded %H and %M, and the output flag reports a 24-hour picture.
    EXPECT_EQ(TimePictureToFormat(QStringLiteral("HH:mm"), twelve), QStringLiteral("%H:%M"));
    EXPECT_FALSE(twelve);
    // h becomes %#I, an hour with no leading zero, and marks the picture as twelve-hour. The tt
    // becomes nothing, but the space before it stays.
    EXPECT_EQ(TimePictureToFormat(QStringLiteral("h:mm tt"), twelve), QStringLiteral("%#I:%M "));
    EXPECT_TRUE(twelve);
    // Single H, m and s take the # no-padding form. A run of three h gives no output.
    EXPECT_EQ(TimePictureToFormat(QStringLiteral("H.m.s hhh"), twelve),
              QStringLiteral("%#H.%#M.%#S "));
    // Here a tt at the very start stays as literal text and does not set the twelve-hour flag.
    EXPECT_EQ(TimePictureToFormat(QStringLiteral("tt hh:ss"), twelve), QStringLiteral("tt %I:%S"));
    EXPECT_FALSE(twelve);
}

TEST(Pictures, DatePicturesBecomeFormats)
{
    EXPECT_EQ(DatePictureToFormat(QStringLiteral("dd/MM/yyyy")), QStringLiteral("%d/%m/%Y"));
    EXPECT_EQ(DatePictureToFormat(QStringLiteral("yyyy-M-d")), QStringLiteral("%Y-%#m-%#d"));
    EXPECT_EQ(DatePictureToFormat(QStringLiteral("d MMMM yyyy")), QStringLiteral("%#d %B %Y"));
    EXPECT_EQ(DatePictureToFormat(QStringLiteral("ddd, MMM yy")), QStringLiteral("%a, %b %y"));
    // Runs with no matching item (y, yyy, yyyyy, MMMMM) give nothing, while the spaces between
    // them are kept.
    EXPECT_EQ(DatePictureToFormat(QStringLiteral("dddd y yyy yyyyy MMMMM")),
              QStringLiteral("%A    "));
}

TEST(Pictures, DesktopSettingsComeFromTheLocale)
{
    struct {
        const char* locale;
        const char* date;
        const char* time;
        const char* am;
    } const cases[] = {
        {"en_US", "M/d/yy", "h:mm tt", "AM"},
        {"de_DE", "dd.MM.yy", "HH:mm", "AM"},
        {"ko_KR", "yy. M. d.", "h:mm tt", "오전"},
        {"bg_BG", "d.MM.yy г.", "H:mm ч.", "пр.об."},
    };
    for (const auto& c : cases) {
        CLocaleGuard locale(c.locale);
        QString date, time, am;
        // The keys are the desktop's regional-setting names, each answered from the current
        // default QLocale.
        ASSERT_TRUE(ReadIntlSetting(QStringLiteral("sShortDate"), date));
        ASSERT_TRUE(ReadIntlSetting(QStringLiteral("sTimeFormat"), time));
        ASSERT_TRUE(ReadIntlSetting(QStringLiteral("s1159"), am));
        EXPECT_EQ(date, QString::fromUtf8(c.date)) << c.locale;
        EXPECT_EQ(time, QString::fromUtf8(c.time)) << c.locale;
        EXPECT_EQ(am, QString::fromUtf8(c.am)) << c.locale;
    }
    QString untouched = QStringLiteral("x");
    // An unknown key returns false and leaves the output string untouched.
    EXPECT_FALSE(ReadIntlSetting(QStringLiteral("sCurrency"), untouched));
    EXPECT_EQ(untouched, QStringLiteral("x"));
}

TEST(Pictures, RegionalFormatsOfAnAmericanDesktop)
{
    CLocaleGuard locale("en_US");
    const CRegionalFormats formats = ReadRegionalFormats();
    // The en_US short date "M/d/yy" and time "h:mm tt" go through the same picture conversions as
    // the tests above.
    EXPECT_EQ(formats.dateFormat, QStringLiteral("%#m/%#d/%y"));
    EXPECT_EQ(formats.timeFormat, QStringLiteral("%#I:%M "));
    EXPECT_TRUE(formats.twelveHour);
    EXPECT_EQ(formats.pmDesignator, QStringLiteral("PM"));
    EXPECT_EQ(formats.utcOffset, GetUtcOffset());
}

TEST(Formatting, FormatDateTimeKnowsEveryItemInEnglish)
{
    // The locale is French, yet day and month names come out in English.
    CLocaleGuard locale("fr_FR");
    const CDateTime afternoon(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatDateTime(afternoon, QStringLiteral("%A %d %B %Y %H:%M:%S")),
              QStringLiteral("Tuesday 05 March 2024 14:07:09"));
    EXPECT_EQ(
        FormatDateTime(afternoon, QStringLiteral("%a %b %#d/%#m/%y %I %#I:%#M:%#S %p %#H %%")),
        QStringLiteral("Tue Mar 5/3/24 02 2:7:9 PM 14 %"));
    const CDateTime midnight(2009, 11, 1);
    // Midnight shows as hour 12 under %I, and %p takes the AM text passed in ("vm") instead of AM.
    EXPECT_EQ(FormatDateTime(midnight, QStringLiteral("%I%p %y"), QStringLiteral("vm"),
                             QStringLiteral("nm")),
              QStringLiteral("12vm 09"));
    // Unknown items such as %Q, and a trailing lone %, are copied as they stand.
    EXPECT_EQ(FormatDateTime(midnight, QStringLiteral("%Q %#Q 100%")),
              QStringLiteral("%Q %#Q 100%"));
    // A default-built CDateTime formats to an empty string.
    EXPECT_EQ(FormatDateTime(CDateTime(), QStringLiteral("%Y")), QString());
}

TEST(Formatting, TimeOfDayInTwelveHourModeSaysNoon)
{
    CRegionalFormats twelve;
    twelve.timeFormat = QStringLiteral("%#I:%M ");
    twelve.twelveHour = true;
    twelve.amDesignator = QStringLiteral("AM");
    twelve.pmDesignator = QStringLiteral("PM");
    {
        CFormatsGuard guard(twelve);
        // Exactly 12:00 in twelve-hour mode replaces the PM designator with "noon". A minute later
        // it is PM again.
        EXPECT_EQ(FormatTimeOfDay(12, 0), QStringLiteral("12:00 noon"));
        EXPECT_EQ(FormatTimeOfDay(12, 1), QStringLiteral("12:01 PM"));
        EXPECT_EQ(FormatTimeOfDay(0, 0), QStringLiteral("12:00 AM"));
        EXPECT_EQ(FormatTimeOfDay(9, 30), QStringLiteral("9:30 AM"));
        // Hour 24 is shown as 12:00 PM, not as noon.
        EXPECT_EQ(FormatTimeOfDay(24, 0), QStringLiteral("12:00 PM"));
    }
    CFormatsGuard guard{CRegionalFormats()};
    // With default formats the time is 24-hour with zero padding.
    EXPECT_EQ(FormatTimeOfDay(9, 5), QStringLiteral("09:05"));
}

// ---- Texts, numbers ----

TEST(Texts, SplitStripAndRemove)
{
    // A trailing separator yields an empty last field, and an empty input yields one empty field.
    EXPECT_EQ(SplitString(QStringLiteral("a,b,"), QStringLiteral(",")),
              QStringList({"a", "b", ""}));
    EXPECT_EQ(SplitString(QString(), QStringLiteral(",")), QStringList({""}));
    // The separator is matched as a whole string, so a single ':' inside a field is kept.
    EXPECT_EQ(SplitString(QStringLiteral("a::b:c"), QStringLiteral("::")),
              QStringList({"a", "b:c"}));
    // With an empty separator the input comes back as one field.
    EXPECT_EQ(SplitString(QStringLiteral("abc"), QString()), QStringList({"abc"}));
    // Everything from the first '#' on is cut.
    EXPECT_EQ(StripAfterHash(QStringLiteral("name#12#3")), QStringLiteral("name"));
    EXPECT_EQ(StripAfterHash(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(RemoveChars(QStringLiteral("a,b,c"), QStringLiteral(",")), QStringLiteral("abc"));
    EXPECT_EQ(RemoveChars(QStringLiteral(",a,,b,"), QStringLiteral(",")), QStringLiteral("ab"));
    // Every character listed in the second string is removed, wherever it appears.
    EXPECT_EQ(RemoveChars(QStringLiteral("\nfree, text\n"), QStringLiteral(",\n")),
              QStringLiteral("free text"));
}

TEST(Texts, TheUserNameComesFromTheAccountWithoutEnvironment)
{
    const QByteArray user = qgetenv("USER"), logname = qgetenv("LOGNAME");
    qputenv("USER", "anna");
    QString name;
    // The USER variable is read first when it is set.
    EXPECT_TRUE(GetWindowsUserName(name));
    EXPECT_EQ(name, QStringLiteral("anna"));
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    // With neither variable set, the name still comes back, taken from the account.
    EXPECT_TRUE(GetWindowsUserName(name));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_NE(name, QStringLiteral("anna"));
    if (!user.isEmpty())
        qputenv("USER", user);
    if (!logname.isEmpty())
        qputenv("LOGNAME", logname);
}

TEST(Numbers, ModifierKeysAndVersionComparison)
{
    // 162 maps to 1 and 16 to 2. A key not in the table (18) gives -1.
    EXPECT_EQ(LookupIdTable(162), 1);
    EXPECT_EQ(LookupIdTable(16), 2);
    EXPECT_EQ(LookupIdTable(18), -1);
    // These cases hold when the first value, cut toward zero to the given number of decimals, is
    // at most the second. For example, 2.25 cuts to 2.2, and -2.29 cuts to -2.2.
    EXPECT_TRUE(CompareDoubles(2.25, 2.2, 1));
    EXPECT_FALSE(CompareDoubles(2.5, 2.2, 1));
    EXPECT_TRUE(CompareDoubles(-2.29, -2.2, 1));
    EXPECT_TRUE(CompareDoubles(1e300, 2e300, 2));
    EXPECT_FALSE(CompareDoubles(2e300, 1e300, 2));
    int flags = 0x5;
    // 0x5 with 0x2 set is 0x7, and clearing 0x4 leaves 0x3.
    EXPECT_EQ(ClearFlags(SetFlags(flags, 0x2), 0x4), 0x3);
    // The flags helpers work on 64-bit values, so bit 40 survives.
    EXPECT_TRUE(TestFlags(qint64(1) << 40, qint64(1) << 40));
}

// ---- Events and messages ----

TEST(Pumping, DeliversWhatIsPostedAndStopsAtAFlood)
{
    int delivered = 0;
    QTimer::singleShot(0, qApp, [&] { ++delivered; });
    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    // Both a zero-delay timer and a queued call are delivered by one pump, which returns true when
    // no quit arrived.
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(delivered, 2);

    // A handler that posts itself again would never let a naive pump return.
    int flood = 0;
    std::function<void()> again = [&] {
        if (++flood < 1000000)
            QMetaObject::invokeMethod(qApp, again, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(qApp, again, Qt::QueuedConnection);
    EXPECT_TRUE(PumpMessages());
    EXPECT_GT(flood, 1);
    // The pump stops after a bounded number of deliveries, so a handler that posts itself again
    // runs at most about ten thousand times per pump.
    EXPECT_LE(flood, 10001);
    flood = 1000000; // the last one posted stops the chain
    // Once flood reaches the limit, the next handler posts nothing more, so this pump drains the
    // chain.
    PumpMessages();
}

TEST(Pumping, AQuitRequestStopsThePump)
{
    QObject receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Quit));
    // The Quit event makes this pump return false. The request is used up, so the next pump
    // returns true.
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(PumpMessages());
}

TEST(Pumping, WaitingDeliversEventsWithoutSpinning)
{
    bool fired = false;
    QTimer::singleShot(50, qApp, [&] { fired = true; });
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu = std::clock();
    WaitPumping(300);
    const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
    const qint64 wallMs = wall.elapsed();
    EXPECT_TRUE(fired);
    EXPECT_GE(wallMs, 299);
    // Bounds a busy machine cannot reach: a wait taken in seconds, or one
    // that never ends.
    EXPECT_LT(wallMs, 30000);
    // Spending less CPU time than half the wall time shows the wait blocks between events instead
    // of polling.
    EXPECT_LT(cpuMs, wallMs * 0.5);
    wall.restart();
    WaitPumping(0);
    // A zero or negative wait returns without blocking.
    WaitPumping(-5);
    EXPECT_LT(wall.elapsed(), 30000);
}

TEST(Pumping, QuittingEndsAWait)
{
    qint64 waited = -1;
    // The wait runs inside exec(), so quit() fired 50 ms in ends both the wait and the event loop,
    // long before the 120 s timeout.
    QTimer::singleShot(0, qApp, [&] {
        QTimer::singleShot(50, qApp, &QCoreApplication::quit);
        QElapsedTimer wall;
        wall.start();
        WaitPumping(120000);
        waited = wall.elapsed();
    });
    QCoreApplication::exec();
    EXPECT_GE(waited, 0);
    EXPECT_LT(waited, 60000);
}

TEST(Messages, GoThroughTheMessageBoxHook)
{
    CRecordingMessages& messages = CRecordingMessages::Current();
    // The set answer is used for the next message only. The one after it gets kIdOk.
    messages.Answer(kIdCancel);
    EXPECT_EQ(ShowMessage(QStringLiteral("Saved.")), kIdCancel);
    EXPECT_EQ(ShowStringMessage(IDS_CHOOSE_TASK), kIdOk);
    // The hook records each text in order, with string resources already loaded.
    EXPECT_EQ(messages.Texts(), QStringList({"Saved.", LoadStringRes(IDS_CHOOSE_TASK)}));
}
