// The facade's writes and reads of change requests: a request with its
// items and team, its edit with the actions, its team and its deletion.
// Each write is one transaction: done completely or not at all.
#include "data/DBClass.h"

#include "data/FacadeWrite.h"
#include "data/records/ChgRqstActionSet.h"
#include "data/records/ChgRqstSet.h"
#include "data/records/ChgrqstTeamSet.h"
#include "platform/Clock.h"

namespace {

// Change-request writes wait for each other on the server, so two
// workstations never interleave the replacement of one request's actions.
constexpr int kChgReqLock = 3;

// Columns of CChgRqstSet and CChgRqstActionSet by position.
enum RequestColumn : int {
    kReqCompanyID = 3,
    kReqContact = 4,
    kReqReference = 5,
    kReqItem = 6,
    kReqDateCompleted = 8,
    kReqFullDetail = 11,
    kReqTeamList = 12,
};
enum ActionColumn : int {
    kActDateComplete = 6,
    kActComment = 7,
};

QVariant DateOrNull(const CDateTime& date)
{
    return date.IsValid() ? QVariant::fromValue(date) : QVariant();
}

// A member of a request's team, as a read finds it.
const QString kMemberSql =
    QStringLiteral("SELECT EmpID FROM tblChgReqTeam WHERE ChgReqID = ? AND EmpID = ?");

// Inserts the team rows of one request; duplicates are written once.
bool InsertTeam(CFacadeWrite& write, int chgReqId, const QList<int>& team)
{
    QList<int> written;
    for (int empId : team) {
        if (written.contains(empId))
            continue;
        if (!write.Run(QStringLiteral("INSERT INTO tblChgReqTeam (ChgReqID, EmpID, Comment) VALUES "
                                      "(?, ?, ?)"),
                       {chgReqId, empId, QString()}))
            return false;
        write.Expect(kMemberSql, {chgReqId, empId}, true);
        written << empId;
    }
    return true;
}

// An action, as a read finds it.
const QString kActionSql =
    QStringLiteral("SELECT ChgActionID FROM tblChgReqAction WHERE ChgActionID = ?");

// The action's status follows the request's: a completed request has
// completed actions.
int ActionStatus(int requestStatus)
{
    return requestStatus == kChgReqStatusCompleted ? kChgActionCompleted : requestStatus;
}

// A guarded write's answer in the change requests' words.
ChgReqResult FromState(CRowState state)
{
    switch (state) {
    case CRowState::Holds:
        return ChgReqResult::Ok;
    case CRowState::Changed:
        return ChgReqResult::Changed;
    case CRowState::Gone:
        return ChgReqResult::NotFound;
    case CRowState::Failed:
        break;
    }
    return ChgReqResult::OpenFailed;
}

} // namespace

ChgReqResult CDBClass::AddChangeRequest(const CChgReqValues& values, const QStringList& items,
                                        const QList<int>& team, QList<int>& ids, QString& reason)
{
    ids.clear();
    CFacadeWrite write(*this, reason);
    if (!write.Begin(kChgReqLock))
        return ChgReqResult::OpenFailed;
    QList<int> written;
    for (const QString& item : items) {
        CChgRqstSet set(m_connection.get());
        set.Recordset()->SetQuiet(true);
        set.ClearFields();
        set.ClearStatus();
        set.m_ProjID = values.ProjID;
        set.m_EmpID = values.EmpID;
        // No company is NULL, as the views' joins expect.
        if (values.CompanyID >= 0)
            set.m_CompanyID = values.CompanyID;
        else
            set.Descriptor(kReqCompanyID).status = adFldNull;
        set.m_Contact = values.Contact;
        set.m_Reference = values.Reference;
        set.m_Item = item;
        set.m_DateCreated = values.DateCreated;
        set.Descriptor(kReqDateCompleted).status = adFldNull;
        set.m_StatusID = kChgReqStatusNew;
        set.m_Priority = values.Priority;
        set.m_TeamList = values.TeamList;
        if (!set.Recordset()->CheckAddNew() || !set.Recordset()->LastInsertId().isValid()) {
            reason = set.Recordset()->ErrorText();
            return ChgReqResult::WriteFailed;
        }
        // The id the insert gave, never a row found again by its values.
        const int id = set.Recordset()->LastInsertId().toInt();
        write.Inserted(QStringLiteral("tblChgReq"), QStringLiteral("ChgReqID"), id);
        if (!InsertTeam(write, id, team))
            return ChgReqResult::WriteFailed;
        written << id;
    }
    if (!write.Commit())
        return ChgReqResult::WriteFailed;
    ids = written;
    return ChgReqResult::Ok;
}

ChgReqResult CDBClass::ReadChangeRequest(int chgReqId, CChgReqRecord& record, QString& reason)
{
    record = CChgReqRecord();
    if (!EnsureConnected()) {
        reason = QStringLiteral("Not connected to a database");
        return ChgReqResult::OpenFailed;
    }
    // Shown and written from the row as read whole, so that a write can ask
    // whether it still holds it.
    CRowImage row;
    if (!ReadRowImage(CChgReqRecord::Like(chgReqId), row, false, &reason))
        return ChgReqResult::OpenFailed;
    if (!row.IsValid())
        return ChgReqResult::NotFound;
    record.AsRead = row;
    record.ChgReqID = chgReqId;
    record.ProjID = row.Int(QStringLiteral("ProjID"));
    record.EmpID = row.Int(QStringLiteral("EmpID"));
    record.CompanyID = row.Int(QStringLiteral("CompanyID"));
    record.Contact = row.Text(QStringLiteral("Contact"));
    record.Reference = row.Text(QStringLiteral("Reference"));
    record.Item = row.Text(QStringLiteral("Item"));
    record.DateCreated = row.Date(QStringLiteral("DateCreated"));
    record.DateCompleted = row.Date(QStringLiteral("DateCompleted"));
    record.StatusID = row.Int(QStringLiteral("StatusID"));
    record.Priority = row.Int(QStringLiteral("Priority"), 2);
    record.FullDetail = row.Text(QStringLiteral("FullDetail"));
    record.TeamList = row.Text(QStringLiteral("TeamList"));

    if (record.ProjID >= 0)
        record.ProjName = GetProjNameById(record.ProjID);
    if (record.EmpID >= 0)
        record.Authority = GetEmpFullNameById(record.EmpID);
    if (record.CompanyID >= 0)
        GetCompanyNameById(record.CompanyID, record.CompanyName);
    if (!FillChgReqTeamIds(chgReqId, record.Team, &reason))
        return ChgReqResult::OpenFailed;

    CChgRqstActionSet actions(m_connection.get());
    actions.Recordset()->SetQuiet(true);
    if (!actions.OpenTableWithQuery(nullptr, QStringLiteral("[ChgReqID] = ?"),
                                    QStringLiteral("[ChgActionID]"), {chgReqId})) {
        reason = actions.Recordset()->ErrorText();
        return ChgReqResult::OpenFailed;
    }
    for (; !actions.Recordset()->IsBOF() && !actions.Recordset()->IsEOF(); actions.MoveNext()) {
        CChgReqAction action;
        action.ChgActionID = actions.Recordset()->Value(0).toInt();
        action.EmpID = actions.IsNull(4) ? -1 : actions.m_EmpID;
        action.DateAssigned = actions.m_DateAssigned;
        action.DateComplete = actions.m_DateComplete;
        action.Comment = actions.m_Comment;
        action.StatusID = actions.IsNull(8) ? -1 : actions.m_StatusID;
        record.Actions << action;
    }
    return ChgReqResult::Ok;
}

bool CDBClass::FillChgReqTeamIds(int chgReqId, QList<int>& empIds, QString* reason)
{
    empIds.clear();
    CChgrqstTeamSet set(m_connection.get());
    set.Recordset()->SetQuiet(true);
    // A connection that cannot be had has been told already.
    if (!EnsureConnected())
        return false;
    if (!set.OpenTableWithQuery(nullptr, QStringLiteral("[ChgReqID] = ?"),
                                QStringLiteral("[EmpID]"), {chgReqId})) {
        if (reason)
            *reason = set.Recordset()->ErrorText();
        return false;
    }
    for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext())
        empIds << set.m_EmpID;
    return true;
}

ChgReqResult CDBClass::UpdateChangeRequest(const CRowImage& asRead, const CChgReqUpdate& loaded,
                                           const CChgReqUpdate& values,
                                           const CChgReqActionEdits& actions, QString& reason)
{
    const int chgReqId = asRead.Key().toInt();
    // The texts as the columns hold them: cut where a character ends.
    CChgRqstSet request(m_connection.get());
    request.m_Contact = values.Contact;
    request.m_Reference = values.Reference;
    request.m_Item = values.Item;
    request.m_FullDetail = values.FullDetail;
    request.m_TeamList = values.TeamList;
    // Only what the user changed is written.
    CRowImage changes(asRead.Table(), asRead.KeyColumn(), asRead.Key());
    const auto change = [&changes](bool changed, const char* column, const QVariant& value) {
        if (changed)
            changes.Set(QLatin1String(column), value);
    };
    change(loaded.ProjID != values.ProjID && values.ProjID >= 0, "ProjID", values.ProjID);
    change(loaded.EmpID != values.EmpID && values.EmpID >= 0, "EmpID", values.EmpID);
    change(loaded.Contact != values.Contact, "Contact", request.BufferValue(kReqContact));
    change(loaded.Reference != values.Reference, "Reference", request.BufferValue(kReqReference));
    change(loaded.Item != values.Item, "Item", request.BufferValue(kReqItem));
    change(loaded.FullDetail != values.FullDetail, "FullDetail",
           request.BufferValue(kReqFullDetail));
    // The team's text follows the team as the dialog shows it (the team
    // rows, as stored), whoever changed those.
    const QVariant team = request.BufferValue(kReqTeamList);
    change(asRead.Text(QStringLiteral("TeamList")) != team.toString(), "TeamList", team);
    change(loaded.StatusID != values.StatusID, "StatusID", values.StatusID);
    change(loaded.Priority != values.Priority, "Priority", values.Priority);
    // A completion kept is the same day, whatever time of it was stored.
    const CDateTime& was = loaded.DateCompleted;
    const CDateTime& now = values.DateCompleted;
    change(was.IsValid() != now.IsValid() || (now.IsValid() && was.Date() != now.Date()),
           "DateCompleted", DateOrNull(now));

    CFacadeWrite write(*this, reason);
    if (!write.Begin(kChgReqLock))
        return ChgReqResult::OpenFailed;
    if (const ChgReqResult held = FromState(write.Guard(asRead)); held != ChgReqResult::Ok)
        return held;
    if (!write.UpdateRow(changes))
        return ChgReqResult::WriteFailed;

    // New actions are the authority's, with the request's status, as stored now.
    CQueryResult owner;
    if (!write.Run(QStringLiteral("SELECT EmpID, StatusID, DateCompleted FROM tblChgReq WHERE "
                                  "ChgReqID = ?"),
                   {chgReqId}, &owner) ||
        owner.rows != 1)
        return ChgReqResult::OpenFailed;
    const QVariant empId = owner.Value(0, 0);
    const int status = ActionStatus(owner.Value(0, 1).toInt());
    const QVariant complete = DateOrNull(values.DateCompleted);
    // The actions the user saw follow the request's status and completion;
    // one someone else added meanwhile is as they wrote it.
    for (int actionId : actions.kept)
        if (write.Change(QStringLiteral("UPDATE tblChgReqAction SET StatusID = ?, DateComplete = ? "
                                        "WHERE ChgActionID = ? AND ChgReqID = ?"),
                         {status, complete, actionId, chgReqId}) < 0)
            return ChgReqResult::WriteFailed;
    // Each action the user took away; one gone meanwhile is gone.
    for (int actionId : actions.removed) {
        if (write.Change(QStringLiteral("DELETE FROM tblChgReqAction WHERE ChgActionID = ? AND "
                                        "ChgReqID = ?"),
                         {actionId, chgReqId}) < 0)
            return ChgReqResult::WriteFailed;
        write.Expect(kActionSql, {actionId}, false);
    }
    const CDateTime today(CClock::Today());
    for (const QString& text : actions.added) {
        CChgRqstActionSet action(m_connection.get());
        action.Recordset()->SetQuiet(true);
        action.ClearFields();
        action.ClearStatus();
        action.m_ChgReqID = chgReqId;
        action.m_DeliverableID = 0;
        action.m_EmpID = empId.toInt();
        if (empId.isNull())
            action.Descriptor(4).status = adFldNull;
        action.m_DateAssigned = today;
        action.m_DateComplete = values.DateCompleted;
        if (!values.DateCompleted.IsValid())
            action.Descriptor(kActDateComplete).status = adFldNull;
        action.m_Comment = text;
        action.m_StatusID = status;
        if (!action.Recordset()->CheckAddNew()) {
            reason = action.Recordset()->ErrorText();
            return ChgReqResult::WriteFailed;
        }
        if (const QVariant id = action.Recordset()->LastInsertId(); id.isValid())
            write.Inserted(QStringLiteral("tblChgReqAction"), QStringLiteral("ChgActionID"), id);
    }
    return write.Commit() ? ChgReqResult::Ok : ChgReqResult::WriteFailed;
}

ChgReqResult CDBClass::ChangeChgReqTeam(int chgReqId, const QList<int>& joining,
                                        const QList<int>& leaving, QString& reason)
{
    CFacadeWrite write(*this, reason);
    bool exists = false;
    if (!write.Begin(kChgReqLock) ||
        !write.Exists(QStringLiteral("SELECT ChgReqID FROM tblChgReq WHERE ChgReqID = ?"), chgReqId,
                      exists, CSqlDialect::RowLock::ForKeyShare))
        return ChgReqResult::OpenFailed;
    if (!exists)
        return ChgReqResult::NotFound;
    CQueryResult stored;
    if (!write.Run(QStringLiteral("SELECT EmpID FROM tblChgReqTeam WHERE ChgReqID = ?"), {chgReqId},
                   &stored))
        return ChgReqResult::OpenFailed;
    // Each member the user took out goes; each one put in comes, once. A
    // member someone else put in or took out meanwhile stays as they left it.
    for (int empId : leaving) {
        if (write.Change(
                QStringLiteral("DELETE FROM tblChgReqTeam WHERE ChgReqID = ? AND EmpID = ?"),
                {chgReqId, empId}) < 0)
            return ChgReqResult::WriteFailed;
        write.Expect(kMemberSql, {chgReqId, empId}, false);
    }
    QList<int> newcomers;
    for (int empId : joining) {
        bool member = leaving.contains(empId);
        for (int r = 0; r < stored.rows && !member; ++r)
            member = stored.Value(r, 0).toInt() == empId;
        if (!member)
            newcomers << empId;
    }
    if (!InsertTeam(write, chgReqId, newcomers))
        return ChgReqResult::WriteFailed;
    return write.Commit() ? ChgReqResult::Ok : ChgReqResult::WriteFailed;
}

ChgReqResult CDBClass::DeleteChangeRequest(const CRowImage& asRead, QString& reason)
{
    const int chgReqId = asRead.Key().toInt();
    CFacadeWrite write(*this, reason);
    // Its row (held, as the list showed it), then the actions a booking may
    // be writing: those go with it, later ones find it gone.
    if (!write.Begin(kChgReqLock))
        return ChgReqResult::OpenFailed;
    if (const ChgReqResult held = FromState(write.Guard(asRead)); held != ChgReqResult::Ok)
        return held;
    if (!write.KeepTablesUnchanged({QStringLiteral("tblChgReqAction")}))
        return ChgReqResult::OpenFailed;
    if (write.Change(QStringLiteral("DELETE FROM tblChgReqTeam WHERE ChgReqID = ?"), {chgReqId}) <
            0 ||
        write.Change(QStringLiteral("DELETE FROM tblChgReqAction WHERE ChgReqID = ?"), {chgReqId}) <
            0)
        return ChgReqResult::WriteFailed;
    // Held since the guard: it is there to delete.
    if (!write.DeleteRow(asRead))
        return ChgReqResult::WriteFailed;
    return write.Commit() ? ChgReqResult::Ok : ChgReqResult::WriteFailed;
}
