/*
 * Exercises the contacts window CContactDlg: its company tree (flat or grouped by business type),
 * its info panel, its person list, its popup menus and the commands it runs through OnCommand.
 * Open builds a CDummyDlg hub and the window over it. Dialogs the window opens modally are
 * answered by handlers queued on CScriptedModals, one handler per dialog in order. Questions and
 * notices go to CRecordingMessages, which records them and gives the queued answer. Placement,
 * arrangement and list layout go through CProfileStore, so a test can preset them or read them
 * back. The last two suites open the window from the whole program and over a database with no
 * tables.
 */
#include "records/ContactDlg.h"
#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "data/SqlExecutor.h"
#include "platform/ProfileStore.h"
#include "records/BusTypeManage.h"
#include "records/CompanyDetailsDlg.h"
#include "records/CompanyEditDlg.h"
#include "records/ContactDetailsDlg.h"
#include "records/ContactWindows.h"
#include "tests/records/RecordingLauncher.h"
#include "tests/support/ContactsFixture.h"
#include "tests/support/DesktopLocale.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/StoredBytes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "ui/MyListCtrl.h"
#include "ui/MyPopMenu.h"
#include "ui/MyTreeCtrl.h"
#include "ui/ResourceIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

class ContactDlgTest : public ContactsTest {
protected:
    // The window is destroyed before the hub it was created with. The tasks hub window is
    // unregistered so that the factory one test registers does not outlive it.
    void TearDown() override
    {
        m_window.reset();
        m_hub.reset();
        UnregisterHubWindow(ID_TASKS);
        ContactsTest::TearDown();
    }
    // Each call replaces the previous hub and window. The window is resized before Create, so the
    // size it ends with shows what the stored placement did.
    CContactDlg& Open()
    {
        m_hub = std::make_unique<CDummyDlg>(&m_db);
        m_window = std::make_unique<CContactDlg>(m_hub.get(), m_db);
        m_window->resize(760, 440);
        EXPECT_TRUE(m_window->Create());
        return *m_window;
    }
    // The tree as text, one line an item, indented by its depth.
    QStringList TreeLines() const
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(m_window->Tree()); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            lines << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
        }
        return lines;
    }
    QTreeWidgetItem* Item(const QString& text) const
    {
        return m_window->Tree()->FindItemByText(text);
    }
    // ASSERT_NE in a void helper returns only from the helper; the test goes on with the current
    // item unchanged.
    void Choose(const QString& text)
    {
        QTreeWidgetItem* item = Item(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        m_window->Tree()->setCurrentItem(item);
    }
    // One column of the person list, by its key.
    QStringList Column(int key) const
    {
        QStringList cells;
        for (int row = 0; row < m_window->List()->ItemCount(); ++row)
            cells << m_window->List()->ItemText(row, m_window->ColumnOfKey(key));
        return cells;
    }
    // The texts of the popup a right click on the tree item (or the list
    // row) opens.
    QStringList RightClickTree(const QString& text)
    {
        CMyTreeCtrl* tree = m_window->Tree();
        const QRect rect = tree->visualItemRect(Item(text));
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          QPoint(rect.left() + 6, rect.center().y()));
        return MenuTexts();
    }
    // With no row, topLevelItem gives null and visualItemRect an empty rectangle, so the click
    // lands on empty list space.
    QStringList RightClickList(int row)
    {
        CMyListCtrl* list = m_window->List();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rect.center());
        return MenuTexts();
    }
    // Separators are returned as "-", so a test can check where the menu is split.
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (const QAction* action : m_window->PopupMenu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    static QStringList Messages() { return CRecordingMessages::Current().Texts(); }
    // The popup is hidden as a user's choice would hide it. trigger then runs the action's
    // handler, and any modal it opens, before Pick returns; a missing entry fails the test.
    void Pick(const QString& text)
    {
        for (QAction* action : m_window->PopupMenu()->actions())
            if (action->text() == text) {
                m_window->PopupMenu()->hide();
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    std::unique_ptr<CDummyDlg> m_hub;
    std::unique_ptr<CContactDlg> m_window;
};

} // namespace

TEST_P(ContactDlgTest, AnEmptyAddressBookShowsOnlyTheRoot)
{
    // Even the root's default contents are removed, so the window has no company at all.
    EmptyAddressBook();
    CContactDlg& window = Open();
    EXPECT_EQ(TreeLines(), QStringList({"Companies"}));
    EXPECT_EQ(window.Tree()->currentItem(), Item(QStringLiteral("Companies")));
    EXPECT_EQ(window.List()->ItemCount(), 0);
    // Switching to the by-type arrangement adds no empty groups: the root stays alone.
    window.OnCommand(CContactDlg::kCmdArrange);
    EXPECT_TRUE(window.ArrangedByType());
    EXPECT_EQ(TreeLines(), QStringList({"Companies"}));
    // Only "Add Company" on the root; double clicks fold it.
    EXPECT_EQ(RightClickTree(QStringLiteral("Companies")), QStringList({"Add Company"}));
    window.PopupMenu()->hide();
    // A click on a list with no row opens an empty menu.
    EXPECT_EQ(RightClickList(0), QStringList());
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);
}

TEST_P(ContactDlgTest, ByBusinessTypeEachTypeCountsItsCompanies)
{
    EmptyAddressBook();
    // Alpha Ltd has two types, so it appears under both groups, while Loner Ltd has none.
    AddCompany(QStringLiteral("Beta Ltd"), {QStringLiteral("Customer")});
    AddCompany(QStringLiteral("Alpha Ltd"),
               {QStringLiteral("Customer"), QStringLiteral("Supplier")});
    AddCompany(QStringLiteral("Gamma Ltd"), {QStringLiteral("Customer")});
    AddCompany(QStringLiteral("Loner Ltd"));
    // A stored arrangement of 1 makes the window open grouped by type.
    CProfileStore().setValue(QStringLiteral("Window Settings/Contact_Arrange"), 1);
    CContactDlg& window = Open();
    ASSERT_TRUE(window.ArrangedByType());
    // Each group shows its number of companies: Customer 3 (Alpha, Beta, Gamma), Supplier 1 and No
    // Business Type 1, with the typeless group last and the names sorted inside each group.
    EXPECT_EQ(TreeLines(), QStringList({"Companies", " Customer (3)", "  Alpha Ltd", "  Beta Ltd",
                                        "  Gamma Ltd", " Supplier (1)", "  Alpha Ltd",
                                        " No Business Type (1)", "  Loner Ltd"}));
    // A type shows its name, no company, and has no menu.
    Choose(QStringLiteral("Customer (3)"));
    // A type node puts its name in the comment panel and selects no company, so CompanyId is -1.
    EXPECT_EQ(window.AddressComment(), QStringLiteral("Customer"));
    EXPECT_EQ(window.CompanyText(), QString());
    EXPECT_EQ(window.CompanyId(), -1);
    EXPECT_EQ(RightClickTree(QStringLiteral("Customer (3)")), QStringList());
    const bool expanded = Item(QStringLiteral("Customer (3)"))->isExpanded();
    // Activating a type node toggles whether it is expanded.
    window.OnTreeItemActivated(Item(QStringLiteral("Customer (3)")));
    EXPECT_NE(Item(QStringLiteral("Customer (3)"))->isExpanded(), expanded);

    // The arrange command toggles back to the flat list, where each company appears once.
    window.OnCommand(CContactDlg::kCmdArrange);
    EXPECT_EQ(TreeLines(),
              QStringList({"Companies", " Alpha Ltd", " Beta Ltd", " Gamma Ltd", " Loner Ltd"}));
    // Activation toggles the root too: the first call folds it and the second opens it again.
    window.OnTreeItemActivated(Item(QStringLiteral("Companies")));
    EXPECT_FALSE(Item(QStringLiteral("Companies"))->isExpanded());
    window.OnTreeItemActivated(Item(QStringLiteral("Companies")));
    EXPECT_TRUE(Item(QStringLiteral("Companies"))->isExpanded());
    // Closing keeps the arrangement.
    window.close();
    EXPECT_EQ(CProfileStore().value(QStringLiteral("Window Settings/Contact_Arrange")).toInt(), 0);

    // Names as the desktop sorts them, in either arrangement.
    AddCompany(QStringLiteral("Ärger AG"), {QStringLiteral("Customer")});
    AddCompany(QStringLiteral("Öl-Hafen"));
    // Under the German locale the names sort by the desktop's collation: "Ärger AG" falls beside
    // the A names and "Öl-Hafen" after "Loner Ltd".
    const CDesktopLocale german("de_DE");
    CContactDlg& again = Open();
    EXPECT_EQ(TreeLines(), QStringList({"Companies", " Alpha Ltd", " Ärger AG", " Beta Ltd",
                                        " Gamma Ltd", " Loner Ltd", " Öl-Hafen"}));
    again.OnCommand(CContactDlg::kCmdArrange);
    // With "Ärger AG" the Customer count rises to 4, and with "Öl-Hafen" the typeless count rises
    // to 2.
    EXPECT_EQ(TreeLines(), QStringList({"Companies", " Customer (4)", "  Alpha Ltd", "  Ärger AG",
                                        "  Beta Ltd", "  Gamma Ltd", " Supplier (1)", "  Alpha Ltd",
                                        " No Business Type (2)", "  Loner Ltd", "  Öl-Hafen"}));
}

// Texts that look like placeholders or markup are shown exactly as stored.
TEST_P(ContactDlgTest, NamesAndCommentsShowAsTheyAreStored)
{
    EmptyAddressBook();
    // The type name holds %1 and %2, which must not be replaced with arguments when the group
    // label is built.
    Exec(QStringLiteral(
        "INSERT INTO tlkpAddrBusinessType (BusinessType) VALUES ('Sale %1 off %2')"));
    const int id =
        AddCompany(QStringLiteral("R&D <b>Labs</b>"), {QStringLiteral("Sale %1 off %2")});
    Exec(QStringLiteral("UPDATE tblAddrCompany SET AddressComment = ? WHERE CompanyID = ?"),
         {QStringLiteral("{\\rtf1\\ansi Gate \\b 12\\b0\\par}"), id});
    CProfileStore().setValue(QStringLiteral("Window Settings/Contact_Arrange"), 1);
    CContactDlg& window = Open();
    // The group label adds only its count; the company name's HTML tags stay literal text.
    EXPECT_EQ(TreeLines(), QStringList({"Companies", " Sale %1 off %2 (1)", "  R&D <b>Labs</b>"}));
    Choose(QStringLiteral("R&D <b>Labs</b>"));
    // The comment kept as RTF shows its text; markup is not drawn.
    EXPECT_EQ(window.AddressComment(), QStringLiteral("Gate 12"));
    // The comment label shows plain text, so markup in a comment is not drawn.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("id1010"))->textFormat(), Qt::PlainText);
    // QAction treats '&' as a mnemonic marker, so a literal ampersand in a menu text is doubled to
    // "&&".
    EXPECT_TRUE(RightClickTree(QStringLiteral("R&D <b>Labs</b>"))
                    .contains(QStringLiteral("Edit R&&D <b>Labs</b>")));
    window.PopupMenu()->hide();
}

// The fixture company has a default address, phone and comment, and the three persons are added
// out of last-name order.
TEST_P(ContactDlgTest, ACompanyShowsItsAddressAndItsPersonsByLastName)
{
    const int id = AddCompany(QStringLiteral("Kiwi Steel"), {}, QStringLiteral("www.kiwi.example"));
    AddPerson(id, QStringLiteral("Zoe"), QStringLiteral("Adams"));
    AddPerson(id, QStringLiteral("Amy"), QStringLiteral("Zane"),
              QStringLiteral("amy@kiwi.example"));
    AddPerson(id, QStringLiteral("Bob"), QStringLiteral("Moss"));
    CContactDlg& window = Open();
    // Without a stored layout the list is by last name, and says so.
    EXPECT_EQ(window.List()->SortMarkColumn(), window.ColumnOfKey(CContactDlg::kColLastName));
    EXPECT_EQ(window.List()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    Choose(QStringLiteral("Kiwi Steel"));
    EXPECT_EQ(window.CompanyId(), id);
    // The panel text is the name with a leading blank, then tab-aligned lines. The three address
    // lines are joined by ", ", so the two empty ones leave "1 Quay St, , ".
    EXPECT_EQ(window.CompanyText(),
              QStringLiteral(" Kiwi Steel\n\tAddress: \t1 Quay St, , \n\tPhone:\t\t09 555 0101\n\t"
                             "Fax:\t\t\n\tWeb:\t\twww.kiwi.example\n"));
    // The company label shows the name in bold through rich text.
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("id1084"))
                    ->text()
                    .contains(QStringLiteral("<b>Kiwi Steel</b>")));
    EXPECT_EQ(window.AddressComment(), QStringLiteral("Deliveries at the back"));
    EXPECT_EQ(Column(CContactDlg::kColLastName), QStringList({"Adams", "Moss", "Zane"}));
    EXPECT_EQ(Column(CContactDlg::kColEmail), QStringList({"", "", "amy@kiwi.example"}));
    // PersonId is the tie-breaker, so persons with equal last names keep a fixed order.
    EXPECT_EQ(window.PersonOrder(), QStringLiteral("[LastName] ASC, [PersonID] ASC"));
    // A click on the first-name header sorts, and a refill keeps that order.
    const int first = window.ColumnOfKey(CContactDlg::kColFirstName);
    // Two clicks on the first-name header end in ascending order by first name.
    window.List()->header()->sectionClicked(first);
    window.List()->header()->sectionClicked(first);
    EXPECT_EQ(window.PersonOrder(), QStringLiteral("[FirstName] ASC, [PersonID] ASC"));
    EXPECT_EQ(Column(CContactDlg::kColFirstName), QStringList({"Amy", "Bob", "Zoe"}));
    // A refresh reloads the same company and keeps the chosen order.
    window.OnCommand(CContactDlg::kCmdRefresh);
    EXPECT_EQ(window.CompanyId(), id);
    EXPECT_EQ(Column(CContactDlg::kColFirstName), QStringList({"Amy", "Bob", "Zoe"}));

    // The list's menu: with a row, and with mail only where there is an address.
    EXPECT_EQ(RightClickList(0), QStringList({"Edit", "-", "Add", "Delete", "-", "EMail"}));
    window.PopupMenu()->hide();
    EXPECT_EQ(RightClickList(1), QStringList({"Edit", "-", "Add", "Delete"}));
    window.PopupMenu()->hide();
}

// The company is found by its id, not by its name, so quotes and ampersands in the name, and a
// name differing only in case, cause no mix-up.
TEST_P(ContactDlgTest, AnApostropheCompanyIsEditedAndDeletedById)
{
    const int id = AddCompany(QStringLiteral("O'Brien & Co"), {QStringLiteral("Customer")});
    AddPerson(id, QStringLiteral("Ann"), QStringLiteral("Lee"));
    // A company whose name differs only in case must not be taken for it.
    const int other = AddCompany(QStringLiteral("o'brien & co."));
    CContactDlg& window = Open();
    EXPECT_EQ(
        RightClickTree(QStringLiteral("O'Brien & Co")),
        QStringList({"Edit O'Brien && Co", "Delete O'Brien && Co", "Comments for O'Brien && Co"}));
    EXPECT_EQ(window.CompanyId(), id);

    // Each Then queues a handler for the next modal dialog; its return value stands for the
    // dialog's result.
    CScriptedModals modals;
    modals.Then([](CDialogBase& dialog) {
        EXPECT_STREQ(dialog.metaObject()->className(), "CCompanyEditDlg");
        dialog.Control<QLineEdit>(CCompanyEditDlg::kIdName)->setText(QStringLiteral("O'Brien's"));
        dialog.Control<QLineEdit>(CCompanyEditDlg::kIdPhone)->setText(QStringLiteral("07 555"));
        dialog.OnCommand(IDOK);
        return dialog.EndCode();
    });
    Pick(QStringLiteral("Edit O'Brien && Co"));
    // The rename is stored under the same id.
    EXPECT_EQ(CompanyId(QStringLiteral("O'Brien's")), id);
    // The tree item is renamed in place and stays current, and the panel shows the new phone.
    EXPECT_EQ(window.Tree()->currentItem()->text(0), QStringLiteral("O'Brien's"));
    EXPECT_TRUE(window.CompanyText().contains(QStringLiteral("07 555")));
    EXPECT_EQ(Column(CContactDlg::kColFirstName), QStringList({"Ann"}));

    // Delete, asked first: the company goes with its person and its link.
    CRecordingMessages& messages = CRecordingMessages::Current();
    // The Delete key asks first; a "No" answer keeps the company.
    messages.Answer(kIdNo);
    QTest::keyClick(window.Tree(), Qt::Key_Delete);
    // processEvents lets the key's handling finish before the test checks what happened.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Last(), QStringLiteral("Do you really want to delete O'Brien's"));
    EXPECT_EQ(CompanyId(QStringLiteral("O'Brien's")), id);
    messages.Answer(kIdYes);
    window.OnCommand(CContactDlg::kCmdDeleteCompany);
    // A "Yes" removes the company together with its persons and its business type links.
    EXPECT_EQ(CompanyId(QStringLiteral("O'Brien's")), -1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson WHERE CompanyID = ?"), {id}),
              0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrBusinessType WHERE CompanyID = ?"), {id}),
        0);
    EXPECT_EQ(CompanyId(QStringLiteral("o'brien & co.")), other);
    EXPECT_EQ(Item(QStringLiteral("O'Brien's")), nullptr);
    // The root becomes current and the person list empties.
    EXPECT_EQ(window.Tree()->currentItem(), Item(QStringLiteral("Companies")));
    EXPECT_EQ(window.List()->ItemCount(), 0);
    // Nothing of the deleted company stays in the info panel.
    EXPECT_FALSE(window.CompanyText().contains(QStringLiteral("07 555")))
        << window.CompanyText().toStdString();
    EXPECT_FALSE(window.Control<QLabel>(CContactDlg::kIdCompanyText)
                     ->text()
                     .contains(QStringLiteral("07 555")));
    EXPECT_TRUE(window.AddressComment().isEmpty());
}

TEST_P(ContactDlgTest, ADeleteTheDatabaseRefusesIsReported)
{
    // A project row naming the company makes the database refuse the delete.
    const int id = AddCompany(QStringLiteral("Used Ltd"));
    Exec(QStringLiteral("INSERT INTO tblProject (ProjName, CompanyID) VALUES ('Bridge', ?)"), {id});
    CContactDlg& window = Open();
    Choose(QStringLiteral("Used Ltd"));
    CRecordingMessages::Current().Answer(kIdYes);
    window.OnCommand(CContactDlg::kCmdDeleteCompany);
    // The refusal names the number of projects that point at the company.
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Used Ltd cannot be deleted: 1 project name it."));
    EXPECT_EQ(CompanyId(QStringLiteral("Used Ltd")), id);
    // The tree still shows the company after the refusal.
    EXPECT_NE(Item(QStringLiteral("Used Ltd")), nullptr);
}

TEST_P(ContactDlgTest, PersonsAreAddedEditedAndDeletedFromTheList)
{
    const int id = AddCompany(QStringLiteral("Rata Ltd"));
    const int kept = AddPerson(id, QStringLiteral("Ann"), QStringLiteral("Lee"));
    CContactDlg& window = Open();
    Choose(QStringLiteral("Rata Ltd"));

    // Added with no phone: stored as one blank, current, and chosen in the list.
    CScriptedModals modals;
    modals.Then([](CDialogBase& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Contacts Details  Add - Rata Ltd"));
        dialog.Control<QLineEdit>(CContactDetailsDlg::kIdFirst)->setText(QStringLiteral("Åsa"));
        dialog.Control<QLineEdit>(CContactDetailsDlg::kIdLast)->setText(QStringLiteral("Berg"));
        dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
        return dialog.EndCode();
    });
    EXPECT_EQ(RightClickList(0), QStringList({"Edit", "-", "Add", "Delete"}));
    // "Add" comes from the menu of an existing row, so a person can be added while one is
    // selected.
    Pick(QStringLiteral("Add"));
    const CQueryResult added = Query(QStringLiteral("SELECT PersonID, PeopleDDSPhone, IsCurrent, "
                                                    "FullName FROM tblAddrPerson WHERE LastName "
                                                    "= 'Berg'"));
    ASSERT_EQ(added.rows, 1);
    // A phone left empty is stored as one blank, not as an empty string or NULL.
    EXPECT_EQ(added.Value(0, 1).toString(), QStringLiteral(" "));
    EXPECT_EQ(added.Value(0, 2).toInt(), 1);
    // FullName is the first name, a blank and the last name: "Åsa Berg".
    EXPECT_EQ(added.Value(0, 3).toString(), QStringLiteral("Åsa Berg"));
    EXPECT_EQ(Column(CContactDlg::kColLastName), QStringList({"Berg", "Lee"}));
    // The new person sorts before "Lee" and is the selected row.
    EXPECT_EQ(window.List()->GetFirstSelected(), 0);

    // Edited by double click, by its id.
    modals.Then([](CDialogBase& dialog) {
        // A double click on row 1, Lee, opens the edit dialog for that person's id with the stored
        // phone.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Contacts Details  Edit - Rata Ltd"));
        EXPECT_EQ(dialog.Control<QLineEdit>(CContactDetailsDlg::kIdPhone)->text(),
                  QStringLiteral("021 0"));
        dialog.Control<QLineEdit>(CContactDetailsDlg::kIdMobile)->setText(QStringLiteral("027"));
        dialog.Control<QLineEdit>(CContactDetailsDlg::kIdPhone)->clear();
        dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
        return dialog.EndCode();
    });
    CMyListCtrl* list = window.List();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->topLevelItem(1)).center());
    const CQueryResult edited =
        Query(QStringLiteral("SELECT PeopleMobilePhone, PeopleDDSPhone FROM tblAddrPerson WHERE "
                             "PersonID = ?"),
              {kept});
    EXPECT_EQ(edited.Value(0, 0).toString(), QStringLiteral("027"));
    // Clearing the phone stores one blank again, as the add did.
    EXPECT_EQ(edited.Value(0, 1).toString(), QStringLiteral(" "));
    // The edit updates the row in place; the table still holds two persons.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson")), 2);

    // Deleted, asked first by first name; the row at its place is chosen.
    list->clearSelection();
    // Row 0 is Åsa Berg; the question names the person by first name only.
    list->SelectItem(0);
    CRecordingMessages::Current().Answer(kIdYes);
    QTest::keyClick(list, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Do you really want to delete Åsa"));
    // After the delete, the row now at the deleted one's place, Lee, is selected.
    EXPECT_EQ(Column(CContactDlg::kColLastName), QStringList({"Lee"}));
    EXPECT_EQ(list->GetFirstSelected(), 0);
}

// Person edits and deletes compare with the stored row: a change made elsewhere stops the write,
// and a person deleted elsewhere is added again.
TEST_P(ContactDlgTest, APersonIsWrittenAsTheUserChangedItAndDeletedOnlyAsListed)
{
    const int id = AddCompany(QStringLiteral("Rata Ltd"));
    const int ann = AddPerson(id, QStringLiteral("Ann"), QStringLiteral("Lee"),
                              QStringLiteral("ann@rata.example"));
    const int bob = AddPerson(id, QStringLiteral("Bob"), QStringLiteral("Moss"));
    CContactDlg& window = Open();
    Choose(QStringLiteral("Rata Ltd"));
    CRecordingMessages& messages = CRecordingMessages::Current();
    const auto field = [](CDialogBase& dialog, int id) { return dialog.Control<QLineEdit>(id); };
    // Reads one column of one person by id; the column name is spliced into the SQL, so only the
    // literal names below are passed.
    const auto person = [this](int personId, const char* column) {
        return Query(QStringLiteral("SELECT %1 FROM tblAddrPerson WHERE PersonID = ?")
                         .arg(QLatin1String(column)),
                     {personId})
            .Value(0, 0)
            .toString();
    };
    // Another desk changes Ann's e-mail and phone after the list showed her.
    Exec(QStringLiteral("UPDATE tblAddrPerson SET PeopleInternetID = 'ann@new.example', "
                        "PeopleDDSPhone = '09 1' WHERE PersonID = ?"),
         {ann});
    CScriptedModals modals;
    modals.Then([&](CDialogBase& dialog) {
        EXPECT_EQ(field(dialog, CContactDetailsDlg::kIdEmail)->text(),
                  QStringLiteral("ann@new.example"));
        field(dialog, CContactDetailsDlg::kIdMobile)->setText(QStringLiteral("027 1"));
        // ... and again while her dialog is open.
        Exec(QStringLiteral("UPDATE tblAddrPerson SET PeopleInternetID = 'ann@newer.example' "
                            "WHERE PersonID = ?"),
             {ann});
        dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
        return dialog.EndCode();
    });
    // Told once, and shown again as stored with the mobile the user typed.
    modals.Then([&](CDialogBase& dialog) {
        EXPECT_EQ(field(dialog, CContactDetailsDlg::kIdEmail)->text(),
                  QStringLiteral("ann@newer.example"));
        EXPECT_EQ(field(dialog, CContactDetailsDlg::kIdMobile)->text(), QStringLiteral("027 1"));
        dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
        return dialog.EndCode();
    });
    window.List()->clearSelection();
    window.List()->SelectItem(0);
    window.OnCommand(CContactDlg::kCmdEditPerson);
    // Two modal runs prove the dialog was shown again after the refused write.
    EXPECT_EQ(modals.seen.size(), 2);
    EXPECT_EQ(Messages(), QStringList({"Ann Lee was changed by someone else since you opened it. "
                                       "Nothing was written; it is shown as stored now, with your "
                                       "own changes kept."}));
    // The final write sets only the mobile: the other desk's e-mail and phone stay.
    EXPECT_EQ(person(ann, "PeopleInternetID"), QStringLiteral("ann@newer.example"));
    EXPECT_EQ(person(ann, "PeopleDDSPhone"), QStringLiteral("09 1"));
    EXPECT_EQ(person(ann, "PeopleMobilePhone"), QStringLiteral("027 1"));

    // Deleted elsewhere while the dialog is open: added again, and said so.
    messages.Clear();
    modals.Then([&](CDialogBase& dialog) {
        Exec(QStringLiteral("DELETE FROM tblAddrPerson WHERE PersonID = ?"), {bob});
        field(dialog, CContactDetailsDlg::kIdFax)->setText(QStringLiteral("09 9"));
        dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
        return dialog.EndCode();
    });
    window.List()->clearSelection();
    // In last-name order Lee is row 0 and Moss is row 1, so this edits Bob.
    window.List()->SelectItem(1);
    window.OnCommand(CContactDlg::kCmdEditPerson);
    EXPECT_EQ(Messages(), QStringList({"Bob Moss had been deleted by someone else; the person is "
                                       "added again."}));
    // A new row holds Bob with the fax typed, and there is only one such row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson WHERE LastName = 'Moss' "
                                   "AND PeopleFax = '09 9'")),
              1);

    // Changed since the list showed her: not deleted.
    messages.Clear();
    // Ann's last name changes after the list showed her, so the delete compares the listed values
    // and refuses.
    Exec(QStringLiteral("UPDATE tblAddrPerson SET LastName = 'Lee-Hart' WHERE PersonID = ?"),
         {ann});
    window.List()->clearSelection();
    window.List()->SelectItem(0);
    messages.Answer(kIdYes);
    window.OnCommand(CContactDlg::kCmdDeletePerson);
    // The question comes first, then the refusal, which also refreshes the list.
    EXPECT_EQ(Messages(), QStringList({"Do you really want to delete Ann",
                                       "Ann was changed by someone else since the list showed it. "
                                       "Nothing was deleted; the list shows it as stored now."}));
    EXPECT_EQ(person(ann, "LastName"), QStringLiteral("Lee-Hart"));
}

// Rows another program stored with values no dialog gives back (blanks
// around a name, CR LF, NULL, more than the column holds), then one ordinary
// change in the contacts window: the change is written, every column the
// user did not touch is neither set nor changed, byte for byte.
TEST_P(ContactDlgTest, WhatTheUserDidNotTouchKeepsItsStoredBytes)
{
    // The company is shared by every case; each case sets up its own rows beside it.
    const int company = AddCompany(QStringLiteral("Rata Ltd"));
    CContactDlg& window = Open();
    // Clear forgets recorded writes, and Set gives, per table, the columns written since then, in
    // lower case.
    StoredBytes::CColumnWrites writes(m_conn, {QStringLiteral("tblAddrCompany"),
                                               QStringLiteral("tblAddrPerson"),
                                               QStringLiteral("tlkpAddrBusinessType")});
    enum class Act { CompanyPhone, PersonMobile, RenameType, DeleteType };
    struct CCase {
        Act act;
        QVariant name;   // the business type's
        // Space-separated column names, matching the lower-case names Set returns.
        const char* set; // the columns the change writes; none when it deletes
        const char* what;
    };
    // Each case stores a row the dialogs would never produce, then makes one ordinary change or
    // delete through the window.
    QList<CCase> cases = {
        {Act::CompanyPhone,
         {},
         "lastupdate phone",
         "a company's phone beside a comment in CR LF, blanks and a NULL"},
        {Act::PersonMobile,
         {},
         "peoplemobilephone",
         "a person's mobile beside names with blanks and a full name of its own"},
        {Act::RenameType, QVariant(), "businesstype", "a business type renamed from NULL"},
        {Act::DeleteType, QVariant(), "", "a business type named NULL deleted"},
        {Act::DeleteType, QStringLiteral(""), "", "a business type named '' deleted"},
        {Act::DeleteType, QStringLiteral("Customer  "), "", "a type with blanks after deleted"},
        {Act::DeleteType, QStringLiteral(" Customer"), "", "a type with a blank before deleted"},
    };
    // Only the file's columns hold more than their width.
    if (!IsPostgres())
        cases.append({Act::DeleteType, QString(300, QLatin1Char('t')), "",
                      "a type longer than its column deleted"});
    for (const CCase& c : std::as_const(cases)) {
        SCOPED_TRACE(c.what);
        QString table = QStringLiteral("tlkpAddrBusinessType");
        QString keyColumn = QStringLiteral("BusinessTypeID");
        QVariant key;
        switch (c.act) {
        case Act::CompanyPhone:
            // Reusing the company, this case rewrites its comment with CR LF, its fax as NULL and
            // its second address line with blanks around it.
            Exec(QStringLiteral("UPDATE tblAddrCompany SET AddressComment = ?, Fax = NULL, "
                                "Address2 = ? WHERE CompanyID = ?"),
                 {QStringLiteral("Gate code\r\n1234\r\n"), QStringLiteral("  Level 2  "), company});
            table = QStringLiteral("tblAddrCompany");
            keyColumn = QStringLiteral("CompanyID");
            key = company;
            break;
        case Act::PersonMobile:
            Exec(QStringLiteral("INSERT INTO tblAddrPerson (CompanyID, FirstName, LastName, "
                                "FullName, PeopleDDSPhone, PeopleFax) VALUES (?, 'Ann  ', ' Lee', "
                                "'Ann Smith', NULL, NULL)"),
                 {company});
            table = QStringLiteral("tblAddrPerson");
            keyColumn = QStringLiteral("PersonID");
            // The newest PersonId is the row just inserted.
            key = Query(QStringLiteral("SELECT MAX(PersonID) FROM tblAddrPerson")).Value(0, 0);
            break;
        case Act::RenameType:
        case Act::DeleteType:
            Exec(QStringLiteral("INSERT INTO tlkpAddrBusinessType (BusinessType) VALUES (?)"),
                 {c.name});
            key = Query(QStringLiteral("SELECT MAX(BusinessTypeID) FROM tlkpAddrBusinessType"))
                      .Value(0, 0);
            break;
        }
        // Row maps each column to its stored bytes as text; it is empty once the row is gone.
        const auto bytes = [&] { return StoredBytes::Row(m_conn, table, keyColumn, key); };
        const QMap<QString, QString> before = bytes();
        // The row must exist before the change, or the later comparisons would prove nothing.
        ASSERT_FALSE(before.isEmpty());
        // A refresh makes the window show the rows inserted behind it.
        window.OnCommand(CContactDlg::kCmdRefresh);
        Choose(QStringLiteral("Rata Ltd"));
        // Writes are cleared only now, so the setup's own writes are not counted.
        writes.Clear();
        CRecordingMessages::Current().Clear();
        // One ordinary change, through the window's own dialog.
        CScriptedModals modals;
        modals.Then([&](CDialogBase& dialog) {
            const auto line = [&dialog](int id) { return dialog.Control<QLineEdit>(id); };
            switch (c.act) {
            case Act::CompanyPhone:
                line(CCompanyEditDlg::kIdPhone)->setText(QStringLiteral("07 555"));
                dialog.OnCommand(IDOK);
                break;
            case Act::PersonMobile:
                line(CContactDetailsDlg::kIdMobile)->setText(QStringLiteral("027 1"));
                dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
                break;
            case Act::RenameType:
            case Act::DeleteType: {
                // The manage dialog's items carry the type id in Qt::UserRole. The row is chosen
                // by that id, since a NULL, empty or blank-padded name cannot be told apart by its
                // text.
                auto* list = dialog.Control<QListWidget>(CBusTypeManage::kIdList);
                for (int row = 0; row < list->count(); ++row)
                    if (list->item(row)->data(Qt::UserRole) == key)
                        list->setCurrentRow(row);
                EXPECT_EQ(list->currentItem()->data(Qt::UserRole), key);
                if (c.act == Act::RenameType)
                    line(CBusTypeManage::kIdName)->setText(QStringLiteral("Retail"));
                dialog
                    .Control<QPushButton>(c.act == Act::RenameType ? CBusTypeManage::kIdUpdate
                                                                   : CBusTypeManage::kIdDelete)
                    ->click();
                // Cancel closes the manage dialog after the button did its work, so the result is
                // the button's.
                dialog.OnCommand(IDCANCEL);
                break;
            }
            }
            return dialog.EndCode();
        });
        // The company has exactly one person, the row inserted by this case, so row 0 is that
        // person.
        if (c.act == Act::PersonMobile) {
            window.List()->clearSelection();
            window.List()->SelectItem(0);
        }
        window.OnCommand(c.act == Act::CompanyPhone   ? CContactDlg::kCmdEditCompany
                         : c.act == Act::PersonMobile ? CContactDlg::kCmdEditPerson
                                                      : CContactDlg::kCmdManageTypes);
        EXPECT_EQ(modals.seen.size(), 1);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        const QMap<QString, QString> after = bytes();
        // An empty list means a delete, which must set no column and leave no row.
        const QStringList set = QString::fromLatin1(c.set).split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(writes.Set(table), set);
        if (set.isEmpty()) {
            EXPECT_TRUE(after.isEmpty()) << "not deleted";
            continue;
        }
        // Changed lists columns that differ outside the given set; it must be empty, and each set
        // column must really change.
        EXPECT_EQ(StoredBytes::Changed(before, after, set), QStringList());
        for (const QString& column : set)
            EXPECT_NE(after.value(column), before.value(column)) << column.toStdString();
    }
}

TEST_P(ContactDlgTest, ACompanyChangedSinceItWasShownIsNotDeleted)
{
    const int id = AddCompany(QStringLiteral("Kauri Ltd"));
    CContactDlg& window = Open();
    Choose(QStringLiteral("Kauri Ltd"));
    // The phone changes after the panel showed the company, so the delete refuses.
    Exec(QStringLiteral("UPDATE tblAddrCompany SET Phone = '09 999' WHERE CompanyID = ?"), {id});
    CRecordingMessages::Current().Answer(kIdYes);
    window.OnCommand(CContactDlg::kCmdDeleteCompany);
    EXPECT_EQ(Messages(), QStringList({"Do you really want to delete Kauri Ltd",
                                       "Kauri Ltd was changed by someone else since the list "
                                       "showed it. Nothing was deleted; the list shows it as "
                                       "stored now."}));
    EXPECT_EQ(CompanyId(QStringLiteral("Kauri Ltd")), id);
    // After the refusal the panel shows the stored phone.
    EXPECT_TRUE(window.CompanyText().contains(QStringLiteral("09 999")));
    // Shown as stored now, it goes.
    CRecordingMessages::Current().Answer(kIdYes);
    window.OnCommand(CContactDlg::kCmdDeleteCompany);
    EXPECT_EQ(CompanyId(QStringLiteral("Kauri Ltd")), -1);
}

TEST_P(ContactDlgTest, TheDesktopGetsOnlySafeEncodedAddresses)
{
    // The launcher records what would be handed to the desktop instead of opening it.
    CRecordingLauncher launcher;
    const int id = AddCompany(QStringLiteral("Web Ltd"), {}, QStringLiteral("www.web.example"));
    AddPerson(id, QStringLiteral("Eve"), QStringLiteral("Hart"),
              QStringLiteral("eve hart@web.example?attach=/etc/passwd"));
    AddCompany(QStringLiteral("Bad Page Ltd"), {}, QStringLiteral("javascript:alert(1)"));
    AddCompany(QStringLiteral("File Page Ltd"), {}, QStringLiteral("file:///etc/passwd"));
    CContactDlg& window = Open();

    EXPECT_EQ(
        RightClickTree(QStringLiteral("Web Ltd")),
        QStringList({"Edit Web Ltd", "Delete Web Ltd", "Comments for Web Ltd", "Browse Web"}));
    Pick(QStringLiteral("Browse Web"));
    EXPECT_EQ(RightClickList(0), QStringList({"Edit", "-", "Add", "Delete", "-", "EMail"}));
    Pick(QStringLiteral("EMail"));
    // A javascript or file page opens nothing; only a message that it is not a web page is shown.
    for (const QString& bad : {QStringLiteral("Bad Page Ltd"), QStringLiteral("File Page Ltd")}) {
        Choose(bad);
        window.OnCommand(CContactDlg::kCmdBrowseWeb);
        EXPECT_TRUE(
            CRecordingMessages::Current().Last().contains(QStringLiteral("not a web page")));
    }
    EXPECT_EQ(launcher.opened, QStringList({"http://www.web.example",
                                            "mailto:eve%20hart@web.example%3Fattach=/etc/passwd"}));
}

TEST_P(ContactDlgTest, CommentsOfACompanyAreAskedOfTheHub)
{
    const int id = AddCompany(QStringLiteral("Talk Ltd"));
    bool made = false;
    CDummyDlg* seenHub = nullptr;
    // The factory receives the hub and checks the pending values the comments command left on it;
    // returning nullptr makes no window.
    RegisterHubWindow(ID_TASKS, [&](CDummyDlg& hub) -> IHubWindow* {
        made = true;
        seenHub = &hub;
        EXPECT_EQ(hub.m_pendingCompanyId, id);
        EXPECT_EQ(hub.m_pendingProjId, -1);
        EXPECT_FALSE(hub.m_pendingFlags[0]);
        EXPECT_FALSE(hub.m_pendingFlags[1]);
        EXPECT_FALSE(hub.m_pendingFlags[2]);
        EXPECT_TRUE(hub.m_pendingFlags[4]);
        return nullptr;
    });
    CContactDlg& window = Open();
    // These values are set before the command, and the factory sees them reset, so the command
    // overwrites them instead of keeping them.
    m_hub->m_pendingFlags[1] = true;
    m_hub->m_pendingProjId = 7;
    RightClickTree(QStringLiteral("Talk Ltd"));
    Pick(QStringLiteral("Comments for Talk Ltd"));
    EXPECT_TRUE(made);
    EXPECT_EQ(seenHub, m_hub.get());
    // Without the comments window the user is told so.
    UnregisterHubWindow(ID_TASKS);
    window.OnCommand(CContactDlg::kCmdCompanyComments);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Tasks is not available in this version of Kelvane."));
}

TEST_P(ContactDlgTest, KeysAndTheListLayout)
{
    const int id = AddCompany(QStringLiteral("Keys Ltd"));
    AddPerson(id, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@keys.example"));
    CContactDlg& window = Open();
    Choose(QStringLiteral("Keys Ltd"));
    // Ctrl+L: the list with its first row.
    QTest::keyClick(window.Tree(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window.List()->GetFirstSelected(), 0);

    // A layout with "email" first is kept and cells follow their columns.
    QHeaderView* header = window.List()->header();
    // The e-mail column is moved to the first visual position before the layout is saved.
    header->moveSection(header->visualIndex(window.ColumnOfKey(CContactDlg::kColEmail)), 0);
    window.OnCommand(CContactDlg::kCmdSaveLayout);
    EXPECT_TRUE(CProfileStore()
                    .value(QStringLiteral("Window Settings/CDlgList"))
                    .toString()
                    .startsWith(QStringLiteral("5,")));
    // Saving applies the layout as column order: the e-mail key now maps to column 0, and its
    // header and cells follow it.
    EXPECT_EQ(window.ColumnOfKey(CContactDlg::kColEmail), 0);
    EXPECT_EQ(window.List()->headerItem()->text(0), QStringLiteral("email"));
    EXPECT_EQ(window.List()->ItemText(0, 0), QStringLiteral("ann@keys.example"));
    EXPECT_EQ(Column(CContactDlg::kColLastName), QStringList({"Lee"}));
    window.OnCommand(CContactDlg::kCmdDefaultLayout);
    // The default layout puts each key back at its own column index.
    EXPECT_EQ(window.ColumnOfKey(CContactDlg::kColEmail), CContactDlg::kColEmail);
    EXPECT_EQ(Column(CContactDlg::kColEmail), QStringList({"ann@keys.example"}));

    window.OnCommand(CContactDlg::kCmdSearch);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Search is not available in this version of Kelvane."));
}

TEST_P(ContactDlgTest, EnterClosesWithoutKeepingThePlacement)
{
    const QString key = QStringLiteral("Window Settings/ContactDlg");
    // Written when missing, and the window opens there.
    Open();
    // With no placement stored, opening writes a default one.
    EXPECT_EQ(CProfileStore().value(key).toString(), QStringLiteral("(431,851,476,1171),NORM 1"));
    // Opened at its size, wholly on the screen, where that place would hang
    // off a screen as small as the test's.
    EXPECT_EQ(m_window->size(), QSize(695, 420));
    EXPECT_TRUE(m_window->screen()->availableGeometry().contains(m_window->frameGeometry()));
    m_window->setGeometry(100, 120, 800, 500);
    // IDOK closes the window but does not store the changed geometry; the default placement stays.
    m_window->OnCommand(IDOK);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(CProfileStore().value(key).toString(), QStringLiteral("(431,851,476,1171),NORM 1"));
    // Esc closes too, and keeps where the window was.
    Open();
    m_window->setGeometry(100, 120, 800, 500);
    m_window->OnCommand(CContactDlg::kCmdArrange);
    QTest::keyClick(m_window->Tree(), Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
    // Esc stores the geometry set by setGeometry(100, 120, 800, 500) as (top 120, bottom 620, left
    // 100, right 900), along with the by-type arrangement.
    EXPECT_EQ(CProfileStore().value(key).toString(), QStringLiteral("(120,620,100,900),NORM 1"));
    EXPECT_EQ(CProfileStore().value(QStringLiteral("Window Settings/Contact_Arrange")).toInt(), 1);
}

// Runs the contacts window tests for each backend.
KELVANE_INSTANTIATE_BACKENDS(ContactDlgTest);

// ---- The program's Contacts command --------------------------------------------------

namespace {

// Starts the whole program with its hub instead of the test fixture's database, so commands go
// through the hub's own window registry.
class ContactsProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The contacts window factories are registered before Start, so the hub can open the
        // window by its command id.
        RegisterContactWindows();
        ASSERT_TRUE(m_app.Start());
        // A startup delay override is set before the hub is created.
        m_app.Hub()->SetStartupDelayOverride(1000000);
        m_app.Hub()->Create();
    }
    void TearDown() override
    {
        m_app.Shutdown();
        // The contacts registration is removed after shutdown, so other suites do not see it.
        UnregisterHubWindow(ID_CONTACTS);
    }

    CKelvaneApp m_app;
};

} // namespace

TEST_F(ContactsProgramTest, TheHubsContactsCommandOpensTheWindowOnce)
{
    // On Linux the program's own address book, whatever the source option says.
    CProfileStore().setValue(QStringLiteral("Admin/UseVekContact"), 0);
    CDBClass& db = *m_app.Facade();
    int engineering = -1;
    QString reason;
    // The new type's id comes back in engineering, and the reason is filled only on failure.
    ASSERT_EQ(db.AddBusinessType(QStringLiteral("Engineering"), engineering, reason),
              ContactResult::Ok);
    const struct {
        const char* name;
        const char* type;
        const char* first;
        const char* last;
    } companies[] = {{"Kauri Engineering", "Engineering", "Mere", "Tane"},
                     {"O'Brien & Søn", "Customer", "Åsa", "O'Neil"},
                     {"Harbour Freight", "Supplier", "Ian", "Marsh"}};
    for (const auto& c : companies) {
        CCompanyValues values;
        values.CompanyName = QString::fromUtf8(c.name);
        values.Address1 = QStringLiteral("12 Wharf Road");
        values.Address2 = QStringLiteral("Port Chalmers");
        values.Address3 = QStringLiteral("Dunedin 9023");
        values.Phone = QStringLiteral("03 472 8000");
        values.Fax = QStringLiteral("03 472 8001");
        values.WWWpage = QStringLiteral("www.example.co.nz");
        values.AddressComment = QStringLiteral("Deliveries through the side gate before 10am.");
        CPersonValues person;
        person.FirstName = QString::fromUtf8(c.first);
        person.LastName = QString::fromUtf8(c.last);
        person.Phone = QStringLiteral("03 472 8010");
        person.Mobile = QStringLiteral("027 555 0101");
        person.Email = person.FirstName.toLower() + QStringLiteral("@example.co.nz");
        CQueryResult rows;
        // The type id is looked up by name, so each company is linked to the type its entry names.
        ASSERT_TRUE(CSqlExecutor::Run(*db.Connection(),
                                      QStringLiteral("SELECT BusinessTypeID FROM "
                                                     "tlkpAddrBusinessType WHERE BusinessType = ?"),
                                      {QString::fromUtf8(c.type)}, &rows, nullptr));
        const int typeId = rows.Value(0, 0).toInt();
        int id = -1;
        // AddCompany stores the company, its type link and the first person, and returns the new
        // id.
        ASSERT_EQ(db.AddCompany(values, typeId, person, id, reason), ContactResult::Ok)
            << reason.toStdString();
        // Kauri Engineering gets a second person, so the tree holds one company with two persons.
        if (QString::fromUtf8(c.name) == QStringLiteral("Kauri Engineering")) {
            person.FirstName = QStringLiteral("Hemi");
            person.LastName = QStringLiteral("Walker");
            person.Email = QStringLiteral("hemi@example.co.nz");
            int personId = -1;
            ASSERT_EQ(db.AddPerson(id, person, personId, reason), ContactResult::Ok);
        }
    }

    CDummyDlg* hub = m_app.Hub();
    hub->OnCommand(ID_CONTACTS);
    // The hub keeps the window by command id; a null result prints the last message to explain
    // why.
    auto* window = dynamic_cast<CContactDlg*>(hub->Window(ID_CONTACTS));
    ASSERT_NE(window, nullptr) << CRecordingMessages::Current().Last().toStdString();
    EXPECT_TRUE(hub->OpenWindows() & kOpenContacts);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Contacts Pro- ")))
        << window->windowTitle().toStdString();
    // A second command brings the existing window back instead of opening another.
    hub->OnCommand(ID_CONTACTS);
    EXPECT_EQ(hub->Window(ID_CONTACTS), window);

    window->OnCommand(CContactDlg::kCmdArrange);
    window->SelectCompany(db.GetCompanyIdByName(QStringLiteral("Kauri Engineering")));
    window->resize(820, 480);
    // The layout is let to settle before the optional screenshot, which is taken only when the
    // directory variable is set.
    Waiting::Settle();
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(folder + QStringLiteral("/contacts.png"));

    window->close();
    // Closing takes effect through the event loop, after which the hub no longer lists the window.
    QCoreApplication::processEvents();
    EXPECT_EQ(hub->Window(ID_CONTACTS), nullptr);
    EXPECT_FALSE(hub->OpenWindows() & kOpenContacts);
}

// Over a fresh SQLite file with no tables, the window opens empty and reports why, and nothing it
// does creates a table or leaves a transaction open.
TEST(ContactsWithoutTables, ADatabaseWithoutTheTablesSaysSoAndWritesNothing)
{
    CDBClass db;
    db.Connection()->UseConnectionString(TestDatabases::NewSqliteDatabase(TestEnv::TestDir()));
    ASSERT_TRUE(db.OpenConnection());
    CRecordingMessages& messages = CRecordingMessages::Current();
    {
        // There is no hub here, so the window is created with a null parent hub.
        CContactDlg window(nullptr, db);
        ASSERT_TRUE(window.Create());
        EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("Cannot find Company information")));
        EXPECT_EQ(window.Tree()->topLevelItemCount(), 0);
        // Adding says why it cannot, and leaves no table behind.
        CScriptedModals modals;
        // The add dialog still opens, after the business type lookup failed; the handler types a
        // name and cancels.
        modals.Then([&messages](CDialogBase& dialog) {
            EXPECT_EQ(messages.Last(),
                      QStringLiteral("Unable to open Business Types lookup table"));
            dialog.Control<QLineEdit>(CCompanyDetailsDlg::kIdName)->setText(QStringLiteral("Acme"));
            return IDCANCEL;
        });
        window.OnCommand(CContactDlg::kCmdAddCompany);
        EXPECT_EQ(modals.seen, QStringList({"CCompanyDetailsDlg"}));
        QString reason;
        int id = -1;
        CCompanyValues company;
        company.CompanyName = QStringLiteral("Acme");
        // A direct add reports OpenFailed with a reason and creates no table.
        EXPECT_EQ(db.AddCompany(company, -1, {}, id, reason), ContactResult::OpenFailed);
        EXPECT_FALSE(reason.isEmpty());
        window.close();
    }
    CQueryResult tables;
    ASSERT_TRUE(CSqlExecutor::Run(*db.Connection(),
                                  QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), {}, &tables,
                                  nullptr));
    // sqlite_master counts no objects, so nothing was created behind the failures.
    EXPECT_EQ(tables.Value(0, 0).toInt(), 0);
    // No transaction was left open by any of the failed steps.
    EXPECT_EQ(db.Connection()->TransactionDepth(), 0);
    db.ReleaseConnection(true, true);
}
