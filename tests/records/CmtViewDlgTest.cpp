/*
 * Opens the comment edit dialog from the comments window and checks how it shows, steps through
 * and writes back rows of tblProjectComment. SetUp opens the window with every comment listed.
 * View selects a comment's row, runs the View command and lets a step work the modal dialog before
 * cancelling it. Inside a step, OK writes at once and leaves the dialog open with EndCode 0, so
 * Next, Previous and later OKs act on the same dialog. Further tests cover column-exact writes,
 * another desk's changes, failed or vanished rows, cut texts and the rich-text menu.
 */
#include "records/CmtViewDlg.h"
#include "records/RichTextMenu.h"
#include "tests/records/CommentFixture.h"
#include "tests/support/StoredBytes.h"
#include "ui/RichTextCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CmtViewDlgTest : public CommentTest {
protected:
    void SetUp() override
    {
        CommentTest::SetUp();
        // The base setup can skip the test or fail fatally. Opening the window then would act on a
        // broken fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        Open();
        // Every comment is listed, so rows and stepping cover all of them. As the stepping test
        // shows, the list order is 4, 1, 2, 3, 5.
        ShowEverything();
    }
    // Views a comment with the step answering the dialog.
    void View(int commentId, std::function<void(CCmtViewDlg&)> step)
    {
        CScriptedModals modals;
        modals.Then([step](CDialogBase& dialog) {
            step(static_cast<CCmtViewDlg&>(dialog));
            // Each step ends by cancelling, so anything stored was written by an OK inside the
            // step.
            return IDCANCEL;
        });
        SelectRow(RowOf(commentId));
        m_window->OnCommand(CCommentDlg::kCmdView);
        EXPECT_EQ(modals.seen, QStringList({"CCmtViewDlg"}));
        // Once the dialog has closed, the window must no longer hold it.
        EXPECT_EQ(m_window->RunningViewDialog(), nullptr);
    }
    static QComboBox* ComboOf(CCmtViewDlg& d, int id) { return d.Control<QComboBox>(id); }
    static void Pick(CCmtViewDlg& d, int id, const QString& text)
    {
        QComboBox* combo = ComboOf(d, id);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // OnCommand runs the dialog's reaction to the choice, such as reloading tasks after a
        // project change.
        d.OnCommand(id);
    }
    static QPushButton* Button(CCmtViewDlg& d, int id) { return d.Control<QPushButton>(id); }
    CDateTime StoredDate(int commentId, const QString& column)
    {
        // The column name goes into the SQL text, while the comment id is a bound parameter.
        const CQueryResult rows = Query(
            QStringLiteral("SELECT %1 FROM tblProjectComment WHERE CommentID = ?").arg(column),
            {commentId});
        const QVariant v = rows.Value(0, 0);
        // A backend may return a date-time value or text. Both are turned into a CDateTime so
        // dates compare the same way.
        return v.userType() == qMetaTypeId<CDateTime>() ? v.value<CDateTime>()
                                                        : CDateTime::Parse(v.toString());
    }
};

} // namespace

TEST_P(CmtViewDlgTest, ShowsTheRowAndUpdateWritesItBackAndStaysOpen)
{
    View(1, [this](CCmtViewDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit comment # 1"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdProject)->currentText(), QStringLiteral("Bridge"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdUser)->currentText(), QStringLiteral("Ann Lee"));
        // The user list begins with "All", ahead of the employees.
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdUser)->itemText(0), QStringLiteral("All"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdCompany)->currentText(), QStringLiteral("Acme"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdContact)->currentText(), QStringLiteral("Jane Roe"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdStatus)->currentText(), QStringLiteral("ToDo"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdPriority)->currentText(), QStringLiteral("high"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdTask)->currentText(), QStringLiteral("Design"));
        EXPECT_EQ(d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->text(), QStringLiteral("R-1"));
        EXPECT_EQ(d.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment)->toPlainText(),
                  QStringLiteral("Check drawings"));
        EXPECT_EQ(d.Control<CRichTextCtrl>(CCmtViewDlg::kIdDetails)->toPlainText(),
                  QStringLiteral("details of Check drawings"));
        EXPECT_EQ(d.Control<QLabel>(CCmtViewDlg::kIdEntered)->text(),
                  QStringLiteral("02/03/26 09:30"));
        // Done is enabled here, since this comment has no action date yet.
        EXPECT_TRUE(Button(d, CCmtViewDlg::kIdDone)->isEnabled());

        Pick(d, CCmtViewDlg::kIdStatus, QStringLiteral("Info"));
        Pick(d, CCmtViewDlg::kIdPriority, QStringLiteral("low"));
        d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->setText(QStringLiteral("R-'2'"));
        d.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment)->setPlainText(QStringLiteral("Checked"));
        d.OnCommand(IDOK);
        // OK writes and keeps the dialog open: EndCode stays 0, yet the row is already stored and
        // its list cell updated.
        EXPECT_EQ(d.EndCode(), 0);
        EXPECT_EQ(Stored(1, QStringLiteral("CommentType")), QStringLiteral("Info"));
        EXPECT_EQ(Cell(RowOf(1), CCommentColumns::kStatus), QStringLiteral("Info"));
    });
    EXPECT_EQ(Stored(1, QStringLiteral("Priority")), QStringLiteral("3"));
    // Quotes in the reference are stored exactly as typed.
    EXPECT_EQ(Stored(1, QStringLiteral("Reference")), QStringLiteral("R-'2'"));
    EXPECT_EQ(Stored(1, QStringLiteral("ProjectComment")), QStringLiteral("Checked"));
    EXPECT_EQ(Stored(1, QStringLiteral("FullDetails")),
              QStringLiteral("details of Check drawings"));
    EXPECT_EQ(Stored(1, QStringLiteral("ObjectID")), QString::number(kDesign));
    EXPECT_EQ(Stored(1, QStringLiteral("EmpID")), QString::number(kAnn));
    // Fields not edited keep their stored values: the entered date is unchanged and the action
    // date stays NULL.
    EXPECT_EQ(StoredDate(1, QStringLiteral("CommentDate")), Day(2, 9, 30));
    EXPECT_EQ(Stored(1, QStringLiteral("ActionDate")), QStringLiteral("NULL"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    // PriorityIndex ignores case: "High" gives 1, "LOW" gives 3 and an empty text gives 2.
    EXPECT_EQ(CCmtViewDlg::PriorityIndex(QStringLiteral("High")), 1);
    EXPECT_EQ(CCmtViewDlg::PriorityIndex(QStringLiteral("LOW")), 3);
    EXPECT_EQ(CCmtViewDlg::PriorityIndex(QString()), 2);
}

TEST_P(CmtViewDlgTest, SteppingThenUpdateKeepsEachRowsOwnValues)
{
    View(1, [this](CCmtViewDlg& d) {
        // Comment 1 is at row 1, so Next moves to row 2 and selects that row in the list as well.
        EXPECT_EQ(d.Row(), 1);
        Button(d, CCmtViewDlg::kIdNext)->click();
        // Comment 2: no task, Bob, a contact its company does not list.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit comment # 2"));
        EXPECT_EQ(m_window->List()->GetFirstSelected(), 2);
        // No stored task shows as no selection. The contact is shown even though its company's
        // list lacks it.
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdTask)->currentIndex(), -1);
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdUser)->currentText(), QStringLiteral("Bob O'Neil"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdContact)->currentText(), QStringLiteral("O'Brien"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdStatus)->currentText(), QStringLiteral("Info"));
        EXPECT_EQ(d.Control<QLabel>(CCmtViewDlg::kIdActioned)->text(), QStringLiteral("04/03/26"));
        // Comment 2 already has an action date, shown in the label, and Done is disabled for it.
        EXPECT_FALSE(Button(d, CCmtViewDlg::kIdDone)->isEnabled());
        d.OnCommand(IDOK);
        EXPECT_EQ(Stored(2, QStringLiteral("ObjectID")), QStringLiteral("NULL"));
        EXPECT_EQ(Stored(2, QStringLiteral("EmpID")), QString::number(kBob));
        EXPECT_EQ(Stored(2, QStringLiteral("ContactName")), QStringLiteral("O'Brien"));
        // Saving unchanged keeps the fixture's hostile comment text exactly as it was stored.
        EXPECT_EQ(Stored(2, QStringLiteral("ProjectComment")), Hostile());

        // To the last row: its own task, and no step beyond it.
        Button(d, CCmtViewDlg::kIdNext)->click();
        // Two more steps reach comment 5 at row 4, the last row. Next is disabled there, and a
        // Next command sent anyway leaves the dialog where it is.
        Button(d, CCmtViewDlg::kIdNext)->click();
        EXPECT_EQ(d.CommentId(), 5);
        EXPECT_FALSE(Button(d, CCmtViewDlg::kIdNext)->isEnabled());
        d.OnCommand(CCmtViewDlg::kIdNext);
        EXPECT_EQ(d.CommentId(), 5);
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdTask)->currentText(), QStringLiteral("Build"));
        d.OnCommand(IDOK);
        // Each row keeps its own task after stepping: comment 5 is written with its own task, not
        // comment 1's.
        EXPECT_EQ(Stored(5, QStringLiteral("ObjectID")), QString::number(kBuild));
        EXPECT_EQ(Stored(5, QStringLiteral("ObjectTypeID")), QStringLiteral("2"));

        // Four steps back from row 4 reach row 0, comment 4, where Previous is disabled.
        for (int i = 0; i < 4; ++i)
            d.OnCommand(CCmtViewDlg::kIdPrevious);
        EXPECT_EQ(d.Row(), 0);
        EXPECT_EQ(d.CommentId(), 4);
        EXPECT_FALSE(Button(d, CCmtViewDlg::kIdPrevious)->isEnabled());
        EXPECT_TRUE(Button(d, CCmtViewDlg::kIdNext)->isEnabled());
    });
    // Comment 1 still holds its task after the dialog has stepped through the other rows.
    EXPECT_EQ(Stored(1, QStringLiteral("ObjectID")), QString::number(kDesign));
}

TEST_P(CmtViewDlgTest, AllIsNoEmployeeAndNoTaskIsNoAssignment)
{
    View(1, [this](CCmtViewDlg& d) {
        Pick(d, CCmtViewDlg::kIdUser, QStringLiteral("All"));
        ComboOf(d, CCmtViewDlg::kIdTask)->setCurrentIndex(-1);
        d.OnCommand(IDOK);
        // Choosing "All" leaves the stored employee as it was, while clearing the task writes NULL
        // to both object columns.
        EXPECT_EQ(Stored(1, QStringLiteral("EmpID")), QString::number(kAnn));
        EXPECT_EQ(Stored(1, QStringLiteral("ObjectTypeID")), QStringLiteral("NULL"));
        EXPECT_EQ(Stored(1, QStringLiteral("ObjectID")), QStringLiteral("NULL"));

        // Another project brings its own tasks, none chosen; another company its contacts.
        Pick(d, CCmtViewDlg::kIdProject, QStringLiteral("Apollo"));
        // The new project's task list loads with one task and none chosen. The company change then
        // sets the contact from that company.
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdTask)->count(), 1);
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdTask)->currentIndex(), -1);
        Pick(d, CCmtViewDlg::kIdCompany, QStringLiteral("Zeta's Café"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdContact)->currentText(),
                  QStringLiteral("Jörg O'Hara"));
        Pick(d, CCmtViewDlg::kIdTask, QStringLiteral("Launch"));
        d.OnCommand(IDOK);
    });
    EXPECT_EQ(Stored(1, QStringLiteral("ProjID")), QString::number(kApollo));
    // 3 is the id of the task picked. The row now points at the other project with its task,
    // company and contact.
    EXPECT_EQ(Stored(1, QStringLiteral("ObjectID")), QStringLiteral("3"));
    EXPECT_EQ(Stored(1, QStringLiteral("CompanyID")), QString::number(kZeta));
    EXPECT_EQ(Stored(1, QStringLiteral("ContactName")), QStringLiteral("Jörg O'Hara"));
}

TEST_P(CmtViewDlgTest, WithoutACompanyTheOwnOneIsStored)
{
    View(4, [this](CCmtViewDlg& d) {
        // Comment 4 shows no company, yet the update writes CompanyID 1 for it, unlike the add
        // dialog, which stored -1 for a blank company.
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdCompany)->currentIndex(), -1);
        d.OnCommand(IDOK);
    });
    EXPECT_EQ(Stored(4, QStringLiteral("CompanyID")), QStringLiteral("1"));
    EXPECT_EQ(Stored(4, QStringLiteral("ProjectComment")), QStringLiteral("Old item"));
}

TEST_P(CmtViewDlgTest, DoneMarksTheCommentActionedNow)
{
    View(5, [this](CCmtViewDlg& d) {
        ASSERT_TRUE(Button(d, CCmtViewDlg::kIdDone)->isEnabled());
        Button(d, CCmtViewDlg::kIdDone)->click();
        // Formatted by the list's own formatter, so the label, the list cell and this value can be
        // compared as text.
        const QString today = CCommentColumns::FormatDate(CDateTime::CurrentDateTime(), false);
        EXPECT_EQ(d.Control<QLabel>(CCmtViewDlg::kIdActioned)->text(), today);
        EXPECT_FALSE(Button(d, CCmtViewDlg::kIdDone)->isEnabled());
        EXPECT_EQ(Cell(RowOf(5), CCommentColumns::kActioned), today);
    });
    // Only the day is compared, so the clock moving between click and check does no harm. Marking
    // done leaves the type unchanged.
    EXPECT_EQ(StoredDate(5, QStringLiteral("ActionDate")).Date(), QDate::currentDate());
    EXPECT_EQ(Stored(5, QStringLiteral("CommentType")), QStringLiteral("ToDo"));
}

TEST_P(CmtViewDlgTest, AnUpdateWritesWhatTheUserChangedAndNothingOverAnotherDesk)
{
    // Another desk changes the comment after the list was read, its texts
    // as no dialog gives them back: line ends CR LF, blanks after them.
    Exec(QStringLiteral("UPDATE tblProjectComment SET Priority = 3, ContactName = 'Other contact', "
                        "CommentType = 'Info', ProjectComment = ? WHERE CommentID = 1"),
         {QStringLiteral("Check\r\ndrawings  ")});
    // Records which columns each write to tblProjectComment sets, so the test can prove only the
    // edited one was written.
    StoredBytes::CColumnWrites writes(m_conn, {QStringLiteral("tblProjectComment")});
    const auto bytes = [this] {
        return StoredBytes::Row(m_conn, QStringLiteral("tblProjectComment"),
                                QStringLiteral("CommentID"), 1);
    };
    View(1, [&](CCmtViewDlg& d) {
        // Shown as stored, not as the list read it.
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdPriority)->currentText(), QStringLiteral("low"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdStatus)->currentText(), QStringLiteral("Info"));
        d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->setText(QStringLiteral("R-2"));
        const QMap<QString, QString> before = bytes();
        d.OnCommand(IDOK);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        // Only the reference is set; every other column keeps its bytes.
        EXPECT_EQ(writes.Set(QStringLiteral("tblProjectComment")), QStringList({"reference"}));
        EXPECT_EQ(StoredBytes::Changed(before, bytes(), {QStringLiteral("reference")}),
                  QStringList());
        EXPECT_EQ(Stored(1, QStringLiteral("Priority")), QStringLiteral("3"));
        EXPECT_EQ(Stored(1, QStringLiteral("ContactName")), QStringLiteral("Other contact"));
        EXPECT_EQ(Stored(1, QStringLiteral("CommentType")), QStringLiteral("Info"));
        EXPECT_EQ(Stored(1, QStringLiteral("Reference")), QStringLiteral("R-2"));

        // Changed by another desk while the dialog is open: nothing written,
        // told once, shown as stored with the user's own change kept.
        Exec(QStringLiteral("UPDATE tblProjectComment SET Priority = 1, ProjectComment = "
                            "'Theirs' WHERE CommentID = 1"));
        d.Control<CRichTextCtrl>(CCmtViewDlg::kIdDetails)->setPlainText(QStringLiteral("Mine"));
        d.OnCommand(IDOK);
        // The update is refused with one message and nothing is written. The dialog reloads the
        // stored row but keeps the field the user edited.
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages().first().startsWith(
            QStringLiteral("Comment # 1 was changed by someone else since you opened it.")))
            << Messages().first().toStdString();
        EXPECT_EQ(Stored(1, QStringLiteral("FullDetails")),
                  QStringLiteral("details of Check drawings"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdPriority)->currentText(), QStringLiteral("high"));
        EXPECT_EQ(d.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment)->toPlainText(),
                  QStringLiteral("Theirs"));
        EXPECT_EQ(d.Control<CRichTextCtrl>(CCmtViewDlg::kIdDetails)->toPlainText(),
                  QStringLiteral("Mine"));
        // The second OK writes against the reloaded row and adds no message.
        d.OnCommand(IDOK);
        EXPECT_EQ(Messages().size(), 1);
    });
    EXPECT_EQ(Stored(1, QStringLiteral("FullDetails")), QStringLiteral("Mine"));
    EXPECT_EQ(Stored(1, QStringLiteral("ProjectComment")), QStringLiteral("Theirs"));
    // The final row holds the user's details alongside the other desk's comment and priority.
    EXPECT_EQ(Stored(1, QStringLiteral("Priority")), QStringLiteral("1"));
}

TEST_P(CmtViewDlgTest, WriteFailuresAndVanishedRowsAreTold)
{
    // Makes updates of tblProjectComment fail.
    Refuse(QStringLiteral("UPDATE"), QStringLiteral("tblProjectComment"));
    View(1, [this](CCmtViewDlg& d) {
        d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->setText(QStringLiteral("R-9"));
        d.OnCommand(IDOK);
        EXPECT_TRUE(CRecordingMessages::Current().Last().startsWith(
            QStringLiteral("Comment # 1 was not updated.\n")))
            << CRecordingMessages::Current().Last().toStdString();
        // The refused write keeps the dialog open and the typed reference, while the stored
        // reference stays the same.
        EXPECT_EQ(d.EndCode(), 0);
        EXPECT_EQ(Stored(1, QStringLiteral("Reference")), QStringLiteral("R-1"));
        EXPECT_EQ(d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->text(), QStringLiteral("R-9"));

        Exec(QStringLiteral("DELETE FROM tblProjectComment WHERE CommentID = 1"));
        // After the row is deleted, OK reports that it no longer exists.
        d.OnCommand(IDOK);
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Comment # 1 does not exist anymore - another user may have "
                                 "deleted it"));
        d.OnCommand(CCmtViewDlg::kIdDone);
        // Done on the vanished row gives a third message, and the list is read again without
        // comment 1.
        EXPECT_EQ(CRecordingMessages::Current().Count(), 3);
        EXPECT_EQ(Ids(), QList<int>({4, 2, 3, 5}));
    });
    EXPECT_EQ(CommentCount(), 4);
}

TEST_P(CmtViewDlgTest, TextsLongerThanTheirColumnsAreToldAndCutBeforeTheWrite)
{
    // 7999 'd' are followed by two single-unit characters and more text. Cut to 8000 characters,
    // this keeps the d's and one ☕.
    const QString details = QString(7999, QLatin1Char('d')) + QStringLiteral("☕☕ and more");
    View(1, [&](CCmtViewDlg& d) {
        // Half of a character: refused with one message, nothing written.
        d.Control<QLineEdit>(CCmtViewDlg::kIdReference)
            ->setText(QStringLiteral("R") + QChar(0xD83D));
        d.OnCommand(IDOK);
        EXPECT_EQ(Messages(), QStringList({"The reference holds half of a character (at position "
                                           "2), which no database can store."}));
        // Refused before any write, so the stored reference is unchanged.
        EXPECT_EQ(Stored(1, QStringLiteral("Reference")), QStringLiteral("R-1"));

        // Cleared so the next expectation sees only the message about cut texts.
        CRecordingMessages::Current().Clear();
        d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->setText(QString(256, QLatin1Char('r')));
        ComboOf(d, CCmtViewDlg::kIdContact)->setEditText(QString(51, QLatin1Char('c')));
        d.Control<CRichTextCtrl>(CCmtViewDlg::kIdDetails)->setPlainText(details);
        d.OnCommand(IDOK);
        // One message names every text cut; the fields show what is stored.
        EXPECT_EQ(Messages(),
                  QStringList({"The full details can not be longer than 8000 characters - it has "
                               "been cut\nThe contact can not be longer than 50 characters - it "
                               "has been cut\nThe reference can not be longer than 255 "
                               "characters - it has been cut"}));
        // The controls are updated to show the cut values that were stored.
        EXPECT_EQ(d.Control<CRichTextCtrl>(CCmtViewDlg::kIdDetails)->toPlainText(),
                  QString(7999, QLatin1Char('d')) + QStringLiteral("☕"));
        EXPECT_EQ(ComboOf(d, CCmtViewDlg::kIdContact)->currentText(),
                  QString(50, QLatin1Char('c')));
    });
    EXPECT_EQ(Stored(1, QStringLiteral("FullDetails")),
              QString(7999, QLatin1Char('d')) + QStringLiteral("☕"));
    EXPECT_EQ(Stored(1, QStringLiteral("ContactName")), QString(50, QLatin1Char('c')));
    EXPECT_EQ(Stored(1, QStringLiteral("Reference")), QString(255, QLatin1Char('r')));
}

TEST_P(CmtViewDlgTest, TextsLeftAsAnotherProgramStoredThemAreNotCut)
{
    // Text columns there refuse longer values, so over-long texts cannot be planted for this case.
    if (IsPostgres())
        GTEST_SKIP() << "the server's text columns hold no more than their width";
    const QString reference = QString(300, QLatin1Char('r'));
    const QString contact = QString(60, QLatin1Char('c'));
    Exec(QStringLiteral("UPDATE tblProjectComment SET Reference = ?, ContactName = ? WHERE "
                        "CommentID = 1"),
         {reference, contact});
    // Refresh makes the list read the long texts that were written directly.
    m_window->OnCommand(CCommentDlg::kCmdRefresh);
    View(1, [](CCmtViewDlg& d) {
        Pick(d, CCmtViewDlg::kIdPriority, QStringLiteral("low"));
        d.OnCommand(IDOK);
    });
    // Only the changed priority is written. Untouched long texts are neither cut nor reported.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Stored(1, QStringLiteral("Priority")), QStringLiteral("3"));
    EXPECT_EQ(Stored(1, QStringLiteral("Reference")), reference);
    EXPECT_EQ(Stored(1, QStringLiteral("ContactName")), contact);
}

TEST_P(CmtViewDlgTest, TheTextFieldsMenuSelectsCopiesAndPastes)
{
    View(3, [](CCmtViewDlg& d) {
        auto* menu = d.findChild<CRichTextMenu*>();
        ASSERT_NE(menu, nullptr);
        auto* comment = d.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment);
        // With the clipboard empty, Paste is disabled on the first menu.
        QApplication::clipboard()->clear();
        menu->Show(CCmtViewDlg::kIdComment, QPoint(2, 2));
        // Actions are found by object name: "cmd" followed by the command number.
        const auto enabled = [menu](int command) {
            auto* a = menu->Menu()->findChild<QAction*>(QStringLiteral("cmd%1").arg(command));
            return a && a->isEnabled();
        };
        EXPECT_TRUE(enabled(CRichTextMenu::kCmdSelectAll));
        EXPECT_TRUE(enabled(CRichTextMenu::kCmdCopy));
        EXPECT_FALSE(enabled(CRichTextMenu::kCmdPaste));
        menu->Menu()->findChild<QAction*>(QStringLiteral("cmd12905"))->trigger();
        // Processes pending events so the action's effect is visible before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(comment->textCursor().selectedText(), QStringLiteral("Café crème ☕"));
        menu->Show(CCmtViewDlg::kIdComment, QPoint(2, 2));
        menu->Menu()->findChild<QAction*>(QStringLiteral("cmd12904"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Café crème ☕"));
        // After an action has run, the menu records no open field.
        EXPECT_EQ(menu->OpenField(), -1);

        auto* details = d.Control<CRichTextCtrl>(CCmtViewDlg::kIdDetails);
        // Emptied details leave nothing to select or copy, while Paste is enabled because the copy
        // above filled the clipboard.
        details->clear();
        menu->Show(CCmtViewDlg::kIdDetails, QPoint(2, 2));
        EXPECT_FALSE(enabled(CRichTextMenu::kCmdSelectAll));
        EXPECT_FALSE(enabled(CRichTextMenu::kCmdCopy));
        EXPECT_TRUE(enabled(CRichTextMenu::kCmdPaste));
        menu->Menu()->findChild<QAction*>(QStringLiteral("cmd111"))->trigger();
        QCoreApplication::processEvents();
        // The pasted text is the comment copied from the other field.
        EXPECT_EQ(details->toPlainText(), QStringLiteral("Café crème ☕"));
        // Hidden so the menu is not left open after the dialog closes.
        menu->Menu()->hide();
    });
}

// Instantiates every TEST_P above over the backends the macro supplies, which is what IsPostgres
// tells apart.
KELVANE_INSTANTIATE_BACKENDS(CmtViewDlgTest);
