/*
 * Tests CHtmlView from a shown 500 by 300 window, reading its text, location, scroll state and the
 * signals it sends. CViewRecorder turns each of the view's five signals into a line of text, in
 * order. Its refuse flag is written into BeforeNavigate's cancel pointer, so a test can turn down
 * a navigation. Tests write pages with WriteTestFile and check what Navigate, Refresh and GoBack
 * return and show: local pages, links, a plain QTextBrowser's layout, refused addresses and
 * special files, XML as an indented tree, bad or huge XML. Printing is checked through
 * CPrintAnswers, which answers the printer dialog and preview through the print hook.
 */
#include "ui/HtmlView.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waiting.h"

#include <QFile>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>

namespace {

// Everything the view tells its owner, in order.
class CViewRecorder : public QObject {
public:
    // The recorder is the context of each connection, so they end with it; made after a first
    // navigation, it records only what follows.
    explicit CViewRecorder(CHtmlView& view)
    {
        connect(&view, &CHtmlView::BeforeNavigate, this, [this](const QUrl& url, bool* cancel) {
            events << QStringLiteral("before ") + url.toString();
            *cancel = refuse;
        });
        connect(&view, &CHtmlView::NavigateComplete, this,
                [this](const QUrl& url) { events << QStringLiteral("done ") + url.toString(); });
        connect(&view, &CHtmlView::NavigateError, this, [this](const QUrl&, const QString& text) {
            events << QStringLiteral("error ") + text;
        });
        connect(&view, &CHtmlView::StatusTextChange, this,
                [this](const QString& text) { events << QStringLiteral("status ") + text; });
        connect(&view, &CHtmlView::TitleChange, this,
                [this](const QString& text) { events << QStringLiteral("title ") + text; });
    }
    QStringList events;
    bool refuse = false;
};

// The middle of some text of the page, in the view's viewport.
QPoint PointOf(CHtmlView& view, const QString& text)
{
    // The first match of the text; its middle position, for example 13 for a match from 10 to 17,
    // is turned into viewport coordinates.
    const QTextCursor found = view.document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor middle(view.document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    return view.cursorRect(middle).center();
}

class HtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shown and exposed so that layout, scroll bars and mouse positions are those of a real
        // window.
        m_view.resize(500, 300);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view, Waiting::kCeilingMs));
    }
    CHtmlView m_view;
};

} // namespace

TEST_F(HtmlViewTest, ShowsALocalPageAndTellsItsTitle)
{
    const QString page =
        WriteTestFile(QStringLiteral("page.htm"), "<html><head><title>First</title></head>"
                                                  "<body><p>Hello there</p></body></html>");
    CViewRecorder seen(m_view);
    ASSERT_TRUE(m_view.Navigate(page));
    const QUrl url = QUrl::fromLocalFile(page);
    EXPECT_EQ(m_view.LocationUrl(), url);
    EXPECT_EQ(m_view.LocationName(), QStringLiteral("First"));
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("Hello there")));
    // Before, then done, then the title, in that order.
    EXPECT_EQ(seen.events, (QStringList{QStringLiteral("before ") + url.toString(),
                                        QStringLiteral("done ") + url.toString(),
                                        QStringLiteral("title First")}));
    // A "file:" address is the same page.
    EXPECT_TRUE(m_view.Navigate(url.toString()));
    EXPECT_EQ(m_view.LocationUrl(), url);
}

TEST_F(HtmlViewTest, TheSamePageIsReadAgainFromItsFile)
{
    const QString page = WriteTestFile(QStringLiteral("same.htm"), "<p>old text</p>");
    ASSERT_TRUE(m_view.Navigate(page));
    WriteTestFile(QStringLiteral("same.htm"), "<p>new text</p>");
    // Navigating to the same path reads the file again rather than keeping the old text.
    ASSERT_TRUE(m_view.Navigate(page));
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("new text")))
        << m_view.toPlainText().toStdString();

    WriteTestFile(QStringLiteral("same.htm"), "<p>newest text</p>");
    EXPECT_TRUE(m_view.Refresh());
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("newest text")));

    // Gone from the disk: the page stays, the reason is told.
    QFile::remove(page);
    CViewRecorder seen(m_view);
    // With the file gone, Refresh fails with a single error event and keeps the shown text.
    EXPECT_FALSE(m_view.Refresh());
    EXPECT_EQ(seen.events,
              QStringList{QStringLiteral("error ") + page + QStringLiteral(" does not exist")});
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("newest text")));
}

TEST_F(HtmlViewTest, APageEndsUpLaidOutAndScrolledAsAPlainBrowserShowsIt)
{
    // Pages from one that fits to one many times the view, some fitting only
    // without the scroll bar (their rows wrap once more beside it), each
    // shown at its anchor and then again from the history.
    QTextBrowser plain;
    plain.resize(m_view.size());
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain, Waiting::kCeilingMs));
    // Cell texts of 40 to 68 characters (40 + row % 29), so rows wrap at different points.
    const QByteArray words = "some words that wrap at about the width of the view, more or less";
    QStringList pages;
    // Page n has n * n rows stepped by n / 4 + 1; for n = 8 that is rows 0, 3, ..., 63, and only
    // row 63 falls in the last step and holds the "end" anchor.
    for (int rows = 1; rows <= 24; ++rows) {
        QByteArray html = "<table width=\"99%\" border=\"1\">";
        for (int row = 0; row < rows * rows; row += rows / 4 + 1)
            html += "<tr><td>" + words.left(40 + row % 29) + "</td><td>" +
                    (row >= rows * rows - rows / 4 - 1 ? "<a name=\"end\">end</a>" : "x") +
                    "</td></tr>";
        pages << QUrl::fromLocalFile(
                     WriteTestFile(QStringLiteral("rows%1.htm").arg(rows), html + "</table>"))
                     .toString();
    }
    // Compares scroll bar visibility, scroll position and document size with the plain browser
    // after each step.
    const auto same = [&](const char* step) {
        EXPECT_EQ(m_view.verticalScrollBar()->isVisible(), plain.verticalScrollBar()->isVisible())
            << step << " " << m_view.source().toString().toStdString();
        EXPECT_EQ(m_view.verticalScrollBar()->value(), plain.verticalScrollBar()->value()) << step;
        EXPECT_EQ(m_view.document()->size(), plain.document()->size()) << step;
    };
    for (const QString& page : pages) {
        ASSERT_TRUE(m_view.Navigate(page + QStringLiteral("#end")));
        plain.setSource(QUrl(page + QStringLiteral("#end")));
        same("at the anchor");
        // Going to the first page and back checks the position restored from the history.
        ASSERT_TRUE(m_view.Navigate(pages.first()));
        plain.setSource(QUrl(pages.first()));
        ASSERT_TRUE(m_view.GoBack());
        plain.backward();
        same("back");
    }
}

TEST_F(HtmlViewTest, TheOwnerMayRefuseANavigation)
{
    const QString first = WriteTestFile(QStringLiteral("first.htm"), "<p>first page</p>");
    const QString second = WriteTestFile(QStringLiteral("second.htm"), "<p>second page</p>");
    ASSERT_TRUE(m_view.Navigate(first));
    CViewRecorder seen(m_view);
    seen.refuse = true;
    // Refused, Navigate returns false and the first page, its location and its text stay; only the
    // before event is recorded.
    EXPECT_FALSE(m_view.Navigate(second));
    EXPECT_EQ(m_view.LocationUrl(), QUrl::fromLocalFile(first));
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("first page")));
    EXPECT_EQ(seen.events,
              QStringList{QStringLiteral("before ") + QUrl::fromLocalFile(second).toString()});
}

TEST_F(HtmlViewTest, LinksUnderTheMouseAndClickedGoThroughTheOwner)
{
    const QString other = WriteTestFile(QStringLiteral("other.htm"), "<p>the other page</p>");
    const QString page = WriteTestFile(
        QStringLiteral("links.htm"), "<html><body><p>Sort by <a href=\"#@ProjName\">Project</a></p>"
                                     "<p><a href=\"other.htm\">Elsewhere</a></p></body></html>");
    ASSERT_TRUE(m_view.Navigate(page));
    CViewRecorder seen(m_view);

    // Hovering a link sets the status text to its address made absolute against the page; a point
    // with no link clears it.
    QTest::mouseMove(m_view.viewport(), PointOf(m_view, QStringLiteral("Project")));
    const QString fragment = QUrl::fromLocalFile(page).toString() + QStringLiteral("#@ProjName");
    EXPECT_EQ(m_view.StatusText(), fragment);
    QTest::mouseMove(m_view.viewport(), QPoint(480, 280));
    EXPECT_EQ(m_view.StatusText(), QString());

    // A refused click leaves the page as it is.
    seen.refuse = true;
    // The click reaches BeforeNavigate with the fragment address and, refused, leaves the location
    // as it was.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {},
                      PointOf(m_view, QStringLiteral("Project")));
    EXPECT_TRUE(seen.events.contains(QStringLiteral("before ") + fragment))
        << seen.events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_view.LocationUrl(), QUrl::fromLocalFile(page));

    // A relative link is followed when the owner lets it.
    seen.refuse = false;
    seen.events.clear();
    // The relative link is resolved against the page's folder.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {},
                      PointOf(m_view, QStringLiteral("Elsewhere")));
    EXPECT_EQ(m_view.LocationUrl(), QUrl::fromLocalFile(other));
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("the other page")));
    // The status text of the link clicked is cleared by the navigation.
    EXPECT_EQ(m_view.StatusText(), QString());
    EXPECT_TRUE(m_view.GoBack());
    EXPECT_EQ(m_view.LocationUrl(), QUrl::fromLocalFile(page));
}

TEST_F(HtmlViewTest, OnlyLocalExistingPagesAreShown)
{
    CViewRecorder seen(m_view);
    // A remote address, a missing file, a directory and an empty string are each refused with one
    // error event; nothing was shown before, so the location stays empty.
    EXPECT_FALSE(m_view.Navigate(QStringLiteral("https://www.dunmere.com/kelvane")));
    EXPECT_FALSE(m_view.Navigate(TestEnv::TestDir() + QStringLiteral("/missing.htm")));
    EXPECT_FALSE(m_view.Navigate(TestEnv::TestDir()));
    EXPECT_FALSE(m_view.Navigate(QString()));
    ASSERT_EQ(seen.events.filter(QStringLiteral("error ")).size(), 4);
    EXPECT_TRUE(seen.events.contains(
        QStringLiteral("error Only pages stored on this computer can be shown; "
                       "https://www.dunmere.com/kelvane is not one.")));
    EXPECT_TRUE(seen.events.contains(QStringLiteral("error ") + TestEnv::TestDir() +
                                     QStringLiteral("/missing.htm does not exist")));
    EXPECT_TRUE(m_view.LocationUrl().isEmpty());
}

TEST_F(HtmlViewTest, PipesAndDevicesAreNeverRead)
{
    const QString pipe = TestEnv::TestDir() + QStringLiteral("/pipe.htm");
    // A named pipe and a link to /dev/zero: reading either would block or never end, so both must
    // be refused unread.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = TestEnv::TestDir() + QStringLiteral("/zero.xml");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    CViewRecorder seen(m_view);
    EXPECT_FALSE(m_view.Navigate(pipe));
    EXPECT_FALSE(m_view.Navigate(zero));
    EXPECT_EQ(seen.events.filter(QStringLiteral(" is not a regular file")).size(), 2)
        << seen.events.join(QLatin1Char('\n')).toStdString();
    // Nor is a picture of a page that names one.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), TestEnv::TestDir() + "/zero.png"));
    // Pictures naming those files still let the page load to its last paragraph.
    const QString page = WriteTestFile(QStringLiteral("pictures.htm"),
                                       "<p>before</p><img src='zero.png'><img src='pipe.htm'>"
                                       "<p>after</p>");
    ASSERT_TRUE(m_view.Navigate(page));
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("after")));
}

TEST_F(HtmlViewTest, XmlIsShownAsAnIndentedTree)
{
    // The file's own encoding counts: é is one byte in Latin-1.
    const QString xml =
        WriteTestFile(QStringLiteral("data.xml"),
                      "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
                      "<xml xmlns:z='#RowsetSchema'><!-- rows --><rs><z:row a='1' b='caf\xe9'/>"
                      "<name>Ann &amp; Bob</name></rs></xml>");
    ASSERT_TRUE(m_view.Navigate(xml));
    QStringList lines;
    // Lines are trimmed so the text compares without indentation, which the block margins check
    // below.
    for (const QString& line : m_view.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.trimmed();
    // Attributes come out in double quotes, the entity as "&" and the comment kept.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("<xml xmlns:z=\"#RowsetSchema\">"),
                                  QStringLiteral("<!-- rows -->"), QStringLiteral("<rs>"),
                                  QString::fromUtf8("<z:row a=\"1\" b=\"café\"/>"),
                                  QStringLiteral("<name>Ann & Bob</name>"), QStringLiteral("</rs>"),
                                  QStringLiteral("</xml>")}));
    // Deeper lines sit further right.
    const QTextBlock row = m_view.document()->find(QStringLiteral("z:row")).block();
    const QTextBlock rs = m_view.document()->find(QStringLiteral("<rs>")).block();
    EXPECT_GT(row.blockFormat().leftMargin(), rs.blockFormat().leftMargin());
    // An XML page's location name is its file name.
    EXPECT_EQ(m_view.LocationName(), QStringLiteral("data.xml"));
}

TEST_F(HtmlViewTest, BadOrHugeXmlIsRefusedWithItsReason)
{
    const QString page = WriteTestFile(QStringLiteral("kept.htm"), "<p>kept</p>");
    ASSERT_TRUE(m_view.Navigate(page));
    CViewRecorder seen(m_view);
    const QString bad = WriteTestFile(QStringLiteral("bad.xml"), "<a><b></a>");
    EXPECT_FALSE(m_view.Navigate(bad));
    // The before event and then the error, which names the file and the line.
    ASSERT_EQ(seen.events.size(), 2);
    EXPECT_TRUE(seen.events.at(1).startsWith(QStringLiteral("error ") + bad +
                                             QStringLiteral(" is not well-formed XML: line 1")))
        << seen.events.at(1).toStdString();

    // Far more than memory holds (a sparse file): refused by its size, before
    // it is read.
    const QString huge = WriteTestFile(QStringLiteral("huge.xml"), "<rows>");
    // 64 << 30 bytes is 65536 MB; the limit is checked from the size, and the 30 second bound
    // shows the file is not read.
    ASSERT_TRUE(QFile::resize(huge, qint64(64) << 30));
    seen.events.clear();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(m_view.Navigate(huge));
    EXPECT_LT(timer.elapsed(), 30000);
    ASSERT_EQ(seen.events.size(), 2);
    EXPECT_TRUE(seen.events.at(1).contains(QStringLiteral("is too large to show (65536.0 MB")))
        << seen.events.at(1).toStdString();
    // The refused file leaves the earlier page shown.
    EXPECT_TRUE(m_view.toPlainText().contains(QStringLiteral("kept")));
}

namespace {

class CPrintAnswers : public IHtmlPrintHook {
public:
    // Installed for the object's lifetime only, so each test's answers end with its scope.
    CPrintAnswers() { SetHtmlPrintHook(this); }
    ~CPrintAnswers() override { SetHtmlPrintHook(nullptr); }
    bool ChoosePrinter(QPrinter&, QWidget*) override
    {
        // Counts the times the dialog is asked for; answer decides whether printing goes on.
        ++asked;
        return answer;
    }
    void ShowPreview(QPrinter& printer, QWidget*,
                     const std::function<void(QPrinter*)>& paint) override
    {
        ++previews;
        // The preview paints straight onto the printer it is given, so a preview also writes the
        // PDF.
        paint(&printer);
    }
    bool answer = true;
    int asked = 0;
    int previews = 0;
};

} // namespace

TEST_F(HtmlViewTest, PrintsAndPreviewsOnTheGivenPrinter)
{
    QByteArray body = "<html><body><h1>Report</h1>";
    // 200 paragraphs make the report longer than one printed page.
    for (int i = 0; i < 200; ++i)
        body += "<p>Line " + QByteArray::number(i) + "</p>";
    ASSERT_TRUE(
        m_view.Navigate(WriteTestFile(QStringLiteral("report.htm"), body + "</body></html>")));

    QPrinter printer(QPrinter::HighResolution);
    // PDF output into the test directory stands in for a real device; SetPrinter makes the view
    // use this printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = TestEnv::TestDir() + QStringLiteral("/report.pdf");
    printer.setOutputFileName(pdf);
    m_view.SetPrinter(&printer);

    CPrintAnswers answers;
    answers.answer = false;
    // A declined dialog prints nothing and creates no file.
    EXPECT_FALSE(m_view.Print());
    EXPECT_EQ(answers.asked, 1);
    EXPECT_FALSE(QFile::exists(pdf));

    answers.answer = true;
    EXPECT_TRUE(m_view.Print());
    const QByteArray printed = ReadTestFile(pdf);
    EXPECT_TRUE(printed.startsWith("%PDF"));
    // Several pages, drawn as vectors.
    EXPECT_GE(printed.count("/Type /Page\n") + printed.count("/Type /Page "), 2) << printed.size();

    QFile::remove(pdf);
    EXPECT_TRUE(m_view.PrintPreview());
    EXPECT_EQ(answers.previews, 1);
    EXPECT_TRUE(ReadTestFile(pdf).startsWith("%PDF"));

    // Without a dialog, straight to the printer.
    QFile::remove(pdf);
    // Print(false) skips the dialog, so the count stays at 2 while the file is still written.
    EXPECT_TRUE(m_view.Print(false));
    EXPECT_EQ(answers.asked, 2);
    EXPECT_TRUE(QFile::exists(pdf));
}
