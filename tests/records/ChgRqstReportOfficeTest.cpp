/*
 * Exports the records window's change-request list to a Word document and checks what the document
 * holds. One office session serves the whole suite and is set to store files in the test folder,
 * so each Export runs the window's Word command and gets back the stored file's path. The tests
 * read that file with CDocxBody and flatten its first table with Rows into strings. A whole
 * layout, with bold cells and row fills, can then be compared in one expectation.
 */
#include "office/OfficeSession.h"
#include "tests/office/OfficeFiles.h"
#include "tests/records/ChgRqstWindowFixture.h"

#include <QFileInfo>

namespace {

// One office for the suite; the reports are stored in the test's folder.
class ChgRqstReportOfficeTest : public ChgRqstWindowTest {
protected:
    // Created once and reset after the last test, so every test reuses the same session. SetUp
    // re-applies its presentation and folder each time.
    static void SetUpTestSuite() { s_office = std::make_unique<COfficeSession>(); }
    static void TearDownTestSuite() { s_office.reset(); }
    void SetUp() override
    {
        ChgRqstWindowTest::SetUp();
        // The base setup can skip the test for a backend or fail fatally. Going on would touch a
        // window that was never opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Store mode writes the document to disk rather than presenting it, so the test can reopen
        // the file.
        s_office->SetPresentation(COfficeSession::Presentation::Store);
        s_office->SetStoreFolder(TestEnv::TestDir() + QStringLiteral("/documents"));
        // The window must exist before the session can be handed to it two lines below.
        Open();
        m_window->SetDocuments(s_office.get());
    }
    QString Export()
    {
        // Cleared first so that Messages() after an export holds only what this export reported.
        // The tests print them when the returned path is empty, which means no file was written.
        CRecordingMessages::Current().Clear();
        m_window->OnCommand(CChgRqstDlg::kCmdWord);
        return m_window->LastReportFile();
    }
    // Each row as "label | value" or "[merged]", "*" after a bold cell and
    // "#RRGGBB" for a filled row.
    static QStringList Rows(const QList<QList<CDocxBody::CCell>>& table)
    {
        QStringList out;
        for (const QList<CDocxBody::CCell>& row : table) {
            QStringList cells;
            for (const CDocxBody::CCell& cell : row)
                cells << cell.text +
                             (cell.bold && !cell.text.isEmpty() ? QStringLiteral("*") : QString());
            // A one-cell row is a merged title row and is wrapped in brackets; other rows join
            // their cells with " | ". Example: a bold "ID" beside a bold id in a grey row gives
            // "ID* | <id>* #C0C0C0". The "*" is left off empty bold cells, so a row of two empty
            // cells gives " | ".
            QString text = row.size() == 1 ? QStringLiteral("[%1]").arg(cells.value(0))
                                           : cells.join(QStringLiteral(" | "));
            // Only the first cell's fill is read, and it is taken as the row's colour.
            if (!row.isEmpty() && !row.first().fill.isEmpty())
                text += QStringLiteral(" #") + row.first().fill;
            out << text;
        }
        return out;
    }

    static inline std::unique_ptr<COfficeSession> s_office;
};

} // namespace

TEST_P(ChgRqstReportOfficeTest, TheListedRequestsAreWrittenIntoAStoredDocument)
{
    AddAction(Id(1), QStringLiteral("Drawn"));
    AddAction(Id(1), QStringLiteral("Checked ☕"));
    // Any team member, so the team filter drops neither request of the project.
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    SelectNode(QStringLiteral("Bridge"));
    // The list is fixed before export, newer id first, so the document is compared against a known
    // list.
    ASSERT_EQ(Ids(), IdsOf({2, 1}));
    const QString file = Export();
    ASSERT_FALSE(file.isEmpty()) << Messages().join('|').toStdString();
    // The stored name carries the report's prefix and the .docx extension, and the information
    // text counts the listed requests.
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("ChgRst_")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".docx")));
    EXPECT_EQ(m_window->InformationText(), QStringLiteral("2 Change Requests found"));

    const CDocxBody body(file);
    ASSERT_TRUE(body.IsValid());
    const QStringList paragraphs = body.Paragraphs();
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs.at(0), QStringLiteral("Heading1: Change Requests "));
    EXPECT_TRUE(paragraphs.at(1).startsWith(QStringLiteral("Heading2: ")));
    // The third heading names the open-only filter. With ShowEverything in the third test it is
    // absent.
    EXPECT_EQ(paragraphs.at(2), QStringLiteral("Heading2: Not completed Only"));
    // Two items of R-1 under one header, both open, newest id first.
    const QStringList rows = Rows(body.FirstTable());
    // Rows 0 to 8 are the group header for the reference. Each item then takes a merged title row
    // plus an Actions row and a Full Details row. The first item has no actions, so its cells are
    // empty. The second joins its two actions, in the order added, with a newline.
    const QStringList expected = {
        QStringLiteral("Project * | Bridge* #808080"),
        QStringLiteral("ID* | %1* #C0C0C0").arg(Id(2)),
        QStringLiteral("Reference | R-1 #FFFFFF"),
        QStringLiteral("Authority | Ann Lee"),
        QStringLiteral("Date | 02/03/26 09:30"),
        QStringLiteral("Company | Acme"),
        QStringLiteral("Contact | Jane Roe"),
        QStringLiteral("Priority | High"),
        QStringLiteral("Team | Bob O'Neil, Cleo Ng"),
        QStringLiteral("[1. Order steel]"),
        QStringLiteral("Actions | "),
        QStringLiteral("Full Details | "),
        QStringLiteral("[2. Check drawings]"),
        QStringLiteral("Actions | Drawn\nChecked ☕"),
        QStringLiteral("Full Details | Details of the drawings"),
    };
    EXPECT_EQ(rows, expected) << rows.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ChgRqstReportOfficeTest, ControlCharactersInTheDetailsNeverEmptyTheirCell)
{
    // Pasted from a word processor: its manual line break (a vertical tab)
    // and a bell, saved through the request's own write.
    CChgReqRecord record;
    QString reason;
    // The request is read so that every field except the details and the actions can be written
    // back unchanged.
    ASSERT_EQ(m_db.ReadChangeRequest(Id(1), record, reason), ChgReqResult::Ok)
        << reason.toStdString();
    CChgReqUpdate update;
    update.ProjID = record.ProjID;
    update.EmpID = record.EmpID;
    update.Contact = record.Contact;
    update.Reference = record.Reference;
    update.Item = record.Item;
    update.FullDetail = QStringLiteral("Span 40 m\vDeck 12 m\a ✓");
    update.TeamList = record.TeamList;
    update.StatusID = record.StatusID;
    update.Priority = record.Priority;
    // loaded holds the values as read and update the new ones. Both go to UpdateChangeRequest
    // together with the record's AsRead state.
    CChgReqUpdate loaded = update;
    loaded.FullDetail = record.FullDetail;
    CChgReqActionEdits actions;
    // Every existing action is removed and one new one is added, so the item's Actions cell holds
    // only that text.
    for (const CChgReqAction& action : std::as_const(record.Actions))
        actions.removed << action.ChgActionID;
    actions.added = {QStringLiteral("Ring\abell")};
    ASSERT_EQ(m_db.UpdateChangeRequest(record.AsRead, loaded, update, actions, reason),
              ChgReqResult::Ok)
        << reason.toStdString();
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    SelectNode(QStringLiteral("Bridge"));
    ASSERT_EQ(Ids(), IdsOf({2, 1}));
    const QString file = Export();
    ASSERT_FALSE(file.isEmpty()) << Messages().join('|').toStdString();
    const QStringList rows = Rows(CDocxBody(file).FirstTable());
    // Indices follow the first test's layout: 9 header rows, then 3 rows for item 1. Rows 12 to 14
    // therefore belong to the second item, which is the request edited above.
    ASSERT_GE(rows.size(), 15) << rows.join(QLatin1Char('\n')).toStdString();
    // The bell is dropped from both texts and the vertical tab becomes a line break. All other
    // characters are kept.
    EXPECT_EQ(rows.at(13), QStringLiteral("Actions | Ringbell"));
    EXPECT_EQ(rows.at(14), QStringLiteral("Full Details | Span 40 m\nDeck 12 m ✓"));
}

TEST_P(ChgRqstReportOfficeTest, ACompletedItemAndANewGroupAfterAnEmptyRow)
{
    ShowEverything();
    SelectNode(QStringLiteral("Bridge"));
    ASSERT_EQ(Ids(), IdsOf({2, 1, 4}));
    const QString file = Export();
    ASSERT_FALSE(file.isEmpty()) << Messages().join('|').toStdString();
    const CDocxBody body(file);
    ASSERT_TRUE(body.IsValid());
    EXPECT_FALSE(body.Paragraphs().contains(QStringLiteral("Heading2: Not completed Only")));
    const QStringList rows = Rows(body.FirstTable());
    // 9 header rows plus 3 rows for each of two open items make 15. Then come one empty separator
    // row, a second 9-row header and 3 rows for the completed item: 28 in all. So the separator is
    // row 15, the new header starts at 16 and the item's title is at 25.
    ASSERT_EQ(rows.size(), 9 + 6 + 1 + 9 + 3) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows.at(15), QStringLiteral(" | "));
    EXPECT_EQ(rows.at(16), QStringLiteral("Project * | Bridge* #808080"));
    EXPECT_EQ(rows.at(17), QStringLiteral("ID* | %1* #C0C0C0").arg(Id(4)));
    EXPECT_EQ(rows.at(18), QStringLiteral("Reference | R-9 #FFFFFF"));
    // A completed item's title row has two cells, the title and its completion date, instead of
    // the merged row an open item gets.
    EXPECT_EQ(rows.at(25), QStringLiteral("1. Old item | Completed 04/03/26*"));
}

TEST_P(ChgRqstReportOfficeTest, AnEmptyListGivesTheHeadingsAndAnEmptyTable)
{
    SelectNode(QStringLiteral("Apollo"));
    Choose(CChgRqstDlg::kIdAuthority, QStringLiteral("Cleo Ng"));
    ASSERT_TRUE(Ids().isEmpty());
    const QString file = Export();
    ASSERT_FALSE(file.isEmpty()) << Messages().join('|').toStdString();
    const CDocxBody body(file);
    ASSERT_TRUE(body.IsValid());
    // With no requests listed, the table still has one row of two empty cells.
    EXPECT_EQ(Rows(body.FirstTable()), QStringList({QStringLiteral(" | ")}));
    EXPECT_EQ(m_window->InformationText(), QStringLiteral("0 Change Requests found"));
}

// Instantiates every TEST_P above over the backends the macro supplies.
KELVANE_INSTANTIATE_BACKENDS(ChgRqstReportOfficeTest);
