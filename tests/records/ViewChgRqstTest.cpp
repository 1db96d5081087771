/*
 * Tests the change-request view dialog as the change-request window opens it. Most tests select a
 * row and issue the view command. A scripted modal handler then receives the dialog, runs the
 * test's step against its controls and tab pages, and cancels it; the stored rows are checked
 * after it closes. UpdateCRData is the write under test. The tests cover loading a request into
 * the controls, writing it back, refusing a write when the row changed elsewhere while the dialog
 * was open, the completion and status rules, stepping through the list, Alt-key commands and the
 * team dialog.
 */
#include "records/ViewChgRqst.h"
#include "records/ChgRstTeamDlg.h"
#include "records/TabCRViewFullD.h"
#include "records/TabCRViewItems.h"
#include "records/TabCRViewStatus.h"
#include "records/TabCRViewTeam.h"
#include "tests/records/ChgRqstWindowFixture.h"
#include "tests/support/Waiting.h"
#include "ui/CaptionWidth.h"
#include "ui/PageTabCtrl.h"
#include "ui/RichTextCtrl.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture over ChgRqstWindowTest that leaves the window open with everything shown before each
// test. RowOf and SelectRow then find any request a test names.
class ViewChgRqstTest : public ChgRqstWindowTest {
protected:
    void SetUp() override
    {
        ChgRqstWindowTest::SetUp();
        // A skipped backend or a fatal failure in the base setup stops here, so the window is
        // never opened over a database that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        Open();
        ShowEverything();
    }
    // Views a request with the step answering the dialog.
    void View(int chgReqId, std::function<void(CViewChgRqst&)> step)
    {
        CScriptedModals modals;
        modals.Then([step](CDialogBase& dialog) {
            step(static_cast<CViewChgRqst&>(dialog));
            return IDCANCEL;
        });
        // The view command acts on the selected row, so the request is selected first.
        SelectRow(RowOf(chgReqId));
        m_window->OnCommand(CChgRqstDlg::kCmdView);
        // QList::value(0) gives an empty string when no modal was shown at all, so this
        // expectation fails instead of indexing out of range.
        EXPECT_EQ(modals.seen.value(0), QStringLiteral("CViewChgRqst"));
        // Once the modal returns, the window must no longer hold a running view dialog.
        EXPECT_EQ(m_window->RunningViewDialog(), nullptr);
    }
    template <typename W>
    static W* Find(QWidget* parent, int id)
    {
        // Controls are looked up by the object name that CDialogBase::ControlName gives an id.
        // findChild searches the whole subtree of parent, so a control on a nested page is found.
        // The result is null when no child has that name.
        return parent->findChild<W*>(CDialogBase::ControlName(id));
    }
    static QComboBox* StatusCombo(CViewChgRqst& d)
    {
        return Find<QComboBox>(d.StatusPage(), CTabCRViewStatus::kIdStatus);
    }
    static QCheckBox* Completed(CViewChgRqst& d)
    {
        return Find<QCheckBox>(d.StatusPage(), CTabCRViewStatus::kIdCompleted);
    }
    // The box is clicked only when its state differs from the one wanted. The change therefore
    // goes through the same click a user makes, and calling this twice with the same value does
    // nothing the second time.
    static void Complete(CViewChgRqst& d, bool on)
    {
        QCheckBox* box = Completed(d);
        if (box->isChecked() != on)
            box->click();
    }
    static QPushButton* Button(CViewChgRqst& d, int id) { return d.Control<QPushButton>(id); }
    // Returns the item texts in row order, so a comparison also checks their order.
    static QStringList ListTexts(QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
};

} // namespace

TEST_P(ViewChgRqstTest, ShowsTheRequestAndUpdateWritesItBack)
{
    // This action is stored before the dialog opens, so the dialog loads one existing action. Its
    // stored row is compared again after the update.
    AddAction(Id(3), QStringLiteral("Booked by the time sheet"));
    View(Id(3), [this](CViewChgRqst& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Change Request # %1").arg(Id(3)));
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdProject)->currentText(),
                  QStringLiteral("Apollo"));
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdAuthority)->currentText(),
                  QStringLiteral("Bob O'Neil"));
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdContact)->currentText(),
                  QStringLiteral("Jörg O'Hara"));
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdPriority)->currentText(),
                  QStringLiteral("low"));
        EXPECT_EQ(d.Control<QLineEdit>(CViewChgRqst::kIdReference)->text(),
                  QStringLiteral("O'Brien's Ref"));
        EXPECT_EQ(d.Control<QLabel>(CViewChgRqst::kIdDateCreated)->text(),
                  QStringLiteral("03/03/26 14:00"));
        EXPECT_EQ(d.ItemsPage()->Item(), QStringLiteral("Café crème ☕"));
        EXPECT_EQ(d.ItemsPage()->Actions(), QStringList({"Booked by the time sheet"}));
        EXPECT_EQ(ListTexts(Find<QListWidget>(d.TeamPage(), CTabCRViewTeam::kIdTeam)),
                  QStringList({"Ann Lee"}));
        EXPECT_EQ(StatusCombo(d)->currentText(), QStringLiteral("New"));
        EXPECT_FALSE(Completed(d)->isChecked());
        EXPECT_TRUE(StatusCombo(d)->isEnabled());

        // An action added, the item and details changed, then Update.
        d.ItemsPage()->ActionField()->setPlainText(QStringLiteral("Ordered beans"));
        // The '=' key command adds the action field's text to the list. The Alt+= test below goes
        // through the same command.
        d.OnKeyCommand(QLatin1Char('='));
        d.ItemsPage()->ActionField()->setPlainText(QString());
        // The add button is pressed with the field emptied; it adds nothing and reports the
        // message checked next.
        d.OnTipButtonClick(CTabCRViewItems::kIdAdd);
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("You need to specify an action to add"));
        d.ItemsPage()->ItemField()->setPlainText(QStringLiteral("Café au lait"));
        d.DetailsPage()->Field()->setPlainText(QStringLiteral("All of it"));
        d.Control<QComboBox>(CViewChgRqst::kIdPriority)->setCurrentIndex(1);
        // On failure, the messages recorded so far are printed with the assertion.
        ASSERT_TRUE(d.UpdateCRData()) << Messages().join('|').toStdString();
    });
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Item")), QStringLiteral("Café au lait"));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("FullDetail")), QStringLiteral("All of it"));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Priority")), QStringLiteral("2"));
    // The team, project and company were not touched in the dialog and keep their stored values.
    EXPECT_EQ(Stored(Id(3), QStringLiteral("TeamList")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("ProjID")), QString::number(kApollo));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("CompanyID")), QString::number(kZeta));
    // The time sheet's action keeps its row; the new one is the authority's.
    EXPECT_EQ(Actions(Id(3)), QStringList({QStringLiteral("Booked by the time sheet|1|2|5|v1.2"),
                                           QStringLiteral("Ordered beans|1|2|0|")}));
    // The window's list cell follows the stored item, so the list is refreshed after the write.
    EXPECT_EQ(Cell(RowOf(Id(3)), CChgRqstColumns::kItem), QStringLiteral("Café au lait"));
}

TEST_P(ViewChgRqstTest, AnotherDesksActionAndCompletionOutliveAnUpdateOfTheItem)
{
    View(Id(3), [this](CViewChgRqst& d) {
        // A booking adds an action while the dialog is open; the user
        // changes only the item.
        AddAction(Id(3), QStringLiteral("Booked meanwhile"));
        d.ItemsPage()->ItemField()->setPlainText(QStringLiteral("Café au lait"));
        ASSERT_TRUE(d.UpdateCRData()) << Messages().join('|').toStdString();
        EXPECT_EQ(Actions(Id(3)), QStringList({QStringLiteral("Booked meanwhile|6|2|5|v1.2")}));
        // After the successful update the dialog shows the action added behind it, so the update
        // reloads the request from storage.
        EXPECT_EQ(d.ItemsPage()->Actions(), QStringList({"Booked meanwhile"}));

        // Another desk completes it and raises its priority.
        Exec(QStringLiteral("UPDATE tblChgReq SET StatusID = 7, DateCompleted = ?, Priority = 1 "
                            "WHERE ChgReqID = ?"),
             {QVariant::fromValue(Day(9)), Id(3)});
        d.ItemsPage()->ItemField()->setPlainText(QStringLiteral("Flat white"));
        EXPECT_FALSE(d.UpdateCRData());
        EXPECT_EQ(Messages(),
                  QStringList({QStringLiteral("Change request # %1 was changed by someone else "
                                              "since you opened it. Nothing was written; it is "
                                              "shown as stored now, with your own changes kept.")
                                   .arg(Id(3))}));
        EXPECT_EQ(Stored(Id(3), QStringLiteral("Item")), QStringLiteral("Café au lait"));
        // After the refusal the dialog shows the stored completion and priority, yet keeps the
        // item the user typed.
        EXPECT_TRUE(Completed(d)->isChecked());
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdPriority)->currentText(),
                  QStringLiteral("high"));
        EXPECT_EQ(d.ItemsPage()->Item(), QStringLiteral("Flat white"));
        ASSERT_TRUE(d.UpdateCRData()) << Messages().join('|').toStdString();
    });
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Item")), QStringLiteral("Flat white"));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("StatusID")), QStringLiteral("7"));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Priority")), QStringLiteral("1"));
    EXPECT_EQ(StoredDate(QStringLiteral("tblChgReq"), QStringLiteral("DateCompleted"),
                         QStringLiteral("ChgReqID"), Id(3)),
              Day(9).ToIsoText());
    // The conflict notice is the only message of the whole test.
    EXPECT_EQ(Messages().size(), 1);
}

TEST_P(ViewChgRqstTest, TextsLeftAsAnotherProgramStoredThemAreNotCut)
{
    // Skipped on PostgreSQL, whose columns refuse texts longer than their width, so such texts
    // cannot be stored there in the first place.
    if (IsPostgres())
        GTEST_SKIP() << "the server's text columns hold no more than their width";
    // Texts of 80 and 70 characters are stored directly by SQL, bypassing the dialog's own limits.
    const QString reference = QString(80, QLatin1Char('r'));
    const QString contact = QString(70, QLatin1Char('c'));
    Exec(QStringLiteral("UPDATE tblChgReq SET Reference = ?, Contact = ? WHERE ChgReqID = ?"),
         {reference, contact, Id(3)});
    View(Id(3), [this](CViewChgRqst& d) {
        // Only the priority changes (index 0, stored as 1). The long reference and contact must
        // come back whole and raise no message.
        d.Control<QComboBox>(CViewChgRqst::kIdPriority)->setCurrentIndex(0);
        ASSERT_TRUE(d.UpdateCRData()) << Messages().join('|').toStdString();
    });
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Priority")), QStringLiteral("1"));
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Reference")), reference);
    EXPECT_EQ(Stored(Id(3), QStringLiteral("Contact")), contact);
}

TEST_P(ViewChgRqstTest, CompletionFollowsTheStatusRules)
{
    // The one action gives the "-" step at the end of this test a row to remove.
    AddAction(Id(1), QStringLiteral("Drawn"));
    const QDate picked(2026, 3, 9);
    View(Id(1), [&](CViewChgRqst& d) {
        // Completed: status 7, the combo locked.
        Complete(d, true);
        // Ticking Completed sets the status to 7 and locks the combo.
        EXPECT_EQ(StatusCombo(d)->currentData().toInt(), 7);
        EXPECT_FALSE(StatusCombo(d)->isEnabled());
        Find<QDateEdit>(d.StatusPage(), CTabCRViewStatus::kIdDate)->setDate(picked);
        ASSERT_TRUE(d.UpdateCRData());
        EXPECT_EQ(Stored(Id(1), QStringLiteral("StatusID")), QStringLiteral("7"));
        EXPECT_EQ(StoredDate(QStringLiteral("tblChgReq"), QStringLiteral("DateCompleted"),
                             QStringLiteral("ChgReqID"), Id(1)),
                  CDateTime(picked).ToIsoText());
        // Writing the completion also rewrites a field of the existing action row, here to 12. The
        // later writes show 6 in the same place.
        EXPECT_EQ(Actions(Id(1)), QStringList({QStringLiteral("Drawn|12|2|5|v1.2")}));
        // Reloaded as stored: completed on that day.
        EXPECT_TRUE(Completed(d)->isChecked());
        EXPECT_EQ(Find<QDateEdit>(d.StatusPage(), CTabCRViewStatus::kIdDate)->date(), picked);

        // Cleared: back to 6, no date.
        Complete(d, false);
        EXPECT_EQ(StatusCombo(d)->currentData().toInt(), 6);
        EXPECT_TRUE(StatusCombo(d)->isEnabled());
        ASSERT_TRUE(d.UpdateCRData());
        EXPECT_EQ(Stored(Id(1), QStringLiteral("StatusID")), QStringLiteral("6"));
        EXPECT_EQ(Stored(Id(1), QStringLiteral("DateCompleted")), QStringLiteral("NULL"));
        EXPECT_EQ(Actions(Id(1)), QStringList({QStringLiteral("Drawn|6|2|5|v1.2")}));

        // Status 4 records the date without completion.
        StatusCombo(d)->setCurrentIndex(StatusCombo(d)->findData(QVariant(qint64(4))));
        Find<QDateEdit>(d.StatusPage(), CTabCRViewStatus::kIdDate)->setDate(picked);
        ASSERT_TRUE(d.UpdateCRData());
        EXPECT_EQ(Stored(Id(1), QStringLiteral("StatusID")), QStringLiteral("4"));
        EXPECT_EQ(StoredDate(QStringLiteral("tblChgReq"), QStringLiteral("DateCompleted"),
                             QStringLiteral("ChgReqID"), Id(1)),
                  CDateTime(picked).ToIsoText());
        // Loaded again it is completed on its day, and keeps status 4 and the date.
        EXPECT_TRUE(Completed(d)->isChecked());
        ASSERT_TRUE(d.UpdateCRData());
        EXPECT_EQ(Stored(Id(1), QStringLiteral("StatusID")), QStringLiteral("4"));
        EXPECT_EQ(StoredDate(QStringLiteral("tblChgReq"), QStringLiteral("DateCompleted"),
                             QStringLiteral("ChgReqID"), Id(1)),
                  CDateTime(picked).ToIsoText());

        // No actions listed: none stay.
        auto* actions = Find<QListWidget>(d.ItemsPage(), CTabCRViewItems::kIdActions);
        actions->setCurrentRow(0);
        d.OnKeyCommand(QLatin1Char('-'));
        ASSERT_TRUE(d.UpdateCRData());
        EXPECT_TRUE(Actions(Id(1)).isEmpty());
    });
}

TEST_P(ViewChgRqstTest, SteppingWalksTheListAndDropsWhatWasNotUpdated)
{
    // The list: 5, 3, 2, 1, 4 (4 completed).
    View(Id(5), [this](CViewChgRqst& d) {
        // Opened on the first row of the list, so Previous is disabled and Next is enabled.
        EXPECT_FALSE(Button(d, CViewChgRqst::kIdPrevious)->isEnabled());
        EXPECT_TRUE(Button(d, CViewChgRqst::kIdNext)->isEnabled());
        d.ItemsPage()->ItemField()->setPlainText(QStringLiteral("never written"));
        // The '.' key steps to the next request without writing. The item shows its stored text,
        // so the unsaved edit is dropped, and the window's selection follows to row 1.
        d.OnKeyCommand(QLatin1Char('.'));
        EXPECT_EQ(d.ChgReqId(), Id(3));
        EXPECT_EQ(d.ItemsPage()->Item(), QStringLiteral("Café crème ☕"));
        EXPECT_EQ(m_window->List()->GetFirstSelected(), 1);
        d.OnTipButtonClick(CViewChgRqst::kIdNext);
        d.OnTipButtonClick(CViewChgRqst::kIdNext);
        // Two Next clicks and the '>' key move from row 1 through rows 2 and 3 to row 4, the last
        // one, which is Id(4). There Next is disabled.
        d.OnKeyCommand(QLatin1Char('>'));
        EXPECT_EQ(d.ChgReqId(), Id(4));
        EXPECT_FALSE(Button(d, CViewChgRqst::kIdNext)->isEnabled());
        // Request 4 is completed, so the check is set, the combo is locked and the date shows the
        // stored completion day.
        EXPECT_TRUE(Completed(d)->isChecked());
        EXPECT_FALSE(StatusCombo(d)->isEnabled());
        EXPECT_EQ(Find<QDateEdit>(d.StatusPage(), CTabCRViewStatus::kIdDate)->date(),
                  QDate(2026, 3, 4));
        // Back to an open one: the check clear, the combo free.
        d.OnKeyCommand(QLatin1Char(','));
        EXPECT_EQ(d.ChgReqId(), Id(1));
        EXPECT_FALSE(Completed(d)->isChecked());
        EXPECT_TRUE(StatusCombo(d)->isEnabled());
        EXPECT_TRUE(Button(d, CViewChgRqst::kIdNext)->isEnabled());
    });
    // Request 5 still holds its original item: stepping away discarded the typed text.
    EXPECT_EQ(Stored(Id(5), QStringLiteral("Item")), QStringLiteral("Zephyr thing"));
    // Opened on the last row, ">>" is off from the start.
    View(Id(4), [](CViewChgRqst& d) {
        EXPECT_FALSE(Button(d, CViewChgRqst::kIdNext)->isEnabled());
        EXPECT_TRUE(Button(d, CViewChgRqst::kIdPrevious)->isEnabled());
        // Escape in a page ends the dialog, as everywhere in it.
        QTest::keyClick(Completed(d), Qt::Key_Escape);
        EXPECT_EQ(d.EndCode(), IDCANCEL);
    });
}

TEST_P(ViewChgRqstTest, AProjectTheUserIsNotOnAndAnAuthorityWhoLeftStayTheRequests)
{
    // The request's authority is set to kDan, so the dialog must show and keep an employee that
    // the other tests show with "(left)".
    Exec(QStringLiteral("UPDATE tblChgReq SET EmpID = ? WHERE ChgReqID = ?"), {kDan, Id(5)});
    View(Id(5), [this](CViewChgRqst& d) {
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdProject)->currentText(),
                  QStringLiteral("Zephyr"));
        EXPECT_EQ(d.Control<QComboBox>(CViewChgRqst::kIdAuthority)->currentText(),
                  QStringLiteral("Dan Old"));
        // The update writes both the project and the authority back unchanged, as the next two
        // checks show.
        ASSERT_TRUE(d.UpdateCRData());
    });
    EXPECT_EQ(Stored(Id(5), QStringLiteral("ProjID")), QString::number(kZephyr));
    EXPECT_EQ(Stored(Id(5), QStringLiteral("EmpID")), QString::number(kDan));
}

TEST_P(ViewChgRqstTest, ARequestDeletedElsewhereIsToldAndNothingIsWritten)
{
    View(Id(2), [this](CViewChgRqst& d) {
        // The team rows are deleted before the request row, the order used for all deletes of a
        // request in this file.
        Exec(QStringLiteral("DELETE FROM tblChgReqTeam WHERE ChgReqID = ?"), {Id(2)});
        Exec(QStringLiteral("DELETE FROM tblChgReq WHERE ChgReqID = ?"), {Id(2)});
        d.ItemsPage()->ActionField()->setPlainText(QStringLiteral("Too late"));
        // The '+' key adds the action only in the dialog; the update must then write nothing.
        d.OnKeyCommand(QLatin1Char('+'));
        EXPECT_FALSE(d.UpdateCRData());
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Change request # %1 does not exist anymore - another user may "
                                 "have deleted it")
                      .arg(Id(2)));
        // After finding the request gone, the dialog disables Update.
        EXPECT_FALSE(Button(d, CViewChgRqst::kIdUpdate)->isEnabled());
    });
    // No action row was written, and the request has left the window's list (RowOf gives -1).
    EXPECT_EQ(Count(QStringLiteral("tblChgReqAction")), 0);
    EXPECT_EQ(RowOf(Id(2)), -1);
}

TEST_P(ViewChgRqstTest, EachAltKeyRunsItsCommandOnceOnEveryPage)
{
    View(Id(1), [](CViewChgRqst& d) {
        // The dialog is shown and made active, so the QTest key clicks go through real focus and
        // shortcut handling. A window that never becomes active fails the test.
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, Waiting::kCeilingMs));
        auto* actions = Find<QListWidget>(d.ItemsPage(), CTabCRViewItems::kIdActions);
        CRichTextCtrl* action = d.ItemsPage()->ActionField();
        const int before = actions->count();
        const int messages = CRecordingMessages::Current().Count();
        // On the "&Item" page, where "&+" and "&-" are shown.
        action->setFocus();
        action->setPlainText(QStringLiteral("Ring Zoë"));
        // Alt++ and Alt+= both add the field's text as an action. After the two clicks the count
        // has grown by exactly 2.
        QTest::keyClick(action, Qt::Key_Plus, Qt::AltModifier);
        action->setPlainText(QStringLiteral("Call O'Brien"));
        QTest::keyClick(action, Qt::Key_Equal, Qt::AltModifier);
        EXPECT_EQ(actions->count(), before + 2);
        EXPECT_FALSE(ListTexts(actions).filter(QStringLiteral("Ring Zoë")).isEmpty());
        // A second run would have found the field empty and said so.
        EXPECT_EQ(CRecordingMessages::Current().Count(), messages);
        // The removal acts on the selected action, so row 0 is selected first.
        actions->setCurrentRow(0);
        QTest::keyClick(action, Qt::Key_Minus, Qt::AltModifier);
        EXPECT_EQ(actions->count(), before + 1);
        // Another page: the keys still reach the actions.
        d.Control<CPageTabCtrl>(CViewChgRqst::kIdTabs)->setCurrentIndex(1);
        action->setPlainText(QStringLiteral("Écrire"));
        QTest::keyClick(&d, Qt::Key_Plus, Qt::AltModifier);
        EXPECT_EQ(actions->count(), before + 2);
        actions->setCurrentRow(0);
        QTest::keyClick(&d, Qt::Key_Minus, Qt::AltModifier);
        EXPECT_EQ(actions->count(), before + 1);
        // No message was raised on either page.
        EXPECT_EQ(CRecordingMessages::Current().Count(), messages);
    });
}

TEST_P(ViewChgRqstTest, TheTeamDialogKeepsTheTeamByIdAndWritesItAtOnce)
{
    // A member who left stays on the team until deselected.
    Exec(QStringLiteral("INSERT INTO tblChgReqTeam (ChgReqID, EmpID, Comment) VALUES (?, ?, "
                        "'kept')"),
         {Id(1), kDan});
    // The two scripted handlers answer the team dialog's two openings in order: the first records
    // and confirms, the second changes the choice.
    CScriptedModals modals;
    QStringList listed;
    QStringList selected;
    // Opened and OK'd: the team as it was.
    int width = 0;
    // Records the dialog's width and every entry of the team list with its selection, then presses
    // OK and returns the dialog's own end code.
    modals.Then([&](CDialogBase& dialog) {
        width = dialog.width();
        auto* team = dialog.Control<QListWidget>(CChgRstTeamDlg::kIdTeam);
        for (int row = 0; row < team->count(); ++row) {
            listed << team->item(row)->text();
            if (team->item(row)->isSelected())
                selected << team->item(row)->text();
        }
        dialog.OnCommand(IDOK);
        return dialog.EndCode();
    });
    // Then Cleo and Dan deselected, Ann chosen.
    modals.Then([](CDialogBase& dialog) {
        auto* team = dialog.Control<QListWidget>(CChgRstTeamDlg::kIdTeam);
        for (int row = 0; row < team->count(); ++row)
            team->item(row)->setSelected(team->item(row)->text() == QLatin1String("Ann Lee") ||
                                         team->item(row)->text() == QLatin1String("Bob O'Neil"));
        dialog.OnCommand(IDOK);
        return dialog.EndCode();
    });
    CChgRqstDlg* window = m_window;
    QStringList shown;
    // The dialog is built directly instead of through View, so the test can call ChangeTeam twice
    // on it and then update it.
    CViewChgRqst dialog(window, RowOf(Id(1)), Id(1), m_db, window);
    dialog.show();
    EXPECT_TRUE(dialog.TeamPage()->ChangeTeam());
    EXPECT_EQ(listed, QStringList({"Ann Lee", "Bob O'Neil", "Cleo Ng", "Dan Old (left)"}));
    EXPECT_EQ(selected, QStringList({"Bob O'Neil", "Cleo Ng", "Dan Old (left)"}));
    // The frame shows the whole caption.
    CChgRstTeamDlg probe(Id(1), m_db);
    EXPECT_GE(width, CaptionWidth(probe));
    // Confirming without a change leaves the team ids as they were.
    EXPECT_EQ(Team(Id(1)), QList<int>({kBob, kCleo, kDan}));
    EXPECT_TRUE(dialog.TeamPage()->ChangeTeam());
    // ChangeTeam writes the new team at once, before any update of the request.
    EXPECT_EQ(Team(Id(1)), QList<int>({kAnn, kBob}));
    EXPECT_EQ(dialog.TeamPage()->Names(), QStringList({"Ann Lee", "Bob O'Neil"}));
    // The request keeps the names on its next update.
    ASSERT_TRUE(dialog.UpdateCRData());
    // The next update stores the team names joined by commas, in the team page's order.
    EXPECT_EQ(Stored(Id(1), QStringLiteral("TeamList")), QStringLiteral("Ann Lee,Bob O'Neil"));
    // A member who stays keeps his row.
    const CQueryResult bob =
        Query(QStringLiteral("SELECT Comment FROM tblChgReqTeam WHERE ChgReqID = ? AND EmpID = ?"),
              {Id(1), kBob});
    // kBob's row keeps its fixture comment, so a member who stays keeps his existing row.
    EXPECT_EQ(bob.Value(0, 0).toString(), QStringLiteral("member 2"));
}

// Instantiates the parameterized tests over the backends; IsPostgres tells a test which one it is
// running on.
KELVANE_INSTANTIATE_BACKENDS(ViewChgRqstTest);
