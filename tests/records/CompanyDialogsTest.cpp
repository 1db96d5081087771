/*
 * Exercises the company add dialog (CCompanyDetailsDlg) and the company edit dialog
 * (CCompanyEditDlg) against each backend the fixture provides. Each test creates a dialog, fills
 * its controls through the Type and Press helpers and presses OK. It then checks three things: the
 * last text the recording message sink took, the dialog's end code (0 while it stays open after a
 * refusal, IDOK once it wrote) and the rows read back through the fixture's Query, Count,
 * CompanyId and Links helpers. Rows made by another desk are simulated with Exec between opening a
 * dialog and pressing OK.
 */
#include "records/CompanyDetailsDlg.h"
#include "records/CompanyEditDlg.h"
#include "tests/support/ContactsFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Adds control helpers to the contacts fixture; they look controls up by resource id, so the
// dialog's Create must have succeeded before they are used.
class CompanyDialogsTest : public ContactsTest {
protected:
    // Sets the text programmatically rather than typing key by key, so input masks or key filters
    // on the line edit are bypassed.
    static void Type(CDialogBase& dialog, int id, const QString& text)
    {
        dialog.Control<QLineEdit>(id)->setText(text);
    }
    // QPushButton::click emits clicked synchronously, so the dialog's OK handling, its messages
    // and any database write are finished when Press returns.
    static void Press(CDialogBase& dialog, int id) { dialog.Control<QPushButton>(id)->click(); }
    // Where Tab takes the focus from a control of a shown dialog.
    static QWidget* AfterTab(CDialogBase& dialog, QWidget* from)
    {
        // The control's focus is set first so that Tab moves from a known widget; the dialog has
        // to be shown for focus to be given at all.
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(from, Qt::Key_Tab);
        // focusWidget reports the dialog's focused child after Tab, so the caller compares it with
        // the control it expects next in the tab order.
        return dialog.focusWidget();
    }
};

} // namespace

TEST_P(CompanyDialogsTest, AddingRefusesWhatCannotBeStoredAndStoresTheRest)
{
    // A company named "Acme" exists before the dialog opens, so that "ACME" later collides with it
    // and shows that the uniqueness check ignores case.
    AddCompany(QStringLiteral("Acme"));
    CRecordingMessages& messages = CRecordingMessages::Current();
    CCompanyDetailsDlg dialog(m_db);
    ASSERT_TRUE(dialog.Create());
    // Without a company passed in, the dialog is in add mode, which its title says.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Company Details Add"));
    auto* types = dialog.Control<QComboBox>(CCompanyDetailsDlg::kIdBusinessType);
    // The combo is filled from the business type lookup table the fixture sets up; with four
    // entries, "Consultant" is the first.
    ASSERT_EQ(types->count(), 4);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Consultant"));
    // No type is preselected, so a name alone is not enough to store a company.
    EXPECT_EQ(types->currentIndex(), -1);

    // The checks run in a fixed order, one refusal per press: name missing, then type missing,
    // then the duplicate name, then the web page scheme.
    Press(dialog, IDOK);
    EXPECT_EQ(messages.Last(), QStringLiteral("You need to specify a company Name"));
    Type(dialog, CCompanyDetailsDlg::kIdName, QStringLiteral("ACME"));
    Press(dialog, IDOK);
    EXPECT_EQ(messages.Last(), QStringLiteral("You need to specify a business type"));
    types->setCurrentIndex(types->findText(QStringLiteral("Customer")));
    Press(dialog, IDOK);
    EXPECT_EQ(messages.Last(),
              QStringLiteral("Company Name exist already - the name should be unique"));
    Type(dialog, CCompanyDetailsDlg::kIdName, QStringLiteral("O'Hara & Søn"));
    Type(dialog, CCompanyDetailsDlg::kIdWeb, QStringLiteral("file:///etc/passwd"));
    Press(dialog, IDOK);
    EXPECT_TRUE(messages.Last().contains(QStringLiteral("only http and https")));
    // After a refusal the end code stays 0, meaning the dialog is still open and the user can
    // correct the field.
    EXPECT_EQ(dialog.EndCode(), 0);
    // The refused web page also means the renamed company was not written, since CompanyId gives
    // -1 for an unknown name.
    EXPECT_EQ(CompanyId(QStringLiteral("O'Hara & Søn")), -1);

    // A page without a scheme is accepted, unlike the file URL before it.
    Type(dialog, CCompanyDetailsDlg::kIdWeb, QStringLiteral("www.ohara.example"));
    // The text is 300 copies of one non-ASCII character, 45 more than the 255-character column
    // holds.
    Type(dialog, CCompanyDetailsDlg::kIdAddress2, QString(300, QChar(0x00FC)));
    Press(dialog, IDOK);
    // Overlong text does not refuse the add: the dialog closes with IDOK and reports the cut in a
    // message instead.
    EXPECT_EQ(dialog.EndCode(), IDOK);
    EXPECT_EQ(messages.Last(), QStringLiteral("The second address line can not be longer than 255 "
                                              "characters - it has been cut"));
    const int id = CompanyId(QStringLiteral("O'Hara & Søn"));
    EXPECT_EQ(dialog.CompanyId(), id);
    // Links gives the business type ids joined to the company; exactly the chosen "Customer" is
    // linked.
    EXPECT_EQ(Links(id), QList<int>({TypeId(QStringLiteral("Customer"))}));
    // No person name: no person. The long address is cut to its column.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson WHERE CompanyID = ?"), {id}),
              0);
    // Value(0, 0) is row 0, column 0; the stored address is exactly the first 255 characters,
    // counted in characters rather than bytes.
    EXPECT_EQ(Query(QStringLiteral("SELECT Address2 FROM tblAddrCompany WHERE CompanyID = ?"), {id})
                  .Value(0, 0)
                  .toString(),
              QString(255, QChar(0x00FC)));
}

// With a last name and an e-mail filled in, the add dialog also writes one person for the new
// company and marks it current.
TEST_P(CompanyDialogsTest, AddingWithAPersonStoresTheCurrentPerson)
{
    CCompanyDetailsDlg dialog(m_db);
    ASSERT_TRUE(dialog.Create());
    Type(dialog, CCompanyDetailsDlg::kIdName, QStringLiteral("Rimu Ltd"));
    auto* types = dialog.Control<QComboBox>(CCompanyDetailsDlg::kIdBusinessType);
    // Tab goes down the company's fields as they stand.
    auto* name = dialog.Control<QLineEdit>(CCompanyDetailsDlg::kIdName);
    // Tab from the name goes to the business type combo, and from there to the comment line edit.
    EXPECT_EQ(AfterTab(dialog, name), types);
    EXPECT_EQ(AfterTab(dialog, types), dialog.Control<QLineEdit>(CCompanyDetailsDlg::kIdComment));
    types->setCurrentIndex(types->findText(QStringLiteral("Partner")));
    Type(dialog, CCompanyDetailsDlg::kIdLast, QStringLiteral("Ngata"));
    Type(dialog, CCompanyDetailsDlg::kIdEmail, QStringLiteral("ngata@rimu.example"));
    Press(dialog, IDOK);
    ASSERT_EQ(dialog.EndCode(), IDOK);
    const CQueryResult person =
        Query(QStringLiteral("SELECT LastName, FullName, PeopleInternetID, IsCurrent FROM "
                             "tblAddrPerson WHERE CompanyID = ?"),
              {dialog.CompanyId()});
    // Exactly one person row is written for the company.
    ASSERT_EQ(person.rows, 1);
    // Column 1 is FullName: with no first name given it is just the last name, with no leading
    // blank.
    EXPECT_EQ(person.Value(0, 1).toString(), QStringLiteral("Ngata"));
    // Column 3 is IsCurrent, set to 1 for the person added with the company.
    EXPECT_EQ(person.Value(0, 3).toInt(), 1);
}

// A text that cannot be stored at all is refused before anything is written; texts that are only
// too long are cut, all reported in one message.
TEST_P(CompanyDialogsTest, TextsLongerThanTheirColumnsAreToldBeforeTheyAreWritten)
{
    CRecordingMessages& messages = CRecordingMessages::Current();
    CCompanyDetailsDlg dialog(m_db);
    ASSERT_TRUE(dialog.Create());
    Type(dialog, CCompanyDetailsDlg::kIdName, QStringLiteral("Tōtara Ltd"));
    auto* types = dialog.Control<QComboBox>(CCompanyDetailsDlg::kIdBusinessType);
    types->setCurrentIndex(types->findText(QStringLiteral("Partner")));
    // Each coffee cup is one QChar, so the comment is 6001 characters; cut to 6000 it keeps 5999
    // 'c' and one cup.
    Type(dialog, CCompanyDetailsDlg::kIdComment, QString(5999, QLatin1Char('c')) + "☕☕");
    // This first name is 24 characters; cut to 20 it becomes "Maximiliana-Josefina" (11 + 1 + 8).
    Type(dialog, CCompanyDetailsDlg::kIdFirst, QStringLiteral("Maximiliana-Josefina-Ann"));
    // QChar(0xD83D) is a lone high surrogate, so the last name ends in half of a UTF-16 pair at
    // 1-based position 2.
    Type(dialog, CCompanyDetailsDlg::kIdLast, QStringLiteral("O") + QChar(0xD83D));
    // Half of a character: refused, nothing written.
    Press(dialog, IDOK);
    // The surrogate refusal is the only message, although the comment and the first name are too
    // long too, so the refusal check comes before any cut.
    EXPECT_EQ(messages.Last(), QStringLiteral("The last name holds half of a character (at "
                                              "position 2), which no database can store."));
    EXPECT_EQ(dialog.EndCode(), 0);
    EXPECT_EQ(CompanyId(QStringLiteral("Tōtara Ltd")), -1);
    // Too long: cut where the user sees it, after one message.
    Type(dialog, CCompanyDetailsDlg::kIdLast, QStringLiteral("Ngata"));
    Press(dialog, IDOK);
    ASSERT_EQ(dialog.EndCode(), IDOK);
    // Both cuts are joined with a newline into one message, comment first and first name second.
    EXPECT_EQ(messages.Last(),
              QStringLiteral("The comment can not be longer than 6000 characters - it has been "
                             "cut\nThe first name can not be longer than 20 characters - it has "
                             "been cut"));
    // The cut is written back into the control, so the user sees the stored value.
    EXPECT_EQ(dialog.Control<QLineEdit>(CCompanyDetailsDlg::kIdFirst)->text(),
              QStringLiteral("Maximiliana-Josefina"));
    const int id = dialog.CompanyId();
    EXPECT_EQ(
        Query(QStringLiteral("SELECT AddressComment FROM tblAddrCompany WHERE CompanyID = ?"), {id})
            .Value(0, 0)
            .toString(),
        QString(5999, QLatin1Char('c')) + "☕");
    EXPECT_EQ(Query(QStringLiteral("SELECT FirstName FROM tblAddrPerson WHERE CompanyID = ?"), {id})
                  .Value(0, 0)
                  .toString(),
              QStringLiteral("Maximiliana-Josefina"));
}

// The edit dialog loads the company's row and links, and OK rewrites the business type links from
// the list's selection.
TEST_P(CompanyDialogsTest, EditingShowsTheTypesAndRewritesThem)
{
    const int id = AddCompany(QStringLiteral("O'Brien & Co"),
                              {QStringLiteral("Customer"), QStringLiteral("Supplier")});
    AddCompany(QStringLiteral("Totara Ltd"));
    // The comment is stored as RTF, which the edit dialog must show as text and must not rewrite
    // when left alone.
    Exec(QStringLiteral("UPDATE tblAddrCompany SET AddressComment = ? WHERE CompanyID = ?"),
         {QStringLiteral("{\\rtf1 Gate code \\b 1234\\b0\\par}"), id});
    CRecordingMessages& messages = CRecordingMessages::Current();
    // CompanyRow gives the stored row the edit dialog starts from.
    CCompanyEditDlg dialog(m_db, CompanyRow(id));
    ASSERT_TRUE(dialog.Create());
    // The title and the name-at-opening label both show the name as it was when the dialog opened.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Company Details - O'Brien & Co"));
    EXPECT_EQ(dialog.Control<QLabel>(CCompanyEditDlg::kIdNameAtOpening)->text(),
              QStringLiteral("O'Brien & Co"));
    // The rich text control shows only the RTF's plain text, with the control words gone.
    EXPECT_EQ(dialog.Control<CRichTextCtrl>(CCompanyEditDlg::kIdComment)->toPlainText(),
              QStringLiteral("Gate code 1234"));
    auto* types = dialog.Control<QListWidget>(CCompanyEditDlg::kIdBusinessTypes);
    auto* comment = dialog.Control<CRichTextCtrl>(CCompanyEditDlg::kIdComment);
    // Tab order runs from the web page to the comment and then to the type list.
    EXPECT_EQ(AfterTab(dialog, dialog.Control<QLineEdit>(CCompanyEditDlg::kIdWeb)), comment);
    EXPECT_EQ(AfterTab(dialog, comment), types);
    // selectedItems comes back in no given order, so the texts are sorted before they are
    // compared.
    QStringList selected;
    for (const QListWidgetItem* item : types->selectedItems())
        selected << item->text();
    selected.sort();
    EXPECT_EQ(selected, QStringList({"Customer", "Supplier"}));

    // "totara LTD" differs from the other company "Totara Ltd" only in case and is refused as a
    // duplicate.
    Type(dialog, CCompanyEditDlg::kIdName, QStringLiteral("totara LTD"));
    Press(dialog, IDOK);
    EXPECT_EQ(messages.Last(),
              QStringLiteral("Company name already exists - these must be unique"));
    EXPECT_EQ(dialog.EndCode(), 0);

    // Only the case changes, and no type is left.
    Type(dialog, CCompanyEditDlg::kIdName, QStringLiteral("O'BRIEN & CO"));
    // Clearing every type is allowed: the company is stored with no links.
    types->clearSelection();
    Press(dialog, IDOK);
    ASSERT_EQ(dialog.EndCode(), IDOK);
    EXPECT_EQ(dialog.StoredName(), QStringLiteral("O'BRIEN & CO"));
    EXPECT_EQ(CompanyId(QStringLiteral("O'BRIEN & CO")), id);
    // All links are removed, not just left as they were.
    EXPECT_TRUE(Links(id).isEmpty());
    // The comment, left as it was shown, keeps its rich text.
    EXPECT_EQ(
        Query(QStringLiteral("SELECT AddressComment FROM tblAddrCompany WHERE CompanyID = ?"), {id})
            .Value(0, 0)
            .toString(),
        QStringLiteral("{\\rtf1 Gate code \\b 1234\\b0\\par}"));
}

// If the row disappears after the dialog opened, OK refuses and writes no links, even though every
// type was selected.
TEST_P(CompanyDialogsTest, ACompanyGoneBeforeTheEditStaysGone)
{
    const int id = AddCompany(QStringLiteral("Ghost Ltd"), {QStringLiteral("Customer")});
    CCompanyEditDlg dialog(m_db, CompanyRow(id));
    ASSERT_TRUE(dialog.Create());
    // The row is deleted behind the open dialog, as another desk would.
    Exec(QStringLiteral("DELETE FROM tblAddrCompany WHERE CompanyID = ?"), {id});
    dialog.Control<QListWidget>(CCompanyEditDlg::kIdBusinessTypes)->selectAll();
    Press(dialog, IDOK);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Cannot find Company information"));
    EXPECT_EQ(dialog.EndCode(), 0);
    // Its links are what they were: nothing was written for a company that is not there.
    EXPECT_EQ(Links(id), QList<int>({TypeId(QStringLiteral("Customer"))}));
}

// An edit that touches only the phone must not validate or rewrite fields the user left alone,
// even when the add dialog would have refused them.
TEST_P(CompanyDialogsTest, AnEditOfThePhoneKeepsTheOtherTextsAsAnotherProgramStoredThem)
{
    // Pages the add dialog would refuse or cut; a file database's texts
    // have no width.
    QStringList pages = {QStringLiteral("ftp://files.example/price-list")};
    // The 300-character page (16 plus 284) is tried only on the file database, whose text columns
    // have no width; Postgres could not store it to begin with.
    if (!IsPostgres())
        pages << QStringLiteral("www.example.com/") + QString(284, QLatin1Char('p'));
    for (const QString& page : std::as_const(pages)) {
        SCOPED_TRACE(page.left(40).toStdString());
        // The address book is emptied each round, so the same company name can be added again.
        EmptyAddressBook();
        const int id = AddCompany(QStringLiteral("Kauri Ltd"), {}, page);
        // Messages are cleared so that Count covers only what this edit reports.
        CRecordingMessages::Current().Clear();
        CCompanyEditDlg dialog(m_db, CompanyRow(id));
        ASSERT_TRUE(dialog.Create());
        Type(dialog, CCompanyEditDlg::kIdPhone, QStringLiteral("09 555 0199"));
        Press(dialog, IDOK);
        EXPECT_EQ(dialog.EndCode(), IDOK);
        // On failure the recorded texts are printed, joined by '|'.
        EXPECT_EQ(CRecordingMessages::Current().Count(), 0)
            << CRecordingMessages::Current().Texts().join('|').toStdString();
        const CQueryResult after = Query(
            QStringLiteral("SELECT Phone, WWWpage FROM tblAddrCompany WHERE CompanyID = ?"), {id});
        EXPECT_EQ(after.Value(0, 0).toString(), QStringLiteral("09 555 0199"));
        // The page is read back unchanged, in the form the other program stored it.
        EXPECT_EQ(after.Value(0, 1).toString(), page);
    }
}

// The edit compares the stored row with the one it opened; on a difference it writes nothing,
// reloads and keeps the user's own edits for a second OK.
TEST_P(CompanyDialogsTest, AnEditWhileAnotherDeskChangesTheCompanyWritesOnlyWhatTheUserChanged)
{
    const int id = AddCompany(QStringLiteral("Kauri Ltd"), {QStringLiteral("Customer")});
    const int customer = TypeId(QStringLiteral("Customer"));
    const int supplier = TypeId(QStringLiteral("Supplier"));
    CRecordingMessages& messages = CRecordingMessages::Current();
    CCompanyEditDlg dialog(m_db, CompanyRow(id));
    ASSERT_TRUE(dialog.Create());
    // Another desk changes the web page and the address and adds a type.
    Exec(QStringLiteral("UPDATE tblAddrCompany SET WWWpage = 'www.kauri.example', Address1 = "
                        "'2 Wharf Rd' WHERE CompanyID = ?"),
         {id});
    Exec(
        QStringLiteral("INSERT INTO tblAddrBusinessType (CompanyID, BusinessTypeID) VALUES (?, ?)"),
        {id, supplier});
    Type(dialog, CCompanyEditDlg::kIdPhone, QStringLiteral("09 555 0199"));
    Press(dialog, IDOK);
    // Nothing written, told once; shown as stored with the phone typed.
    EXPECT_EQ(dialog.EndCode(), 0);
    // The conflict is reported exactly once, and the end code 0 shows the dialog is still open.
    EXPECT_EQ(messages.Texts(), QStringList({"Kauri Ltd was changed by someone else since you "
                                             "opened it. Nothing was written; it is shown as "
                                             "stored now, with your own changes kept."}));
    // The dialog now shows the other desk's page, yet keeps the phone the user typed.
    EXPECT_EQ(dialog.Control<QLineEdit>(CCompanyEditDlg::kIdWeb)->text(),
              QStringLiteral("www.kauri.example"));
    EXPECT_EQ(dialog.Control<QLineEdit>(CCompanyEditDlg::kIdPhone)->text(),
              QStringLiteral("09 555 0199"));
    const CQueryResult before =
        Query(QStringLiteral("SELECT Phone FROM tblAddrCompany WHERE CompanyID = ?"), {id});
    // The phone is still the fixture's stored value, so the first OK wrote nothing.
    EXPECT_EQ(before.Value(0, 0).toString(), QStringLiteral("09 555 0101"));
    // The second OK compares against the reloaded row, finds no difference and writes.
    Press(dialog, IDOK);
    ASSERT_EQ(dialog.EndCode(), IDOK);
    const CQueryResult after = Query(
        QStringLiteral("SELECT Phone, WWWpage, Address1 FROM tblAddrCompany WHERE CompanyID = ?"),
        {id});
    // Only the phone is the user's; the page, the address and the added Supplier link are the
    // other desk's, kept because the user did not touch them.
    EXPECT_EQ(after.Value(0, 0).toString(), QStringLiteral("09 555 0199"));
    EXPECT_EQ(after.Value(0, 1).toString(), QStringLiteral("www.kauri.example"));
    EXPECT_EQ(after.Value(0, 2).toString(), QStringLiteral("2 Wharf Rd"));
    EXPECT_EQ(Links(id), QList<int>({customer, supplier}));
}

// Instantiates the parameterized tests above for the backends the fixture supports; IsPostgres
// tells a test which one it is running on.
KELVANE_INSTANTIATE_BACKENDS(CompanyDialogsTest);
