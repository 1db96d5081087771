/*
 * Tests the change-request calls of the database facade against a real database: adding one
 * request per item with its team, reading a request with its names, team and actions, updating it
 * against the row as it was read, changing its team, and deleting it along with its team and
 * actions. The fixture helpers build the inputs these calls take. Values and Update give the
 * fields to add and to write, Read fetches a record, Loaded rebuilds the fields the way the edit
 * dialog loads them, and Edits sorts the record's actions into kept and removed by their text. An
 * update takes the record's AsRead image, the loaded fields and the new fields, so the stored row
 * can be checked as unchanged and only the fields the user altered are written. Refuse forces
 * write failures, and each test then checks that nothing is left half written.
 */
#include "tests/support/ChgRqstFixture.h"
#include "tests/support/StoredBytes.h"

namespace {

// Fixture helpers shared by the tests below. The texts include apostrophes, non-ASCII letters and
// an emoji-like symbol, so every write has to quote and encode its values correctly.
class DBClassChangeRequestsTest : public ChgRqstTest {
protected:
    // The fields for a new request. The status is left unset, and the tests expect new rows to be
    // stored with StatusID 1.
    static CChgReqValues Values()
    {
        CChgReqValues v;
        v.ProjID = kBridge;
        v.EmpID = kBob;
        v.CompanyID = kAcme;
        v.Contact = QStringLiteral("Jane Roe");
        v.Reference = QStringLiteral("O'Brien's Ref");
        v.DateCreated = Day(4, 10, 15);
        v.Priority = 1;
        v.TeamList = QStringLiteral("Ann Lee,Cleo Ng");
        return v;
    }
    // The new field values for an update. Every text and the project differ from what AddRequest
    // and Values store, so a field that fails to be written shows up as the old value.
    static CChgReqUpdate Update(int status, const CDateTime& completed = {})
    {
        CChgReqUpdate u;
        u.ProjID = kApollo;
        u.EmpID = kBob;
        u.Contact = QStringLiteral("Jörg O'Hara");
        u.Reference = QStringLiteral("R-2");
        u.Item = QStringLiteral("Changed item");
        u.FullDetail = QStringLiteral("Full ☕ details");
        u.TeamList = QStringLiteral("Ann Lee");
        u.StatusID = status;
        u.Priority = 3;
        u.DateCompleted = completed;
        return u;
    }
    // A failed read is a non-fatal expectation, so the test goes on with a default record and the
    // reason is printed.
    CChgReqRecord Read(int id)
    {
        CChgReqRecord record;
        QString reason;
        EXPECT_EQ(m_db.ReadChangeRequest(id, record, reason), ChgReqResult::Ok)
            << reason.toStdString();
        return record;
    }
    // The fields as the edit dialog loads them.
    static CChgReqUpdate Loaded(const CChgReqRecord& r)
    {
        CChgReqUpdate u;
        u.ProjID = r.ProjID;
        u.EmpID = r.EmpID;
        u.Contact = r.Contact;
        u.Reference = r.Reference;
        u.Item = r.Item;
        u.FullDetail = r.FullDetail;
        u.TeamList = r.TeamList;
        u.StatusID = r.StatusID;
        u.Priority = r.Priority;
        // An open request loads with an empty date. A reopen that clears the date is then a change
        // against this baseline.
        u.DateCompleted = r.IsCompleted() ? r.DateCompleted : CDateTime();
        return u;
    }
    // The actions listed keeping those of these texts, with texts added.
    static CChgReqActionEdits Edits(const CChgReqRecord& r, const QStringList& kept,
                                    const QStringList& added = {})
    {
        CChgReqActionEdits edits;
        for (const CChgReqAction& action : r.Actions)
            (kept.contains(action.Comment) ? edits.kept : edits.removed) << action.ChgActionID;
        edits.added = added;
        return edits;
    }
};

} // namespace

TEST_P(DBClassChangeRequestsTest, EachItemIsARequestOfItsOwnWithItsOwnTeamRows)
{
    const QStringList items = {QStringLiteral("First"), QStringLiteral("Second's"),
                               QStringLiteral("Third ☕")};
    QList<int> ids;
    QString reason;
    ASSERT_EQ(m_db.AddChangeRequest(Values(), items, {kAnn, kCleo, kAnn}, ids, reason),
              ChgReqResult::Ok)
        << reason.toStdString();
    // Each item gets its own id, in the order the items were given.
    ASSERT_EQ(ids.size(), 3);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Stored(ids[i], QStringLiteral("Item")), items[i]);
        EXPECT_EQ(Stored(ids[i], QStringLiteral("Reference")), QStringLiteral("O'Brien's Ref"));
        EXPECT_EQ(Stored(ids[i], QStringLiteral("ProjID")), QString::number(kBridge));
        EXPECT_EQ(Stored(ids[i], QStringLiteral("EmpID")), QString::number(kBob));
        EXPECT_EQ(Stored(ids[i], QStringLiteral("StatusID")), QStringLiteral("1"));
        EXPECT_EQ(Stored(ids[i], QStringLiteral("Priority")), QStringLiteral("1"));
        // Stored reports a NULL column as the text "NULL". A new request has no completion date.
        EXPECT_EQ(Stored(ids[i], QStringLiteral("DateCompleted")), QStringLiteral("NULL"));
        EXPECT_EQ(Stored(ids[i], QStringLiteral("TeamList")), QStringLiteral("Ann Lee,Cleo Ng"));
        EXPECT_EQ(StoredDate(QStringLiteral("tblChgReq"), QStringLiteral("DateCreated"),
                             QStringLiteral("ChgReqID"), ids[i]),
                  Day(4, 10, 15).ToIsoText());
        // The same member twice is one row.
        EXPECT_EQ(Team(ids[i]), QList<int>({kAnn, kCleo}));
    }

    // No team: rows without team rows.
    ASSERT_EQ(m_db.AddChangeRequest(Values(), {QStringLiteral("Alone")}, {}, ids, reason),
              ChgReqResult::Ok);
    // ids is overwritten by the second call. value(0) gives 0 if the list came back empty, so the
    // team check still runs.
    EXPECT_TRUE(Team(ids.value(0)).isEmpty());
}

TEST_P(DBClassChangeRequestsTest, AFailureAtTheSecondItemWritesNothing)
{
    // Only the insert whose Item is "Second's" is refused, so "First" has already been written
    // when the failure happens.
    Refuse(QStringLiteral("INSERT"), QStringLiteral("tblChgReq"), QStringLiteral("Item"),
           QStringLiteral("Second's"));
    // ids starts out non-empty to show that a failed add clears it rather than leaving stale ids
    // behind.
    QList<int> ids{99};
    QString reason;
    EXPECT_EQ(m_db.AddChangeRequest(
                  Values(),
                  {QStringLiteral("First"), QStringLiteral("Second's"), QStringLiteral("Third")},
                  {kAnn}, ids, reason),
              ChgReqResult::WriteFailed);
    EXPECT_TRUE(reason.contains(QStringLiteral("refused by the test"))) << reason.toStdString();
    EXPECT_TRUE(ids.isEmpty());
    // The "First" row, written before the refusal, is rolled back together with its team rows.
    EXPECT_EQ(Count(QStringLiteral("tblChgReq")), 0);
    EXPECT_EQ(Count(QStringLiteral("tblChgReqTeam")), 0);

    // A team row refused is the same.
    m_cleanup.clear();
    // The tblChgReq refusal is dropped by hand after m_cleanup is cleared, so the fixture does not
    // try to drop it a second time. PostgreSQL needs the table name in DROP TRIGGER; the other
    // backend does not.
    Exec(IsPostgres() ? QStringLiteral("DROP TRIGGER refuse_insert_tblchgreq ON tblChgReq")
                      : QStringLiteral("DROP TRIGGER refuse_insert_tblchgreq"));
    Refuse(QStringLiteral("INSERT"), QStringLiteral("tblChgReqTeam"));
    EXPECT_EQ(m_db.AddChangeRequest(Values(), {QStringLiteral("First")}, {kAnn}, ids, reason),
              ChgReqResult::WriteFailed);
    EXPECT_EQ(Count(QStringLiteral("tblChgReq")), 0);
}

TEST_P(DBClassChangeRequestsTest, ReadingARequestGivesItsNamesTeamAndActions)
{
    CRequest r;
    r.details = QStringLiteral("Details");
    r.team = {kCleo, kAnn};
    const int id = AddRequest(r);
    AddAction(id, QStringLiteral("From the time sheet"));
    AddAction(id, QStringLiteral("Second"), kAnn);
    CChgReqRecord record;
    QString reason;
    ASSERT_EQ(m_db.ReadChangeRequest(id, record, reason), ChgReqResult::Ok) << reason.toStdString();
    EXPECT_EQ(record.ProjName, QStringLiteral("Bridge"));
    EXPECT_EQ(record.Authority, QStringLiteral("Ann Lee"));
    EXPECT_EQ(record.CompanyName, QStringLiteral("Acme"));
    // The team was given as {kCleo, kAnn} but is read back as {kAnn, kCleo}, so the read order is
    // not the insertion order.
    EXPECT_EQ(record.Team, QList<int>({kAnn, kCleo}));
    ASSERT_EQ(record.Actions.size(), 2);
    EXPECT_EQ(record.Actions[0].Comment, QStringLiteral("From the time sheet"));
    // An action added without an employee is read back with kBob.
    EXPECT_EQ(record.Actions[0].EmpID, kBob);
    EXPECT_GT(record.Actions[1].ChgActionID, record.Actions[0].ChgActionID);
    EXPECT_FALSE(record.IsCompleted());
    // id + 100 was never added, so the read reports NotFound instead of Ok with an empty record.
    EXPECT_EQ(m_db.ReadChangeRequest(id + 100, record, reason), ChgReqResult::NotFound);
}

TEST_P(DBClassChangeRequestsTest, UpdateKeepsTheActionsStillListedAndFollowsTheStatus)
{
    const int id = AddRequest(CRequest());
    const int fromTimeSheet = AddAction(id, QStringLiteral("Booked 2h: it's done"));
    AddAction(id, QStringLiteral("Dropped"), kAnn);
    QString reason;
    // Completed: the date at midnight, actions completed too.
    const CDateTime done(QDate(2026, 3, 9));
    CChgReqRecord r = Read(id);
    // r.AsRead is the row as read, Loaded(r) is what the dialog showed, and Update(7, done) is
    // what the user ends with. Action "Dropped" is not in the kept list, so it is removed, and
    // "New one" is added.
    ASSERT_EQ(m_db.UpdateChangeRequest(
                  r.AsRead, Loaded(r), Update(7, done),
                  Edits(r, {QStringLiteral("Booked 2h: it's done")}, {QStringLiteral("New one")}),
                  reason),
              ChgReqResult::Ok)
        << reason.toStdString();
    EXPECT_EQ(Stored(id, QStringLiteral("StatusID")), QStringLiteral("7"));
    EXPECT_EQ(StoredDate(QStringLiteral("tblChgReq"), QStringLiteral("DateCompleted"),
                         QStringLiteral("ChgReqID"), id),
              done.ToIsoText());
    EXPECT_EQ(Stored(id, QStringLiteral("ProjID")), QString::number(kApollo));
    EXPECT_EQ(Stored(id, QStringLiteral("Contact")), QStringLiteral("Jörg O'Hara"));
    EXPECT_EQ(Stored(id, QStringLiteral("Item")), QStringLiteral("Changed item"));
    EXPECT_EQ(Stored(id, QStringLiteral("Priority")), QStringLiteral("3"));
    // Update sets no CompanyID, so the value stored by AddRequest stays.
    EXPECT_EQ(Stored(id, QStringLiteral("CompanyID")), QString::number(kAcme));
    // The time sheet's row keeps its employee, deliverable and version.
    EXPECT_EQ(Actions(id), QStringList({QStringLiteral("Booked 2h: it's done|12|2|5|v1.2"),
                                        QStringLiteral("New one|12|2|0|")}));
    EXPECT_EQ(StoredDate(QStringLiteral("tblChgReqAction"), QStringLiteral("DateAssigned"),
                         QStringLiteral("ChgActionID"), fromTimeSheet),
              Day(1, 8, 15).ToIsoText());
    // Completing the request also stamps its kept action with the request's completion date.
    EXPECT_EQ(StoredDate(QStringLiteral("tblChgReqAction"), QStringLiteral("DateComplete"),
                         QStringLiteral("ChgActionID"), fromTimeSheet),
              done.ToIsoText());

    // Read before that update, the request holds no longer: nothing is written.
    EXPECT_EQ(m_db.UpdateChangeRequest(r.AsRead, Loaded(r), Update(1), Edits(r, {}), reason),
              ChgReqResult::Changed);
    EXPECT_EQ(Stored(id, QStringLiteral("StatusID")), QStringLiteral("7"));

    // Reopened: no date. What the user left as loaded is not written, an
    // item another program stored (blanks and CR LF no dialog gives back)
    // included: only the status and the date are set.
    const QString theirs = QStringLiteral("Item by another\r\n  ");
    Exec(QStringLiteral("UPDATE tblChgReq SET Item = ? WHERE ChgReqID = ?"), {theirs, id});
    r = Read(id);
    CChgReqUpdate reopen = Loaded(r);
    reopen.StatusID = 6;
    reopen.DateCompleted = CDateTime();
    // Records which columns of tblChgReq are set by updates from here on. The names come back in
    // lower case.
    StoredBytes::CColumnWrites writes(m_conn, {QStringLiteral("tblChgReq")});
    ASSERT_EQ(m_db.UpdateChangeRequest(r.AsRead, Loaded(r), reopen,
                                       Edits(r, {QStringLiteral("New one")}), reason),
              ChgReqResult::Ok);
    // Reopen differs from Loaded(r) only in the status and the cleared date. Those are therefore
    // the only columns written, and the Item with its CR LF and trailing blanks survives.
    EXPECT_EQ(writes.Set(QStringLiteral("tblChgReq")), QStringList({"datecompleted", "statusid"}));
    EXPECT_EQ(Stored(id, QStringLiteral("Item")), theirs);
    EXPECT_EQ(Stored(id, QStringLiteral("DateCompleted")), QStringLiteral("NULL"));
    EXPECT_EQ(Actions(id), QStringList({QStringLiteral("New one|6|2|0|")}));
    const CQueryResult open =
        Query(QStringLiteral("SELECT DateComplete FROM tblChgReqAction WHERE ChgReqID = ?"), {id});
    // Reopening clears the completion date of the remaining action as well.
    EXPECT_TRUE(open.Value(0, 0).isNull());

    // No actions listed: none left. Over-long texts are cut where a character ends.
    CChgReqUpdate longer = Update(4, done);
    longer.Reference = QString(49, QLatin1Char('x')) + QStringLiteral("☕☕");
    r = Read(id);
    ASSERT_EQ(m_db.UpdateChangeRequest(r.AsRead, Loaded(r), longer, Edits(r, {}), reason),
              ChgReqResult::Ok);
    // Edits(r, {}) lists every action as removed, so none remain.
    EXPECT_TRUE(Actions(id).isEmpty());
    EXPECT_EQ(Stored(id, QStringLiteral("Reference")),
              QString(49, QLatin1Char('x')) + QStringLiteral("☕"));
}

TEST_P(DBClassChangeRequestsTest, AFailedActionWriteLeavesTheRequestAsItWas)
{
    const int id = AddRequest(CRequest());
    AddAction(id, QStringLiteral("Old"));
    Refuse(QStringLiteral("INSERT"), QStringLiteral("tblChgReqAction"));
    QString reason;
    const CChgReqRecord r = Read(id);
    // The request fields would change, but the action insert is refused. The expectations below
    // show that the whole update rolls back: status, item and the old action stay as they were.
    EXPECT_EQ(m_db.UpdateChangeRequest(r.AsRead, Loaded(r), Update(7, Day(9)),
                                       Edits(r, {QStringLiteral("Old")}, {QStringLiteral("New")}),
                                       reason),
              ChgReqResult::WriteFailed);
    EXPECT_EQ(Stored(id, QStringLiteral("StatusID")), QStringLiteral("1"));
    EXPECT_EQ(Stored(id, QStringLiteral("Item")), QStringLiteral("Item"));
    EXPECT_EQ(Actions(id), QStringList({QStringLiteral("Old|6|2|5|v1.2")}));

    // A request deleted elsewhere is told, and nothing is written for it.
    EXPECT_EQ(m_db.UpdateChangeRequest(CChgReqRecord::Like(id + 50), CChgReqUpdate(), Update(1), {},
                                       reason),
              ChgReqResult::NotFound);
    // Changing the team of a missing request is refused, and no orphan team row is inserted.
    EXPECT_EQ(m_db.ChangeChgReqTeam(id + 50, {kAnn}, {}, reason), ChgReqResult::NotFound);
    EXPECT_EQ(Count(QStringLiteral("tblChgReqTeam")), 0);
}

TEST_P(DBClassChangeRequestsTest, TheTeamChangesByTheMembersWhoJoinAndLeave)
{
    CRequest r;
    r.team = {kAnn, kDan};
    const int id = AddRequest(r);
    QString reason;
    ASSERT_EQ(m_db.ChangeChgReqTeam(id, {kBob, kDan}, {kAnn}, reason), ChgReqResult::Ok);
    EXPECT_EQ(Team(id), QList<int>({kBob, kDan}));
    const CQueryResult comment =
        Query(QStringLiteral("SELECT Comment FROM tblChgReqTeam WHERE ChgReqID = ? AND EmpID = ?"),
              {id, kDan});
    EXPECT_EQ(comment.Value(0, 0).toString(), QStringLiteral("member 4"));
    QList<int> ids;
    ASSERT_TRUE(m_db.FillChgReqTeamIds(id, ids));
    EXPECT_EQ(ids, QList<int>({kBob, kDan}));
    // A member someone else put in meanwhile stays.
    Exec(QStringLiteral("INSERT INTO tblChgReqTeam (ChgReqID, EmpID) VALUES (?, ?)"), {id, kCleo});
    ASSERT_EQ(m_db.ChangeChgReqTeam(id, {}, {kBob, kDan}, reason), ChgReqResult::Ok);
    EXPECT_EQ(Team(id), QList<int>({kCleo}));
}

TEST_P(DBClassChangeRequestsTest, DeleteTakesTeamAndActionsAlongOrNothing)
{
    CRequest r;
    r.team = {kAnn, kBob};
    const int id = AddRequest(r);
    // A second request with the same team and its own action shows that a delete removes only the
    // rows of its own request.
    const int other = AddRequest(r);
    AddAction(id, QStringLiteral("One"));
    AddAction(other, QStringLiteral("Other"));

    Refuse(QStringLiteral("DELETE"), QStringLiteral("tblChgReq"));
    QString reason;
    const CRowImage asRead = RowOf(m_db, CChgReqRecord::Like(id));
    // The delete of the request row is refused, so its team and action rows, if already deleted,
    // must come back with the rollback.
    EXPECT_EQ(m_db.DeleteChangeRequest(asRead, reason), ChgReqResult::WriteFailed);
    EXPECT_EQ(Team(id).size(), 2);
    EXPECT_EQ(Actions(id).size(), 1);
    // Each cleanup statement undoes a refusal, so the retry below is allowed to write.
    for (const QString& sql : std::as_const(m_cleanup))
        Exec(sql);
    m_cleanup.clear();

    ASSERT_EQ(m_db.DeleteChangeRequest(asRead, reason), ChgReqResult::Ok) << reason.toStdString();
    // Stored reports a missing row as "(no row)".
    EXPECT_EQ(Stored(id, QStringLiteral("Item")), QStringLiteral("(no row)"));
    EXPECT_TRUE(Team(id).isEmpty());
    EXPECT_TRUE(Actions(id).isEmpty());
    EXPECT_EQ(Team(other).size(), 2);
    EXPECT_EQ(Actions(other).size(), 1);
    // The same image used again finds no row, so the delete reports NotFound rather than Ok.
    EXPECT_EQ(m_db.DeleteChangeRequest(asRead, reason), ChgReqResult::NotFound);
}

KELVANE_INSTANTIATE_BACKENDS(DBClassChangeRequestsTest);
